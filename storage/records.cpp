#include "storage/records.h"

#include "map/programstate.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/pathtokens.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"
#include "settings/settings.h"
#include "storage/plainfile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace storage {
namespace {

const QString kTxt = QStringLiteral(".txt");
// An idea's box is never wider than this, whatever the length of its text.
constexpr int kWidestIdea = static_cast<int>(kFieldBounds.boxSide.most);

// The longest start of the text that leaves its box no wider than
// kWidestIdea. Measured a piece at a time, so that no single measurement
// runs beyond what the font engine can count.
QString fittingText(const QString &text, const QFont &font)
{
    constexpr qsizetype kPiece = 256;
    constexpr qint64 kWidestText = kWidestIdea - 8;
    const QFontMetrics metrics(font);
    const auto advance = [&](qsizetype from, qsizetype length) {
        return qint64(metrics.horizontalAdvance(text.mid(from, length)));
    };
    qint64 width = 0;
    for (qsizetype at = 0; at < text.size(); at += kPiece) {
        const qint64 piece = advance(at, kPiece);
        if (width + piece <= kWidestText) {
            width += piece;
            continue;
        }
        qsizetype fits = 0;
        qsizetype over = std::min(kPiece, text.size() - at);
        while (over - fits > 1) {
            const qsizetype middle = (fits + over) / 2;
            if (width + advance(at, middle) <= kWidestText)
                fits = middle;
            else
                over = middle;
        }
        qsizetype end = at + fits;
        if (end > 0 && text[end - 1].isHighSurrogate())
            --end;
        return text.left(end);
    }
    return text;
}

} // namespace

QByteArray backgroundColourBytes(Colour colour)
{
    return '"' + QByteArray::number(colour) + "\"\r\n";
}

Records::Records(map::Host &host, map::Ideas &ideas, map::Links &links) : m_host(host), m_ideas(ideas), m_links(links)
{
}

QString Records::folder() const
{
    return m_host.state().workingFolder;
}

QString Records::recordPath(const QString &name) const
{
    return common::joinPath(m_host.state().workingFolder, name + kTxt);
}

QString Records::timeStamp(const QString &path)
{
    const QFileInfo info(path);
    // To the millisecond, so two changes within one second both show.
    return info.exists() ? info.lastModified().toString(Qt::ISODateWithMs) : QString();
}

QString Records::fileDateTimeIfFileExists(const QString &path)
{
    const QString stamp = timeStamp(path);
    if (stamp.isEmpty())
        Q_EMIT redNotice(QStringLiteral("NOT EXIST"));
    return stamp;
}

bool Records::write(const QString &name, const QByteArray &bytes, const QString &procedure, bool delay)
{
    map::ProgramState &state = m_host.state();
    if (!QDir::isAbsolutePath(state.workingFolder)) {
        m_host.reportError(procedure, QStringLiteral("Path not found"));
        return false;
    }
    // Only our own names become paths; an empty one is the nameless record
    // that the poll removes.
    if (!name.isEmpty() && !isRecordName(name, u'n') && !isRecordName(name, u'c')) {
        m_host.reportError(procedure, QStringLiteral("Bad file name"));
        return false;
    }
    state.busy = true;
    QString why;
    const bool ok = replaceFile(
        recordPath(name), bytes,
        [&] {
            if (!delay || state.writeDelay <= 0)
                return;
            QDeadlineTimer wait(static_cast<qint64>(state.writeDelay * 1000));
            while (!wait.hasExpired())
                QThread::msleep(static_cast<unsigned long>(std::max<qint64>(1, wait.remainingTime())));
            state.writeDelay = std::max(0.0F, state.writeDelay - 0.1F);
        },
        why);
    // The map has changed whether or not its folder could keep the change:
    // "Save?" must be offered either way.
    state.mapChanged = true;
    state.busy = false;
    if (ok)
        m_unwritten.remove(name);
    else
        m_unwritten.insert(name);
    Q_EMIT written();
    if (!ok) {
        if (!state.sharedMode && !std::exchange(m_toldNotKept, true))
            Q_EMIT redNotice(notKeptNotice());
        m_host.reportError(procedure, why);
    }
    return ok;
}

QString Records::notKeptNotice()
{
    return QStringLiteral("This map cannot be kept on this computer. Save it before you leave!");
}

