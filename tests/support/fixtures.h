#pragma once

#include <QString>
#include <QStringList>

namespace testsupport {

// A file of tests/fixtures.
QString fixturePath(const QString &name);

// The settings file that a run without one leaves behind, for a program
// in the given folder.
QStringList defaultSettingsLines(const QString &programFolder);

} // namespace testsupport
