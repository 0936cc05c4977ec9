#pragma once

#include <QString>

#include <future>

namespace platform {

// Writes the per-user record that tells other programs where mindloom
// lives: "Location"/"Location" and "AppVersion"/"AppVersion" of the
// application "mindloom". Failures are ignored. It is written on a thread
// of its own: writing it waits for the disk (a lock file and the file itself
// are flushed), which the start of the program need not do. The future
// waits for the writing to end when it is destroyed.
[[nodiscard]] std::future<void> writeRegistryRecordAside(const QString &programFolder, const QString &version);

} // namespace platform
