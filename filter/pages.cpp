/*
 * Turns the hand-over's list of idea tags into pages. Each tag's idea record is read from the
 * records folder, then the link records are matched against the tags to give the pages their
 * buttons. readPages builds every page first so that pageOf can find link targets by tag, then
 * adds the buttons in a second pass. A button's rectangle depends on how many buttons its page
 * already has. Record files are read with a size cap, and a failed read or parse gives an empty
 * page instead of stopping the export.
 */
#include "filter/pages.h"

#include "common/numbers.h"
#include "common/paths.h"
#include "common/pathtokens.h"
#include "storage/plainfile.h"
#include "storage/recordformat.h"

#include <QDir>

#include <algorithm>
#include <limits>

namespace filter {
namespace {

// The place in the page table: the fraction of a screen 0.9 times this one.
qint16 place(float fraction, int screenSide)
{
    // The value is rounded half to even, then clamped to the qint16 range. For example, fraction
    // 0.5 on a 1024-pixel width gives 0.5 × 0.9 × 1024 = 460.8, which rounds to 461.
    const double value = common::roundHalfEven(double(fraction) * 0.9 * screenSide);
    return qint16(std::clamp<double>(value, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}

std::optional<QByteArray> recordBytes(const QString &folder, const QString &name)
{
    // Never through a link in the record's own name, which could lead out
    // of the data folder.
    storage::PlainFile file =
        storage::readPlainFile(common::joinPath(folder, name + QStringLiteral(".txt")), storage::kMostRecordBytes, false);
    if (file.result != storage::PlainFile::Read)
        return std::nullopt;
    return file.bytes;
}

// The two ends of every link record, in the order of the records' names.
QList<std::pair<QString, QString>> readLinks(const QString &folder)
{
    QList<std::pair<QString, QString>> links;
    // The list is sorted by name, which sets the buttons' order. The "c*" pattern is then narrowed
    // by isRecordName.
    const QStringList files = QDir(folder).entryList({QStringLiteral("c*.txt")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // chopped(4) drops the ".txt" extension to give the record name.
        const QString name = file.chopped(4);
        if (!storage::isRecordName(name, u'c'))
            continue;
        const std::optional<QByteArray> bytes = recordBytes(folder, name);
        if (!bytes)
            continue;
        const storage::LinkRecord link = storage::readLinkRecord(*bytes);
        // Both ends must be idea-record names; a link with any other end is dropped.
        if (storage::isRecordName(link.end1, u'n') && storage::isRecordName(link.end2, u'n'))
            links.append({link.end1, link.end2});
    }
    return links;
}

// The highest page whose idea has the tag; 0 when none has.
int pageOf(const QList<Page> &pages, const QString &tag)
{
    // The search runs from the end, so when two pages share a tag the later one wins. Index i - 1
    // gives page number i.
    for (qsizetype i = pages.size(); i > 0; --i) {
        if (pages[i - 1].tag == tag)
            return int(i);
    }
    return 0;
}

Page readPage(const QString &tag, const MapSource &source)
{
    Page page;
    // A tag that is not an idea-record name is turned away before any file is opened.
    if (!storage::isRecordName(tag, u'n'))
        return page;
    page.tag = tag;
    const std::optional<QByteArray> bytes = recordBytes(source.records(), tag);
    const std::optional<storage::IdeaRecord> record = bytes ? storage::readIdeaRecord(*bytes) : std::nullopt;
    if (!record)
        return page;
    page.text = record->text;
    // left(8) returns a shorter text whole.
    page.name = record->text.left(8);
    page.x = place(record->x, source.screen.width());
    page.y = place(record->y, source.screen.height());
    // A back colour that isColour rejects leaves the white default in place.
    if (storage::isColour(record->backColour))
        page.colour = record->backColour;
    page.hasPicture = record->hasPicture;
    if (record->hasPicture && !record->picRelFileName.isEmpty())
        page.picture = common::fromPathToken(record->picRelFileName, source.clipartFolder, source.records());
    page.notes = record->notes;
    const QString sound = common::joinPath(source.records(), tag + QStringLiteral(".wav"));
    if (storage::lookAtPlainFile(sound, false).result == storage::PlainFile::Found)
        page.soundFile = sound;
    return page;
}

} // namespace

QString buttonInfo(int page)
{
    return QStringLiteral("button") + QString(9, u' ') + QString::number(page).leftJustified(2, u' ');
}

QRect buttonRect(int k)
{
    return QRect(610, 150 + 60 * k, 140, 40);
}

QString pageSoundEntry(int page)
{
    // A place inside the pagewright file, in that program's own spelling.
    return QStringLiteral("TempPath\\PageSnd%1.wav").arg(page);
}

QList<Page> readPages(const common::HandOver &handOver, const MapSource &source)
{
    QList<Page> pages;
    const qsizetype count = std::min<qsizetype>(handOver.tags.size(), kMostPages);
    for (qsizetype i = 0; i < count; ++i)
        pages.append(readPage(handOver.tags[i], source));

    const QList<std::pair<QString, QString>> links = readLinks(source.records());
    for (Page &page : pages) {
        if (page.tag.isEmpty())
            continue;
        for (const auto &[end1, end2] : links) {
            // A link from the idea to itself gives a button to its own page. A link whose other
            // end has no page gives 0 and no button.
            const int to = page.tag == end1 ? pageOf(pages, end2) : page.tag == end2 ? pageOf(pages, end1) : 0;
            if (to > 0)
                page.buttons.append({to, pages[to - 1].text, buttonRect(int(page.buttons.size()))});
        }
    }
    return pages;
}

} // namespace filter
