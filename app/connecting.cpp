/*
 * Links the main window to another program. It builds the compact title bar, five edge strips, the
 * Connect menu's entries, the running-programs list and the reconnect menu, and hands ideas and
 * notes to ProgramLink to be typed. A connection starts from a menu entry, either by starting a
 * program and waiting for its window or by picking a running one. ProgramLink's compactWanted then
 * calls enterCompactWindow, which shapes the window from the stored twips rectangle. disconnect
 * undoes this and stores the geometry back in twips. A send that finds the target gone shows a
 * notice, disconnects and reopens the menu.
 */
#include "app/connecting.h"

#include "app/connectmenu.h"
#include "app/ideaformatting.h"
#include "formatui/notestip.h"
#include "app/layout.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/webresearch.h"
#include "platform/desktop.h"
#include "platform/programs.h"
#include "view/page.h"
#include "writing/writingwindow.h"

#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QScreen>

namespace app {
namespace {

// The edge strips' thickness in the compact form.
constexpr int kStrip = 6;
// The height of each running-programs line; the list is this times the line count plus 16 high.
constexpr int kListLine = 22;
// kInternal is the send target for the writing window rather than another program; kWrite is the
// setting value that stands for the desktop's word processor.
const QString kInternal = QStringLiteral("internal");
const QString kWrite = QStringLiteral("write");

// The window icon with a green plus drawn on it, for the "next program" entry.
QPixmap nextProgramIcon()
{
    QPixmap picture = windowIcon();
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
    p.drawLine(QPointF(8, 14), QPointF(16, 14));
    p.drawLine(QPointF(12, 10), QPointF(12, 18));
    return picture;
}

} // namespace

QPixmap programIcon(const QString &program)
{
    // The theme is searched by the program's file name alone, so "/usr/bin/editor" looks for
    // "editor".
    const QIcon themed = QIcon::fromTheme(QFileInfo(program).fileName());
    return themed.isNull() ? windowIcon() : themed.pixmap(24, 24);
}

// `m_desktop` is declared before `m_link`, so it already holds the desktop when `m_link` is built
// from it; swapping the two declarations would hand ProgramLink an empty pointer.
Connecting::Connecting(MainWindow &window, Program &program, std::unique_ptr<platform::Desktop> desktop)
    : QObject(&window),
      m_window(window),
      m_program(program),
      m_desktop(std::move(desktop)),
      m_link(*m_desktop, program.view())
{
    m_topBar = new TitleBar(&window);
    m_topBar->minimiseButton()->setToolTip(translated(m_topBar->minimiseButton()->toolTip()));
    m_topBar->maximiseButton()->setToolTip(translated(m_topBar->maximiseButton()->toolTip()));
    connect(m_topBar->minimiseButton(), &PictureButton::clicked, &window, &QWidget::showMinimized);
    connect(m_topBar->maximiseButton(), &PictureButton::clicked, this, &Connecting::disconnect);
    // The title bar may always move the window. The caption is watched as well because the label
    // receives its own presses.
    m_titleMover = new WindowMover(window, [] { return true; }, this);
    m_titleMover->watch(m_topBar);
    m_titleMover->watch(m_topBar->caption());

    // Each strip is stored at its Strip value, which is the slot edgeStrip reads; the array has
    // one slot for each of the five strips.
    for (const Strip strip : {Strip::Left, Strip::Right, Strip::Bottom, Strip::BottomLeft, Strip::BottomRight}) {
        auto *edge = new EdgeStrip(strip, window);
        connect(edge, &EdgeStrip::resized, this, &Connecting::layOutCompact);
        m_strips[static_cast<size_t>(strip)] = edge;
    }

    ConnectMenu *menu = window.connectMenu();
    menu->addEntry(ConnectMenu::HeadingEntry, {}, translated(QStringLiteral("Start a new file in:")), {});
    for (int entry = ConnectMenu::ProgramEntry1; entry <= ConnectMenu::ProgramEntry3; ++entry)
        menu->addEntry(entry, windowIcon(), {}, [this, entry] { startProgramEntry(entry); });
    menu->addEntry(ConnectMenu::NextProgramEntry, nextProgramIcon(), translated(QStringLiteral("My next program...")),
                   [this] { startProgramEntry(ConnectMenu::NextProgramEntry); });
    menu->addEntry(ConnectMenu::ConnectToEntry, {}, translated(QStringLiteral("Connect to")), [this] {
        m_progsListMenu->setVisible(!m_progsListMenu->isVisible());
        if (m_progsListMenu->isVisible())
            m_progsListMenu->raise();
    });
    menu->setEntryArrow(ConnectMenu::ConnectToEntry, true);

    m_progsListMenu = new QListWidget(&window);
    m_progsListMenu->setObjectName(QStringLiteral("progsListMenu"));
    m_progsListMenu->setFont(QFont(QStringLiteral("Arial"), 11));
    m_progsListMenu->hide();
    connect(m_progsListMenu, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { connectToRunning(item->text()); });

    m_reConMenu = new ConnectMenu(&window);
    m_reConMenu->setObjectName(QStringLiteral("reConMenu"));
    m_reConMenu->addEntry(0, windowIcon(), {}, [this] { connectAgain(); });
    m_reConMenu->addEntry(1, {}, translated(QStringLiteral("New connection...")), [this] {
        m_reConMenu->hide();
        showRunningPrograms();
        m_window.connectMenu()->show();
        m_window.connectMenu()->raise();
    });
    // The keep value is the object name of the panel that should stay open. The reconnect menu
    // survives only its own name or the Connect menu's, and the running-programs list only the
    // Connect menu's.
    connect(window.paper(), &view::Page::panelsClosing, this, [this](const QString &keep) {
        // The "Connect" button's press keeps its menus for its release.
        const bool connectButton = keep == m_window.connectMenu()->objectName();
        if (keep != m_reConMenu->objectName() && !connectButton)
            m_reConMenu->hide();
        if (!connectButton)
            m_progsListMenu->hide();
    });

    connect(&m_link, &ProgramLink::captionChanged, this, [this](const QString &caption) {
        m_topBar->setCaption(caption);
        m_window.setWindowTitle(caption);
    });
    connect(&m_link, &ProgramLink::compactWanted, this, &Connecting::enterCompactWindow);
    connect(window.paper(), &view::Page::ideaSent, this, &Connecting::sendIdea);
    // Lets eventFilter see releases on the notes tip without taking them away from it.
    window.formatting()->notesTip()->installEventFilter(this);
    refreshProgramEntries();
}

Connecting::~Connecting() = default;

QString Connecting::translated(const QString &text) const
{
    return m_program.language().translateText(text);
}

void Connecting::refreshProgramEntries()
{
    ConnectMenu *menu = m_window.connectMenu();
    const settings::Settings &s = m_program.settings();
    for (int entry = ConnectMenu::ProgramEntry1; entry <= ConnectMenu::ProgramEntry3; ++entry) {
        // The setting for entry n is read at index n - 1.
        const QString &command = s.appPath2shell[size_t(entry - 1)];
        if (command == kWrite) {
            const platform::WordProcessor wp = platform::wordProcessor();
            // A missing word processor gives the plain icon, a generic caption and a greyed entry;
            // a found one gives its own icon and name.
            menu->setEntryLook(entry, wp.found() ? programIcon(wp.program) : windowIcon(),
                               wp.found() ? wp.name : translated(QStringLiteral("Word processor")), !wp.found());
        } else {
            // Any other command greys its entry when the command is not an existing file.
            menu->setEntryLook(entry, programIcon(command), platform::fileTitle(command), !QFileInfo(command).isFile());
        }
    }
    // Where nothing can be typed into other programs, their entries say why.
    QString whyNot;
    switch (m_desktop->access()) {
    case platform::DesktopAccess::Works:
        break;
    case platform::DesktopAccess::Wayland:
        whyNot = translated(QStringLiteral("This desktop (Wayland) does not let mindloom type into other programs."));
        break;
    case platform::DesktopAccess::NoX11:
        whyNot = translated(QStringLiteral("mindloom can type into other programs only on an X11 desktop."));
        break;
    }
    // All five entries are enabled only when the desktop access works; otherwise each one is
    // disabled and carries the reason text.
    for (const int entry : {int(ConnectMenu::ProgramEntry1), int(ConnectMenu::ProgramEntry2),
                            int(ConnectMenu::ProgramEntry3), int(ConnectMenu::NextProgramEntry),
                            int(ConnectMenu::ConnectToEntry)})
        menu->setEntryEnabled(entry, whyNot.isEmpty(), whyNot);
}

void Connecting::showRunningPrograms()
{
    // Titles are asked for only when the access works, so on other desktops the list stays empty.
    const QStringList titles =
        m_desktop->access() == platform::DesktopAccess::Works ? m_link.runningPrograms() : QStringList();
    m_progsListMenu->clear();
    m_progsListMenu->addItems(titles);
    ConnectMenu *menu = m_window.connectMenu();
    // "Connect to" is hidden only when the access works and no program is running; a desktop that
    // does not work keeps it shown, disabled with its reason.
    menu->setEntryShown(ConnectMenu::ConnectToEntry, !titles.isEmpty() || m_desktop->access() != platform::DesktopAccess::Works);
    const QRect line = menu->entryRect(ConnectMenu::ConnectToEntry);
    const int width = 260;
    // The list is 260 wide, to the left of the menu, with its top level with the "Connect to"
    // line. Three titles make it 3 × 22 + 16 = 82 high.
    m_progsListMenu->setGeometry(menu->x() - width, menu->y() + line.top(), width,
                                 int(titles.size()) * kListLine + 16);
}

void Connecting::hidePanels()
{
    // An empty keep name closes every panel.
    m_window.paper()->closePanels(QString());
    m_window.connectMenu()->hide();
    m_reConMenu->hide();
    m_progsListMenu->hide();
}

void Connecting::openConnectMenu()
{
    ConnectMenu *menu = m_window.connectMenu();
    const QString remembered = m_link.rememberedProgram();
    // A remembered program toggles the reconnect menu instead of the full menu. The menu is placed
    // 4 in from the toolbar's right edge, just below the toolbar.
    if (!remembered.isEmpty()) {
        m_reConMenu->setEntryLook(0, windowIcon(), remembered, false);
        // Passing the reconnect menu's own name keeps the panelsClosing handler from hiding it.
        m_window.paper()->closePanels(m_reConMenu->objectName());
        m_reConMenu->move(m_window.maxToolbar()->width() - m_reConMenu->width() - 4, kToolbarHeight);
        m_reConMenu->setVisible(!m_reConMenu->isVisible());
        if (m_reConMenu->isVisible())
            m_reConMenu->raise();
        return;
    }
    // Passing the Connect menu's name keeps both lists for the button's release.
    m_window.paper()->closePanels(menu->objectName());
    showRunningPrograms();
    menu->setVisible(!menu->isVisible());
    if (menu->isVisible())
        menu->raise();
}

void Connecting::startProgramEntry(int entry)
{
    m_progsListMenu->hide();
    m_window.connectMenu()->hide();
    // The next-program entry starts nothing and waits for whichever program opens next.
    if (entry == ConnectMenu::NextProgramEntry) {
        m_window.webResearch()->closeWebResearch();
        m_link.waitForNewProgram();
        return;
    }
    const settings::Settings &s = m_program.settings();
    const QString &command = s.appPath2shell[size_t(entry - 1)];
    QString program = command;
    QStringList arguments;
    if (command == kWrite) {
        const platform::WordProcessor wp = platform::wordProcessor();
        program = wp.program;
        arguments = wp.arguments;
    }
    // A program that cannot be found shows a notice and starts no wait.
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        const QString caption = u'"' + m_window.connectMenu()->entryCaption(entry) + u'"';
        m_program.prompts()->infoBox(translated(QStringLiteral("%1 cannot be found.")).arg(caption)
                                     + QStringLiteral("\n\n")
                                     + translated(QStringLiteral("(This can be set in the Teacher Options)")));
        return;
    }
    m_window.webResearch()->closeWebResearch();
    // The wait begins before the process starts, so a window that opens quickly is not missed by
    // noteWindowsBefore-style bookkeeping in ProgramLink.
    m_link.waitForNewProgram(s.ShellMaximised[size_t(entry - 1)]);
    // A program that does not start leaves the wait going, as a program
    // that is slow to open would.
    QProcess::startDetached(program, arguments);
}

