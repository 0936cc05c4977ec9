/*
 * Builds the simple open-or-save dialog on fixed pixel geometry: four label rows inside a white
 * list widget, a highlight frame, a scroll bar and a name field. The scroll bar's value is the
 * index of the map shown in the top row. Each change of that value refills the rows through
 * fillRows, which also moves the frame through selectRow or placeSelectBox. The dialog filters the
 * events of itself and its children, so Ctrl+Shift letters and presses in the list reach
 * commandKey and selectRow whatever has the focus. The name field keeps the focus throughout, and
 * fileName reads the answer from it.
 */
#include "app/fileform.h"

#include "app/artwork.h"
#include "storage/simplefiles.h"

#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace app {
namespace {

constexpr QSize kSize{452, 494};
constexpr QRect kListArea{20, 116, 388, 240};
// The list is 240 high, so each of the four rows is 60 pixels, and its 40-pixel picture sits 10
// pixels down.
constexpr int kRowHeight = kListArea.height() / FileForm::kRows;
constexpr QRect kPicturePlace{10, 10, 40, 40};
constexpr int kFrameWidth = 5;

// A small map: three joined bubbles on a page.
QPixmap mapPicture()
{
    // artwork::logo is asked for 20, half the 40-pixel picture place, and every row shows the same
    // picture.
    return artwork::logo(kPicturePlace.height() / 2);
}

} // namespace

FileForm::FileForm(Program &program, Prompts::SimpleFileMode mode, const QString &folder, const QString &name,
                   QWidget *parent)
    : DialogFrame(program, kSize, parent)
{
    setObjectName(QStringLiteral("fileform"));
    const bool saving = mode == Prompts::SimpleFileMode::Save;

    // The save folder in grey at the right of the title bar.
    auto *where = new QLabel(this);
    where->setObjectName(QStringLiteral("folderCapFIXLANG"));
    where->setTextFormat(Qt::PlainText);
    where->setAttribute(Qt::WA_TransparentForMouseEvents);
    where->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette grey = where->palette();
    grey.setColor(QPalette::WindowText, QColor(0xA0, 0xA0, 0xA0));
    where->setPalette(grey);
    where->setGeometry(120, 0, kSize.width() - 130, kTitleBarHeight);
    where->setText(QFontMetrics(where->font()).elidedText(u'[' + folder + u']', Qt::ElideMiddle, where->width()));

    // The hidden captions that give the action its word, translated with
    // the dialog.
    auto *openText = new QLabel(QStringLiteral("Open"), this);
    openText->setObjectName(QStringLiteral("dumOpenText"));
    openText->hide();
    auto *saveText = new QLabel(QStringLiteral("Save"), this);
    saveText->setObjectName(QStringLiteral("dumSaveText"));
    saveText->hide();

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("actionPic"));
    picture->setPixmap((saving ? artwork::saveMapButton() : artwork::openMapButton())
                           .scaled(72, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setGeometry(20, 36, 72, 72);
    auto *action = new QLabel(this);
    action->setObjectName(QStringLiteral("actionCapFIXLANG"));
    QFont big(QStringLiteral("Arial"), 28);
    big.setBold(true);
    action->setFont(big);
    action->setGeometry(104, 36, 300, 72);

    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("fileList"));
    m_list->setGeometry(kListArea);
    m_list->setAutoFillBackground(true);
    QPalette white = m_list->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_list->setPalette(white);
    m_list->installEventFilter(this);

    const QFont rowFont(QStringLiteral("Arial"), 20);
    for (int row = 0; row < kRows; ++row) {
        // The rows only show; a press anywhere in the list picks the row.
        auto *place = new QLabel(m_list);
        place->setObjectName(QStringLiteral("FilePrev"));
        place->setAlignment(Qt::AlignCenter);
        place->setGeometry(kPicturePlace.translated(0, row * kRowHeight));
        place->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_filePrev[row] = place;
        auto *text = new QLabel(m_list);
        text->setObjectName(QStringLiteral("FileText"));
        text->setTextFormat(Qt::PlainText);
        text->setFont(rowFont);
        // The text starts 12 pixels past the picture, at x = 49 + 12 = 61, and spans the row's
        // full 60-pixel height so the caption sits vertically centred.
        text->setGeometry(kPicturePlace.right() + 12, row * kRowHeight, kListArea.width() - 70, kRowHeight);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fileText[row] = text;
    }
    m_selectBox = new QFrame(m_list);
    m_selectBox->setObjectName(QStringLiteral("SelectBox"));
    m_selectBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_selectBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_selectBox->setLineWidth(kFrameWidth);
    QPalette highlight = m_selectBox->palette();
    // A plain box frame is drawn in WindowText, so putting the Highlight colour there makes the
    // frame the system highlight colour.
    highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
    m_selectBox->setPalette(highlight);
    // The frame stays hidden until a row is chosen; on opening, fillRows only positions it.
    m_selectBox->hide();

    m_fslide = new QScrollBar(Qt::Vertical, this);
    m_fslide->setObjectName(QStringLiteral("fslide"));
    m_fslide->setGeometry(kListArea.right() + 1, kListArea.top(), 24, kListArea.height());
    m_fslide->setPageStep(3);
    m_fslide->setSingleStep(1);

    m_filenameBox = new QLineEdit(this);
    m_filenameBox->setObjectName(QStringLiteral("filename_box"));
    m_filenameBox->setFont(QFont(QStringLiteral("Arial"), 18));
    m_filenameBox->setGeometry(20, 366, kListArea.width() + 24, 36);
    m_filenameBox->setText(name);
    answerOnReturn(m_filenameBox);

    AnimatedButton *yes =
        addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"), {110, 410});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {245, 410});
    yes->setDefault(true);

    centreOnScreen();
    finishLoading();
    // The text is read only after finishLoading, so the action word is whatever the hidden caption
    // holds by then; it is then handed to fitTextToBox.
    action->setText(saving ? saveText->text() : openText->text());
    fitTextToBox(*action);

    // Every key passes the dialog first, whichever control has the focus.
    installEventFilter(this);
    // Only children that exist at this point get the filter, which is why every widget is created
    // above.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    m_maps = storage::mapFilesIn(folder);
    // There is one position per map, so even the last map can reach the top row. Ten maps give
    // 0–9, and an empty folder gives 0–0.
    m_fslide->setRange(0, std::max<int>(0, int(m_maps.size()) - 1));
    m_fslide->setValue(0);
    connect(m_fslide, &QScrollBar::valueChanged, this, [this] {
        fillRows();
        focusName();
    });
    fillRows();
    focusName();
}

