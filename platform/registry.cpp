#include "platform/registry.h"

#include <QSettings>

namespace platform {

void writeRegistryRecord(const QString &programFolder, const QString &version)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("mindloom"), QStringLiteral("mindloom"));
    store.setValue(QStringLiteral("Location/Location"), programFolder);
    store.setValue(QStringLiteral("AppVersion/AppVersion"), version);
}

} // namespace platform
