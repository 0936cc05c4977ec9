#include "edit/mapdocument.h"

#include "common/paths.h"
#include "common/pathtokens.h"
#include "map/access.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"
#include "settings/settings.h"
#include "storage/plainfile.h"
#include "storage/recordformat.h"
#include "storage/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QSet>

#include <utility>

namespace edit {

namespace {

bool isIdea(const QString &name)
{
    return storage::isRecordName(name, u'n');
}

// An idea's box is never wider than this, whatever the length of its text.
constexpr int kWidestIdea = static_cast<int>(storage::kFieldBounds.boxSide.most);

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

// One edit of the pupil's: part of the gesture's step, or a step of its
// own, and the records it changed written at its end.
class Edit
{
public:
    explicit Edit(MapDocument &document) : m_document(document) { m_document.beginStep(); }
    ~Edit()
    {
        m_document.writePending();
        m_document.endStep();
    }
    Edit(const Edit &) = delete;
    Edit &operator=(const Edit &) = delete;

private:
    MapDocument &m_document;
};

// One gesture's changes. The gesture itself did them, so the first redo,
// which QUndoStack runs when the step is pushed, does nothing.
class MapStep : public QUndoCommand
{
public:
    MapStep(MapDocument &document, QList<RecordChange> changes, QHash<QString, QString> files)
        : m_document(document), m_changes(std::move(changes)), m_files(std::move(files))
    {
    }
    ~MapStep() override { m_document.dropKeptFiles(m_files); }
    MapStep(const MapStep &) = delete;
    MapStep &operator=(const MapStep &) = delete;

    void undo() override { go(true); }
    void redo() override
    {
        if (!std::exchange(m_done, false))
            go(false);
    }

private:
    void go(bool back)
    {
        if (m_document.apply(m_changes, back, m_files))
            return;
        // Someone else changed the map since: the step can no longer be
        // taken back or done again, and goes from the history.
        setObsolete(true);
        Q_EMIT m_document.redNotice(back ? QStringLiteral("This cannot be undone: the map has changed since.")
                                         : QStringLiteral("This cannot be done again: the map has changed since."));
    }

    MapDocument &m_document;
    QList<RecordChange> m_changes;
    QHash<QString, QString> m_files;
    bool m_done = true;
};

// A new page colour: the pupil chose it, so the first redo, which
// QUndoStack runs when the step is pushed, has nothing to do.
class PageColourStep : public QUndoCommand
{
public:
    PageColourStep(MapDocument &document, map::Colour before, map::Colour after)
        : m_document(document), m_before(before), m_after(after)
    {
    }

    void undo() override { put(m_before); }
    void redo() override
    {
        if (!std::exchange(m_done, false))
            put(m_after);
    }

private:
    void put(map::Colour colour)
    {
        m_document.showPageColour(colour);
        m_document.m_records.noteChanged();
    }


