/*
 * Builds the template chooser: a drop-down list of groups and a fixed set of label rows that show
 * one window onto the chosen folder's template files. chooseGroup swaps the folder and file list,
 * then fillRack maps the scroll position onto rows through TemplateRack::templateAt, loading each
 * preview with previewOf. The selection is kept as an index into the file list rather than as a
 * row, so fillRack and showBandRow move the blue band to whichever row now shows that index, or
 * hide it. The m_filling flag lets the code move the scroll bar itself without the scroll handler
 * filling the rack a second time.
 */
#include "app/templatedialog.h"

#include "app/artwork.h"
#include "app/program.h"
#include "storage/templates.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace app {
namespace {

using storage::TemplateRack;

// Sizes and positions in pixels; the row and band geometry below is relative to the rack frame,
// not to the dialog.
constexpr QSize kDialogSize(460, 506);
constexpr QRect kRackArea(20, 84, 420, 326);
// Each row starts 80 pixels below the one above, so row 2's picture top is 6 + 2 * 80 = 166.
constexpr int kRowPitch = 80;
constexpr int kPictureLeft = 10;
constexpr int kPictureTop = 6;
constexpr int kNameLeft = 116;
// The name and band widths leave this strip at the rack's right edge free for the scroll bar.
constexpr int kScrollBarWidth = 22;
// The band reaches 3 pixels above the row's picture, and as far below it.
constexpr int kBandAbove = 3;

const QColor kBandBlue(0x00, 0x00, 0xC0);

QRect pictureArea(int row)
{
    return {QPoint(kPictureLeft, kPictureTop + row * kRowPitch), storage::kTemplatePreviewSize};
}

// The name fills what is left right of the picture: 420 - 116 - 22 - 8 = 274 pixels wide, as tall
// as a preview.
QRect nameArea(int row)
{
    return {kNameLeft, kPictureTop + row * kRowPitch,
            kRackArea.width() - kNameLeft - kScrollBarWidth - 8, storage::kTemplatePreviewSize.height()};
}

// For row 1 the band starts at y = 6 + 80 - 3 = 83, is 420 - 22 - 8 = 390 wide and 6 pixels taller
// than a preview.
QRect bandArea(int row)
{
    return {4, kPictureTop + row * kRowPitch - kBandAbove, kRackArea.width() - kScrollBarWidth - 8,
            storage::kTemplatePreviewSize.height() + 2 * kBandAbove};
}

// QLabel draws its text in the WindowText role, so this recolours a row's name without touching
// its font.
void setTextColour(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

} // namespace

TemplateForm::TemplateForm(Program &program, QWidget *parent) : DialogFrame(program, kDialogSize, parent)
{
    setObjectName(QStringLiteral("templateForm"));
    setWindowTitle(QStringLiteral("Templates"));
    // The folder is read from the settings once; settings changed while the dialog is open do not
    // move it.
    m_templatesFolder = program.settings().TemplatesPath;

    QFont captionFont(QStringLiteral("Arial"), 12);
    captionFont.setBold(true);
    auto *groupCaption = new QLabel(QStringLiteral("Group:"), this);
    groupCaption->setObjectName(QStringLiteral("groupCap"));
    groupCaption->setFont(captionFont);
    groupCaption->setGeometry(20, 42, 80, 30);
    m_groupList = new QComboBox(this);
    m_groupList->setObjectName(QStringLiteral("tempYG"));
    m_groupList->setFont(QFont(QStringLiteral("Arial"), 12));
    m_groupList->setGeometry(104, 42, 336, 30);

    auto *rack = new QFrame(this);
    rack->setObjectName(QStringLiteral("templateRack"));
    rack->setFrameStyle(QFrame::Box | QFrame::Plain);
    rack->setGeometry(kRackArea);
    QPalette rackPalette = rack->palette();
    rackPalette.setColor(QPalette::Window, Qt::white);
    rackPalette.setColor(QPalette::WindowText, Qt::black);
    rack->setPalette(rackPalette);
    rack->setAutoFillBackground(true);
    // The rack, each picture and each name are watched so that eventFilter can take wheel turns
    // and clicks on them.
    rack->installEventFilter(this);
    m_rack = rack;

    // Made first, so that it lies behind the rows.
    m_band = new QWidget(m_rack);
    m_band->setObjectName(QStringLiteral("Selecta"));
    QPalette bandPalette = m_band->palette();
    bandPalette.setColor(QPalette::Window, kBandBlue);
    m_band->setPalette(bandPalette);
    m_band->setAutoFillBackground(true);
    m_band->hide();

    QFont nameFont(QStringLiteral("Arial"), 14);
    nameFont.setBold(true);
    for (int row = 0; row < kRows; ++row) {
        auto *picture = new QLabel(m_rack);
        picture->setObjectName(QStringLiteral("tempPic%1").arg(row));
        picture->setGeometry(pictureArea(row));
        picture->setAlignment(Qt::AlignCenter);
        picture->installEventFilter(this);
        m_pictures[size_t(row)] = picture;
        auto *name = new QLabel(m_rack);
        name->setObjectName(QStringLiteral("tempLabel%1").arg(row));
        name->setGeometry(nameArea(row));
        name->setFont(nameFont);
        // Names are the teacher's file names, never markup.
        name->setTextFormat(Qt::PlainText);
        name->setWordWrap(true);
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        name->installEventFilter(this);
        m_names[size_t(row)] = name;
    }
    m_emptyCaption = new QLabel(QStringLiteral("There are no templates here."), m_rack);
    m_emptyCaption->setObjectName(QStringLiteral("noTemplatesCap"));
    m_emptyCaption->setFont(captionFont);
    m_emptyCaption->setWordWrap(true);
    m_emptyCaption->setAlignment(Qt::AlignCenter);
    m_emptyCaption->setGeometry(16, 16, kRackArea.width() - 32, 80);
    m_emptyCaption->hide();

    m_scrollBar = new QScrollBar(Qt::Vertical, m_rack);
    m_scrollBar->setObjectName(QStringLiteral("VScroll"));
    // The bar sits just inside the rack's one-pixel box, at x = 420 - 22 - 1 = 397 and 326 - 2 =
    // 324 pixels tall.
    m_scrollBar->setGeometry(kRackArea.width() - kScrollBarWidth - 1, 1, kScrollBarWidth, kRackArea.height() - 2);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(TemplateRack::kPageStep);
    m_scrollBar->hide();
    // Only the pupil's scrolling reaches fillRack here; changes the code makes itself set
    // m_filling first and fill the rack themselves.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] {
        if (m_filling)
            return;
        fillRack();
        m_yes->setFocus();
    });

    // kRackArea.bottom() is 84 + 326 - 1 = 409, so the buttons start at y = 420.
    const int buttonsTop = kRackArea.bottom() + 11;
    m_yes = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"),
                      {kDialogSize.width() / 2 - AnimatedButton::kSize.width() - 20, buttonsTop});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"),
              {kDialogSize.width() / 2 + 20, buttonsTop});
    m_yes->setDefault(true);

    centreOnScreen();
    // Translated before the rack is filled: the names are the teacher's
    // file names, never translated.
    finishLoading();

    // The groups; the rack first shows the templates folder itself, then the
    // first group, as choosing it would.
    m_groups = storage::templateGroups(m_templatesFolder);
    for (const QString &group : std::as_const(m_groups))
        m_groupList->addItem(storage::groupDisplayName(group));
    m_folder = m_templatesFolder;
    m_files = storage::templateFiles(m_folder);
    fillRack();
    if (!m_groups.isEmpty())
        chooseGroup(0);
    connect(m_groupList, &QComboBox::activated, this, &TemplateForm::chooseGroup);
    m_yes->setFocus();
}