std::optional<QByteArray> Records::ideaBytes(int slot) const
{
    const map::Idea *idea = m_ideas.idea(slot);
    if (slot == 0 || !idea || idea->tag.isEmpty())
        return std::nullopt;
    const QSize page = m_host.state().pageSize;
    const QPoint centre = m_ideas.ideaCentre(slot);
    const map::IdeaFrame &f = idea->frame;
    IdeaRecord r;
    r.text = f.text();
    r.width = static_cast<float>(f.width());
    r.height = static_cast<float>(f.height());
    r.x = page.width() > 0 ? static_cast<float>(centre.x()) / static_cast<float>(page.width()) : 0;
    r.y = page.height() > 0 ? static_cast<float>(centre.y()) / static_cast<float>(page.height()) : 0;
    r.hasPicture = f.hasPicture();
    r.picRelFileName = f.picRelFileName;
    r.picWidth = f.picWidth();
    r.picHeight = f.picHeight();
    r.hasBorder = f.hasBorder;
    r.backColour = f.backColour;
    r.fontColour = f.fontColour;
    r.fontName = f.ideaFontName();
    r.fontSize = f.ideaFontSize();
    r.notes = f.notes;
    r.owner = f.owner;
    r.linkedFile = f.linkedFile;
    return ideaRecordBytes(r);
}

std::optional<QByteArray> Records::lineBytes(int slot) const
{
    const map::Link *link = m_links.link(slot);
    if (!link)
        return std::nullopt;
    const LinkRecord r{map::linkEnd1(link->tag), map::linkEnd2(link->tag), link->colour, link->arrowState, link->owner};
    return linkRecordBytes(r);
}

bool Records::writeRecordBytes(const QString &name, const QByteArray &bytes)
{
    return write(name, bytes, name.startsWith(u'n') ? QStringLiteral("saveIdeaData") : QStringLiteral("saveLineData"),
                 false);
}

std::optional<QByteArray> Records::folderRecord(const QString &name) const
{
    const PlainFile read = readPlainFile(recordPath(name), kMostRecordBytes, false);
    if (read.result != PlainFile::Read)
        return std::nullopt;
    return read.bytes;
}

void Records::saveIdeaData(int slot)
{
    const std::optional<QByteArray> bytes = ideaBytes(slot);
    if (!bytes)
        return;
    const QString tag = m_ideas.idea(slot)->tag;
    if (write(tag, *bytes, QStringLiteral("saveIdeaData"), true))
        m_ideas.setTimeStamp(slot, fileDateTimeIfFileExists(recordPath(tag)));
}

void Records::saveLineData(int slot)
{
    const std::optional<QByteArray> bytes = lineBytes(slot);
    if (!bytes)
        return;
    // A slot without a name leaves the nameless ".txt" that the poll removes.
    const QString name = map::linkName(m_links.link(slot)->tag);
    if (write(name, *bytes, QStringLiteral("saveLineData"), false))
        m_links.setTimeStamp(slot, fileDateTimeIfFileExists(recordPath(name)));
}

QList<std::pair<QString, QByteArray>> Records::pageRecords(const std::function<bool(const QString &)> &wanted) const
{
    QList<std::pair<QString, QByteArray>> records;
    const auto add = [&](const QString &name, const std::optional<QByteArray> &bytes) {
        if (bytes && !name.isEmpty() && wanted(name))
            records.append({name + kTxt, *bytes});
    };
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *idea = m_ideas.idea(slot);
        if (idea && idea->visible)
            add(idea->tag, ideaBytes(slot));
    }
    for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
        if (const map::Link *link = m_links.link(slot))
            add(map::linkName(link->tag), lineBytes(slot));
    }
    return records;
}

QList<std::pair<QString, QByteArray>> Records::pageRecords() const
{
    return pageRecords([](const QString &) { return true; });
}

QList<std::pair<QString, QByteArray>> Records::recordsNotInFolder() const
{
    return pageRecords(
        [this](const QString &name) { return m_unwritten.contains(name) || !QFileInfo::exists(recordPath(name)); });
}

std::optional<QByteArray> Records::readRecord(const QString &path, const QString &procedure, QString &identity)
{
    const PlainFile read = readPlainFile(path, kMostRecordBytes, false);
    identity = read.identity;
    if (read.result == PlainFile::Missing) {
        m_refused.remove(path);
        if (!procedure.isEmpty())
            m_host.reportError(procedure, QStringLiteral("File not found"));
        return std::nullopt;
    }
    // A file refused before is not read or reported again until it changes:
    // a folder full of files that are no records costs a look at each.
    const auto refused = m_refused.constFind(path);
    if (refused != m_refused.cend() && *refused == read.identity)
        return std::nullopt;
    if (read.result == PlainFile::Read) {
        ++m_filesRead;
        return read.bytes;
    }
    refuse(path, read.identity, procedure,
           read.result == PlainFile::TooBig ? QStringLiteral("Record too big")
                                            : QStringLiteral("Bad file name or number"));
    return std::nullopt;
}

