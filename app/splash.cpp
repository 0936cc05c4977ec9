/*
 * Builds the modal, frameless start window: five choice buttons, a version line, and an area where
 * numbered introduction videos play one after another. load counts the intro folder's .webm files
 * and loads a player only when there are some; a timer then calls nextVideoIfDone, which moves to
 * the next movie once the current one has ended, while play and stop swap their shared button spot
 * and start or stop that timer. choose stops the video, then starts the help-video viewer, turns
 * down an unavailable share, or closes and emits chosen. An event filter on the window and its
 * children watches for a hovering mouse and lets the title picture drag the window.
 */
#include "app/splash.h"
#include "settings/translatedialog.h"

#include "app/picturebutton.h"
#include "app/program.h"
#include "app/prompts.h"
#include "common/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>

namespace app {
namespace {

constexpr QSize kSplashSize(640, 480);
// The video's bottom() is 371, so the introduction picture sits at y 375.
constexpr QRect kVideoArea(16, 72, 400, 300);
// Play and stop share one spot; only one of them is shown at a time.
constexpr QPoint kPlayStopAt(392, 376);

// The top of each choice's button, by choice number; from the top of the
// window they come new map, template, open, share, help videos.
constexpr std::array<int, 5> kChoiceTop = {72, 344, 276, 208, 140};
constexpr int kChoiceLeft = 424;

const QColor kFooterBlue(0x30, 0x90, 0xe0);

// The help video viewer beside the videos it shows, or, in an installed
// copy, with the other programs mindloom starts.
QString clipdeckPath(const QString &videosFolder)
{
    const QString beside = common::joinPath(videosFolder, QStringLiteral("clipdeck"));
    if (QFileInfo::exists(beside))
        return beside;
    return common::joinPath(common::helperProgramsFolder(), QStringLiteral("clipdeck"));
}

} // namespace

Splash::Splash(Program &program, QWidget *mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::FramelessWindowHint),
      m_program(program)
{
    setObjectName(QStringLiteral("splashNew"));
    setWindowTitle(QStringLiteral("mindloom - start"));
    setModal(true);
    setFixedSize(kSplashSize);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titlePic"));
    m_title->setPixmap(artwork::startTitle());
    m_title->setGeometry(0, 0, 640, 61);

    m_exitBut = new PictureButton(artwork::exitButton(), this);
    m_exitBut->setObjectName(QStringLiteral("maxExitBut"));
    m_exitBut->setToolTip(QStringLiteral("Close"));
    m_exitBut->move(592, 12);
    connect(m_exitBut, &PictureButton::clicked, this, &QDialog::reject);

    m_playBut = new PictureButton(artwork::playButton(), this);
    m_playBut->setObjectName(QStringLiteral("playBut"));
    m_playBut->move(kPlayStopAt);
    connect(m_playBut, &PictureButton::clicked, this, &Splash::play);
    m_stopBut = new PictureButton(artwork::stopButton(), this);
    m_stopBut->setObjectName(QStringLiteral("stopBut"));
    m_stopBut->setToolTip(QStringLiteral("Play introduction video"));
    m_stopBut->move(kPlayStopAt);
    m_stopBut->hide();
    connect(m_stopBut, &PictureButton::clicked, this, &Splash::stop);

    for (int n = 0; n < 5; ++n) {
        // Choice n goes at kChoiceTop[n] and into m_mainButtons[n], so the enum's values must run
        // 0 to 4 in that order.
        const auto choice = static_cast<Choice>(n);
        // The translated caption is passed to the button's artwork and also given as its
        // accessible name.
        const QString caption = program.translated(artwork::startChoiceCaption(choice));
        auto *button = new PictureButton(artwork::startChoiceButton(choice, caption), this);
        button->setAccessibleName(caption);
        button->setObjectName(QStringLiteral("MainButton%1").arg(n));
        button->move(kChoiceLeft, kChoiceTop[n]);
        connect(button, &PictureButton::clicked, this, [this, choice] { choose(choice); });
        m_mainButtons[n] = button;
    }

    m_verLabel = new QLabel(this);
    m_verLabel->setObjectName(QStringLiteral("verLabel"));
    m_verLabel->setFont(QFont(QStringLiteral("Arial"), 8));
    QPalette grey = m_verLabel->palette();
    grey.setColor(QPalette::WindowText, QColor(0xa0, 0xa0, 0xa0));
    m_verLabel->setPalette(grey);
    m_verLabel->move(12, 408);

    m_introPic = new QLabel(this);
    m_introPic->setObjectName(QStringLiteral("introPic"));
    m_introPic->setPixmap(artwork::introPicture());
    m_introPic->adjustSize();
    // Under the video's left corner: the player is a window of its own that
    // nothing can be drawn over.
    m_introPic->move(kVideoArea.left(), kVideoArea.bottom() + 4);
    m_introPic->hide();

    m_videoTimer.setInterval(kVideoTickMs);
    connect(&m_videoTimer, &QTimer::timeout, this, &Splash::nextVideoIfDone);

    load();
    // The tips of the play, stop and close buttons.
    settings::translateDialog(*this, m_program.language());

    // Every part of the window tells us about a hovering pointer.
    setMouseTracking(true);
    installEventFilter(this);
    // Only children existing now get the filter; a widget added later is not watched.
    for (QWidget *child : findChildren<QWidget *>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }

    // Centred on the main window's screen, or on the primary one without a main window; with no
    // screen it stays where it was.
    if (const QScreen *screen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

Splash::~Splash() = default;

QString Splash::introFolder() const
{
    return common::joinPath(m_program.settings().VidsLocation, QStringLiteral("intro"));
}

void Splash::load()
{
    m_verLabel->setText(m_program.translated(QStringLiteral("version %1")).arg(Program::version()));
    m_verLabel->adjustSize();

    // Without videos to play there is no player (and its libraries are
    // never loaded).
    const QDir intro(introFolder());
    // Only plain files matching *.webm count; without the folder the count is left as it was.
    if (intro.exists())
        m_videoCount = static_cast<int>(intro.entryList({QStringLiteral("*.webm")}, QDir::Files).size());
    if (m_videoCount > 0)
        m_player = loadIntroPlayer(this);
    if (m_player) {
        m_player->view()->setGeometry(kVideoArea);
        m_player->view()->hide();
    } else {
        // m_noVideo here means nothing is playing; stop sets it and play clears it as well.
        m_noVideo = true;
        m_playBut->hide();
    }

    m_mainButtons[static_cast<int>(Choice::Share)]->setToolTip(
        m_program.settings().rootSharedFolder.isEmpty()
            ? m_program.translated(QStringLiteral("No shared folder has been set in the Teacher Options"))
            : QString());

    // With videos, playback starts at once: the stop button shows and the timer's first tick picks
    // the first movie.
    if (!m_noVideo) {
        m_videoTimer.start();
        m_playBut->hide();
        m_stopBut->show();
        m_player->view()->show();
    }
}

void Splash::nextVideoIfDone()
{
    if (!m_player)
        return;
    // Returns while a movie is set and still playing; an empty movie means none was set yet.
    if (!m_player->movie().isEmpty() && m_player->isPlaying())
        return;
    // Movies are named 1.webm up to the file count. With three files, each end moves on to 2 and
    // then 3; after the third the count is reached and nothing more is set, though the timer keeps
    // ticking.
    if (m_currentVideo < m_videoCount) {
        ++m_currentVideo;
        const QString movie = QDir(introFolder()).filePath(QStringLiteral("%1.webm").arg(m_currentVideo));
        if (QFileInfo::exists(movie))
            m_player->setMovie(movie);
    }
    // The introduction picture is shown only while the first movie is the current one.
    m_introPic->setVisible(m_currentVideo == 1);
}

void Splash::play()
{
    if (!m_player)
        return;
    m_player->view()->show();
    // m_currentVideo is kept, so later ticks go on from the current number.
    m_player->play();
    m_playBut->hide();
    m_stopBut->show();
    m_videoTimer.start();
    m_noVideo = false;
}

void Splash::stop()
{
    if (!m_player)
        return;
    m_player->stop();
    m_playBut->show();
    m_stopBut->hide();
    m_videoTimer.stop();
    m_noVideo = true;
}

void Splash::choose(Choice choice)
{
    // The video stops whatever is chosen, even when the window then stays open.
    stop();
    switch (choice) {
    case Choice::HelpVideos: {
        // The viewer runs on its own, with the videos folder as its working folder; chosen is
        // never emitted for this choice.
        close();
        const QString videos = m_program.settings().VidsLocation;
        const QFileInfo viewer(clipdeckPath(videos));
        if (!viewer.isFile() || !viewer.isExecutable() ||
            !QProcess::startDetached(viewer.absoluteFilePath(), {}, videos)) {
            if (Prompts *prompts = m_program.prompts())
                prompts->infoBox(QStringLiteral("Sorry. The help videos cannot be found."));
        }
        return;
    }
    case Choice::Share:
        if (!m_program.sharingAvailable()) {
            // Hidden while the message shows, then shown again with no choice made.
            hide();
            if (Prompts *prompts = m_program.prompts())
                prompts->infoBox(Program::noSharedFolderMessage());
            show();
            return;
        }
        break;
    case Choice::NewMap:
    case Choice::OpenMap:
    case Choice::Template:
        break;
    }
    close();
    Q_EMIT chosen(choice);
}

void Splash::noticeHover(QObject *watched, QEvent *event)
{
    if (!m_program.view().noHoverInput || !watched->isWidgetType())
        return;
    if (event->type() == QEvent::MouseButtonPress) {
        // A press forgets the last position, so only two moves without a press between them count.
        m_lastHover.reset();
        return;
    }
    if (event->type() != QEvent::MouseMove)
        return;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    // Only moves with no button held, from a device Qt reports as a mouse, are counted.
    if (mouse->buttons() != Qt::NoButton || mouse->pointingDevice()->type() != QInputDevice::DeviceType::Mouse)
        return;
    // A pen that only touches the screen may put the pointer where it lands
    // before pressing; a pointer that moves on from there hovers.
    const QPoint at = mouse->globalPosition().toPoint();
    // Moves to (100, 200) and then (100, 200) change nothing; a later one to (101, 200) clears
    // noHoverInput.
    if (m_lastHover && *m_lastHover != at)
        m_program.view().noHoverInput = false;
    m_lastHover = at;
}

bool Splash::eventFilter(QObject *watched, QEvent *event)
{
    noticeHover(watched, event);
    // The title picture moves the window.
    const bool mouseEvent = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove;
    if (watched == m_title && mouseEvent) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // With the window at (300, 200) and a press at (350, 210) the offset is (50, 10); a
            // drag to (400, 250) then moves the window to (350, 240).
            m_dragOffset = mouse->globalPosition().toPoint() - pos();
            // Returning true keeps the title's press and drag from going any further.
            return true;
        }
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton)) {
            move(mouse->globalPosition().toPoint() - m_dragOffset);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Without introduction videos their place shows the program's sign.
    if (!m_player) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xe8, 0xf2, 0xfc));
        p.drawRoundedRect(QRectF(kVideoArea).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
        const QPixmap sign = artwork::logo(110);
        p.drawPixmap(kVideoArea.center() - QPoint(sign.width() / 2, sign.height() / 2), sign);
    }
    // An edge, so the window stands out from a white page behind it.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(Qt::NoBrush);
    // Shrunk by one so the right and bottom lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    // A line of small bubbles along the bottom.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kFooterBlue, 2));
    p.drawLine(QPointF(12, 440), QPointF(628, 440));
    const QColor bubbles[] = {QColor(0xf0, 0xa0, 0x20), kFooterBlue, QColor(0x40, 0xb0, 0x50)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(bubbles[i].darker(140), 1));
        p.setBrush(bubbles[i]);
        // Three bubbles of radius 7 at x 560, 584 and 608 on the line.
        p.drawEllipse(QPointF(560 + 24.0 * i, 440), 7, 7);
    }
}

PictureButton *Splash::choiceButton(Choice choice) const
{
    return m_mainButtons[static_cast<int>(choice)];
}

} // namespace app
