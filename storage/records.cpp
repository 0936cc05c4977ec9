#include "storage/records.h"

#include "app/programstate.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "common/pathtokens.h"
#include "common/sequentialinput.h"
#include "common/textfile.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"
#include "settings/settings.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <algorithm>

namespace storage {
namespace {

const QString kTxt = QStringLiteral(".txt");
constexpr int kMostPicture = 2000;
constexpr int kBiggestFont = 200;

// Values from a damaged or hostile record are kept within what a page can show.
int clamped(int value, int most)
{
    return std::clamp(value, 0, most);
}

} // namespace

Records::Records(map::Host &host, map::Ideas &ideas, map::Links &links) : m_host(host), m_ideas(ideas), m_links(links)
{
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
    app::ProgramState &state = m_host.state();
    if (!QDir::isAbsolutePath(state.workingFolder)) {
        m_host.reportError(procedure, QStringLiteral("Path not found"));
        return false;
    }
    state.busy = true;
    // Written beside the record and renamed over it, so that another copy
    // reading the folder never takes half a record for a whole one.
    QSaveFile file(recordPath(name));
    bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    if (ok && delay && state.writeDelay > 0) {
        QDeadlineTimer wait(static_cast<qint64>(state.writeDelay * 1000));
        while (!wait.hasExpired())
            QThread::msleep(static_cast<unsigned long>(std::max<qint64>(1, wait.remainingTime())));
        state.writeDelay = std::max(0.0F, state.writeDelay - 0.1F);
    }
    ok = ok && file.commit();
    if (!ok) {
        const QString why = file.errorString();
        file.cancelWriting();
        state.busy = false;
        Q_EMIT written();
        m_host.reportError(procedure, why);
        return false;
    }
    state.mapChanged = true;
    state.busy = false;
    Q_EMIT written();
    return true;
}

void Records::saveIdeaData(int slot)
{
    const map::Idea *idea = m_ideas.idea(slot);
    if (slot == 0 || !idea || idea->tag.isEmpty())
        return;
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
    if (write(idea->tag, ideaRecordBytes(r), QStringLiteral("saveIdeaData"), true))
        m_ideas.setTimeStamp(slot, fileDateTimeIfFileExists(recordPath(idea->tag)));
}

void Records::saveLineData(int slot)
{
    const map::Link *link = m_links.link(slot);
    if (!link)
        return;
    const QString name = map::linkName(link->tag);
    const LinkRecord r{map::linkEnd1(link->tag), map::linkEnd2(link->tag), link->colour, link->arrowState, link->owner};
    // A slot without a name leaves the nameless ".txt" that the poll removes.
    if (write(name, linkRecordBytes(r), QStringLiteral("saveLineData"), false))
        m_links.setTimeStamp(slot, fileDateTimeIfFileExists(recordPath(name)));
}

std::optional<QByteArray> Records::readRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    ++m_filesRead;
    return file.readAll();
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
        f.setText(r.text);
        f.setHasPicture(r.hasPicture);
        f.setPicSize(clamped(r.picWidth, kMostPicture), clamped(r.picHeight, kMostPicture));
        f.hasBorder = r.hasBorder;
        f.backColour = r.backColour;
        f.fontColour = r.fontColour;
        f.setIdeaFontName(r.fontName);
        f.setIdeaFontSize(clamped(r.fontSize, kBiggestFont));
        // Centred where the record says, as a fraction of this page; the box
        // has sized itself to its text in its font, which another computer
        // may measure a little differently.
        const double x = std::clamp(double(r.x), -1.0, 2.0) * page.width();
        const double y = std::clamp(double(r.y), -1.0, 2.0) * page.height();
        i.left = x - f.width() / 2.0;
        i.top = y - f.height() / 2.0;
        f.notes = r.notes;
        f.owner = r.owner;
        f.linkedFile = r.linkedFile;
        // A picture whose file is missing leaves the idea without one.
        f.picture = QImage();
        f.picRelFileName.clear();
        if (!r.picRelFileName.isEmpty()) {
            const QString path = common::fromPathToken(r.picRelFileName, s.ClipartLocation, working);
            if (QFileInfo::exists(path)) {
                f.picture.load(path);
                f.picRelFileName = r.picRelFileName;
            }
        }
    });
}

