/*
 * Locates test fixture files under the folder named by MINDLOOM_TEST_FIXTURES at build time, and
 * reads the default settings fixture with {program} filled in.
 */
#include "tests/support/fixtures.h"

#include <QFile>

namespace testsupport {

QString fixturePath(const QString &name)
{
    return QStringLiteral(MINDLOOM_TEST_FIXTURES "/") + name;
}

QStringList defaultSettingsLines(const QString &programFolder)
{
    QFile file(fixturePath(QStringLiteral("default-settings.txt")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (QString &line : lines)
        line.replace(QStringLiteral("{program}"), programFolder);
    return lines;
}

} // namespace testsupport
