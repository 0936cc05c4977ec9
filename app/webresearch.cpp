#include "app/webresearch.h"

#include "app/artwork.h"
#include "app/browserplacer.h"
#include "app/connectmenu.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "writing/writingwindow.h"

#include <QDesktopServices>
#include <QScreen>
#include <QUrl>

namespace app {

WebResearch::WebResearch(MainWindow &window, Program &program, platform::Desktop &desktop)
    : QObject(&window), m_window(window), m_program(program), m_placer(new BrowserPlacer(desktop, this))
{
    m_maxMaxBut = new PictureButton(artwork::maximiseButton(), window.maxToolbar());
    m_maxMaxBut->setObjectName(QStringLiteral("maxMaxBut"));
    m_maxMaxBut->setToolTip(QStringLiteral("Maximise"));
    m_maxMaxBut->hide();
    connect(m_maxMaxBut, &PictureButton::clicked, this, &WebResearch::closeWebResearch);
    window.connectMenu()->addEntry(ConnectMenu::WebResearchEntry, {}, {}, [this] { toggle(); });
    showEntry();
}

WebResearch::~WebResearch() = default;

QString WebResearch::translated(const QString &text) const
{
    return m_program.language().translateText(text);
}

void WebResearch::showEntry()
{
    if (m_open)
        m_window.connectMenu()->setEntryLook(ConnectMenu::WebResearchEntry, maximiseIcon(),
                                             translated(QStringLiteral("Maximise")), false);
    else
        m_window.connectMenu()->setEntryLook(ConnectMenu::WebResearchEntry, webResearchIcon(),
                                             translated(QStringLiteral("Web research")), false);
}

void WebResearch::toggle()
{
    m_window.connectMenu()->hide();
    if (m_open)
        closeWebResearch();
    else
        openWebResearch();
}

void WebResearch::openWebResearch()
{
    if (m_open)
        return;
    m_open = true;
    // The window's half-screen layout, for this run only: the settings
    // file always says to start maximised. The page shrinks to half its
    // width and its ideas keep their shares of it, so every idea stands at
    // half its distance from the left edge; what the map stores of them
    // does not change.
    m_program.settings().RunMaximised = false;
    m_window.layOut();
    m_window.connectButton()->hide();
    showEntry();

    const QString page = m_program.settings().WebPageToOpen.trimmed();
    if (page.isEmpty())
        return;
    // The browser's window is the first new one after this.
    m_placer->noteWindowsBefore();
    // The desktop's own browser, as the school chose it. Without one the
    // map just stays in its half, and "Maximise" brings it back.
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(page)))
        return;
    m_placer->start([this] { return browserPlace(); });
}

void WebResearch::closeWebResearch()
{
    if (!m_open)
        return;
    m_open = false;
    // A browser that shows its window only now is left where it opens.
    m_placer->stop();
    m_program.settings().RunMaximised = true;
    m_window.layOut();
    // The connect button stays hidden while the writing window is open.
    m_window.connectButton()->setVisible(!m_window.writingWindow()->isVisible());
    showEntry();
}

QRect WebResearch::browserPlace() const
{
    // Right of the map, up to the edge of the screen's free area (a panel
    // at the left moves both).
    const QRect available = m_window.screen()->availableGeometry();
    const int left = available.x() + m_window.width();
    return {left, available.y(), available.right() + 1 - left, m_window.height()};
}

void WebResearch::placeButtons()
{
    m_maxMaxBut->setVisible(m_open);
    if (!m_open)
        return;
    PictureButton *minimise = m_window.minimiseButton();
    m_maxMaxBut->move(minimise->pos());
    minimise->move(m_maxMaxBut->x() - minimise->width() - 3, m_maxMaxBut->y());
}

} // namespace app