bool Records::addNodeFromFile(const QString &tag)
{
    // The time is taken before the contents: a record rewritten meanwhile
    // then shows a newer time at the next poll and is read again.
    const QString stamp = timeStamp(recordPath(tag));
    const std::optional<QByteArray> bytes = readRecord(recordPath(tag));
    const std::optional<IdeaRecord> record = bytes ? readIdeaRecord(*bytes) : std::nullopt;
    if (!record) {
        m_host.reportError(QStringLiteral("AddNodeFromFile"),
                           bytes ? QStringLiteral("Input past end of file") : QStringLiteral("File not found"));
        return false;
    }
    const int slot = m_ideas.slotForRecord();
    if (slot == 0) {
        m_host.reportError(QStringLiteral("AddNodeFromFile"), QStringLiteral("Overflow"));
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
    const int slot = m_ideas.ideaByTag(tag);
    const QString stamp = timeStamp(recordPath(tag));
    const std::optional<QByteArray> bytes = readRecord(recordPath(tag));
    const std::optional<IdeaRecord> record = bytes ? readIdeaRecord(*bytes) : std::nullopt;
    if (slot == 0 || !record) {
        // The time stamp stays, so the next poll reads the record again.
        m_host.reportError(QStringLiteral("ChangeNodeFromFile"), QStringLiteral("Input past end of file"));
        return false;
    }
    applyIdeaRecord(slot, *record);
    m_ideas.setTimeStamp(slot, stamp);
    if (!m_host.state().sharedMode)
        m_links.redrawAllLinks();
    return true;
}

void Records::addLineFromFile(const QString &name)
{
    const QString stamp = timeStamp(recordPath(name));
    const std::optional<QByteArray> bytes = readRecord(recordPath(name));
    if (!bytes)
        return;
    const int slot = m_links.appendSlot();
    if (slot == 0)
        return;
    const LinkRecord r = readLinkRecord(*bytes);
    m_links.setTimeStamp(slot, stamp);
    m_links.setFromRecord(slot, name, r.end1, r.end2, r.colour, r.arrowState, r.owner);
}

void Records::changeLineFromFile(const QString &name)
{
    const int slot = m_links.linkByName(name);
    const QString stamp = timeStamp(recordPath(name));
    const std::optional<QByteArray> bytes = readRecord(recordPath(name));
    if (slot == 0 || !bytes)
        return;
    const LinkRecord r = readLinkRecord(*bytes);
    m_links.setTimeStamp(slot, stamp);
    m_links.setFromRecord(slot, name, r.end1, r.end2, r.colour, r.arrowState, r.owner);
}

void Records::clearMap()
{
    app::ProgramState &state = m_host.state();
    // A presentation stops here once presenting exists; the caller beeps.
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
    // The standard dialogs forget their file name and the writing window is
    // emptied here as they arrive.
    if (QDir::isAbsolutePath(state.workingFolder))
        QFile::remove(working.filePath(QStringLiteral("rtf.rtf")));
    m_ideas.deselectAll();
    state.mapChanged = false;
    state.deletionsSinceTidy = 0;
    // The sharing sign and the page background picture follow here as they
    // arrive.
}

void Records::saveBackgroundColour(Colour colour)
{
    const QString path = common::joinPath(m_host.state().workingFolder, QStringLiteral("bgcol.bin"));
    common::writeTextFileLines(path, {u'"' + QString::number(colour) + u'"'});
}

std::optional<Colour> Records::loadBackgroundColour() const
{
    const QString path = common::joinPath(m_host.state().workingFolder, QStringLiteral("bgcol.bin"));
    const std::optional<QString> text = common::readTextFile(path);
    if (!text)
        return std::nullopt;
    const QStringList items = common::readSequentialItems(*text, 1);
    if (items.isEmpty() || items.first().isEmpty())
        return std::nullopt;
    return common::wholeNumber32(items.first()).value_or(0);
}

} // namespace storage