void TemplateForm::chooseGroup(int index)
{
    // An out-of-range index, such as -1 from an empty list, leaves the rack as it is.
    if (index < 0 || index >= m_groups.size())
        return;
    // Brings the list into line when the call comes from code, as with the first group at
    // start-up.
    if (m_groupList->currentIndex() != index)
        m_groupList->setCurrentIndex(index);
    m_folder = storage::templatePath(m_templatesFolder, m_groups.at(index));
    m_files = storage::templateFiles(m_folder);
    // Setting the value to 0 could emit valueChanged and refill the rack with the old selection,
    // so the flag holds it off until the selection is cleared and fillRack runs once.
    m_filling = true;
    m_scrollBar->setValue(0);
    m_filling = false;
    m_selection.reset();
    m_bandRow = -1;
    fillRack();
}

void TemplateForm::fillRack()
{
    const int count = int(m_files.size());
    m_filling = true;
    // The range can clamp the current value and emit valueChanged, which the flag also silences; a
    // rack that does not scroll is put back to its top.
    const bool scrolls = TemplateRack::scrollBarShown(count);
    m_scrollBar->setRange(0, TemplateRack::scrollMaximum(count));
    if (!scrolls)
        m_scrollBar->setValue(0);
    m_scrollBar->setVisible(scrolls);
    m_filling = false;
    const int position = m_scrollBar->value();
    for (int row = 0; row < kRows; ++row) {
        QLabel *picture = m_pictures[size_t(row)];
        QLabel *name = m_names[size_t(row)];
        // A row with no template at this position is cleared rather than left showing a template
        // from before.
        if (const std::optional<int> n = TemplateRack::templateAt(count, position, row)) {
            const QString &file = m_files.at(*n);
            name->setText(storage::templateDisplayName(file));
            picture->setPixmap(previewOf(file));
        } else {
            name->clear();
            picture->clear();
        }
    }
    m_emptyCaption->setVisible(count == 0);
    // The band stays with the chosen template: it moves with it as the
    // rack scrolls, and goes while the template is out of sight.
    m_bandRow = -1;
    // The comparison is of optional indexes, so a row with no template never matches a selection.
    for (int row = 0; m_selection && row < kRows; ++row) {
        if (TemplateRack::templateAt(count, position, row) == m_selection)
            m_bandRow = row;
    }
    showBandRow();
}

