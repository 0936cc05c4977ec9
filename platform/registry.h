#pragma once

#include <QString>

namespace platform {

// The per-user record that tells other programs where mindloom lives:
// "Location"/"Location" and "AppVersion"/"AppVersion" of the application
// "mindloom". Failures are ignored.
void writeRegistryRecord(const QString &programFolder, const QString &version);

} // namespace platform
