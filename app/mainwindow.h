#pragma once

#include "app/picturebutton.h"
#include "app/artwork.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;

namespace view {
class Page;
}
namespace writing {
class WritingWindow;
}
namespace present {
class Presentation;
class PresToolbar;
} // namespace present

namespace app {

class ConnectMenu;
class Connecting;
class Divider;
class WindowMover;
class DialogPrompts;
class IdeaFormatting;
class PageBackPanel;
class PictureOffers;
class OptionsForm;
class Program;
class Splash;
class WebResearch;
class WhiteboardTools;

// The program's one borderless window: the dark-blue toolbar, the page and
// the grey bar at the bottom. It draws its own frame, so its exit button is
// the way out.
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(Program &program);
    ~MainWindow() override;

    // Applies what the settings say about the window: the page colour, the
    // diagnostics timer of "warn" mode.
    void applySettings();
    // Sizes the window for the screen and places every element in it.
    void layOut();
    // The window in normal state, covering the whole screen from 0, 0, with
    // everything placed for that size: the pull string can move it down.
    void whiteboardWindow();
    // The keyboard, its button, the pull string and the long press.
    WhiteboardTools *whiteboardTools() const { return m_whiteboard; }

    // The exit button's release: asks "Exit?" and, on "Yes", ends.
    void exitProgram();
    // The page (and what map files store of it) takes this colour.
    void showPageColour(qint32 bgr);

    // The start screen, unless it is showing already.
    void showSplash();
    // The start screen while it is showing, else null.
    Splash *splash() const;
    // The New button's release: the save offer, then the start screen.
    void newButton();
    // The open dialog; the chosen map replaces this one.
    void openMap();
    // The Save button: the save dialog.
    void saveMap();
    // The print button's release: "Print" asks what to print, unless there
    // is no printer, which is said instead.
    void printMap();
    // The "Templates" dialog; on "Yes" with a template chosen, "Save?" for a
    // changed map, then the template opens as a map.
    void showTemplates();
    // The "Share" dialog; on "Yes" the pupil's name is asked.
    void showShareDialog();
    // Shows whether the map is shared and by whom: the sharing sign, the
    // name, the teacher's "Show author" box, the poll.
    void showSharing();
    // Ctrl+Shift+O: the teacher options, after the teacher password when
    // one is set; "OK" applies them to the running program.
    void openTeacherOptions();
    // The teacher options once they have been opened, else null.
    OptionsForm *teacherOptions() const;

    // The writing window beside the map.
    writing::WritingWindow *writingWindow() const { return m_writing; }
    PictureButton *textButton() const { return m_showRTBbut; }
    // Places it as the teacher's DefaultRTBpos says, without opening it.
    void placeTextDefault();
    // Opens it (once the pupil has left a shared map): clicking an idea
    // then types its text there, and the page cannot be edited.
    void showWritingWindow();
    void hideWritingWindow();
    // The page beside (or above) the open writing window, or the whole area.
    void fitPageBesideText();
    void fitPageWithoutText();
    // The page in its new place: its ideas keep their places as shares of
    // it, so that none is left out of reach under the writing window.
    void placePage(const QRect &geometry);
    // What the teacher options change in the writing window: its font
    // list, its format buttons and its place.
    void applyWritingSettings();
    // The "Connect" button's release: for a shared map, the pupil is first
    // asked whether to keep sharing; then the "Connect" menu opens or closes.
    void openConnectMenu();
    // "Present my ideas": presents the map from the current idea, or says
    // to click one first.
    void startPresentation();
    PictureButton *connectButton() const { return m_link2but; }
    ConnectMenu *connectMenu() const { return m_connectPD; }
    present::Presentation *presentation() const { return m_presentation; }
    present::PresToolbar *presToolbar() const { return m_presToolbar; }
    QWidget *maxToolbar() const { return m_maxToolbar; }
    QWidget *bottomBar() const { return m_bottombar; }
    // Connections to other programs and the compact window.
    Connecting *connecting() const { return m_connecting; }
    // The map beside the browser.
    WebResearch *webResearch() const { return m_webResearch; }
    // The writing window's dividers: at its left edge, at its top edge.
    Divider *verticalDivider() const { return m_vertDivide; }
    Divider *horizontalDivider() const { return m_horzDivide; }

