#pragma once

#include "app/dialogframe.h"
#include "formatui/picturepage.h"
#include "map/ideaframe.h"

#include <QAbstractButton>
#include <QImage>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace look {
class PictureButton;
}
namespace format {
struct Style;
}
namespace formatui {
class FontPanel;
class PicturePage;
class PreviewBox;
class StylePanel;
} // namespace formatui

namespace whiteboard {
class IWBkeyboard;
class KeyboardButton;
} // namespace whiteboard

namespace app {

// One tab of the properties dialog's tab strip: pressed, it lifts by two
// pixels; released over it, it chooses its page.
class FormTab : public QAbstractButton
{
    Q_OBJECT

public:
    FormTab(const QString &caption, QWidget *parent);
    void setRaised(bool raised);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_raised = false;
};

// "Properties" (`FormatForm`): how the current idea looks and what it
// holds, edited on a preview of the idea. Nothing reaches the map before
// "Yes", which is one edit of the map document. With several ideas
// selected only the text and colour page shows, and "Yes" gives them the
// format alone. Every run of the dialog is a new dialog.
class SoundControls;

class FormatForm : public DialogFrame
{
    Q_OBJECT

public:
    enum Page { PicturePage = 0, TextPage = 1, NotesPage = 2 };
    static constexpr int kMostNotes = 65535;

    // `rememberStyle` learns the style that "Yes" applied: the quick
    // format menu's rememberRecentStyle.
    FormatForm(Program &program, std::function<void(const format::Style &)> rememberStyle, QWidget *parent);

    // Shows the current idea and waits for the pupil; "Yes" applies.
    Answer ask();
    // The writing window's picture editor: the picture page alone, starting
    // from the picture selected in the text (none when null). The picture
    // drawn, pasted, imported or chosen from the clipart when "Yes" closes
    // it; nothing when the pupil made none or said no.
    std::optional<QImage> askPictureForText(const QImage &selected);

    const map::IdeaFrame &preview() const;
    int page() const { return m_page; }
    void choosePage(int page);

    formatui::PreviewBox *previewBox() const { return m_preview; }
    QLineEdit *ideaTextEditor() const { return m_textEditor; }
    formatui::StylePanel *stylePanel() const { return m_colHolder; }
    formatui::FontPanel *fontPanel() const { return m_fontDrop; }
    QComboBox *fontSizeCombo() const { return m_fontSizeCombo; }
    QLabel *fontSelected() const { return m_fontSelected; }
    QPlainTextEdit *notesText() const { return m_notesText; }
    QLineEdit *linkFileText() const { return m_linkFileText; }
    QWidget *linkRow() const { return m_linkToHolder; }
    QLabel *notice() const { return m_notice; }
    FormTab *tab(int page) const { return m_tabs.at(page); }
    formatui::PicturePage *picturePage() const { return m_picturePage; }
    // The on-screen keyboard's button and the keyboard below the dialog,
    // there when the teacher offers the keyboard.
    whiteboard::KeyboardButton *keyboardButton() const { return m_iwbBut; }
    whiteboard::IWBkeyboard *keyboard() const { return m_keyboard; }
    // Shows the keyboard below the dialog, which grows by its height, or
    // hides it again.
    void toggleKeyboard();
    SoundControls *soundControls() const { return m_soundControls; }

    // What the notes box tells the pupil when it is full, and when a font
    // the teacher chose is not on this computer.
    static QString notesFullNotice();
    static QString missingFontNotice();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTextPage(QWidget *page);
    void buildNotesPage(QWidget *page);
    // What the picture page needs from the program, for the idea `tag`.
    formatui::PicturePage::Context pictureContext(const QString &tag);
    // The current idea into the preview and every control.
    void loadPreview(const map::IdeaFrame &idea);
    // The preview centred on the text box, the text box beside it.
    void layoutPreview();
    void chooseStyle(int style);
    void chooseFont(const QString &name);
    void toggleStylePanel();
    void toggleFontList();
    void toggleLinkRow();
    void browseForLinkedFile();
    void setLinkedFile(const QString &path);
    void showCurrentStyle();
    void keepNotesWithinLimit(int position, int added);
    void showNotice(const QString &text);

    std::function<void(const format::Style &)> m_rememberStyle;
    formatui::PreviewBox *m_preview = nullptr;
    formatui::PicturePage *m_picturePage = nullptr;
    QLineEdit *m_textEditor = nullptr;
    QWidget *m_tabHolder = nullptr;
    std::array<FormTab *, 3> m_tabs = {};
    std::array<QWidget *, 3> m_pages = {};
    int m_page = TextPage;
    QWidget *m_curShape = nullptr;
    formatui::StylePanel *m_colHolder = nullptr;
    QLabel *m_fontSelected = nullptr;
    formatui::FontPanel *m_fontDrop = nullptr;
    QComboBox *m_fontSizeCombo = nullptr;
    QPlainTextEdit *m_notesText = nullptr;
    look::PictureButton *m_askLinkFileBut = nullptr;
    QWidget *m_linkToHolder = nullptr;
    QLineEdit *m_linkFileText = nullptr;
    QLabel *m_notice = nullptr;
    SoundControls *m_soundControls = nullptr;
    QTimer m_noticeTimer;
    AnimatedButton *m_yes = nullptr;
    whiteboard::KeyboardButton *m_iwbBut = nullptr;
    whiteboard::IWBkeyboard *m_keyboard = nullptr;
    bool m_several = false;
    bool m_loading = false;
};

} // namespace app
