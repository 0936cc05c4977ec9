/*
 * Saves two values in the user's native settings store on a separate thread.
 */
#include "platform/registry.h"

#include <QSettings>

namespace platform {

std::future<void> writeRegistryRecordAside(const QString &programFolder, const QString &version)
{
    // The strings are captured by value, so the caller's copies may go away before the thread uses
    // them.
    return std::async(std::launch::async, [programFolder, version] {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("mindloom"),
                        QStringLiteral("mindloom"));
        store.setValue(QStringLiteral("Location/Location"), programFolder);
        store.setValue(QStringLiteral("AppVersion/AppVersion"), version);
    });
}

} // namespace platform