QString FileForm::fileName() const
{
    return m_filenameBox->text();
}

void FileForm::fillRows()
{
    // On first fill at position 0 with no frame shown, the frame is only moved, still hidden, to
    // row 0, and the name passed in stays. After that, each refill frames the top row and copies
    // its name.
    const int position = m_fslide->value();
    for (int row = 0; row < kRows; ++row) {
        // The row shows the map at the top row's position plus the row number; rows past the end
        // are emptied and hidden. Position 9 of ten maps, for example, shows only one row.
        const int map = position + row;
        const bool shown = map < m_maps.size();
        // The list shows names without their ".mlm".
        m_fileText[row]->setText(shown ? m_maps[map].chopped(4) : QString());
        m_filePrev[row]->setPixmap(shown ? mapPicture() : QPixmap());
        m_fileText[row]->setVisible(shown);
        m_filePrev[row]->setVisible(shown);
    }
    // On opening nothing is chosen for the pupil, so a name typed before
    // stays; once a map is framed, the frame and the name always agree.
    if (position == 0 && m_selectBox->isHidden())
        placeSelectBox(0);
    else
        selectRow(0);
}

void FileForm::placeSelectBox(int row)
{
    const QRect picture = m_filePrev[row]->geometry();
    const int inset = kFrameWidth + 3;
    // The frame reaches 8 pixels (the frame width plus 3) beyond the 40-pixel picture, so it is 56
    // high. Row 1's picture at y = 70 gives a frame from y = 62, 2 pixels in from each side of the
    // list.
    m_selectBox->setGeometry(2, picture.top() - inset, m_list->width() - 4, picture.height() + 2 * inset);
}

void FileForm::selectRow(int row)
{
    // Out-of-range, hidden and empty rows are all refused here, so a press below the last map
    // changes nothing.
    if (row >= 0 && row < kRows && m_fileText[row]->isVisibleTo(m_list) && !m_fileText[row]->text().isEmpty()) {
        placeSelectBox(row);
        m_selectBox->show();
        m_filenameBox->setText(m_fileText[row]->text());
    }
    focusName();
}

void FileForm::focusName()
{
    m_filenameBox->setFocus();
    // end(false) moves the cursor to the end without selecting anything, so typing adds to the
    // name.
    m_filenameBox->end(false);
}

bool FileForm::commandKey(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers held = key.modifiers();
    // Both Ctrl and Shift must be held with a letter from A to Z; any other key goes on to normal
    // handling.
    if (!(held & Qt::ControlModifier) || !(held & Qt::ShiftModifier) || key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
        return false;
    switch (key.key()) {
    case Qt::Key_C:
        answer(Answer::No);
        break;
    case Qt::Key_Y:
        answer(Answer::Yes);
        break;
    case Qt::Key_D:
    case Qt::Key_U:
        // One map further down or up, with the map now at the top chosen.
        m_fslide->setValue(m_fslide->value() + (key.key() == Qt::Key_D ? 1 : -1));
        // setValue clamps to the range, and a real change already runs fillRows. This call still
        // frames the top map when nothing moved; for example, Ctrl+Shift+U at position 0 with no
        // frame yet shows the frame and takes the first name.
        selectRow(0);
        break;
    default:
        // Other Ctrl+Shift letters are swallowed and only put the focus back in the name field.
        focusName();
        break;
    }
    return true;
}

bool FileForm::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses for the dialog and for every child reach commandKey first, and a key it takes
    // goes no further.
    if (event->type() == QEvent::KeyPress && commandKey(*static_cast<QKeyEvent *>(event)))
        return true;
    if (watched == m_list && event->type() == QEvent::MouseButtonPress) {
        const int y = static_cast<QMouseEvent *>(event)->position().toPoint().y();
        // The row comes from the list's height: y = 130 in the 240-high list gives 130 × 4 / 240 =
        // 2, the third row.
        selectRow(y * kRows / m_list->height());
        return true;
    }
    return DialogFrame::eventFilter(watched, event);
}

} // namespace app
