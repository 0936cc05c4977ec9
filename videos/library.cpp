#include "videos/library.h"

#include "common/paths.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace videos {
namespace {

// Listing order as the pupil's file manager shows it: by name, whatever the
// case of the letters.
constexpr QDir::SortFlags kListingOrder = QDir::Name | QDir::IgnoreCase;

// An information file is a title and a line or two of description; anything
// much larger is not one of ours and is not read whole.
constexpr qint64 kMaxInfoBytes = 64 * 1024;

// A plain file lying in the folder itself, not a link to somewhere else.
bool isFileHere(const QString &folder, const QString &name)
{
    const QFileInfo info(common::joinPath(folder, name));
    return !info.isSymLink() && info.isFile();
}

QStringList readInfo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return common::readSequentialItems(common::decodeText(file.read(kMaxInfoBytes)), 2);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString baseName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QStringList groupNames(const QString &videosFolder)
{
    QStringList groups =
        QDir(videosFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, kListingOrder);
    groups.removeAll(QLatin1StringView(kIntroFolder));
    return groups;
}

bool holdsShows(const QString &groupFolder)
{
    return isFileHere(groupFolder, QStringLiteral("notvideos.txt"));
}

QStringList videoFiles(const QString &groupFolder)
{
    return QDir(groupFolder).entryList({QStringLiteral("*.webm")}, QDir::Files | QDir::NoSymLinks, kListingOrder);
}

VideoRow videoRow(const QString &groupFolder, const QString &fileName, int index)
{
    QString base = baseName(fileName);
    VideoRow row;
    QString title = base;
    QString description = base;
    const QString info = base + QStringLiteral(".cdi");
    if (isFileHere(groupFolder, info)) {
        // Whatever a short or damaged file leaves out keeps the name.
        const QStringList values = readInfo(common::joinPath(groupFolder, info));
        if (values.size() > 0)
            title = values[0];
        if (values.size() > 1)
            description = values[1];
        // p12a, p12b and p12c are parts of one lesson, p12.
        if (base.size() >= 2 && isDigit(base[base.size() - 2]) &&
            (base.endsWith(u'a') || base.endsWith(u'b') || base.endsWith(u'c')))
            base.chop(1);
    }
    // Lessons named after a page of the printed guide say which page.
    if (base.size() >= 2 && base[0] == u'p' && isDigit(base[1]))
        description += QStringLiteral(" (") + base + u')';
    row.title = QString::number(index + 1) + QStringLiteral(". ") + title;
    row.description = description;

    const QString preview = baseName(fileName) + QStringLiteral(".bmp");
    if (isFileHere(groupFolder, preview))
        row.preview = common::joinPath(groupFolder, preview);
    if (isFileHere(groupFolder, fileName))
        row.video = common::joinPath(groupFolder, fileName);
    return row;
}

} // namespace videos