    MapDocument &m_document;
    map::Colour m_before;
    map::Colour m_after;
    bool m_done = true;
};

MapDocument::MapDocument(map::Host &host, map::Ideas &ideas, map::Links &links, storage::Records &records)
    : m_host(host), m_ideas(ideas), m_links(links), m_records(records)
{
    m_stack.setUndoLimit(kMostSteps);
    // The page hears every notice from here.
    connect(&m_ideas, &map::Ideas::changed, this, &MapDocument::changed);
    connect(&m_links, &map::Links::changed, this, &MapDocument::changed);
    connect(&m_ideas, &map::Ideas::redNotice, this, &MapDocument::redNotice);
    connect(&m_links, &map::Links::redNotice, this, &MapDocument::redNotice);
    connect(&m_records, &storage::Records::redNotice, this, &MapDocument::redNotice);
    // The first record that cannot be written outside a shared map brings
    // the notice that the map is not being kept.
    connect(&m_records, &storage::Records::writeFailed, this, [this] {
        if (!m_host.access().sharedMode) {
            if (!std::exchange(m_toldNotKept, true))
                Q_EMIT redNotice(storage::Records::notKeptNotice());
        } else if (!std::exchange(m_toldKept, true)) {
            Q_EMIT redNotice(keptNotice());
        }
    });
}

// ---- the pupil's edits ------------------------------------------------------

void MapDocument::createIdea(QPointF centre)
{
    const Edit edit(*this);
    // The tables keep the limits and say when one is reached.
    m_ideas.createIdea(centre);
}

void MapDocument::commitTyping(map::EmptyText whenEmpty)
{
    const map::Typing typing = m_ideas.typing();
    if (!typing.open)
        return;
    const Edit edit(*this);
    const map::Idea *idea = m_ideas.idea(typing.slot);
    // An emptied idea's files go first: one that cannot be deleted keeps
    // the idea as it was. A new idea has no files yet; its name may even
    // have been taken meanwhile by somebody else's.
    if (idea && !typing.isNewIdea && typing.text.isEmpty() && whenEmpty == map::EmptyText::Delete
        && !removeIdeaFiles(idea->tag)) {
        m_ideas.cancelTyping();
        return;
    }
    m_ideas.commitIdeaText(whenEmpty);
}

void MapDocument::dragIdeas(const QString &tag, QPointF by, bool group)
{
    const int slot = m_ideas.ideaByTag(tag);
    if (!m_ideas.mayEditIdea(slot) || !m_ideas.inUse(slot))
        return;
    const Edit edit(*this);
    m_ideas.moveBy(slot, by.x(), by.y(), group);
    m_links.relinkDraggedIdea(m_ideas.curIdea());
}

void MapDocument::finishDrag(const QString &tag, bool group, QSize page)
{
    const Edit edit(*this);
    m_ideas.finishMove(m_ideas.ideaByTag(tag), group, page);
}

void MapDocument::resizeText(bool bigger)
{
    const Edit edit(*this);
    m_ideas.resizeText(bigger);
}

void MapDocument::deleteIdea(const QString &tag)
{
    const int slot = m_ideas.ideaByTag(tag);
    const map::Idea *i = m_ideas.idea(slot);
    if (!i || slot == 0 || !m_ideas.mayEditIdea(slot))
        return;
    const Edit edit(*this);
    if (removeIdeaFiles(i->tag))
        m_ideas.deleteIdea(slot);
}

void MapDocument::deleteSelectedIdeas()
{
    const Edit edit(*this);
    const int last = m_ideas.numideas();
    for (int slot = 1; slot <= last; ++slot) {
        const map::Idea *i = m_ideas.idea(slot);
        if (i && i->frame.isSelected())
            deleteIdea(i->tag);
    }
    m_ideas.deselectAll();
    m_ideas.setCurIdea(0);
}

void MapDocument::addLink(const QString &end1, const QString &end2)
{
    if (end1.isEmpty() || end2.isEmpty())
        return;
    const Edit edit(*this);
    // The link table keeps the limits, which hold for automatic links too.
    m_links.addLink(end1, end2);
}

void MapDocument::dragLinkEnd(int end, QPointF centre)
{
    if (!m_links.mayEditLink(m_links.selectedLink()))
        return;
    const Edit edit(*this);
    m_links.dragHandle(end, centre);
}

void MapDocument::finishLinkEndDrag()
{
    if (!m_links.mayEditLink(m_links.selectedLink()))
        return;
    const Edit edit(*this);
    m_links.finishHandleDrag();
}

void MapDocument::recolourLink(const QString &name, map::Colour colour)
{
    const int slot = m_links.linkByName(name);
    if (slot <= 0 || !m_links.mayEditLink(slot))
        return;
    const Edit edit(*this);
    m_links.setColour(slot, colour);
}

void MapDocument::setArrowState(const QString &name, int state)
{
    const int slot = m_links.linkByName(name);
    if (slot <= 0 || !m_links.mayEditLink(slot))
        return;
    const Edit edit(*this);
    m_links.setArrowState(slot, QString::number(state));
}

void MapDocument::deleteLink(const QString &name)
{
    const int slot = m_links.linkByName(name);
    if (slot <= 0 || !m_links.mayEditLink(slot))
        return;
    const Edit edit(*this);
    // A link whose record cannot be deleted (the shared folder is away)
    // stays, as an idea does, rather than coming back from the folder.
    if (removeLinkRecord(name))
        m_links.deleteLink(slot);
}

bool MapDocument::toggleArrowhead()
{
    if (!m_links.mayEditLink(m_links.selectedLink()))
        return false;
    const Edit edit(*this);
    return m_links.toggleArrowhead();
}

void MapDocument::resetArrowheads()
{
    const QString state = map::defaultArrowState(m_host.settings().ArrowHeadsVisible);
    const Edit edit(*this);
    for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
        const map::Link *link = m_links.link(slot);
        if (link && !link->tag.isEmpty() && link->arrowState != state && m_links.mayEditLink(slot))
            m_links.setArrowState(slot, state);
    }
}

void MapDocument::setPageColour(map::Colour colour)
{
    if (colour == m_pageColour)
        return;
    const map::Colour before = m_pageColour;
    showPageColour(colour);
    m_records.noteChanged();
    m_stack.push(new PageColourStep(*this, before, colour));
}

void MapDocument::showPageColour(map::Colour colour)
{
    m_pageColour = colour;
    Q_EMIT pageColourChanged(colour);
}

// ---- writing what the edits changed -----------------------------------------

bool MapDocument::writePending()
{
    const map::PendingRecords ideas = m_ideas.takePending();
    const map::PendingRecords links = m_links.takePending();
    // Ideas are written before the links that end on them, and links
    // deleted before their ideas.
    bool whole = true;
    for (const QString &tag : ideas.written)
        whole = writeIdeaRecord(tag) && whole;
    for (const QString &name : links.written)
        whole = writeLinkRecord(name) && whole;
    for (const QString &name : links.removed)
        whole = removeLinkRecord(name) && whole;
    for (const QString &tag : ideas.removed)
        whole = removeIdeaFiles(tag) && whole;
    return whole;
}

bool MapDocument::removeIdeaFiles(const QString &tag)
{
    // A new idea has no tag and so no files; a nameless ".txt" would be
    // somebody else's file.
    if (tag.isEmpty())
        return true;
    recordAboutToChange(tag);
    return m_records.remove(tag, [this](const QString &path) { return discardIdeaFile(path); });
}

bool MapDocument::removeLinkRecord(const QString &name)
{
    recordAboutToChange(name);
    return m_records.remove(name);
}

// ---- the map's records --------------------------------------------------------

std::optional<QByteArray> MapDocument::ideaBytes(const QString &tag) const
{
    const int slot = m_ideas.ideaByTag(tag);
    const map::Idea *idea = m_ideas.idea(slot);
    const map::Typing &typing = m_ideas.typing();
    if (slot == 0 || !idea || (typing.open && typing.isNewIdea && typing.slot == slot))
        return std::nullopt;
    const QSize page = m_host.pageSize();
    const QPoint centre = m_ideas.ideaCentre(slot);
    const map::IdeaFrame &f = idea->frame;
    storage::IdeaRecord r;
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
    return storage::ideaRecordBytes(r);
}

std::optional<QByteArray> MapDocument::lineBytes(const QString &name) const
{
    const int slot = m_links.linkByName(name);
    const map::Link *link = m_links.link(slot);
    if (!link || slot == 0 || link->tag.isEmpty())
        return std::nullopt;
    const storage::LinkRecord r{map::linkEnd1(link->tag), map::linkEnd2(link->tag), link->colour, link->arrowState,
                                link->owner};
    return storage::linkRecordBytes(r);
}

bool MapDocument::writeIdeaRecord(const QString &tag)
{
    const std::optional<QByteArray> bytes = ideaBytes(tag);
    if (!bytes)
        return true;
    recordAboutToChange(tag);
    if (!m_records.write(tag, *bytes, true))
        return false;
    m_ideas.setTimeStamp(m_ideas.ideaByTag(tag), m_records.fileDateTimeIfFileExists(m_records.recordPath(tag)));
    return true;
}

bool MapDocument::writeLinkRecord(const QString &name)
{
    const std::optional<QByteArray> bytes = lineBytes(name);
    if (!bytes)
        return true;
    recordAboutToChange(name);
    if (!m_records.write(name, *bytes))
        return false;
    m_links.setTimeStamp(m_links.linkByName(name), m_records.fileDateTimeIfFileExists(m_records.recordPath(name)));
    return true;
}

void MapDocument::writeAllRecords()
{
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        if (const map::Idea *i = m_ideas.idea(slot); i && i->visible)
            writeIdeaRecord(i->tag);
    }
    for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
        if (const map::Link *l = m_links.link(slot))
            writeLinkRecord(map::linkName(l->tag));
    }
}

