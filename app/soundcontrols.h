#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace look {
class PictureButton;
}
namespace settings {
struct Settings;
}

namespace app {

class SoundNotes;

// The sound controls on the properties dialog's notes page (`editPanel`):
// record, stop and play an idea's note, with a bar that grows while it
// records or plays and fills its box after the longest recording
// (`maxRecLength`). A recording stays on the sound device, in memory, until
// the dialog's "Yes" keeps it as the idea's note. Stop takes effect
// `recStopDelayMS` later, with the hourglass meanwhile, so that the last
// word is not cut off.
class SoundControls : public QWidget
{
    Q_OBJECT

public:
    // Seconds on a clock that only goes forward.
    using Clock = std::function<double()>;

    SoundControls(SoundNotes &sound, const settings::Settings &settings, QWidget *parent, Clock clock = {});
    ~SoundControls() override;

    // loadDialogSound: the idea's note, if it has one, is opened and the
    // bar shows its length; whatever was open or going on ends.
    void loadDialogSound(const QString &soundFile);
    // Whether a recording was started since the note was loaded: "Yes"
    // then keeps it.
    bool saveMe() const { return m_saveMe; }
    // The recording as the idea's note at path; false when there is none
    // or it cannot be written.
    bool saveDialogSound(const QString &path);

    // A tick of the dialog's timer: the bar grows, and a recording or a
    // playback ends when the device has stopped or the longest recording
    // time has passed.
    void tick();

    // The clock the bar and the longest recording time are measured on.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // "recording", "playing", or empty when neither.
    const QString &activity() const { return m_activity; }

    look::PictureButton *recordButton() const { return m_record; }
    look::PictureButton *stopButton() const { return m_stop; }
    look::PictureButton *playButton() const { return m_play; }
    look::PictureButton *levelsButton() const { return m_levels; }
    QWidget *recBox() const { return m_recBox; }
    QWidget *recLine() const { return m_recLine; }
    QTimer &stopTimer() { return m_recStopBodger; }

private:
    void startRecording();
    void askToStop();
    void stopNow();
    void startPlaying();
    bool somethingOpen();
    // The bar for t seconds of sound.
    int barWidth(double seconds) const;
    void showHourglass(bool shown);

    SoundNotes &m_sound;
    const settings::Settings &m_settings;
    Clock m_clock;
    look::PictureButton *m_record = nullptr;
    look::PictureButton *m_stop = nullptr;
    look::PictureButton *m_play = nullptr;
    look::PictureButton *m_levels = nullptr;
    QWidget *m_recBox = nullptr;
    QWidget *m_recLine = nullptr;
    QTimer m_recStopBodger;
    QTimer m_tick;
    QString m_activity;
    bool m_saveMe = false;
    bool m_hourglass = false;
    double m_startTime = 0;
};

} // namespace app
