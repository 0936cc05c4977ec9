#include "videos/playerwindow.h"

#include "common/paths.h"
#include "settings/language.h"
#include "settings/translatedialog.h"
#include "videos/windowlook.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMediaMetaData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QUrl>
#include <QVideoWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace videos {
namespace {

constexpr int kControlsHeight = 28;
// Movies made without a frame rate in their header are taken at the usual one.
constexpr double kDefaultFrameRate = 25.0;

constexpr double kMaxFrameRate = 1000.0;

// A playing movie whose position has not moved for this many ticks of the
// knob's timer is paused and played again; after kMostNudges such nudges it
// counts as one that cannot be played.
constexpr int kStillTicks = 4;
constexpr int kMostNudges = 3;

// The frames in a stretch of the movie, rounded for its length and dropping
// the fraction for a position; never more than the knob can count.
int framesIn(qint64 milliseconds, double rate, bool rounded)
{
    const double frames = static_cast<double>(std::max<qint64>(milliseconds, 0)) * rate / 1000.0;
    const double whole = rounded ? std::round(frames) : std::floor(frames);
    return static_cast<int>(std::min(whole, static_cast<double>(std::numeric_limits<int>::max())));
}

// Screens up to this many twips wide get the smaller movie.
constexpr int kSmallScreenTwips = 12000;

// Our videos are WebM files, which begin with the EBML mark. Anything else
// is not handed to the player, which would otherwise show a picture or play
// a sound that merely carries the name.
bool looksLikeWebm(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArrayLiteral("\x1a\x45\xdf\xa3");
}

} // namespace

PlayerWindow::PlayerWindow(const QString &programFolder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("videoForm"));
    setWindowTitle(QStringLiteral("mindloom videos"));
    setWindowModality(Qt::ApplicationModal);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);

    const TitleBar title = makeTitleBar(this, QStringLiteral("closeBut"), QStringLiteral("Close video"));
    m_bar = title.bar;
    connect(title.button, &QPushButton::clicked, this, &QWidget::close);

    m_flashPlayer = new QVideoWidget(this);
    m_flashPlayer->setObjectName(QStringLiteral("flashPlayer"));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("messageFIXLANG"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QFont big = m_message->font();
    big.setPointSize(16);
    m_message->setFont(big);
    m_message->hide();
    // The message's text, kept here so that the language file reaches it.
    m_cannotPlayCap = new QLabel(QStringLiteral("Sorry. This video cannot be played."), this);
    m_cannotPlayCap->setObjectName(QStringLiteral("cannotPlayCap"));
    m_cannotPlayCap->hide();

    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("controlBar"));
    m_controls->setAutoFillBackground(true);
    QPalette barPalette = m_controls->palette();
    barPalette.setColor(QPalette::Window, kBarBlue);
    m_controls->setPalette(barPalette);
    m_stopBut = new QPushButton(m_controls);
    m_stopBut->setObjectName(QStringLiteral("stopBut"));
    m_stopBut->setToolTip(QStringLiteral("Stop"));
    m_stopBut->setIcon(buttonPicture(ButtonPicture::Stop, 20));
    m_playBut = new QPushButton(m_controls);
    m_playBut->setObjectName(QStringLiteral("playBut"));
    m_playBut->setToolTip(QStringLiteral("Play"));
    m_playBut->setIcon(buttonPicture(ButtonPicture::Play, 20));
    m_knob = new QSlider(Qt::Horizontal, m_controls);
    m_knob->setObjectName(QStringLiteral("positionSlider"));
    m_knob->setToolTip(QStringLiteral("Drag to move through the video"));
    m_knob->setRange(0, 0);
    m_knob->setTracking(true);
    // The knob moves only when it is dragged; a click on the track beside it
    // does nothing, as with the knob of the designed bar.
    m_knob->installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{m_stopBut, m_playBut, m_knob})
        w->setFocusPolicy(Qt::NoFocus);

    connect(m_playBut, &QPushButton::clicked, this, &PlayerWindow::play);
    connect(m_stopBut, &QPushButton::clicked, this, [this] {
        stop();
        placeKnob();
    });
    connect(m_knob, &QSlider::sliderPressed, this, [this] {
        m_positionTimer.stop();
        m_wasPlaying = isPlaying();
        m_player.pause();
    });
    connect(m_knob, &QSlider::sliderMoved, this, [this](int value) { goToFrame(value); });
    connect(m_knob, &QSlider::sliderReleased, this, [this] {
        m_positionTimer.start();
        if (m_wasPlaying && m_knob->value() < m_knob->maximum())
            play();
    });

    m_player.setAudioOutput(&m_audio);
    m_player.setVideoOutput(m_flashPlayer);
    connect(&m_player, &QMediaPlayer::errorOccurred, this, [this] { cannotPlay(); });
    connect(&m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            cannotPlay();
        else if (status == QMediaPlayer::EndOfMedia)
            restAtEnd();
        else if ((status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) &&
                 !m_player.hasVideo() && !m_player.hasAudio())
            cannotPlay();
    });
    connect(&m_player, &QMediaPlayer::durationChanged, this, [this] { placeKnob(); });

    m_positionTimer.setInterval(1000);
    connect(&m_positionTimer, &QTimer::timeout, this, &PlayerWindow::tick);

    settings::translateDialog(
        *this, settings::Language::fromFile(common::joinPath(m_programFolder, QStringLiteral("videoForm.txt"))));
}

