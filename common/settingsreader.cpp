/*
 * Looks a key up in "key=value" lines, where the last match wins, reading the lines from a file
 * when given a path.
 */
#include "common/settingsreader.h"

#include "common/textfile.h"

namespace common {

QString readSetting(const QStringList &lines, QStringView key, const QString &defaultValue)
{
    QString value;
    for (const QString &line : lines) {
        if (line.startsWith(key))
            value = line.mid(key.size() + 1);
    }
    return value.isEmpty() ? defaultValue : value;
}

QString readSetting(const QString &path, QStringView key, const QString &defaultValue)
{
    const std::optional<QStringList> lines = readTextFileLines(path);
    return lines ? readSetting(*lines, key, defaultValue) : defaultValue;
}

} // namespace common
