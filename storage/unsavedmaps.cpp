#include "storage/unsavedmaps.h"

#include "common/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace storage {
namespace {

// The time goes in with hyphens, not colons, so the name can be copied to
// any disk.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");

// "unsaved 2024-05-03 14-22-05.mlm", or "... 14-22-05 2.mlm" when two were
// set aside in the same second.
const QRegularExpression &datedName()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^unsaved \d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}( [1-9]\d{0,3})?\.mlm$)"));
    return pattern;
}

} // namespace

QString unsavedMapName()
{
    return QStringLiteral("unsaved.mlm");
}

std::optional<QString> setAsideUnsavedMap(const QString &folder)
{
    const QString newest = common::joinPath(folder, unsavedMapName());
    const QFileInfo info(newest);
    if (!info.exists() && !info.isSymLink())
        return QString();
    // Named by when it was written, which is when the pupil was told it was
    // kept.
    const QString stamp = info.lastModified().toString(kDateFormat);
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? QStringLiteral("unsaved %1.mlm").arg(stamp)
                                    : QStringLiteral("unsaved %1 %2.mlm").arg(stamp).arg(n);
        // rename never replaces a file that is there.
        const QString aside = common::joinPath(folder, name);
        if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
            continue;
        if (QFile::rename(newest, aside))
            return name;
        return std::nullopt;
    }
    return std::nullopt;
}

void restoreUnsavedMap(const QString &folder, const QString &setAside)
{
    if (!setAside.isEmpty())
        QFile::rename(common::joinPath(folder, setAside), common::joinPath(folder, unsavedMapName()));
}

void removeOldUnsavedMaps(const QString &folder)
{
    QDir dir(folder);
    QStringList dated;
    for (const QString &name : dir.entryList({QStringLiteral("unsaved *.mlm")}, QDir::Files | QDir::Hidden)) {
        if (datedName().match(name).hasMatch())
            dated.append(name);
    }
    if (dated.size() <= kKeptUnsavedMaps)
        return;
    // Oldest first: the names sort by their date and time. A number added
    // within the same second comes after the name without one.
    std::sort(dated.begin(), dated.end(), [](const QString &a, const QString &b) {
        return a.chopped(4) < b.chopped(4);
    });
    for (qsizetype i = 0; i < dated.size() - kKeptUnsavedMaps; ++i)
        dir.remove(dated[i]);
}

} // namespace storage