QString MapDocument::keptNotice()
{
    return QStringLiteral("The shared folder cannot be reached. Your changes are kept and will be written when it is back.");
}

QString MapDocument::overtakenNotice()
{
    return QStringLiteral("Somebody else changed this while the shared folder was away. Their change is kept.");
}

void MapDocument::writeKeptRecords()
{
    bool overtaken = false;
    for (const QString &name : m_records.unwritten()) {
        const bool idea = isIdea(name);
        const int slot = idea ? m_ideas.ideaByTag(name) : m_links.linkByName(name);
        const std::optional<QByteArray> bytes = idea ? ideaBytes(name) : lineBytes(name);
        if (slot == 0 || !bytes) {
            // Deleted from the page since; its record is the folder's.
            m_records.forgetUnwritten(name);
            continue;
        }
        const QString known = idea ? m_ideas.idea(slot)->timeStamp : m_links.link(slot)->timeStamp;
        const QString now = m_records.stamp(name);
        if (now.isEmpty() && !known.isEmpty() && !QFileInfo(m_records.folder()).isDir())
            break;
        if (storage::Records::sameVersion(now, known)) {
            // As this copy last saw it (or still missing, for a new one).
            if (idea)
                writeIdeaRecord(name);
            else
                writeLinkRecord(name);
            continue;
        }
        const std::optional<QByteArray> folderBytes = m_records.folderRecord(name);
        // A record that is there but cannot be read yet (a share coming
        // back): kept for the next poll.
        if (!now.isEmpty() && !folderBytes)
            continue;
        m_records.forgetUnwritten(name);
        // A write that reached the folder as the connection broke, or the
        // same change made elsewhere: nothing to give up.
        if (folderBytes == bytes) {
            if (idea)
                m_ideas.setTimeStamp(slot, now);
            else
                m_links.setTimeStamp(slot, now);
            continue;
        }
        overtaken = true;
    }
    if (overtaken)
        Q_EMIT redNotice(overtakenNotice());
    if (!m_records.hasUnwritten())
        m_toldKept = false;
}