void Records::refuse(const QString &path, const QString &identity, const QString &procedure, const QString &why)
{
    m_refused.insert(path, identity);
    if (!procedure.isEmpty())
        m_host.reportError(procedure, why);
}

int Records::takeFilesRead()
{
    return std::exchange(m_filesRead, 0);
}

void Records::applyIdeaRecord(int slot, const IdeaRecord &r)
{
    const QSize page = m_host.state().pageSize;
    const settings::Settings &s = m_host.settings();
    const QString working = m_host.state().workingFolder;
    m_ideas.updateIdea(slot, [&](map::Idea &i) {
        map::IdeaFrame &f = i.frame;
        // Looking a font up is the dearest step of reading a record; most
        // records keep the font the idea already has.
        if (r.fontName != f.ideaFontName())
            f.setIdeaFontName(r.fontName);
        f.setIdeaFontSize(r.fontSize > 0 ? r.fontSize : s.defaultFontSize);
        f.setText(fittingText(r.text, f.font()));
        f.setHasPicture(r.hasPicture);
        f.setPicSize(r.picWidth, r.picHeight);
        f.hasBorder = r.hasBorder;
        f.backColour = isColour(r.backColour) ? r.backColour : s.defaultBackColour;
        f.fontColour = isColour(r.fontColour) ? r.fontColour : s.defaultFontColour;
        // Centred where the record says, as a fraction of this page; the box
        // has sized itself to its text in its font, which another computer
        // may measure a little differently.
        i.left = r.x * page.width() - f.width() / 2.0;
        i.top = r.y * page.height() - f.height() / 2.0;
        f.notes = r.notes;
        f.owner = r.owner;
        f.linkedFile = r.linkedFile;
        // A picture whose file is missing leaves the idea without one. The
        // stored name may be a full path anywhere: it is only ever read.
        f.picture = QImage();
        f.picRelFileName.clear();
        if (!r.picRelFileName.isEmpty()) {
            const QString path = common::fromPathToken(r.picRelFileName, s.ClipartLocation, working);
            if (const std::optional<QImage> picture = m_pictures.picture(path, kIdeaPictureBounds)) {
                f.picture = *picture;
                f.picRelFileName = r.picRelFileName;
            }
        }
    });
}

std::optional<IdeaRecord> Records::readIdeaFile(const QString &tag, const QString &procedure, QString &stamp)
{
    // The time is taken before the contents: a record rewritten meanwhile
    // then shows a newer time at the next poll and is read again.
    const QString path = recordPath(tag);
    stamp = timeStamp(path);
    QString identity;
    const std::optional<QByteArray> bytes = readRecord(path, procedure, identity);
    if (!bytes)
        return std::nullopt;
    std::optional<IdeaRecord> record = readIdeaRecord(*bytes);
    if (!record) {
        refuse(path, identity, procedure, QStringLiteral("Input past end of file"));
        return std::nullopt;
    }
    m_refused.remove(path);
    return record;
}

bool Records::addNodeFromFile(const QString &tag)
{
    const QString procedure = QStringLiteral("AddNodeFromFile");
    if (!isRecordName(tag, u'n')) {
        m_host.reportError(procedure, QStringLiteral("Bad file name"));
        return false;
    }
    // A full table is found out before the record is read.
    if (m_ideas.freeSlot() == 0 && m_ideas.numideas() >= map::Ideas::kSlots - 1) {
        m_host.reportError(procedure, QStringLiteral("Overflow"));
        return false;
    }
    QString stamp;
    const std::optional<IdeaRecord> record = readIdeaFile(tag, procedure, stamp);
    if (!record)
        return false;
    const int slot = m_ideas.slotForRecord();
    if (slot == 0) {
        m_host.reportError(procedure, QStringLiteral("Overflow"));
        return false;
    }
    applyIdeaRecord(slot, *record);
    m_ideas.updateIdea(slot, [&](map::Idea &i) {
        i.tag = tag;
        i.visible = true;
    });
    m_ideas.setTimeStamp(slot, stamp);
    // Links that were waiting for this idea are drawn now.
    m_links.redrawAllLinks();
    return true;
}

