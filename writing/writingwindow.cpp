/*
 * Builds the writing holder: a grey panel with a RichTextBox over the caller's document, a toolbar
 * laid out left to right, a close button and a hidden colour palette. Each toolbar control changes
 * the text through applyCharFormat or a text::setSel* call on the text's cursor, and most then
 * give the focus back to the text. After each key or mouse release in the text,
 * syncToolbarToSelection copies the selection's attributes back into the controls. placeTextRight
 * and placeTextBelow set the holder's geometry and then size the text and close button inside it
 * with fitTextArea.
 */
#include "writing/writingwindow.h"

#include "common/colour.h"
#include "common/numbers.h"
#include "common/textsizes.h"
#include "text/richtext.h"
#include "text/rtfpictures.h"
#include "view/linepalette.h"
#include "writing/richtextbox.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QPainter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace writing {
namespace {

// Room left under the holder for the bottom bar.
constexpr int kBottomBarHeight = 32;
// The text starts this far down, leaving the toolbar above it.
constexpr int kTextTop = 40;
constexpr int kToolbarTop = 4;
constexpr int kButtonSize = 32;
// Font sizes typed or chosen are held to this range by applySize.
constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 96;
const QColor kHolderGrey(0xC0, 0xC0, 0xC0);

void setBackground(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    // A plain child QWidget paints its palette's Window colour only with auto-fill on.
    widget.setAutoFillBackground(true);
}

// Four lines of writing, each ending or starting as the alignment puts it.
QPixmap alignmentPicture(int alignment)
{
    QPixmap picture(20, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QPen(Qt::black, 2));
    const int lengths[] = {18, 10, 16, 8};
    for (int i = 0; i < 4; ++i) {
        const int length = lengths[i];
        // With a length of 10: left (0) draws 1 to 11, right (1) 9 to 19, centre (2) 5 to 15.
        const int left = alignment == 0 ? 1 : alignment == 1 ? 19 - length : (20 - length) / 2;
        painter.drawLine(left, 2 + 4 * i, left + length, 2 + 4 * i);
    }
    return picture;
}

QString sizeText(double points)
{
    // Up to four significant digits with no trailing zeros, so 11.0 shows "11" and 10.25 shows
    // "10.25".
    return QString::number(points, 'g', 4);
}

} // namespace