    PictureButton *sharingSign() const { return m_collabImg; }
    PictureButton *undoButton() const { return m_undoBut; }
    PictureButton *redoButton() const { return m_redoBut; }
    PictureButton *printButton() const { return m_printBut; }
    QLabel *nameCaption() const { return m_nameCap; }
    QCheckBox *showOwnerCheck() const { return m_showOwnerCheck; }

    view::Page *paper() const { return m_paper; }
    // The format button and menu, the properties dialog, the notes tip and
    // the linked-file button.
    IdeaFormatting *formatting() const { return m_formatting; }
    QLabel *progNameCap() const { return m_progNameCap; }
    PictureButton *exitButton() const { return m_maxExitBut; }
    PictureButton *minimiseButton() const { return m_maxMinBut; }
    const QTimer &errorInfoTimer() const { return m_errorInfoTimer; }

Q_SIGNALS:
    // The pupil confirmed the exit: nothing more is to run.
    void programEnded();

protected:
    // The window sees every key before the control that has the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // What every toolbar button's press does first.
    void leavePage();
    void showDiagnostics();
    // The pupil's name and the "Show author" box at the bar's left.
    void layOutBottomBar();
    // Places every element for a window w by h pixels.
    void layOutContents(int w, int h);
    void startChosen(artwork::StartChoice choice);
    // While the map is shared, Save and Open first ask whether to keep
    // sharing; true when the pupil may go on.
    bool mayLeaveSharedMap();
    // The open dialog and the map chosen in it, shared or not.
    void openChosenMap();

    Program &m_program;
    std::unique_ptr<DialogPrompts> m_prompts;
    QWidget *m_maxToolbar = nullptr;
    PictureButton *m_maxExitBut = nullptr;
    PictureButton *m_maxMinBut = nullptr;
    PictureButton *m_lineColBut = nullptr;
    PictureButton *m_undoBut = nullptr;
    PictureButton *m_redoBut = nullptr;
    PictureButton *m_newBut = nullptr;
    PictureButton *m_openBut = nullptr;
    PictureButton *m_saveBut = nullptr;
    PictureButton *m_printBut = nullptr;
    PictureButton *m_collabImg = nullptr;
    QTimer m_collabAnimation;
    int m_collabFrame = 0;
    QCheckBox *m_showOwnerCheck = nullptr;
    view::Page *m_paper = nullptr;
    QWidget *m_leftThinLine = nullptr;
    QWidget *m_thinRightLine = nullptr;
    QWidget *m_bottombar = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_nameCap = nullptr;
    QLabel *m_progNameCap = nullptr;
    IdeaFormatting *m_formatting = nullptr;
    writing::WritingWindow *m_writing = nullptr;
    PictureButton *m_showRTBbut = nullptr;
    PageBackPanel *m_pageBackPanel = nullptr;
    PictureOffers *m_pictureOffers = nullptr;
    QTimer m_errorInfoTimer;
    QPointer<Splash> m_splash;
    // Built at the first Ctrl+Shift+O, not at start-up: drawing every font
    // in its own face takes a while.
    QPointer<OptionsForm> m_optform;
    PictureButton *m_link2but = nullptr;
    ConnectMenu *m_connectPD = nullptr;
    present::PresToolbar *m_presToolbar = nullptr;
    present::Presentation *m_presentation = nullptr;
    WhiteboardTools *m_whiteboard = nullptr;
    // The exit question is open.
    bool m_exiting = false;
    Connecting *m_connecting = nullptr;
    WebResearch *m_webResearch = nullptr;
    WindowMover *m_toolbarMover = nullptr;
    Divider *m_vertDivide = nullptr;
    Divider *m_horzDivide = nullptr;
    // The divider that goes with the writing window's place.
    void placeDividers(bool right);
};

// "numideas=" and the highest idea slot in use, two blanks, "idea.count="
// and the number of idea boxes: the caption that "warn" mode shows.
QString diagnosticsCaption(int numideas, int ideaBoxes);

} // namespace app