QList<std::pair<QString, QByteArray>>
MapDocument::pageRecords(const std::function<bool(const QString &)> &wanted) const
{
    QList<std::pair<QString, QByteArray>> records;
    const auto add = [&](const QString &name, const std::optional<QByteArray> &bytes) {
        if (bytes && !name.isEmpty() && wanted(name))
            records.append({name + QStringLiteral(".txt"), *bytes});
    };
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *idea = m_ideas.idea(slot);
        if (idea && idea->visible)
            add(idea->tag, ideaBytes(idea->tag));
    }
    for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
        if (const map::Link *link = m_links.link(slot))
            add(map::linkName(link->tag), lineBytes(map::linkName(link->tag)));
    }
    return records;
}

QList<std::pair<QString, QByteArray>> MapDocument::pageRecords() const
{
    return pageRecords([](const QString &) { return true; });
}

QList<std::pair<QString, QByteArray>> MapDocument::recordsNotInFolder() const
{
    return pageRecords([this](const QString &name) {
        return m_records.isUnwritten(name) || !QFileInfo::exists(m_records.recordPath(name));
    });
}

void MapDocument::clear()
{
    // The caller beeps.
    m_records.clearFolder();
    m_ideas.clear();
    m_links.clear();
    m_ideas.deselectAll();
    // The window shows or hides the sharing sign as the sharing state changes.
}

