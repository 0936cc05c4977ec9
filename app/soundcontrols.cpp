/*
 * Lays out record, stop, play and sound-levels buttons beside a box whose inner bar shows how long
 * a recording or playback has run, working on the device SoundNotes hands out. A 100 ms timer
 * calls tick, which sizes the bar from clock time since m_startTime and clears m_activity when the
 * device stops or maxRecLength passes. Stop is delayed through m_recStopBodger while a wait cursor
 * shows. Each recording sets m_saveMe, loadDialogSound clears it, and saveDialogSound writes only
 * while it is set.
 */
#include "app/soundcontrols.h"

#include "app/soundnotes.h"
#include "formatui/soundartwork.h"
#include "look/picturebutton.h"
#include "settings/settings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace app {
namespace {

constexpr int kButtonGap = 40;
constexpr QRect kRecBox(132, 8, 300, 18);

// The clock is a static started on the first call, so its seconds count from then.
double monotonicSeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

// The play button takes a press only while there is something to play.
class PlayButton : public look::PictureButton
{
public:
    PlayButton(std::function<bool()> playable, QWidget *parent)
        : PictureButton(formatui::artwork::playButton(), parent), m_playable(std::move(playable))
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // With nothing to play the press is accepted and dropped, so the button never goes down
        // and clicked never fires.
        if (m_playable())
            PictureButton::mousePressEvent(event);
        else
            event->accept();
    }

private:
    std::function<bool()> m_playable;
};

QWidget *filled(QWidget *parent, QColor colour, const char *name)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colour);
    w->setPalette(palette);
    return w;
}

} // namespace

SoundControls::SoundControls(SoundNotes &sound, const settings::Settings &settings, QWidget *parent, Clock clock)
    : QWidget(parent), m_sound(sound), m_settings(settings), m_clock(clock ? std::move(clock) : Clock(monotonicSeconds))
{
    setObjectName(QStringLiteral("editPanel"));
    m_record = new look::PictureButton(formatui::artwork::recordButton(), this);
    m_record->setObjectName(QStringLiteral("backSndRecBut"));
    m_record->setToolTip(QStringLiteral("Record"));
    m_record->move(8, 0);
    connect(m_record, &look::PictureButton::clicked, this, &SoundControls::startRecording);

    m_stop = new look::PictureButton(formatui::artwork::stopButton(), this);
    m_stop->setObjectName(QStringLiteral("backSndStopBut"));
    m_stop->setToolTip(QStringLiteral("Stop"));
    m_stop->move(8 + kButtonGap, 0);
    connect(m_stop, &look::PictureButton::clicked, this, &SoundControls::askToStop);

    // The predicate asks the device at every press, which may load the media module on the first
    // one.
    m_play = new PlayButton([this] { return somethingOpen(); }, this);
    m_play->setObjectName(QStringLiteral("backSndPLayBut"));
    m_play->setToolTip(QStringLiteral("Play"));
    m_play->move(8 + 2 * kButtonGap, 0);
    connect(m_play, &look::PictureButton::clicked, this, &SoundControls::startPlaying);

    m_recBox = filled(this, QColor(0xC0, 0xC0, 0xFF), "recBOX");
    m_recBox->setGeometry(kRecBox);
    m_recLine = filled(m_recBox, QColor(0x00, 0x00, 0xFF), "sRecLine");
    m_recLine->setGeometry(0, 0, 0, kRecBox.height());

    m_levels = new look::PictureButton(formatui::artwork::soundLevelsButton(), this);
    m_levels->setObjectName(QStringLiteral("recControlBut"));
    m_levels->setToolTip(QStringLiteral("Show sound levels"));
    m_levels->move(kRecBox.right() + 12, 0);
    connect(m_levels, &look::PictureButton::clicked, this, [] { SoundNotes::showSoundLevels(); });

    resize(m_levels->geometry().right() + 8, m_record->height() + 2);

    m_recStopBodger.setObjectName(QStringLiteral("recStopBodger"));
    connect(&m_recStopBodger, &QTimer::timeout, this, &SoundControls::stopNow);
    m_tick.setInterval(100);
    connect(&m_tick, &QTimer::timeout, this, &SoundControls::tick);
    m_tick.start();
}

