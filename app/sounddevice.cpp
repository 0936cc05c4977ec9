#include "app/sounddevice.h"

#include "common/paths.h"

#include <QDir>
#include <QLibrary>

namespace app {

std::unique_ptr<SoundDevice> loadSoundDevice()
{
    // Loaded once and kept for the rest of the run.
    static MindloomCreateSoundDevice *const create = [] {
        QLibrary module(QDir(common::helperProgramsFolder()).filePath(QStringLiteral("mindloom_media")));
        return reinterpret_cast<MindloomCreateSoundDevice *>(module.resolve("mindloomCreateSoundDevice"));
    }();
    if (!create)
        return nullptr;
    return std::unique_ptr<SoundDevice>(create());
}

} // namespace app