// ---- other pupils' changes ------------------------------------------------------

void MapDocument::applyIdeaRecord(int slot, const storage::IdeaRecord &r)
{
    const QSize page = m_host.pageSize();
    const settings::Settings &s = m_host.settings();
    const QString working = m_records.folder();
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
        f.backColour = storage::isColour(r.backColour) ? r.backColour : s.defaultBackColour;
        f.fontColour = storage::isColour(r.fontColour) ? r.fontColour : s.defaultFontColour;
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
            if (const std::optional<QImage> picture = m_pictures.picture(path, storage::kIdeaPictureBounds)) {
                f.picture = *picture;
                f.picRelFileName = r.picRelFileName;
            }
        }
    });
}

bool MapDocument::ideaRecordAdded(const QString &tag)
{
    const QString procedure = QStringLiteral("AddNodeFromFile");
    if (!storage::isRecordName(tag, u'n')) {
        m_host.reportError(procedure, QStringLiteral("Bad file name"));
        return false;
    }
    // A full table is found out before the record is read.
    if (m_ideas.freeSlot() == 0 && m_ideas.numideas() >= map::Ideas::kSlots - 1) {
        m_host.reportError(procedure, QStringLiteral("Overflow"));
        return false;
    }
    QString stamp;
    const std::optional<storage::IdeaRecord> record = m_records.readIdea(tag, procedure, stamp);
    if (!record)
        return false;
    if (addIdeaFromRecord(tag, *record, stamp) == 0) {
        m_host.reportError(procedure, QStringLiteral("Overflow"));
        return false;
    }
    // Links that were waiting for this idea are drawn now.
    m_links.redrawAllLinks();
    return true;
}

bool MapDocument::ideaRecordChanged(const QString &tag)
{
    const QString procedure = QStringLiteral("ChangeNodeFromFile");
    const int slot = m_ideas.ideaByTag(tag);
    if (slot == 0 || !storage::isRecordName(tag, u'n')) {
        m_host.reportError(procedure, QStringLiteral("Input past end of file"));
        return false;
    }
    // On failure the time stamp stays, so the record is read again once it
    // changes.
    QString stamp;
    const std::optional<storage::IdeaRecord> record = m_records.readIdea(tag, procedure, stamp);
    if (!record)
        return false;
    applyIdeaRecord(slot, *record);
    m_ideas.setTimeStamp(slot, stamp);
    if (!m_host.access().sharedMode)
        m_links.redrawAllLinks();
    return true;
}

std::optional<storage::LinkRecord> MapDocument::readLink(const QString &name, QString &stamp)
{
    std::optional<storage::LinkRecord> r = m_records.readLink(name, stamp);
    if (r && !storage::isColour(r->colour))
        r->colour = m_host.settings().defaultLineColour;
    return r;
}

void MapDocument::linkRecordAdded(const QString &name)
{
    // A full table is found out before the record is read.
    if (m_links.numlinks() >= map::Links::kSlots - 1)
        return;
    QString stamp;
    if (const std::optional<storage::LinkRecord> r = readLink(name, stamp))
        addLinkFromRecord(name, *r, stamp);
}