PlayerWindow::~PlayerWindow()
{
    m_player.stop();
    m_player.setVideoOutput(nullptr);
}

void PlayerWindow::openMovie(const QString &path, bool withControls)
{
    m_withControls = withControls;
    m_failed = false;
    m_stillTicks = 0;
    m_nudges = 0;
    m_lastPosition = -1;
    m_message->hide();
    m_flashPlayer->show();
    m_knob->setRange(0, 0);
    m_knob->setValue(0);
    if (QScreen *screen = QWidget::screen())
        setGeometry(screen->geometry());
    placeControls();
    showFullScreen();
    raise();
    activateWindow();

    if (!QFileInfo(path).isFile() || !looksLikeWebm(path)) {
        cannotPlay();
        return;
    }
    m_player.setSource(QUrl::fromLocalFile(path));
    m_player.play();
    m_positionTimer.start();
}

double PlayerWindow::frameRate() const
{
    // A header may claim anything; a rate no video has is not believed.
    const double rate = m_player.metaData().value(QMediaMetaData::VideoFrameRate).toDouble();
    return rate >= 1 && rate <= kMaxFrameRate ? rate : kDefaultFrameRate;
}

int PlayerWindow::totalFrames() const
{
    return framesIn(m_player.duration(), frameRate(), true);
}

int PlayerWindow::currentFrame() const
{
    return framesIn(m_player.position(), frameRate(), false);
}

void PlayerWindow::goToFrame(int frame)
{
    const int total = totalFrames();
    frame = std::clamp(frame, 0, std::max(total - 1, 0));
    m_player.setPosition(static_cast<qint64>(std::ceil(frame * 1000.0 / frameRate())));
}

bool PlayerWindow::isPlaying() const
{
    return m_player.playbackState() == QMediaPlayer::PlayingState;
}

void PlayerWindow::play()
{
    if (m_failed)
        return;
    m_player.play();
}

void PlayerWindow::stop()
{
    // Stopping keeps the picture where it is, so that play goes on from there.
    if (isPlaying())
        m_player.pause();
}

QString PlayerWindow::message() const
{
    // Only what the pupil can see: the movie's own window would cover it.
    return m_message->isVisibleTo(this) && !m_flashPlayer->isVisibleTo(this) ? m_message->text() : QString();
}

QRect PlayerWindow::movieRect() const
{
    return m_flashPlayer->geometry();
}