WritingWindow::WritingWindow(QTextDocument &document, const Translate &translate, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RTBHolder"));
    setBackground(*this, kHolderGrey);
    // Stays hidden until the owner shows it.
    hide();

    m_text = new RichTextBox(this);
    // The text edit shows the caller's document, which has to outlive this window.
    m_text->setDocument(&document);
    m_text->move(6, kTextTop);

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("RTBtoolbar"));
    m_toolbar->move(6, kToolbarTop);
    int x = 0;
    // Each widget goes at `x`, then `x` moves past it plus a 4 px gap; the final `x` sizes the
    // toolbar.
    const auto place = [&x](QWidget *widget, int width) {
        widget->setGeometry(x, 0, width, kButtonSize);
        x += width + 4;
    };

    m_fontName = new QComboBox(m_toolbar);
    m_fontName->setObjectName(QStringLiteral("fontNameDrop"));
    m_fontName->setEditable(false);
    place(m_fontName, 180);
    // activated comes only from the user, so setting the index in syncToolbarToSelection reformats
    // nothing.
    connect(m_fontName, &QComboBox::activated, this, [this](int index) {
        const QString family = m_fontName->itemText(index);
        // The focus stays on the list, so that the next name can be tried.
        applyCharFormat([&family](QTextCharFormat &f) { f.setFontFamilies({family}); });
    });

    m_fontSize = new QComboBox(m_toolbar);
    m_fontSize->setObjectName(QStringLiteral("fontSizeDrop"));
    m_fontSize->setEditable(true);
    // Typed sizes are applied but never added to the list.
    m_fontSize->setInsertPolicy(QComboBox::NoInsert);
    for (int size : common::kFontSizes)
        m_fontSize->addItem(QString::number(size));
    place(m_fontSize, 60);
    connect(m_fontSize, &QComboBox::activated, this, [this](int index) { applySize(m_fontSize->itemText(index)); });
    // Both picking a size and pressing Return in the box go through applySize.
    connect(m_fontSize->lineEdit(), &QLineEdit::returnPressed, this, [this] { applySize(m_fontSize->currentText()); });

    // A white box holding the current colour block and the arrow that opens the palette.
    m_penDrop = new QWidget(m_toolbar);
    m_penDrop->setObjectName(QStringLiteral("PenDrop"));
    setBackground(*m_penDrop, Qt::white);
    place(m_penDrop, 48);
    m_colourBlock = new QWidget(m_penDrop);
    m_colourBlock->setObjectName(QStringLiteral("curPenColBlock"));
    m_colourBlock->setGeometry(4, 6, 20, 20);
    setBackground(*m_colourBlock, Qt::black);
    m_penButton = new QToolButton(m_penDrop);
    m_penButton->setObjectName(QStringLiteral("penPDBut"));
    m_penButton->setArrowType(Qt::DownArrow);
    m_penButton->setGeometry(28, 6, 18, 20);
    connect(m_penButton, &QToolButton::clicked, this, &WritingWindow::showTextColourPanel);

    const auto checkButton = [&](const char *name, const QString &caption, const QString &tip) {
        auto *button = new QToolButton(m_toolbar);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setToolTip(translate(tip));
        button->setCheckable(true);
        place(button, kButtonSize);
        return button;
    };
    // The caption letters are drawn in the style they stand for; the italic and underline captions
    // are bold as well.
    const auto styledCaption = [](QToolButton *button, const std::function<void(QFont &)> &style) {
        QFont font(QStringLiteral("Times New Roman"), 14);
        style(font);
        button->setFont(font);
    };
    m_bold = checkButton("boldCheck", QStringLiteral("B"), QStringLiteral("Bold"));
    styledCaption(m_bold, [](QFont &f) { f.setBold(true); });
    m_italic = checkButton("ItalicCheck", QStringLiteral("I"), QStringLiteral("Italic"));
    styledCaption(m_italic, [](QFont &f) { f.setBold(true), f.setItalic(true); });
    m_underline = checkButton("UnderlineCheck", QStringLiteral("U"), QStringLiteral("Underline"));
    styledCaption(m_underline, [](QFont &f) { f.setBold(true), f.setUnderline(true); });
    connect(m_bold, &QToolButton::clicked, this, [this](bool on) {
        applyCharFormat([on](QTextCharFormat &f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
        backToText();
    });
    connect(m_italic, &QToolButton::clicked, this, [this](bool on) {
        applyCharFormat([on](QTextCharFormat &f) { f.setFontItalic(on); });
        backToText();
    });
    connect(m_underline, &QToolButton::clicked, this, [this](bool on) {
        applyCharFormat([on](QTextCharFormat &f) { f.setFontUnderline(on); });
        backToText();
    });

    m_picture = checkButton("showPicBut", QStringLiteral("▣"), QStringLiteral("Insert picture"));
    // The picture button is an action, not a toggle.
    m_picture->setCheckable(false);
    connect(m_picture, &QToolButton::clicked, this, &WritingWindow::insertPictureIntoText);
    m_bullet = checkButton("bulletBut", QStringLiteral("•"), QStringLiteral("Bullet"));
    connect(m_bullet, &QToolButton::clicked, this, [this](bool on) {
        QTextCursor cursor = m_text->textCursor();
        text::setSelBullet(cursor, on);
        backToText();
    });

    // Left, centre, right from left to right; each is known by its
    // alignment: 0 left, 1 right, 2 centre.
    m_alignment = new QButtonGroup(this);
    m_alignment->setExclusive(true);
    const char *alignNames[] = {"AllignOp0", "AllignOp1", "AllignOp2"};
    const char *alignTips[] = {"Align left", "Align right", "Centre"};
    // Visiting 0, 2, 1 places left, centre, right from left to right while each button's id stays
    // its alignment number, which also indexes the name and tip arrays.
    for (int alignment : {0, 2, 1}) {
        QToolButton *button = checkButton(alignNames[alignment], QString(), QString::fromLatin1(alignTips[alignment]));
        button->setIcon(alignmentPicture(alignment));
        m_alignment->addButton(button, alignment);
    }
    // Left is the alignment checked at the start.
    m_alignment->button(0)->setChecked(true);
    connect(m_alignment, &QButtonGroup::idClicked, this, [this](int alignment) {
        QTextCursor cursor = m_text->textCursor();
        text::setSelAlignment(cursor, alignment);
        backToText();
    });
    // The width includes the 4 px gap after the last button.
    m_toolbar->resize(x, kButtonSize);

    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("textExitBut"));
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(translate(QStringLiteral("Close")));
    m_close->resize(28, 28);
    // The window only signals; hiding it is left to whoever listens.
    connect(m_close, &QToolButton::clicked, this, &WritingWindow::closeRequested);

    m_palette = new view::LinePalette(this);
    m_palette->hide();
    // The chosen colour colours the text, the colour block shows it, and the palette closes.
    connect(m_palette, &view::LinePalette::colourChosen, this, [this](common::Colour colour) {
        const QColor chosen = common::colourFromBgr(colour);
        applyCharFormat([&chosen](QTextCharFormat &f) { f.setForeground(chosen); });
        setBackground(*m_colourBlock, chosen);
        m_palette->hide();
        backToText();
    });

    // The toolbar follows the selection only while it is shown; any key or click in the text
    // closes an open palette.
    const auto afterInput = [this] {
        if (m_toolbar->isVisible())
            syncToolbarToSelection();
        if (m_palette->isVisible())
            m_palette->hide();
    };
    connect(m_text, &RichTextBox::keyReleased, this, afterInput);
    connect(m_text, &RichTextBox::mouseReleased, this, afterInput);
}