SoundControls::~SoundControls()
{
    // Undoes a wait cursor still pushed, so none stays on the application after the panel goes.
    showHourglass(false);
}

bool SoundControls::somethingOpen()
{
    SoundDevice *device = m_sound.device();
    return device && device->lengthMs() != -1;
}

int SoundControls::barWidth(double seconds) const
{
    // Clamped to 1 so a zero or negative setting cannot divide by zero.
    const int longest = std::max<int>(1, m_settings.maxRecLength);
    // Example: a 300 px box, 60 s longest and 30 s of sound give lround(151) + 2 = 153; no sound
    // at all still gives 3, and the longest time gives 303, clipped by the box.
    return int(std::lround(std::abs(m_recBox->width() * seconds / longest + 1))) + 2;
}

void SoundControls::showHourglass(bool shown)
{
    // Only a change of state touches the cursor, which keeps each setOverrideCursor matched by one
    // restoreOverrideCursor on Qt's cursor stack.
    if (shown == m_hourglass)
        return;
    m_hourglass = shown;
    if (shown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void SoundControls::loadDialogSound(const QString &soundFile)
{
    // Everything from before ends first, so an unsaved recording is dropped and a pending delayed
    // stop cannot fire into the newly loaded note.
    m_sound.closeAllSound();
    m_activity.clear();
    m_recStopBodger.stop();
    showHourglass(false);
    m_saveMe = false;
    m_recLine->resize(0, m_recLine->height());
    if (!QFileInfo::exists(soundFile))
        return;
    SoundDevice *device = m_sound.device();
    if (!device || !device->open(soundFile))
        return;
    // A note of 4500 ms gets the bar for 4.5 s; a missing or unopenable file leaves the bar empty.
    m_recLine->resize(barWidth(device->lengthMs() / 1000.0), m_recLine->height());
}

bool SoundControls::saveDialogSound(const QString &path)
{
    SoundDevice *device = m_sound.device();
    return m_saveMe && device && device->save(path);
}

void SoundControls::startRecording()
{
    m_saveMe = true;
    if (SoundDevice *device = m_sound.device()) {
        device->close();
        // What record returns is not checked: a device left not open is seen by the next tick,
        // which ends the activity.
        device->record();
    }
    m_startTime = m_clock();
    m_activity = QStringLiteral("recording");
    m_recLine->resize(0, m_recLine->height());
    m_recLine->show();
}

void SoundControls::askToStop()
{
    showHourglass(true);
    // The stop waits recStopDelayMS, or 0 when that is negative; a second press restarts the wait.
    m_recStopBodger.start(std::max<int>(0, m_settings.recStopDelayMS));
}

void SoundControls::stopNow()
{
    if (SoundDevice *device = m_sound.device())
        device->stop();
    m_activity.clear();
    m_recStopBodger.stop();
    showHourglass(false);
}

void SoundControls::startPlaying()
{
    SoundDevice *device = m_sound.device();
    if (!device || device->lengthMs() == -1)
        return;
    device->play(0, -1);
    m_startTime = m_clock();
    m_activity = QStringLiteral("playing");
}

void SoundControls::tick()
{
    if (m_activity.isEmpty())
        return;
    // During the stop delay the device is still recording, so the bar goes on growing until
    // stopNow.
    const double t = m_clock() - m_startTime;
    m_recLine->resize(barWidth(t), m_recLine->height());
    SoundDevice *device = m_sound.device();
    // A device that has nothing open (no input, or it went) has stopped too.
    const SoundDevice::Mode mode = device ? device->mode() : SoundDevice::Mode::NotOpen;
    const bool stopped = mode == SoundDevice::Mode::Stopped || mode == SoundDevice::Mode::NotOpen;
    // With maxRecLength 60, a tick at 60.1 s ends the recording even while the device still runs.
    if (stopped || t > m_settings.maxRecLength) {
        if (device)
            device->stop();
        m_activity.clear();
    }
}

} // namespace app
