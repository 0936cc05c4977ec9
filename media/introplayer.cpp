// The media module: the introduction video player on Qt Multimedia.
#include "app/introplayer.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

namespace {

// Plays the introduction through a QMediaPlayer. Its sound goes to the object's own audio output
// and its picture to a video widget created as a child of the parent.
class MediaIntroPlayer : public app::IntroPlayer
{
public:
    explicit MediaIntroPlayer(QWidget *parent) : m_view(new QVideoWidget(parent))
    {
        m_view->setObjectName(QStringLiteral("FlashPlayer"));
        m_player.setAudioOutput(&m_audio);
        m_player.setVideoOutput(m_view);
    }
    // The player is stopped and detached from the widget first, because the widget belongs to the
    // parent window and is not deleted with this object.
    ~MediaIntroPlayer() override
    {
        m_player.stop();
        m_player.setVideoOutput(nullptr);
    }
    MediaIntroPlayer(const MediaIntroPlayer &) = delete;
    MediaIntroPlayer &operator=(const MediaIntroPlayer &) = delete;

    QWidget *view() const override { return m_view; }
    // Setting a movie also starts it playing.
    void setMovie(const QString &path) override
    {
        m_player.setSource(QUrl::fromLocalFile(path));
        m_player.play();
    }
    QString movie() const override { return m_player.source().toLocalFile(); }
    void play() override { m_player.play(); }
    void stop() override { m_player.stop(); }
    bool isPlaying() const override { return m_player.playbackState() == QMediaPlayer::PlayingState; }

private:
    // Owned by the window it is shown in.
    QVideoWidget *m_view;
    // m_audio is declared before m_player, so it is built before the player that points at it and
    // destroyed after it.
    QAudioOutput m_audio;
    QMediaPlayer m_player;
};

} // namespace

// The factory has C linkage, so its exported name is not mangled. The caller owns the returned
// player.
extern "C" Q_DECL_EXPORT app::IntroPlayer *mindloomCreateIntroPlayer(QWidget *parent)
{
    return new MediaIntroPlayer(parent);
}