void PlayerWindow::placeKnob()
{
    const int total = totalFrames();
    if (m_knob->isSliderDown())
        return;
    m_knob->setRange(0, std::max(total, 0));
    m_knob->setValue(std::min(currentFrame(), total));
}

void PlayerWindow::tick()
{
    placeKnob();
    const int total = totalFrames();
    if (total > 1 && total == currentFrame() + 1) {
        restAtEnd();
        return;
    }
    noticeStandingStill();
}

void PlayerWindow::noticeStandingStill()
{
    // On a busy machine the picture sometimes never starts (the knob stands
    // still on a black movie) until play is pressed again; pressing it for the
    // pupil gets it going, and a movie that still does not move is damaged.
    const qint64 position = m_player.position();
    if (!isPlaying() || position != m_lastPosition) {
        m_lastPosition = position;
        m_stillTicks = 0;
        if (isPlaying() && position > 0)
            m_nudges = 0;
        return;
    }
    if (++m_stillTicks < kStillTicks)
        return;
    m_stillTicks = 0;
    if (++m_nudges > kMostNudges) {
        cannotPlay();
        return;
    }
    m_player.pause();
    m_player.play();
}

void PlayerWindow::restAtEnd()
{
    // Rest near the end rather than going back to the start.
    const int total = totalFrames();
    m_player.pause();
    if (total >= 2)
        goToFrame(total - 2);
    placeKnob();
}

void PlayerWindow::cannotPlay()
{
    m_failed = true;
    m_positionTimer.stop();
    m_player.stop();
    m_player.setSource(QUrl());
    // The movie has a window of its own on a real display, which would hide
    // the message lying under it.
    m_flashPlayer->hide();
    m_message->setText(m_cannotPlayCap->text());
    m_message->show();
    m_message->raise();
}

void PlayerWindow::placeControls()
{
    const QSize area = size();
    m_bar->setGeometry(0, 0, area.width(), kBarHeight);

    // The smaller movie on small screens, measured in twips as the videos
    // were laid out.
    const QScreen *screen = QWidget::screen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    const double screenTwips = (screen ? screen->geometry().width() : area.width()) * 1440.0 / dpi;
    const QSize movie = screenTwips <= kSmallScreenTwips ? QSize(600, 450) : QSize(800, 600);
    const QRect movieRect(QPoint((area.width() - movie.width()) / 2, (area.height() - movie.height()) / 2), movie);
    m_flashPlayer->setGeometry(movieRect);
    m_message->setGeometry(movieRect);

    m_controls->setGeometry(movieRect.left(), movieRect.bottom() + 1, movieRect.width(), kControlsHeight);
    m_stopBut->setGeometry(2, 2, kControlsHeight - 4, kControlsHeight - 4);
    m_playBut->setGeometry(kControlsHeight, 2, kControlsHeight - 4, kControlsHeight - 4);
    // the track stops 16 pixels short of the bar's end
    const int knobLeft = 2 * kControlsHeight + 4;
    m_knob->setGeometry(knobLeft, 2, movieRect.width() - knobLeft - 16, kControlsHeight - 4);
    m_controls->setVisible(m_withControls);
}

void PlayerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

bool PlayerWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_knob && event->type() == QEvent::Wheel)
        return true;
    if (watched == m_knob &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // Only a press on the knob itself takes it.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        QStyleOptionSlider option;
        option.initFrom(m_knob);
        option.orientation = m_knob->orientation();
        option.minimum = m_knob->minimum();
        option.maximum = m_knob->maximum();
        option.sliderPosition = m_knob->sliderPosition();
        option.sliderValue = m_knob->value();
        const QRect handle =
            m_knob->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, m_knob);
        if (!handle.contains(mouse->position().toPoint()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void PlayerWindow::closeEvent(QCloseEvent *event)
{
    m_positionTimer.stop();
    m_player.stop();
    m_player.setSource(QUrl());
    QWidget::closeEvent(event);
    Q_EMIT closed();
}

} // namespace videos