bool Records::changeNodeFromFile(const QString &tag)
{
    const QString procedure = QStringLiteral("ChangeNodeFromFile");
    const int slot = m_ideas.ideaByTag(tag);
    if (slot == 0 || !isRecordName(tag, u'n')) {
        m_host.reportError(procedure, QStringLiteral("Input past end of file"));
        return false;
    }
    // On failure the time stamp stays, so the record is read again once it
    // changes.
    QString stamp;
    const std::optional<IdeaRecord> record = readIdeaFile(tag, procedure, stamp);
    if (!record)
        return false;
    applyIdeaRecord(slot, *record);
    m_ideas.setTimeStamp(slot, stamp);
    if (!m_host.state().sharedMode)
        m_links.redrawAllLinks();
    return true;
}

std::optional<LinkRecord> Records::readLineRecord(const QString &name)
{
    if (!isRecordName(name, u'c'))
        return std::nullopt;
    const QString path = recordPath(name);
    QString identity;
    const std::optional<QByteArray> bytes = readRecord(path, QString(), identity);
    if (!bytes)
        return std::nullopt;
    LinkRecord r = readLinkRecord(*bytes);
    // Ends that name no idea the program could ever have, or one idea twice,
    // give no line to draw.
    if (!isRecordName(r.end1, u'n') || !isRecordName(r.end2, u'n') || r.end1 == r.end2) {
        refuse(path, identity, QString(), QString());
        return std::nullopt;
    }
    m_refused.remove(path);
    if (!isColour(r.colour))
        r.colour = m_host.settings().defaultLineColour;
    return r;
}

void Records::addLineFromFile(const QString &name)
{
    // A full table is found out before the record is read.
    if (m_links.numlinks() >= map::Links::kSlots - 1)
        return;
    const QString stamp = timeStamp(recordPath(name));
    const std::optional<LinkRecord> r = readLineRecord(name);
    if (!r)
        return;
    const int slot = m_links.appendSlot();
    if (slot == 0)
        return;
    m_links.setTimeStamp(slot, stamp);
    m_links.setFromRecord(slot, name, r->end1, r->end2, r->colour, r->arrowState, r->owner);
}

void Records::changeLineFromFile(const QString &name)
{
    const int slot = m_links.linkByName(name);
    if (slot == 0)
        return;
    const QString stamp = timeStamp(recordPath(name));
    const std::optional<LinkRecord> r = readLineRecord(name);
    if (!r)
        return;
    m_links.setTimeStamp(slot, stamp);
    m_links.setFromRecord(slot, name, r->end1, r->end2, r->colour, r->arrowState, r->owner);
}

void Records::clearMap()
{
    map::ProgramState &state = m_host.state();
    // The caller beeps.
    const QDir working(state.workingFolder);
    if (state.workingFolder == state.localDataFolder && QDir::isAbsolutePath(state.workingFolder)) {
        // Only the local data folder is emptied, never a shared one.
        const QStringList patterns = {QStringLiteral("*.txt"), QStringLiteral("*.bmp"), QStringLiteral("*.wav"),
                                      QStringLiteral("*.ptx"), QStringLiteral("*.bin")};
        for (const QString &pattern : patterns) {
            const QStringList files = working.entryList({pattern}, QDir::Files | QDir::Hidden);
            for (const QString &file : files)
                QFile::remove(working.filePath(file));
        }
    }
    m_ideas.clear();
    m_links.clear();
    m_refused.clear();
    m_unwritten.clear();
    if (QDir::isAbsolutePath(state.workingFolder))
        QFile::remove(working.filePath(QStringLiteral("rtf.rtf")));
    m_ideas.deselectAll();
    state.mapChanged = false;
    // The window shows or hides the sharing sign as the sharing state changes.
}

void Records::saveBackgroundColour(Colour colour)
{
    const QString &folder = m_host.state().workingFolder;
    if (!QDir::isAbsolutePath(folder))
        return;
    QString why;
    replaceFile(common::joinPath(folder, QStringLiteral("bgcol.bin")), backgroundColourBytes(colour), {}, why);
}

std::optional<Colour> Records::loadBackgroundColour() const
{
    const QString path = common::joinPath(m_host.state().workingFolder, QStringLiteral("bgcol.bin"));
    const PlainFile read = readPlainFile(path, kMostRecordBytes, false);
    if (read.result != PlainFile::Read)
        return std::nullopt;
    const QStringList items = common::readSequentialItems(common::decodeText(read.bytes), 1);
    if (items.isEmpty() || items.first().isEmpty())
        return std::nullopt;
    return common::wholeNumber32(items.first()).value_or(0);
}

} // namespace storage