int MapDocument::addIdeaFromRecord(const QString &tag, const storage::IdeaRecord &record, const QString &stamp)
{
    const int slot = m_ideas.slotForRecord();
    if (slot == 0)
        return 0;
    applyIdeaRecord(slot, record);
    m_ideas.updateIdea(slot, [&](map::Idea &i) {
        i.tag = tag;
        i.visible = true;
    });
    m_ideas.setTimeStamp(slot, stamp);
    return slot;
}

int MapDocument::addLinkFromRecord(const QString &name, const storage::LinkRecord &r, const QString &stamp)
{
    const int slot = m_links.numlinks() < map::Links::kSlots - 1 ? m_links.appendSlot() : 0;
    if (slot == 0)
        return 0;
    m_links.setTimeStamp(slot, stamp);
    m_links.setFromRecord(slot, name, r.end1, r.end2, r.colour, r.arrowState, r.owner);
    return slot;
}

void MapDocument::linkRecordChanged(const QString &name)
{
    const int slot = m_links.linkByName(name);
    if (slot == 0)
        return;
    QString stamp;
    const std::optional<storage::LinkRecord> r = readLink(name, stamp);
    if (!r)
        return;
    m_links.setTimeStamp(slot, stamp);
    m_links.setFromRecord(slot, name, r->end1, r->end2, r->colour, r->arrowState, r->owner);
}

void MapDocument::restoreUnread(const QList<std::pair<QString, QByteArray>> &page,
                                const std::function<bool(const QString &file)> &stillThere)
{
    bool restored = false;
    for (const auto &[file, bytes] : page) {
        const QString name = file.chopped(4);
        const bool idea = isIdea(name);
        if ((idea ? m_ideas.ideaByTag(name) : m_links.linkByName(name)) != 0 || !stillThere(file))
            continue;
        // No stamp: the next pass reads each record again.
        if (idea) {
            const std::optional<storage::IdeaRecord> r = storage::readIdeaRecord(bytes);
            restored = (r && addIdeaFromRecord(name, *r, QString()) != 0) || restored;
        } else {
            restored = addLinkFromRecord(name, storage::readLinkRecord(bytes), QString()) != 0 || restored;
        }
    }
    if (restored)
        m_links.redrawAllLinks();
}

MapDocument::~MapDocument()
{
    // The steps go before the folder that keeps their files.
    m_stack.clear();
}

void MapDocument::beginStep()
{
    if (m_depth++ == 0) {
        m_before.clear();
        m_discarded.clear();
    }
}

void MapDocument::recordAboutToChange(const QString &name)
{
    if (recording() && !m_applying && !m_before.contains(name))
        m_before.insert(name, m_records.folderRecord(name));
}

void MapDocument::endStep()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    QList<RecordChange> changes;
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        std::optional<QByteArray> after = m_records.folderRecord(it.key());
        if (after != it.value())
            changes.append({it.key(), it.value(), std::move(after)});
    }
    m_before.clear();
    QHash<QString, QString> files = std::exchange(m_discarded, {});
    if (changes.isEmpty())
        dropKeptFiles(files);
    else
        m_stack.push(new MapStep(*this, std::move(changes), std::move(files)));
}

bool MapDocument::discardIdeaFile(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!recording() || m_applying)
        return file.remove();
    if (!m_kept)
        m_kept = std::make_unique<QTemporaryDir>();
    const QString kept = m_kept->filePath(QString::number(++m_keptCount));
    // Moved where it can be; copied where the private folder is on another
    // disk (a shared folder).
    if (!file.rename(kept) && !(file.copy(kept) && file.remove()))
        return false;
    m_discarded.insert(QFileInfo(path).fileName(), kept);
    return true;
}

void MapDocument::dropKeptFiles(const QHash<QString, QString> &files)
{
    for (const QString &kept : files)
        QFile::remove(kept);
}

void MapDocument::undo()
{
    if (m_depth == 0)
        m_stack.undo();
}

void MapDocument::redo()
{
    if (m_depth == 0)
        m_stack.redo();
}

