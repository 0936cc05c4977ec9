#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QTextCharFormat;
class QTextDocument;
class QToolButton;

namespace view {
class LinePalette;
}

namespace writing {

class RichTextBox;

// The writing window `RTBHolder`: a grey panel beside or below the map with
// its formatting toolbar, the text and a close button. The toolbar applies
// to the selection of the text (or to what is typed next) and follows the
// selection after every key and click in the text.
class WritingWindow : public QWidget
{
    Q_OBJECT

public:
    using Translate = std::function<QString(const QString &)>;
    WritingWindow(QTextDocument &document, const Translate &translate, QWidget *parent);

    // Half the screen at the right, from the page's top to above the bottom
    // bar; or the whole width below the middle of the map area. `screen` is
    // the size the main window is laid out for, `top` the page's top.
    void placeTextRight(QSize screen, int top);
    void placeTextBelow(QSize screen, int top);
    // "right", in any letter case, places the window at the right; anything
    // else below the map.
    static bool placesRight(const QString &defaultPosition);
    // The picture of the button that opens the window: text at the side,
    // or text at the bottom.
    static QPixmap buttonPicture(bool atSide);
    // The text, its wrap width and the close button inside the holder.
    void fitTextArea();

    // Every scalable font installed, or only the five teacher fonts; sorted.
    void fillFontList(bool allFonts, const QStringList &teacherFonts);
    // The buttons beyond font name, size and colour show only when allowed.
    void applyFormatButtonSetting(bool allow);
    // The toolbar shows the selection's attributes; a mixed one leaves its
    // control as it was.
    void syncToolbarToSelection();
    // The colour panel under the colour box.
    void showTextColourPanel();
    // The picture editor: it starts from the picture given (null when the
    // selection holds none) and answers the picture the pupil made, or
    // nothing when there is none to put in the text.
    using PictureEditor = std::function<std::optional<QImage>(const QImage &selected)>;
    void setPictureEditor(PictureEditor editor) { m_pictureEditor = std::move(editor); }
    // The picture button: the picture editor opens on the picture selected
    // in the text, and what it makes replaces the selection or goes in at
    // the caret.
    void insertPictureIntoText();
    // The picture the picture editor made for the text goes in at the caret.
    void takePictureForText(const QImage &picture);

    RichTextBox *text() const { return m_text; }
    QWidget *toolbar() const { return m_toolbar; }
    QComboBox *fontNameDrop() const { return m_fontName; }
    QComboBox *fontSizeDrop() const { return m_fontSize; }
    QWidget *colourBlock() const { return m_colourBlock; }
    QToolButton *boldCheck() const { return m_bold; }
    QToolButton *italicCheck() const { return m_italic; }
    QToolButton *underlineCheck() const { return m_underline; }
    QToolButton *bulletButton() const { return m_bullet; }
    QToolButton *pictureButton() const { return m_picture; }
    // Alignment 0 left, 1 right, 2 centre.
    QToolButton *alignButton(int alignment) const;
    QToolButton *closeButton() const { return m_close; }
    view::LinePalette *colourPanel() const { return m_palette; }

Q_SIGNALS:
    void closeRequested();

private:
    void applySize(const QString &typed);
    void applyCharFormat(const std::function<void(QTextCharFormat &)> &set);
    void backToText();

    RichTextBox *m_text = nullptr;
    QWidget *m_toolbar = nullptr;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QWidget *m_penDrop = nullptr;
    QWidget *m_colourBlock = nullptr;
    QToolButton *m_penButton = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    QToolButton *m_picture = nullptr;
    PictureEditor m_pictureEditor;
    QToolButton *m_bullet = nullptr;
    QButtonGroup *m_alignment = nullptr;
    QToolButton *m_close = nullptr;
    view::LinePalette *m_palette = nullptr;
};

} // namespace writing