QPixmap TemplateForm::previewOf(const QString &fileName) const
{
    const QString path = storage::templatePreviewPath(m_folder, fileName);
    QPixmap preview;
    // An empty path means there is no preview file, and the default picture is used.
    if (!path.isEmpty())
        preview.load(path);
    if (preview.isNull())
        return artwork::defaultTemplatePreview();
    const QSize place = storage::kTemplatePreviewSize;
    // Only larger previews are shrunk, keeping their shape; smaller ones are shown at their own
    // size, centred by the label.
    if (preview.width() > place.width() || preview.height() > place.height())
        preview = preview.scaled(place, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return preview;
}

void TemplateForm::showBandRow()
{
    // A band row of -1 hides the band and leaves every name black.
    m_band->setVisible(m_bandRow >= 0);
    if (m_bandRow >= 0)
        m_band->setGeometry(bandArea(m_bandRow));
    for (int row = 0; row < kRows; ++row)
        setTextColour(*m_names[size_t(row)], row == m_bandRow ? Qt::white : Qt::black);
}

void TemplateForm::chooseRow(int row)
{
    // The row is turned into a list index for the current scroll position; a row past the last
    // template has none.
    const std::optional<int> n = TemplateRack::templateAt(int(m_files.size()), m_scrollBar->value(), row);
    if (!n)
        return;
    m_selection = n;
    m_bandRow = row;
    showBandRow();
}

QString TemplateForm::chosenTemplate() const
{
    // The bounds check keeps at() from being called with an index the current file list does not
    // hold.
    if (!m_selection || *m_selection >= m_files.size())
        return {};
    const QString path = storage::templatePath(m_folder, m_files.at(*m_selection));
    // The file may have been removed since the rack was filled; then nothing is returned rather
    // than a path that cannot be opened.
    return QFileInfo(path).isFile() ? path : QString();
}

bool TemplateForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rack && event->type() == QEvent::Wheel) {
        // The wheel over the rack scrolls it, when it scrolls.
        if (m_scrollBar->isVisible())
            QApplication::sendEvent(m_scrollBar, event);
        // The wheel event is consumed even when the rack does not scroll, so it goes no further.
        return true;
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return DialogFrame::eventFilter(watched, event);
    const auto *release = static_cast<QMouseEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only a left-button release inside the widget counts: pressing on a row and letting go
    // outside it chooses nothing.
    if (!widget || release->button() != Qt::LeftButton || !widget->rect().contains(release->position().toPoint()))
        return DialogFrame::eventFilter(watched, event);
    // The picture and the name of a row both choose the same row.
    for (int row = 0; row < kRows; ++row) {
        if (widget == m_pictures[size_t(row)] || widget == m_names[size_t(row)]) {
            chooseRow(row);
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

} // namespace app
