#include "platform/registry.h"

#include <QSettings>

namespace platform {

std::future<void> writeRegistryRecordAside(const QString &programFolder, const QString &version)
{
    // The record's file is found here, where the program's own paths hold;
    // the native format of this platform is the INI format.
    const QString file =
        QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("mindloom"), QStringLiteral("mindloom"))
            .fileName();
    return std::async(std::launch::async, [file, programFolder, version] {
        QSettings store(file, QSettings::IniFormat);
        store.setValue(QStringLiteral("Location/Location"), programFolder);
        store.setValue(QStringLiteral("AppVersion/AppVersion"), version);
    });
}

} // namespace platform
