#pragma once

#include "tests/support/files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

namespace videostest {

// Writes the file, with the folders it needs.
constexpr auto write = testsupport::writeFile;

} // namespace videostest
