/*
 * Keeps the one sound device, loaded lazily through the loader, and maps an idea's tag to its .wav
 * file in a folder.
 */
#include "app/soundnotes.h"

#include "common/paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace app {

SoundDevice *SoundNotes::device()
{
    // The loader runs at most once: after a null result, device keeps returning null without
    // trying again.
    if (!m_device && !m_triedLoading) {
        m_triedLoading = true;
        if (m_loader)
            m_device = m_loader();
    }
    return m_device.get();
}

void SoundNotes::useDevice(std::unique_ptr<SoundDevice> device)
{
    m_device = std::move(device);
    // Marked as tried, so even a null device given here keeps the loader from ever running.
    m_triedLoading = true;
}

void SoundNotes::closeAllSound()
{
    // Skips device(), so closing never loads the module.
    if (m_device)
        m_device->close();
}

void SoundNotes::playIdeaSound(const QString &folder, const QString &tag)
{
    if (tag.isEmpty())
        return;
    SoundDevice *sound = device();
    if (!sound)
        return;
    sound->close();
    // Plays only when the file opened; an empty tag or no device does nothing.
    if (sound->open(soundFile(folder, tag)))
        sound->play();
}

QString SoundNotes::soundFile(const QString &folder, const QString &tag)
{
    return common::joinPath(folder, tag + QStringLiteral(".wav"));
}

bool SoundNotes::hasSound(const QString &folder, const QString &tag)
{
    return !tag.isEmpty() && QFileInfo(soundFile(folder, tag)).isFile();
}

bool SoundNotes::showSoundLevels()
{
    const QString control = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
    // Opened on its recording page, where the pupil sees the microphone's level.
    return !control.isEmpty() && QProcess::startDetached(control, {QStringLiteral("--tab=4")});
}

} // namespace app
