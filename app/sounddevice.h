#pragma once

#include <QString>

#include <memory>

namespace app {

// The program's one sound device ("sndClip"): at most one recording or one
// sound note is open at a time, and opening anything first closes what is
// open. Recording and playing go on in the multimedia service while the
// program runs on; the caller asks the mode to see where they stand. The
// device lives in the media module, which is loaded only when a sound is
// recorded or played, so a start without sound never loads the multimedia
// libraries.
class SoundDevice
{
public:
    enum class Mode { NotOpen, Stopped, Recording, Playing };

    virtual ~SoundDevice() = default;

    // closeSound: whatever is open is closed; a recording not saved is gone.
    virtual void close() = 0;
    // stopSound: a recording ends (and stays open, in memory), a playback
    // stops.
    virtual void stop() = 0;
    // openNewRecording and recordSound: a new recording, mono, from the
    // default input, kept in memory. False, with nothing open, when there
    // is no input.
    virtual bool record() = 0;
    // saveSound: what is open, written as a WAVE file at path through a
    // file beside it renamed over it (a recording still going ends first).
    // False, with nothing written, when nothing is open or the file cannot
    // be written.
    virtual bool save(const QString &path) = 0;
    // openSoundFile: the note in the file, to play. False, with nothing
    // open, when the file is missing, no plain file, too big or no sound
    // that can be played.
    virtual bool open(const QString &path) = 0;
    // playSound: what is open, from and to these milliseconds (to: -1 is
    // the end), on the default output; nothing when nothing is open.
    virtual void play(qint64 fromMs = 0, qint64 toMs = -1) = 0;
    virtual Mode mode() = 0;
    // lengthInMs: the length of what is open; -1 when nothing is.
    virtual qint64 lengthMs() = 0;
};

// The device from the media module beside the program; null when the
// module cannot be loaded.
std::unique_ptr<SoundDevice> loadSoundDevice();

} // namespace app

// What the media module exports.
extern "C" using MindloomCreateSoundDevice = app::SoundDevice *();
