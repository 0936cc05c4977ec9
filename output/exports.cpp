/*
 * Gathers what the export commands write: per-slot texts and tags read from the ideas table, a
 * free name for a pagewright export, and writers for the list and picture files. Both lists keep
 * one entry per slot, freed slots included, so each position matches a slot number.
 */
#include "output/exports.h"

#include "common/paths.h"
#include "common/textfile.h"
#include "map/ideas.h"

#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace output {
namespace {

constexpr int kExportNames = 25;

} // namespace

QStringList slotTexts(const map::Ideas &ideas)
{
    QStringList texts;
    // A freed slot still takes a line, an empty one, so every later line stays at its slot's
    // place.
    for (int slot = 1; slot <= ideas.numideas(); ++slot)
        texts << (ideas.inUse(slot) ? ideas.idea(slot)->frame.text() : QString());
    return texts;
}

QStringList handOverTags(const map::Ideas &ideas, const QString &startTag)
{
    QStringList tags;
    for (int slot = 1; slot <= ideas.numideas(); ++slot)
        tags << (ideas.inUse(slot) ? ideas.idea(slot)->tag : QString());
    const qsizetype start = tags.indexOf(startTag);
    // Nothing moves when the start tag is missing (index -1) or already first. An empty start tag
    // is never moved first, because freed slots carry empty tags too.
    if (start > 0 && !startTag.isEmpty())
        tags.swapItemsAt(0, start);
    return tags;
}

QString freeExportName(const QString &folder)
{
    const QString base = QStringLiteral("exported");
    QString name = base;
    // Say exported.pwr and exported2.pwr exist: the loop checks "exported", then "exported2", and
    // returns "exported3". If every name up to exported24 exists, the loop ends with exported25,
    // which is returned unchecked.
    for (int number = 2; number <= kExportNames; ++number) {
        if (!QFileInfo::exists(common::joinPath(folder, name + QStringLiteral(".pwr"))))
            return name;
        name = base + QString::number(number);
    }
    return name;
}

bool writeList(const QString &path, const QStringList &lines)
{
    return common::writeTextFileLines(path, lines);
}

bool writePicture(const QImage &picture, const QString &path, const QByteArray &format)
{
    if (picture.isNull() || !QImageWriter::supportedImageFormats().contains(format))
        return false;
    // Written beside the target and renamed over it only when whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    // Only jpg is given a quality, 90; other formats keep the writer's defaults.
    if (format == "jpg")
        writer.setQuality(90);
    return writer.write(picture) && file.commit();
}

} // namespace output
