#pragma once

#include "app/sounddevice.h"

#include <QString>

#include <functional>
#include <memory>

namespace app {

// The sound notes of one running copy: an idea's note is the file named
// after its tag with ".wav" in the working folder; the idea has a note
// exactly when that file is there. Everything is recorded and played on
// one sound device, loaded the first time it is needed.
class SoundNotes
{
public:
    using Loader = std::function<std::unique_ptr<SoundDevice>()>;

    explicit SoundNotes(Loader loader = loadSoundDevice) : m_loader(std::move(loader)) {}

    // The device, loaded now if it was not; null when it cannot be (the
    // program then records and plays nothing, and goes on).
    SoundDevice *device();
    // Whether the device was loaded.
    bool loaded() const { return m_device != nullptr; }
    // This device instead of the media module's, from now on.
    void useDevice(std::unique_ptr<SoundDevice> device);

    // closeAllSound: closes whatever is open; nothing at all while the
    // device was never loaded.
    void closeAllSound();
    // The idea's note, played from its start to its end on the device.
    void playIdeaSound(const QString &folder, const QString &tag);

    static QString soundFile(const QString &folder, const QString &tag);
    static bool hasSound(const QString &folder, const QString &tag);

    // showSoundLevels: the desktop's volume control, when one is installed;
    // false when none is.
    static bool showSoundLevels();

private:
    Loader m_loader;
    std::unique_ptr<SoundDevice> m_device;
    bool m_triedLoading = false;
};

} // namespace app