bool WritingWindow::placesRight(const QString &defaultPosition)
{
    // "Right" and "RIGHT" also count.
    return defaultPosition.toLower() == u"right";
}

QPixmap WritingWindow::buttonPicture(bool atSide)
{
    // A sheet of paper with lines of writing, beside or below a map of
    // three ideas.
    QPixmap picture(36, 36);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the side the sheet is right of the map; otherwise it lies under it.
    const QRectF sheet = atSide ? QRectF(19, 3, 15, 30) : QRectF(3, 19, 30, 15);
    const QRectF map = atSide ? QRectF(2, 3, 15, 30) : QRectF(3, 2, 30, 15);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(sheet);
    // Lines every 3 px from 3 px below the sheet's top: the side sheet (top 3, bottom 33) gets 9
    // lines, the lower one (top 19, bottom 34) gets 4.
    for (double y = sheet.top() + 3; y < sheet.bottom() - 1; y += 3)
        painter.drawLine(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 2, y));
    painter.setBrush(QColor(0xFF, 0xC0, 0x80));
    const QPointF centre = map.center();
    painter.drawLine(centre, centre + QPointF(-4, -5));
    painter.drawLine(centre, centre + QPointF(4, 5));
    // The linking lines are drawn first, so the ellipses cover their ends.
    for (const QPointF at : {centre, centre + QPointF(-4, -5), centre + QPointF(4, 5)})
        painter.drawEllipse(at, 3.5, 2.5);
    return picture;
}

void WritingWindow::placeTextRight(QSize screen, int top)
{
    // Width minus its half keeps the odd pixel: 1025 wide gives x 512 and width 513.
    setGeometry(screen.width() / 2, top, screen.width() - screen.width() / 2, screen.height() - top - kBottomBarHeight);
    fitTextArea();
}

void WritingWindow::placeTextBelow(QSize screen, int top)
{
    // The holder starts halfway down the space between `top` and the bottom bar: height 768 and
    // top 100 give 100 + 318 = 418, and a holder 318 high.
    const int holderTop = top + (screen.height() - top - kBottomBarHeight) / 2;
    setGeometry(0, holderTop, screen.width(), screen.height() - holderTop - kBottomBarHeight);
    fitTextArea();
}

void WritingWindow::fitTextArea()
{
    // 6 px of margin on each side of the text; at least 1 px wide and high.
    const int textWidth = std::max(width() - 12, 1);
    m_text->setGeometry(m_text->x(), kTextTop, textWidth, std::max(height() - kTextTop, 1));
    // Lines wrap 28 px inside the text's right edge.
    m_text->setRightMargin(textWidth - 28);
    // The close button lines up with the text's right edge, at the toolbar's height.
    m_close->move(m_text->x() + textWidth - m_close->width(), kToolbarTop);
}

void WritingWindow::fillFontList(bool allFonts, const QStringList &teacherFonts)
{
    // Each call replaces the whole list.
    m_fontName->clear();
    QStringList names;
    if (allFonts) {
        for (const QString &family : QFontDatabase::families()) {
            // Only scalable, non-private families are offered.
            if (QFontDatabase::isScalable(family) && !QFontDatabase::isPrivateFamily(family))
                names.append(family);
        }
    } else {
        for (const QString &family : teacherFonts) {
            // Empty names and repeats among the teacher fonts are skipped.
            if (!family.isEmpty() && !names.contains(family))
                names.append(family);
        }
    }
    names.sort(Qt::CaseInsensitive);
    m_fontName->addItems(names);
}

