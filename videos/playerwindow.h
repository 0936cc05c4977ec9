#pragma once

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class QVideoWidget;

namespace videos {

// The player: a full-screen black window with the movie in the middle and,
// for videos, a bar below it with stop, play and the position knob. The knob
// is placed once a second; a movie that reaches its end rests on one of its
// last frames instead of starting again.
class PlayerWindow : public QWidget
{
    Q_OBJECT

public:
    // `programFolder` holds the window's language file.
    explicit PlayerWindow(const QString &programFolder, QWidget *parent = nullptr);
    ~PlayerWindow() override;

    // Takes the movie and shows the window; a show has no control bar.
    void openMovie(const QString &path, bool withControls);

    // Frames, counted at the movie's own frame rate.
    int totalFrames() const;
    int currentFrame() const;
    void goToFrame(int frame);
    bool isPlaying() const;

    void play();
    void stop();

    // What the pupil is told when the movie cannot be played; empty while
    // all is well.
    QString message() const;
    QRect movieRect() const;

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeControls();
    void placeKnob();
    void tick();
    void restAtEnd();
    void noticeStandingStill();
    void cannotPlay();
    double frameRate() const;

    QString m_programFolder;
    QWidget *m_bar;
    QVideoWidget *m_flashPlayer;
    QLabel *m_message;
    QLabel *m_cannotPlayCap;
    QWidget *m_controls;
    QPushButton *m_stopBut;
    QPushButton *m_playBut;
    QSlider *m_knob;
    QTimer m_positionTimer;
    QAudioOutput m_audio;
    QMediaPlayer m_player;
    bool m_withControls = true;
    bool m_wasPlaying = false;
    bool m_failed = false;
    qint64 m_lastPosition = -1;
    int m_stillTicks = 0;
    int m_nudges = 0;
};

} // namespace videos
