#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace app {

// Plays the start screen's introduction videos. The player lives in a
// module of its own that is loaded only when there are videos to play, so
// a start without them never loads the multimedia libraries.
class IntroPlayer
{
public:
    virtual ~IntroPlayer() = default;

    // The picture the videos are shown in.
    virtual QWidget *view() const = 0;
    // Takes the movie file and starts playing it.
    virtual void setMovie(const QString &path) = 0;
    // The movie it has, empty when none.
    virtual QString movie() const = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

// The player from the media module beside the program; null when the
// module cannot be loaded.
std::unique_ptr<IntroPlayer> loadIntroPlayer(QWidget *parent);

} // namespace app

// What the media module exports.
extern "C" using MindloomCreateIntroPlayer = app::IntroPlayer *(QWidget *parent);
