#pragma once

#include "app/compactframe.h"
#include "app/programlink.h"

#include <QObject>
#include <QPixmap>

#include <array>
#include <memory>

class QListWidget;

namespace platform {
class Desktop;
}

namespace app {

class ConnectMenu;
class MainWindow;
class Program;

// The map connected to another program: the "Connect" menu's program
// entries, the running-programs list, the reconnect menu, and the main
// window's compact form (title bar, edge strips, always on top, partly
// transparent) while ideas are typed into the other program.
class Connecting : public QObject
{
    Q_OBJECT

public:
    Connecting(MainWindow &window, Program &program, std::unique_ptr<platform::Desktop> desktop);
    ~Connecting() override;

    // The captions, icons and greying of the program entries, from the
    // settings and from what the desktop allows.
    void refreshProgramEntries();
    // The "Connect" button's release, once sharing is settled: the
    // reconnect menu when a program is remembered, else the full menu.
    void openConnectMenu();
    // Entries 1 to 4: start the program (or none) and wait for its window.
    void startProgramEntry(int entry);
    void connectToRunning(const QString &title);
    void connectAgain();
    // Back to the full window; the program stays remembered.
    void disconnect();
    // A program (not the writing window) is the target and the window compact.
    bool programConnected() const;
    void enterCompactWindow();
    // The compact form's layout for the window's present size.
    void layOutCompact();
    // Types the idea (its picture through the clipboard) into the program.
    void sendIdea(const QString &tag);
    // Types the notes tip's text into the program.
    void sendNotes(const QString &text);

    ProgramLink &link() { return m_link; }
    TitleBar *titleBar() const { return m_topBar; }
    ConnectMenu *reconnectMenu() const { return m_reConMenu; }
    QListWidget *runningProgramsList() const { return m_progsListMenu; }
    EdgeStrip *edgeStrip(Strip strip) const { return m_strips[static_cast<size_t>(strip)]; }
    // The window's opacity while compact, 0 to 255.
    int compactOpacityByte() const;

protected:
    // A release on the notes tip while connected sends its text.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString translated(const QString &text) const;
    void showRunningPrograms();
    // The notice that the target is gone; the reconnect menu then offers
    // a new connection.
    void targetGone();
    void setStaysOnTop(bool onTop);
    void hidePanels();

    MainWindow &m_window;
    Program &m_program;
    std::unique_ptr<platform::Desktop> m_desktop;
    ProgramLink m_link;
    TitleBar *m_topBar = nullptr;
    std::array<EdgeStrip *, 5> m_strips = {};
    ConnectMenu *m_reConMenu = nullptr;
    QListWidget *m_progsListMenu = nullptr;
    WindowMover *m_titleMover = nullptr;
};

// The icon of a program entry: the program's own from the icon theme, else
// a plain window.
QPixmap programIcon(const QString &program);

} // namespace app
