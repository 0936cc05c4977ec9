#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace formatui {
class FormatMenu;
class NotesTip;
} // namespace formatui
namespace look {
class PictureButton;
}
namespace view {
class Page;
}

namespace app {

class IdeaSound;
class MainWindow;
class Program;

// How the main window lets the pupil change the look of ideas and reach
// what they hold: the format button with its quick format menu, the
// properties dialog, and, under and beside the idea the pointer is over,
// its notes tip and its linked-file button.
class IdeaFormatting : public QObject
{
    Q_OBJECT

public:
    // The format button goes on the toolbar, the menu over the window, the
    // tip and the linked-file button onto the page.
    IdeaFormatting(Program &program, MainWindow &window, view::Page &page, QWidget &toolbar);

    look::PictureButton *formatButton() const { return m_formatBut; }
    // The format button sits 16 pixels left of the text button, with its
    // menu centred under it.
    void placeBeside(int textButtonLeft);
    formatui::FormatMenu *formatMenu() const { return m_formatMenu; }
    formatui::NotesTip *notesTip() const { return m_notesTip; }
    look::PictureButton *linkedFileButton() const { return m_linkedFileBut; }
    // The idea the linked-file button shows for; empty when hidden.
    const QString &linkedFileOwner() const { return m_linkedFileOwner; }
    // The sound button beside an idea with a sound note.
    IdeaSound *ideaSound() const { return m_ideaSound; }

    // The properties dialog on the current idea (`openIdeaProperties`).
    void openIdeaProperties();
    // Entry 0 to 5 of the quick format menu gives the selected ideas its
    // style; entry 6 opens the properties dialog.
    void applyQuickStyle(int entry);
    // A map file (".mlm", in any letter case) opens in place of this map
    // once it is kept; anything else opens with the desktop's own program.
    void openLinkedFile(const QString &path);
    // "Sorry. This file cannot be found:" and the path.
    static QString missingFileText();

private:
    void formatButtonReleased();
    void showFor(const QString &tag);
    void hideTips();
    void showFormatButton();

    Program &m_program;
    MainWindow &m_window;
    view::Page &m_page;
    look::PictureButton *m_formatBut = nullptr;
    formatui::FormatMenu *m_formatMenu = nullptr;
    formatui::NotesTip *m_notesTip = nullptr;
    look::PictureButton *m_linkedFileBut = nullptr;
    QString m_linkedFileOwner;
    IdeaSound *m_ideaSound = nullptr;
};

} // namespace app
