#pragma once

#include "app/picturebutton.h"
#include "app/artwork.h"
#include "app/introplayer.h"

#include <QDialog>
#include <QPoint>
#include <QTimer>

#include <array>

class QLabel;

namespace app {

class Program;

// The start screen: the introduction videos and five large buttons for the
// pupil's first choice. It is also where the program learns whether the
// pointer can hover. It closes itself when a choice is made; the main
// window carries the choice out.
class Splash : public QDialog
{
    Q_OBJECT

public:
    using Choice = artwork::StartChoice;

    static constexpr int kVideoTickMs = 256;

    Splash(Program &program, QWidget *mainWindow);
    ~Splash() override;

    // The button for a choice.
    PictureButton *choiceButton(Choice choice) const;
    PictureButton *exitButton() const { return m_exitBut; }
    PictureButton *playButton() const { return m_playBut; }
    PictureButton *stopButton() const { return m_stopBut; }
    QLabel *versionCaption() const { return m_verLabel; }
    QLabel *introPicture() const { return m_introPic; }

    // The player exists only when there is an introduction folder.
    IntroPlayer *player() const { return m_player.get(); }
    QWidget *playerView() const { return m_player ? m_player->view() : nullptr; }
    const QTimer &videoTimer() const { return m_videoTimer; }
    int currentVideo() const { return m_currentVideo; }
    bool noVideo() const { return m_noVideo; }
    // The folder the introduction videos are taken from.
    QString introFolder() const;

    // One step of the video timer: the next video once the current one has
    // stopped.
    void nextVideoIfDone();

Q_SIGNALS:
    // The pupil chose; the start screen has closed (or, for the help
    // videos, is closing).
    void chosen(artwork::StartChoice choice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void load();
    void play();
    void stop();
    void choose(Choice choice);
    // A pointer moving with no button held is a device that hovers.
    void noticeHover(QObject *watched, QEvent *event);

    Program &m_program;
    QLabel *m_title = nullptr;
    PictureButton *m_exitBut = nullptr;
    PictureButton *m_playBut = nullptr;
    PictureButton *m_stopBut = nullptr;
    std::array<PictureButton *, 5> m_mainButtons{};
    QLabel *m_verLabel = nullptr;
    QLabel *m_introPic = nullptr;
    std::unique_ptr<IntroPlayer> m_player;
    QTimer m_videoTimer;
    int m_currentVideo = 0;
    int m_videoCount = 0;
    bool m_noVideo = false;
    QPoint m_dragOffset;
    std::optional<QPoint> m_lastHover;
};

} // namespace app
