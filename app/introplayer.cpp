#include "app/introplayer.h"

#include "common/paths.h"

#include <QDir>
#include <QLibrary>

namespace app {

std::unique_ptr<IntroPlayer> loadIntroPlayer(QWidget *parent)
{
    // Loaded once and kept for the rest of the run.
    static MindloomCreateIntroPlayer *const create = [] {
        QLibrary module(QDir(common::helperProgramsFolder()).filePath(QStringLiteral("mindloom_media")));
        return reinterpret_cast<MindloomCreateIntroPlayer *>(module.resolve("mindloomCreateIntroPlayer"));
    }();
    if (!create)
        return nullptr;
    return std::unique_ptr<IntroPlayer>(create(parent));
}

} // namespace app