void Connecting::connectToRunning(const QString &title)
{
    hidePanels();
    m_link.connectToRunning(title);
}

void Connecting::connectAgain()
{
    m_reConMenu->hide();
    m_link.connectAgain();
}

bool Connecting::programConnected() const
{
    return m_program.view().connectedMode && m_program.view().sendTarget != kInternal;
}

int Connecting::compactOpacityByte() const
{
    return compactOpacity(m_program.settings().TransparencyWhenConnected);
}

void Connecting::setStaysOnTop(bool onTop)
{
    // Returns early when the flag already matches, so the window is not hidden and shown again for
    // nothing.
    if (m_window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool shown = m_window.isVisible();
    m_window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window's flags hides it.
    if (shown)
        m_window.show();
}

void Connecting::enterCompactWindow()
{
    hidePanels();
    setStaysOnTop(true);
    m_window.setWindowState(Qt::WindowNoState);
    // The rectangle is stored in twips; integer division truncates each value to whole pixels.
    const QRect twips = m_program.view().connectedWindowRect;
    m_window.setGeometry(twips.x() / kTwipsPerPixel, twips.y() / kTwipsPerPixel, twips.width() / kTwipsPerPixel,
                         twips.height() / kTwipsPerPixel);
    layOutCompact();
}

void Connecting::layOutCompact()
{
    // The same function also undoes the compact form: it shows or hides the parts by
    // connectedMode, then returns before any geometry when not compact.
    const bool compact = m_program.view().connectedMode;
    // Opacity 255 is no transparency at all.
    m_window.setWindowOpacity(compact ? compactOpacityByte() / 255.0 : 1.0);
    const int w = m_window.width();
    const int h = m_window.height();
    m_topBar->setVisible(compact);
    m_window.maxToolbar()->setVisible(!compact);
    m_window.bottomBar()->setVisible(!compact);
    m_window.paper()->setBinShown(!compact);
    for (EdgeStrip *strip : m_strips)
        strip->setVisible(compact);
    if (!compact)
        return;
    m_topBar->layOut(w);
    m_topBar->setCaption(m_link.caption());
    m_topBar->raise();
    const int pageTop = TitleBar::kHeight;
    const QSize screen = m_window.screen()->geometry().size();
    QRect page;
    // A window narrower than the screen insets the page by the strips: w 600 and h 400 give (6,
    // 28, 588, 366). At full screen width, the page fills the width and is as tall as the screen
    // less the title bar, the bottom bar and a visible writing window.
    if (w < screen.width()) {
        page = QRect(kStrip, pageTop, w - 2 * kStrip, h - pageTop - kStrip);
    } else {
        int height = screen.height() - pageTop - kBottomBarHeight;
        if (m_window.writingWindow()->isVisible())
            height -= m_window.writingWindow()->height();
        page = QRect(0, pageTop, screen.width(), height);
    }
    m_window.placePage(page);
    // The side strips run from under the title bar down to the bottom strip, and the corners are 6
    // by 6.
    edgeStrip(Strip::Left)->setGeometry(0, pageTop, kStrip, h - pageTop - kStrip);
    edgeStrip(Strip::Right)->setGeometry(w - kStrip, pageTop, kStrip, h - pageTop - kStrip);
    edgeStrip(Strip::Bottom)->setGeometry(kStrip, h - kStrip, w - 2 * kStrip, kStrip);
    edgeStrip(Strip::BottomLeft)->setGeometry(0, h - kStrip, kStrip, kStrip);
    edgeStrip(Strip::BottomRight)->setGeometry(w - kStrip, h - kStrip, kStrip, kStrip);
    // Raised last so the page placed above does not cover them.
    for (EdgeStrip *strip : m_strips)
        strip->raise();
}

void Connecting::disconnect()
{
    m_link.disconnect();
    const QRect now = m_window.geometry();
    // Stored back in twips so the next enterCompactWindow reopens the window where it was left.
    m_program.view().connectedWindowRect = QRect(now.x() * kTwipsPerPixel, now.y() * kTwipsPerPixel,
                                                 now.width() * kTwipsPerPixel, now.height() * kTwipsPerPixel);
    m_window.setWindowTitle(QStringLiteral("mindloom"));
    setStaysOnTop(false);
    layOutCompact();
    // layOutCompact runs first to bring back the full window's parts, then the main window lays
    // them out.
    m_window.layOut();
}

void Connecting::sendIdea(const QString &tag)
{
    const view::ViewState &view = m_program.view();
    // Nothing is sent unless connected to a program rather than the writing window.
    if (!view.connectedMode || view.sendTarget.isEmpty() || view.sendTarget == kInternal)
        return;
    const map::Idea *idea = m_program.ideas().find(tag);
    if (!idea)
        return;
    ProgramLink::Sent sent = ProgramLink::Sent::NotSent;
    // The picture is scaled to the frame's picture size, with each side at least 1 so a zero size
    // cannot reach scaled.
    if (idea->frame.hasPicture() && !idea->frame.picture.isNull()) {
        const QImage picture = idea->frame.picture.scaled(std::max(idea->frame.picWidth(), 1),
                                                          std::max(idea->frame.picHeight(), 1),
                                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        sent = m_link.sendPicture(picture, idea->frame.text());
    } else {
        sent = m_link.sendText(idea->frame.text());
    }
    if (sent == ProgramLink::Sent::TargetGone)
        targetGone();
}

void Connecting::sendNotes(const QString &text)
{
    if (programConnected() && m_link.sendText(text) == ProgramLink::Sent::TargetGone)
        targetGone();
}

bool Connecting::eventFilter(QObject *watched, QEvent *event)
{
    // The filter returns false, so the tip still gets its release.
    if (event->type() == QEvent::MouseButtonRelease && programConnected()) {
        if (auto *tip = qobject_cast<formatui::NotesTip *>(watched))
            sendNotes(tip->label()->text());
    }
    return false;
}

void Connecting::targetGone()
{
    // The title is read before disconnect runs.
    const QString title = m_program.view().sendTarget;
    m_program.prompts()->infoBox(translated(QStringLiteral("%1 is not open any more.")).arg(title));
    disconnect();
    // When a program is still remembered, this shows the reconnect menu, whose second entry offers
    // a new connection.
    openConnectMenu();
}

} // namespace app