void MapDocument::clearHistory()
{
    m_stack.clear();
    m_depth = 0;
    m_before.clear();
    dropKeptFiles(std::exchange(m_discarded, {}));
}

bool MapDocument::linkedOutsideStep(const QString &idea, const QList<RecordChange> &changes) const
{
    QSet<QString> stepLinks;
    for (const RecordChange &c : changes)
        stepLinks.insert(c.name + QStringLiteral(".txt"));
    // The folder, not the page: another pupil's link may not have been read yet.
    const QDir folder(m_records.folder());
    for (const QString &file : folder.entryList({QStringLiteral("c*.txt")}, QDir::Files)) {
        if (stepLinks.contains(file))
            continue;
        const std::optional<QByteArray> bytes = m_records.folderRecord(file.chopped(4));
        if (!bytes)
            continue;
        const storage::LinkRecord link = storage::readLinkRecord(*bytes);
        if (link.end1 == idea || link.end2 == idea)
            return true;
    }
    return false;
}

bool MapDocument::changedBySomeoneElse(const QList<RecordChange> &changes, bool toBefore) const
{
    for (const RecordChange &c : changes) {
        // What this copy left in the folder when it last changed the record.
        const std::optional<QByteArray> &left = toBefore ? c.after : c.before;
        if (m_records.folderRecord(c.name) != left)
            return true;
    }
    // An idea that would go must not leave another pupil's link behind.
    for (const RecordChange &c : changes) {
        const bool goes = !(toBefore ? c.before : c.after);
        if (isIdea(c.name) && goes && linkedOutsideStep(c.name, changes))
            return true;
    }
    return false;
}

bool MapDocument::apply(const QList<RecordChange> &changes, bool toBefore, const QHash<QString, QString> &files)
{
    if (changedBySomeoneElse(changes, toBefore))
        return false;
    const auto target = [toBefore](const RecordChange &c) -> const std::optional<QByteArray> & {
        return toBefore ? c.before : c.after;
    };
    m_applying = true;
    m_ideas.deselectAll();
    m_links.clearLinkSelection();
    // Links go before their ideas and come after them.
    for (bool ideas : {false, true}) {
        for (const RecordChange &c : changes) {
            if (isIdea(c.name) == ideas && !target(c))
                removeRecord(c.name);
        }
    }
    bool whole = true;
    for (bool ideas : {true, false}) {
        for (const RecordChange &c : changes) {
            if (isIdea(c.name) != ideas || !target(c))
                continue;
            for (const QString &ending : {QStringLiteral(".bmp"), QStringLiteral(".wav")}) {
                const auto kept = files.constFind(c.name + ending);
                if (kept == files.cend())
                    continue;
                const QString path = common::joinPath(m_records.folder(), kept.key());
                QFile::remove(path);
                whole = QFile::copy(*kept, path) && whole;
            }
            whole = putRecord(c.name, *target(c)) && whole;
        }
    }
    whole = writePending() && whole;
    m_links.redrawAllLinks();
    m_applying = false;
    if (!whole)
        Q_EMIT redNotice(QStringLiteral("Some of this could not be written back."));
    return true;
}

bool MapDocument::putRecord(const QString &name, const QByteArray &bytes)
{
    if (!m_records.write(name, bytes))
        return false;
    if (isIdea(name))
        return m_ideas.ideaByTag(name) != 0 ? ideaRecordChanged(name) : ideaRecordAdded(name);
    if (m_links.linkByName(name) != 0)
        linkRecordChanged(name);
    else
        linkRecordAdded(name);
    return true;
}

void MapDocument::removeRecord(const QString &name)
{
    if (isIdea(name)) {
        if (const int slot = m_ideas.ideaByTag(name))
            m_ideas.deleteIdea(slot);
    } else if (const int slot = m_links.linkByName(name)) {
        m_links.deleteLink(slot);
    }
}

} // namespace edit