void WritingWindow::applyFormatButtonSetting(bool allow)
{
    // Font name, size and colour stay visible whatever `allow` is.
    for (QWidget *button : {static_cast<QWidget *>(m_bold), static_cast<QWidget *>(m_italic),
                            static_cast<QWidget *>(m_underline), static_cast<QWidget *>(m_picture),
                            static_cast<QWidget *>(m_bullet)})
        button->setVisible(allow);
    for (QAbstractButton *button : m_alignment->buttons())
        button->setVisible(allow);
}

QToolButton *WritingWindow::alignButton(int alignment) const
{
    // Every button in the group is a QToolButton made by checkButton; an alignment outside 0..2
    // gives null.
    return static_cast<QToolButton *>(m_alignment->button(alignment));
}

void WritingWindow::syncToolbarToSelection()
{
    const QTextCursor cursor = m_text->textCursor();
    // Each sel* query answers nothing for a mixed selection, and that control is left as it was.
    if (const std::optional<QColor> colour = text::selColor(cursor))
        setBackground(*m_colourBlock, *colour);
    if (const std::optional<QString> family = text::selFontName(cursor)) {
        // A classic name stands for the font it is drawn with; a name the
        // list does not hold is passed over.
        int index = m_fontName->findText(*family);
        if (index < 0)
            index = m_fontName->findText(QFontInfo(QFont(*family)).family());
        if (index >= 0)
            m_fontName->setCurrentIndex(index);
    }
    if (const std::optional<double> size = text::selFontSize(cursor))
        m_fontSize->setEditText(sizeText(*size));
    const auto check = [](QToolButton *button, std::optional<bool> on) {
        // setChecked does not emit clicked, so syncing never applies a format back to the text.
        if (on)
            button->setChecked(*on);
    };
    check(m_bold, text::selBold(cursor));
    check(m_italic, text::selItalic(cursor));
    check(m_underline, text::selUnderline(cursor));
    check(m_bullet, text::selBullet(cursor));
    if (const std::optional<int> alignment = text::selAlignment(cursor))
        m_alignment->button(*alignment)->setChecked(true);
}

void WritingWindow::showTextColourPanel()
{
    m_palette->open(QPoint(m_toolbar->x() + m_penDrop->x(), m_toolbar->y() + m_penDrop->y() + m_penDrop->height()),
                    false, 0);
    m_palette->raise();
    // The focus goes back to the text while the palette is open.
    backToText();
}

void WritingWindow::insertPictureIntoText()
{
    // Without a picture editor set, the button does nothing.
    if (!m_pictureEditor)
        return;
    // A picture alone in the selection is the one the pupil wants to change.
    QImage selected;
    const QTextCursor selection = m_text->textCursor();
    // A picture in the text takes exactly one character, so only a one-character selection can be
    // one.
    if (selection.hasSelection() && selection.selectionEnd() - selection.selectionStart() == 1) {
        QTextCursor one(m_text->document());
        // charFormat gives the format of the character before the position, which here is the
        // selected character.
        one.setPosition(selection.selectionEnd());
        if (one.charFormat().isImageFormat())
            selected = text::pictureOf(*m_text->document(), one.charFormat().toImageFormat());
    }
    const std::optional<QImage> made = m_pictureEditor(selected);
    // A missing or null picture puts nothing in the text and only returns the focus.
    if (made && !made->isNull())
        takePictureForText(*made);
    else
        backToText();
}

void WritingWindow::takePictureForText(const QImage &picture)
{
    // insertPicture replaces any selection, so an edited picture takes the place of the one
    // selected.
    m_text->insertPicture(picture);
    backToText();
}

void WritingWindow::applySize(const QString &typed)
{
    const double number = common::numberAtStart(typed);
    // An out-of-range number shows the nearest limit in the box: 200 shows "96".
    if (number < kSmallestSize)
        m_fontSize->setEditText(QString::number(kSmallestSize));
    else if (number > kLargestSize)
        m_fontSize->setEditText(QString::number(kLargestSize));
    // The box is read again and clamped, so the size applied always lies between 8 and 96.
    const double size = std::clamp(common::numberAtStart(m_fontSize->currentText()), double(kSmallestSize),
                                   double(kLargestSize));
    applyCharFormat([size](QTextCharFormat &f) { f.setFontPointSize(size); });
    backToText();
}

void WritingWindow::applyCharFormat(const std::function<void(QTextCharFormat &)> &set)
{
    // Starts from an empty format so the merge changes only the property `set` fills in, keeping
    // the rest of the selection's formatting.
    QTextCharFormat format;
    set(format);
    m_text->mergeCurrentCharFormat(format);
}

void WritingWindow::backToText()
{
    m_text->setFocus();
}

} // namespace writing
