#include "edit/mapdocument.h"

#include "common/numbers.h"
#include "common/paths.h"
#include "common/pathtokens.h"
#include "common/textsizes.h"
#include "edit/maprules.h"
#include "map/access.h"
#include "map/host.h"
#include "map/names.h"
#include "settings/settings.h"
#include "storage/recordformat.h"
#include "storage/records.h"
#include "storage/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace edit {

namespace {

bool isIdea(const QString &name)
{
    return storage::isRecordName(name, u'n');
}

// Moves a box to lie on the page. The right and bottom edges win, so a box
// larger than the page ends up with its right or bottom edge on the page's edge.
void placeOnPage(map::Idea &idea, QSize page)
{
    idea.left = std::min(std::max(idea.left, 0.0), double(page.width() - idea.frame.width()));
    idea.top = std::min(std::max(idea.top, 0.0), double(page.height() - idea.frame.height()));
}

// An idea's box is never wider than this, whatever the length of its text.
constexpr int kWidestIdea = static_cast<int>(storage::kFieldBounds.boxSide.most);

// The widest text a box of kWidestIdea holds.
constexpr qint64 kWidestText = kWidestIdea - 8;
// Texts are measured at most this many characters at a time, so that no
// single measurement runs beyond what the font engine can count.
constexpr qsizetype kPiece = 256;

// The longest start of the text that leaves its box no wider than
// kWidestIdea, measured a piece at a time.
QString fittingText(const QString &text, const QFont &font)
{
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
    // `files` are the idea files as they were before the step, `settled`
    // those the step wrote or deleted on purpose, as it left them.
    MapStep(MapDocument &document, QList<RecordChange> changes, QHash<QString, QString> files,
            QHash<QString, QString> settled)
        : m_document(document), m_changes(std::move(changes)), m_files(std::move(files)),
          m_settled(std::move(settled))
    {
    }
    ~MapStep() override
    {
        m_document.dropKeptFiles(m_files);
        m_document.dropKeptFiles(m_settled);
    }
    MapStep(const MapStep &) = delete;
    MapStep &operator=(const MapStep &) = delete;

    void undo() override { go(true); }
    void redo() override
    {
        if (!std::exchange(m_done, false))
            go(false);
    }
    bool mayGo(bool back) const { return m_document.mayApply(m_changes, back); }

private:
    void go(bool back)
    {
        if (m_document.apply(m_changes, back, back ? m_files : m_settled))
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
    QHash<QString, QString> m_settled;
    bool m_done = true;
};

// A new page colour: the pupil chose it, so the first redo, which
// QUndoStack runs when the step is pushed, has nothing to do.
class PageColourStep : public QUndoCommand
{
public:
    // The background files are kept copies (empty: no background).
    PageColourStep(MapDocument &document, map::Colour before, map::Colour after, QString backBefore = {},
                   QString backAfter = {}, bool backChanged = false)
        : m_document(document), m_before(before), m_after(after), m_backBefore(std::move(backBefore)),
          m_backAfter(std::move(backAfter)), m_backChanged(backChanged)
    {
    }
    ~PageColourStep() override { m_document.dropKeptFiles({{u"before"_s, m_backBefore}, {u"after"_s, m_backAfter}}); }
    PageColourStep(const PageColourStep &) = delete;
    PageColourStep &operator=(const PageColourStep &) = delete;

    void undo() override { put(m_before, m_backBefore); }
    void redo() override
    {
        if (!std::exchange(m_done, false))
            put(m_after, m_backAfter);
    }

private:
    void put(map::Colour colour, const QString &back)
    {
        m_document.showPageColour(colour);
        if (m_backChanged)
            m_document.putPageBackground(back);
        m_document.m_records.noteChanged();
    }

    MapDocument &m_document;
    map::Colour m_before;
    map::Colour m_after;
    QString m_backBefore;
    QString m_backAfter;
    bool m_backChanged;
    bool m_done = true;
};

MapDocument::MapDocument(map::Host &host, map::Ideas &ideas, map::Links &links, storage::Records &records)
    : m_host(host), m_ideas(ideas), m_links(links), m_records(records)
{
    m_stack.setUndoLimit(kMostSteps);
    // The page hears every notice from here.
    connect(&m_ideas, &map::Ideas::changed, this, &MapDocument::changed);
    connect(&m_links, &map::Links::changed, this, &MapDocument::changed);
    connect(&m_records, &storage::Records::redNotice, this, &MapDocument::redNotice);
    connect(&m_pictures, &storage::Pictures::decoded, this, &MapDocument::showDecodedPictures);
    // The first record that cannot be written outside a shared map brings
    // the notice that the map is not being kept.
    connect(&m_records, &storage::Records::writeFailed, this, [this] {
        if (!m_host.access().sharedMode) {
            if (!std::exchange(m_toldNotKept, true))
                Q_EMIT lastingNotice(storage::Records::notKeptNotice());
        } else if (!std::exchange(m_toldKept, true)) {
            Q_EMIT redNotice(keptNotice());
        }
    });
}

MapDocument::~MapDocument()
{
    // The steps go before the folder that keeps their files.
    m_stack.clear();
}

// ---- who may change what ------------------------------------------------------

bool MapDocument::mayEdit(const map::Idea *idea) const
{
    return idea && !idea->tag.isEmpty() && mayChange(m_host.access(), idea->frame.owner);
}

bool MapDocument::mayEdit(const map::Link *link) const
{
    return link && !link->name.isEmpty() && mayChange(m_host.access(), link->owner);
}

bool MapDocument::mayEditIdea(const QString &tag) const
{
    return mayEdit(m_ideas.find(tag));
}

bool MapDocument::mayEditLink(const QString &name) const
{
    return mayEdit(m_links.find(name));
}

bool MapDocument::sharedAndSingleSelect() const
{
    return m_host.access().sharedMode && !m_host.settings().AllowMultiSelectInCollabMode;
}

// ---- the pupil's editing state --------------------------------------------------

void MapDocument::setSelected(const QString &tag, bool selected)
{
    const map::Idea *idea = m_ideas.find(tag);
    if (!idea)
        return;
    // The outline is sized to the box at this moment only.
    if (selected)
        m_editing.selected.insert(tag, idea->frame.selectionOutline());
    else if (!m_editing.selected.remove(tag))
        return;
    Q_EMIT changed(map::Change::Selection, tag);
}

void MapDocument::selectAll()
{
    if (sharedAndSingleSelect())
        return;
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *idea = m_ideas.idea(slot);
        if (m_ideas.inUse(slot) && mayEdit(idea))
            setSelected(idea->tag, true);
    }
}

void MapDocument::deselectAll()
{
    const QStringList tags = m_editing.selected.keys();
    for (const QString &tag : tags) {
        m_editing.selected.remove(tag);
        Q_EMIT changed(map::Change::Selection, tag);
    }
}

void MapDocument::toggleSelected(const QString &tag)
{
    if (m_ideas.find(tag))
        setSelected(tag, !m_editing.isSelected(tag));
}

void MapDocument::selectInRect(const QRectF &rect)
{
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *i = m_ideas.idea(slot);
        if (!i || i->tag.isEmpty())
            continue;
        const QPoint c = m_ideas.ideaCentre(slot);
        const bool inside = rect.left() < c.x() && c.x() < rect.right() && rect.top() < c.y() && c.y() < rect.bottom()
                            && i->visible && mayEdit(i);
        if (m_editing.isSelected(i->tag) != inside)
            setSelected(i->tag, inside);
    }
}

void MapDocument::setCurrent(const QString &tag, bool alone)
{
    m_editing.current = m_ideas.find(tag) ? tag : QString();
    if (!alone)
        return;
    deselectAll();
    setSelected(m_editing.current, true);
}

void MapDocument::currentFromSelection()
{
    for (int slot = m_ideas.numideas(); slot >= 1; --slot) {
        const map::Idea *i = m_ideas.idea(slot);
        if (i && m_editing.isSelected(i->tag)) {
            m_editing.current = i->tag;
            return;
        }
    }
}

void MapDocument::selectLink(const QString &name)
{
    if (!m_links.find(name))
        return;
    const QString before = std::exchange(m_editing.selectedLink, name);
    if (!before.isEmpty() && before != name)
        Q_EMIT changed(map::Change::LinkSelection, before);
    placeLinkHandles();
}

void MapDocument::placeLinkHandles()
{
    m_editing.handles = m_links.handleCentres(m_editing.selectedLink);
    Q_EMIT changed(map::Change::LinkSelection, m_editing.selectedLink);
}

void MapDocument::clearLinkSelection()
{
    const QString name = std::exchange(m_editing.selectedLink, QString());
    if (name.isEmpty())
        return;
    // A handle let go anywhere leaves the link drawn between its ideas.
    if (const int slot = m_links.linkByName(name))
        m_links.drawLink(slot);
    Q_EMIT changed(map::Change::LinkSelection, name);
}

void MapDocument::bringToFront(const QString &tag)
{
    if (const int slot = m_ideas.ideaByTag(tag))
        m_ideas.bringToFront(slot);
}

void MapDocument::openTyping(const QString &tag, bool isNewIdea)
{
    m_editing.typing = Typing{true, isNewIdea, tag};
    setCurrent(tag, true);
    Q_EMIT changed(map::Change::Typing, tag);
}

void MapDocument::closeTyping()
{
    if (!m_editing.typing.open)
        return;
    const QString tag = std::exchange(m_editing.typing, Typing{}).tag;
    deselectAll();
    Q_EMIT changed(map::Change::Typing, tag);
}

void MapDocument::editIdeaText(const QString &tag)
{
    if (m_ideas.inUse(tag) && mayEditIdea(tag))
        openTyping(tag, false);
}

void MapDocument::cancelTyping()
{
    closeTyping();
}

bool MapDocument::emptyTextLosesMore(const QString &text) const
{
    const Typing &typing = m_editing.typing;
    const map::Idea *i = m_ideas.find(typing.tag);
    if (!typing.open || !text.isEmpty() || !i)
        return false;
    const bool hasSound = QFile::exists(common::joinPath(m_host.recordFolder(), i->tag + QStringLiteral(".wav")));
    return !i->frame.notes.isEmpty() || hasSound || i->frame.hasPicture();
}

void MapDocument::forgetIdea(const QString &tag)
{
    if (tag.isEmpty())
        return;
    if (m_editing.selected.remove(tag))
        Q_EMIT changed(map::Change::Selection, tag);
    if (m_editing.current == tag)
        m_editing.current.clear();
    if (m_editing.typing.open && m_editing.typing.tag == tag) {
        m_editing.typing = Typing{};
        Q_EMIT changed(map::Change::Typing, tag);
    }
}

// ---- the tables' changes ----------------------------------------------------------

std::optional<QByteArray> MapDocument::pageBytes(const QString &name) const
{
    return isIdea(name) ? ideaBytes(name) : lineBytes(name);
}

void MapDocument::keepBefore(const QString &name)
{
    if (!recording() || m_applying || m_before.contains(name))
        return;
    // Copied as it is, and made into a record only if the step writes it:
    // a drag touches many ideas many times.
    Before before;
    if (isIdea(name)) {
        if (const map::Idea *idea = m_ideas.find(name); idea && !m_editing.typingNew(name))
            before.idea = *idea;
    } else if (const map::Link *link = m_links.find(name)) {
        before.link = *link;
    }
    m_before.insert(name, std::move(before));
}

std::optional<QByteArray> MapDocument::bytesOf(const Before &before) const
{
    if (before.idea)
        return bytesOf(*before.idea);
    if (before.link)
        return bytesOf(*before.link);
    return std::nullopt;
}

void MapDocument::noteChange(const QString &name, bool write)
{
    if (name.isEmpty())
        return;
    keepBefore(name);
    if (write)
        m_pending.write(name);
}

void MapDocument::noteRemoval(const QString &name)
{
    if (name.isEmpty())
        return;
    keepBefore(name);
    m_pending.remove(name);
    // A record that never reached the folder has nothing there to delete,
    // even while the folder is away.
    if (neverInFolder(name)) {
        m_pending.removed.removeAll(name);
        m_records.forgetUnwritten(name);
    }
}

bool MapDocument::neverInFolder(const QString &name) const
{
    if (!m_records.isUnwritten(name))
        return false;
    if (isIdea(name)) {
        const map::Idea *idea = m_ideas.find(name);
        return idea && idea->timeStamp.isEmpty();
    }
    const map::Link *link = m_links.find(name);
    return link && link->timeStamp.isEmpty();
}

void MapDocument::changeIdea(int slot, const std::function<void(map::Idea &)> &change)
{
    const map::Idea *idea = m_ideas.idea(slot);
    if (!idea || slot == 0)
        return;
    noteChange(idea->tag);
    m_ideas.updateIdea(slot, change);
}

void MapDocument::changeLink(int slot, const std::function<void(map::Link &)> &change, bool write)
{
    const map::Link *link = m_links.link(slot);
    if (!link || slot == 0)
        return;
    noteChange(link->name, write);
    m_links.updateLink(slot, change);
}

void MapDocument::moveIdeaBy(int slot, QPointF by)
{
    const map::Idea *idea = m_ideas.idea(slot);
    if (!idea || slot == 0)
        return;
    // Written where the move ends, not at every step of a drag.
    noteChange(idea->tag, false);
    m_ideas.moveIdea(slot, idea->left + by.x(), idea->top + by.y());
    m_links.redrawLinksOf(idea->tag);
}

void MapDocument::keepIdeaOnPage(int slot, QSize page)
{
    const map::Idea *i = m_ideas.idea(slot);
    if (!i || slot == 0)
        return;
    map::Idea placed = *i;
    placeOnPage(placed, page);
    moveIdeaBy(slot, QPointF(placed.left - i->left, placed.top - i->top));
}

bool MapDocument::makeLink(const QString &end1, const QString &end2)
{
    // The limits hold for links made automatically too.
    if (const QString refusal = newLinkRefusal(m_host, m_links); !refusal.isEmpty()) {
        Q_EMIT redNotice(refusal);
        return false;
    }
    int slot = m_links.freeSlot();
    if (slot == 0)
        slot = m_links.appendSlot();
    if (slot == 0)
        return false;
    const QString name = map::unusedName(u'c', m_host, m_ideas, &m_links);
    noteChange(name);
    const settings::Settings &s = m_host.settings();
    m_links.updateLink(slot, [&](map::Link &l) {
        l = map::Link{};
        l.name = name;
        l.end1 = end1;
        l.end2 = end2;
        l.colour = s.defaultLineColour;
        l.arrowState = map::defaultArrowState(s.ArrowHeadsVisible);
        l.owner = m_host.access().userName;
    });
    return true;
}

void MapDocument::dropLink(int slot)
{
    const map::Link *link = m_links.link(slot);
    if (!link || slot == 0)
        return;
    const QString name = link->name;
    noteRemoval(name);
    if (m_editing.selectedLink == name && !name.isEmpty()) {
        m_editing.selectedLink.clear();
        Q_EMIT changed(map::Change::LinkSelection, name);
    }
    m_links.removeLink(slot);
}

void MapDocument::dropIdea(int slot)
{
    const map::Idea *idea = m_ideas.idea(slot);
    if (!idea || slot == 0)
        return;
    const QString tag = idea->tag;
    // A new idea whose first text was never committed has no record.
    const bool recorded = !tag.isEmpty() && !m_editing.typingNew(tag);
    if (recorded)
        noteRemoval(tag);
    for (int link : m_links.linksOf(tag))
        dropLink(link);
    forgetIdea(tag);
    m_ideas.removeIdea(slot, recorded);
}

// ---- the pupil's edits ------------------------------------------------------

void MapDocument::createIdea(QPointF centre)
{
    const Edit edit(*this);
    if (const QString refusal = newIdeaRefusal(m_host, m_ideas); !refusal.isEmpty()) {
        Q_EMIT redNotice(refusal);
        return;
    }
    const int slot = m_ideas.slotForIdea();
    if (slot == 0)
        return;
    const settings::Settings &s = m_host.settings();
    const QString tag = map::unusedName(u'n', m_host, m_ideas, &m_links);
    // No record until its first text is committed: nothing is noted.
    m_ideas.updateIdea(slot, [&](map::Idea &i) {
        map::IdeaFrame &f = i.frame;
        f.backColour = s.defaultBackColour;
        f.fontColour = s.defaultFontColour;
        f.setIdeaFontSize(s.defaultFontSize);
        f.setIdeaFontName(s.DefaultFontName);
        f.setText(QString());
        f.setItalic(false);
        f.setHasPicture(false);
        f.picture = QImage();
        f.picRelFileName.clear();
        f.owner = m_host.access().userName;
        f.notes.clear();
        f.linkedFile.clear();
        f.borderColour = s.defaultBorderColour;
        f.hasBorder = s.defaultIdeaHasBorder;
        // Centred on the point with the empty box's size, and on the page, so
        // that the pupil sees the typing box whole.
        i.left = centre.x() - f.width() / 2.0;
        i.top = centre.y() - f.height() / 2.0;
        if (const QSize page = m_host.pageSize(); !page.isEmpty())
            placeOnPage(i, page);
        i.tag = tag;
        i.timeStamp.clear();
        i.visible = true;
    });
    openTyping(tag, true);
}

void MapDocument::commitTyping(const QString &typed, EmptyText whenEmpty)
{
    const Typing typing = m_editing.typing;
    if (!typing.open)
        return;
    const Edit edit(*this);
    const int slot = m_ideas.ideaByTag(typing.tag);
    if (slot == 0) {
        closeTyping();
        return;
    }
    QString text = typed;
    if (text.isEmpty() && whenEmpty == EmptyText::Delete) {
        // An emptied idea's files go first: one that cannot be deleted keeps
        // the idea as it was. A new idea has no files yet; its name may even
        // have been taken meanwhile by somebody else's.
        if (!typing.isNewIdea && !removeIdeaFiles(typing.tag)) {
            closeTyping();
            return;
        }
        dropIdea(slot);
        closeTyping();
        return;
    }
    // Kept: the idea is left with a single blank.
    if (text.isEmpty())
        text = QStringLiteral(" ");
    QString tag = typing.tag;
    // Noted while a new idea is still without a record.
    noteChange(tag);
    if (typing.isNewIdea && map::nameInFolder(m_host, tag)) {
        // The name was free when the idea was made; somebody's record may
        // have taken it while the text was typed.
        tag = map::unusedName(u'n', m_host, m_ideas, &m_links);
        noteChange(tag);
        m_ideas.updateIdea(slot, [&](map::Idea &i) { i.tag = tag; });
    }
    closeTyping();
    const bool italic = typing.isNewIdea && m_host.access().sharedMode && m_host.settings().showOwnIdeasAsItalics;
    const QSize page = m_host.pageSize();
    changeIdea(slot, [&](map::Idea &i) {
        i.frame.setText(text);
        if (italic)
            i.frame.setItalic(true);
        // A box made by an edge, or grown past the right edge as its text was
        // typed, comes to lie wholly on the page, as its text box did.
        if (!page.isEmpty())
            placeOnPage(i, page);
    });
    m_links.redrawLinksOf(tag);
    if (typing.isNewIdea) {
        if (const QString near = autoLinkTarget(m_host, m_ideas, tag); !near.isEmpty())
            makeLink(tag, near);
    }
}

void MapDocument::dragIdeas(const QString &tag, QPointF by, bool group)
{
    const int slot = m_ideas.ideaByTag(tag);
    if (!mayEdit(m_ideas.idea(slot)) || !m_ideas.inUse(slot))
        return;
    const Edit edit(*this);
    for (int s = 1; s <= m_ideas.numideas(); ++s) {
        const map::Idea *i = m_ideas.idea(s);
        if (i && (s == slot || (group && m_editing.isSelected(i->tag))))
            moveIdeaBy(s, by);
    }
    const Relink relink = relinkTarget(m_host, m_ideas, m_links, m_editing.current);
    if (!relink.linkTo.isEmpty()) {
        makeLink(m_editing.current, relink.linkTo);
    } else if (!relink.link.isEmpty()) {
        // The far end moves to the closer idea; the dragged idea keeps its
        // end and the link its name.
        const QString dragged = m_editing.current;
        changeLink(m_links.linkByName(relink.link), [&](map::Link &l) {
            if (l.end1 == dragged)
                l.end2 = relink.farEnd;
            else
                l.end1 = relink.farEnd;
        });
    }
}

void MapDocument::finishDrag(const QString &tag, bool group, QSize page)
{
    const Edit edit(*this);
    for (int s = 1; s <= m_ideas.numideas(); ++s) {
        const map::Idea *i = m_ideas.idea(s);
        if (mayEdit(i) && (group ? m_editing.isSelected(i->tag) : i->tag == tag)) {
            keepIdeaOnPage(s, page);
            noteChange(i->tag);
        }
    }
}

void MapDocument::moveIdea(const QString &tag, QPointF topLeft)
{
    const int slot = m_ideas.ideaByTag(tag);
    const map::Idea *idea = m_ideas.idea(slot);
    if (!mayEdit(idea))
        return;
    const Edit edit(*this);
    moveIdeaBy(slot, topLeft - QPointF(idea->left, idea->top));
    keepIdeaOnPage(slot, m_host.pageSize());
    noteChange(tag);
}

void MapDocument::changeIdeas(const QStringList &tags, const std::function<void(map::IdeaFrame &)> &change)
{
    const Edit edit(*this);
    for (const QString &tag : tags) {
        const int slot = m_ideas.ideaByTag(tag);
        if (!mayEdit(m_ideas.idea(slot)) || m_editing.typingNew(tag))
            continue;
        changeIdea(slot, [&](map::Idea &i) { change(i.frame); });
        m_links.redrawLinksOf(tag);
    }
}

void MapDocument::resizeText(bool bigger)
{
    const Edit edit(*this);
    std::vector<int> targets;
    const int numsel = m_editing.numsel();
    if (!sharedAndSingleSelect()) {
        for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
            const map::Idea *i = m_ideas.idea(slot);
            if (m_ideas.inUse(slot) && mayEdit(i) && (numsel == 0 || m_editing.isSelected(i->tag)))
                targets.push_back(slot);
        }
    } else if (const int current = m_ideas.ideaByTag(m_editing.current); numsel == 1 && m_ideas.inUse(current)) {
        targets.push_back(current);
    }
    for (int slot : targets) {
        const map::Idea *idea = m_ideas.idea(slot);
        const auto step = std::find(common::kFontSizes.begin(), common::kFontSizes.end(), idea->frame.ideaFontSize());
        if (step == common::kFontSizes.end())
            continue;
        const auto next = bigger ? std::min(step + 1, common::kFontSizes.end() - 1)
                                 : std::max(step - 1, common::kFontSizes.begin());
        changeIdea(slot, [&](map::Idea &i) {
            const int oldWidth = i.frame.width();
            const int oldHeight = i.frame.height();
            i.frame.setIdeaFontSize(*next);
            // The box grows or shrinks about its centre.
            i.left += oldWidth / 2.0 - i.frame.width() / 2.0;
            i.top += oldHeight / 2.0 - i.frame.height() / 2.0;
        });
        // A selected box's outline fits it again.
        if (m_editing.isSelected(idea->tag))
            setSelected(idea->tag, true);
    }
    m_links.redrawAllLinks();
}

void MapDocument::formatIdeas(const QStringList &tags, const map::IdeaFrame &format)
{
    const Edit edit(*this);
    for (const QString &tag : tags) {
        const int slot = m_ideas.ideaByTag(tag);
        if (!mayEdit(m_ideas.idea(slot)) || m_editing.typingNew(tag))
            continue;
        changeIdea(slot, [&](map::Idea &i) {
            map::IdeaFrame &f = i.frame;
            f.backColour = format.backColour;
            f.borderColour = format.borderColour;
            f.borderWidth = format.borderWidth;
            f.fontColour = format.fontColour;
            f.hasBorder = format.hasBorder;
            f.setIdeaFontSize(format.ideaFontSize());
            // The box fits itself to the new font last.
            f.setIdeaFontName(format.ideaFontName());
            f.setIdeaFontSize(format.ideaFontSize());
        });
        // A selected box's outline fits it again.
        if (m_editing.isSelected(tag))
            setSelected(tag, true);
        m_links.redrawLinksOf(tag);
    }
}

void MapDocument::styleIdeas(const QStringList &tags, map::Colour back, map::Colour text, bool border)
{
    changeIdeas(tags, [&](map::IdeaFrame &f) {
        f.backColour = back;
        f.fontColour = text;
        f.hasBorder = border;
    });
}

void MapDocument::setIdeaDetails(const QString &tag, const QString &text, const QString &notes,
                                 const QString &linkedFile)
{
    const int slot = m_ideas.ideaByTag(tag);
    if (!mayEdit(m_ideas.idea(slot)) || m_editing.typingNew(tag))
        return;
    const Edit edit(*this);
    changeIdea(slot, [&](map::Idea &i) {
        // An idea is never left without text: it could no longer be seen.
        i.frame.setText(text.isEmpty() ? QStringLiteral(" ") : text.left(storage::kFieldBounds.textChars));
        i.frame.notes = notes.left(storage::kFieldBounds.notesChars);
        i.frame.linkedFile = linkedFile;
    });
    if (m_editing.isSelected(tag))
        setSelected(tag, true);
    m_links.redrawLinksOf(tag);
}

void MapDocument::applyIdeaProperties(const map::IdeaFrame &preview, const PictureChange &picture,
                                      const SoundChange &sound)
{
    const Edit edit(*this);
    const QStringList selected = m_editing.selected.keys();
    if (selected.size() == 1) {
        const QString tag = m_editing.isSelected(m_editing.current) ? m_editing.current : selected.first();
        const int slot = m_ideas.ideaByTag(tag);
        if (picture.state != PictureState::Untouched && mayEdit(m_ideas.idea(slot)) && !m_editing.typingNew(tag)) {
            const bool kept = settlePictureFile(tag, picture);
            changeIdea(slot, [&](map::Idea &i) {
                map::IdeaFrame &f = i.frame;
                if (picture.state == PictureState::DeleteMe || !preview.hasPicture()) {
                    f.picture = QImage();
                    f.picRelFileName.clear();
                    f.setHasPicture(false);
                    f.setPicSize(0, 0);
                    return;
                }
                f.picture = picture.state == PictureState::SaveMe ? picture.reduced : preview.picture;
                f.picRelFileName = picture.state != PictureState::SaveMe || !kept
                                       ? preview.picRelFileName
                                       : common::toPathToken(common::joinPath(m_records.folder(), tag + u".bmp"_s),
                                                             m_host.settings().ClipartLocation, m_records.folder());
                f.setHasPicture(true);
                f.setPicSize(preview.picWidth(), preview.picHeight());
            });
        }
        if (sound.save && mayEdit(m_ideas.idea(slot)) && !m_editing.typingNew(tag))
            settleSoundFile(tag, sound);
        setIdeaDetails(tag, preview.text(), preview.notes, preview.linkedFile);
        formatIdeas({tag}, preview);
        setCurrent(tag, true);
        return;
    }
    // In the order of the map, as the records are written.
    QStringList tags;
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *i = m_ideas.idea(slot);
        if (m_ideas.inUse(slot) && m_editing.isSelected(i->tag))
            tags.append(i->tag);
    }
    formatIdeas(tags, preview);
}

void MapDocument::setIdeaPicture(const QString &tag, const QImage &picture, const QString &reference, QSize size)
{
    const int slot = m_ideas.ideaByTag(tag);
    if (!mayEdit(m_ideas.idea(slot)) || m_editing.typingNew(tag) || picture.isNull())
        return;
    const Edit edit(*this);
    changeIdea(slot, [&](map::Idea &i) {
        i.frame.picture = picture;
        i.frame.picRelFileName = reference;
        i.frame.setHasPicture(true);
        i.frame.setPicSize(size.width(), size.height());
    });
    m_links.redrawLinksOf(tag);
    setCurrent(tag, true);
}

void MapDocument::deleteIdea(const QString &tag)
{
    const int slot = m_ideas.ideaByTag(tag);
    if (!mayEdit(m_ideas.idea(slot)))
        return;
    const Edit edit(*this);
    Q_EMIT ideaDeleting(tag);
    if (neverInFolder(tag) || removeIdeaFiles(tag))
        dropIdea(slot);
}

void MapDocument::deleteSelectedIdeas()
{
    const Edit edit(*this);
    const int last = m_ideas.numideas();
    for (int slot = 1; slot <= last; ++slot) {
        const map::Idea *i = m_ideas.idea(slot);
        if (i && m_editing.isSelected(i->tag))
            deleteIdea(i->tag);
    }
    deselectAll();
    m_editing.current.clear();
}

void MapDocument::addLink(const QString &end1, const QString &end2)
{
    if (end1.isEmpty() || end2.isEmpty())
        return;
    const Edit edit(*this);
    makeLink(end1, end2);
}

void MapDocument::dragLinkEnd(int end, QPointF centre)
{
    const int slot = m_links.linkByName(m_editing.selectedLink);
    const map::Link *l = m_links.link(slot);
    if (!mayEdit(l))
        return;
    const Edit edit(*this);
    m_editing.handles[end == 1 ? 0 : 1] = centre;
    const QString other = end == 1 ? l->end2 : l->end1;
    QString endTag = end == 1 ? l->end1 : l->end2;
    for (int idea = 1; idea <= m_ideas.numideas(); ++idea) {
        const map::Idea *i = m_ideas.idea(idea);
        // An end never re-ends on the idea at the link's other end.
        if (i && !i->tag.isEmpty() && i->tag != other && m_ideas.pointInIdea(centre, idea) && !m_links.linked(i->tag, other))
            endTag = i->tag;
    }
    if (endTag != (end == 1 ? l->end1 : l->end2)) {
        changeLink(slot, [&](map::Link &link) { (end == 1 ? link.end1 : link.end2) = endTag; }, false);
    }
    // The line follows the handles until they are let go.
    m_links.setLine(slot, QLineF(m_editing.handles[0], m_editing.handles[1]));
    Q_EMIT changed(map::Change::LinkSelection, m_editing.selectedLink);
}

void MapDocument::finishLinkEndDrag()
{
    const int slot = m_links.linkByName(m_editing.selectedLink);
    if (!mayEdit(m_links.link(slot)))
        return;
    const Edit edit(*this);
    noteChange(m_editing.selectedLink);
    m_links.drawLink(slot);
    placeLinkHandles();
}

void MapDocument::recolourLink(const QString &name, map::Colour colour)
{
    const int slot = m_links.linkByName(name);
    if (!mayEdit(m_links.link(slot)))
        return;
    const Edit edit(*this);
    changeLink(slot, [&](map::Link &l) { l.colour = colour; });
}

void MapDocument::setArrowState(const QString &name, int state)
{
    const int slot = m_links.linkByName(name);
    if (!mayEdit(m_links.link(slot)))
        return;
    const Edit edit(*this);
    changeLink(slot, [&](map::Link &l) { l.arrowState = QString::number(state); });
}

void MapDocument::deleteLink(const QString &name)
{
    const int slot = m_links.linkByName(name);
    if (!mayEdit(m_links.link(slot)))
        return;
    const Edit edit(*this);
    // A link whose record cannot be deleted (the shared folder is away)
    // stays, as an idea does, rather than coming back from the folder.
    if (neverInFolder(name) || removeLinkRecord(name))
        dropLink(slot);
}

bool MapDocument::toggleArrowhead()
{
    const int slot = m_links.linkByName(m_editing.selectedLink);
    const map::Link *l = m_links.link(slot);
    if (!mayEdit(l) || !map::arrowheadsSelectable(m_host.settings().ArrowHeadsVisible))
        return false;
    const Edit edit(*this);
    // 0, 1, 2, 0 ...
    int next = static_cast<int>(common::numberAtStart(l->arrowState)) + 1;
    if (next == 3)
        next = 0;
    changeLink(slot, [&](map::Link &link) { link.arrowState = QString::number(next); });
    return true;
}

void MapDocument::resetArrowheads()
{
    const QString state = map::defaultArrowState(m_host.settings().ArrowHeadsVisible);
    const Edit edit(*this);
    for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
        const map::Link *link = m_links.link(slot);
        if (mayEdit(link) && link->arrowState != state)
            changeLink(slot, [&](map::Link &l) { l.arrowState = state; });
    }
}

void MapDocument::setPageColour(map::Colour colour)
{
    const QString back = common::joinPath(m_records.folder(), pageBackgroundFile());
    const bool hadBackground = QFileInfo(back).isFile();
    if (colour == m_pageColour && !hadBackground)
        return;
    const map::Colour before = m_pageColour;
    // The colour takes the place of any background picture.
    QString kept;
    if (hadBackground) {
        kept = keepCopy(back);
        QFile::remove(back);
        m_pageBackground = QImage();
        Q_EMIT pageBackgroundChanged(m_pageBackground);
    }
    showPageColour(colour);
    m_records.noteChanged();
    m_stack.push(new PageColourStep(*this, before, colour, kept, {}, hadBackground));
}

bool MapDocument::importPageBackground(const QImage &picture)
{
    const QString back = common::joinPath(m_records.folder(), pageBackgroundFile());
    if (picture.isNull())
        return false;
    const QString before = QFileInfo(back).isFile() ? keepCopy(back) : QString();
    QFile::remove(back);
    if (!picture.save(back, "BMP")) {
        dropKeptFiles({{u"before"_s, before}});
        return false;
    }
    m_pageBackground = picture;
    Q_EMIT pageBackgroundChanged(m_pageBackground);
    m_records.noteChanged();
    m_stack.push(new PageColourStep(*this, m_pageColour, m_pageColour, before, keepCopy(back), true));
    return true;
}

void MapDocument::fitIdeasToPage(QSize from, QSize to)
{
    if (from.isEmpty() || to.isEmpty() || from == to)
        return;
    // Scaled, never rounded.
    const double sx = double(to.width()) / from.width();
    const double sy = double(to.height()) / from.height();
    const auto sizeKey = [](QSize size) { return (quint64(quint32(size.width())) << 32) | quint32(size.height()); };
    // Compared exactly: QRectF's == allows a little.
    const auto same = [](const QRectF &a, const QRectF &b) {
        return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
    };
    QHash<QString, PageHomes> homes;
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        if (!m_ideas.inUse(slot))
            continue;
        m_ideas.updateIdea(slot, [&](map::Idea &i) {
            const QRectF now(i.left, i.top, i.frame.width(), i.frame.height());
            PageHomes home = m_pageHomes.value(i.tag);
            // Moved, typed or new since the last change of size: its
            // earlier places say nothing about it any more.
            if (!same(home.placed, now))
                home.bySize.clear();
            home.bySize.insert(sizeKey(from), now);
            const auto there = home.bySize.constFind(sizeKey(to));
            if (there != home.bySize.cend()) {
                home.placed = *there;
            } else {
                const double halfWidth = now.width() / 2.0;
                const double halfHeight = now.height() / 2.0;
                home.placed = QRectF(QPointF((now.x() + halfWidth) * sx - halfWidth, (now.y() + halfHeight) * sy - halfHeight),
                                     now.size());
            }
            i.left = home.placed.x();
            i.top = home.placed.y();
            homes.insert(i.tag, home);
        });
    }
    // Ideas no longer on the page are forgotten.
    m_pageHomes = std::move(homes);
    m_links.redrawAllLinks();
}

void MapDocument::showPageBackground()
{
    const QString back = common::joinPath(m_records.folder(), pageBackgroundFile());
    m_pageBackground = storage::Pictures::readNow(back, storage::kImportedPictureBounds);
    Q_EMIT pageBackgroundChanged(m_pageBackground);
}

void MapDocument::putPageBackground(const QString &kept)
{
    const QString back = common::joinPath(m_records.folder(), pageBackgroundFile());
    QFile::remove(back);
    if (!kept.isEmpty())
        QFile::copy(kept, back);
    showPageBackground();
}

void MapDocument::showPageColour(map::Colour colour)
{
    m_pageColour = colour;
    Q_EMIT pageColourChanged(colour);
}

// ---- writing what the edits changed -----------------------------------------

bool MapDocument::writePending()
{
    const PendingRecords pending = std::exchange(m_pending, {});
    if (recording() && !m_applying) {
        for (const QString &name : pending.written)
            m_committed.insert(name);
        for (const QString &name : pending.removed)
            m_committed.insert(name);
    }
    // Ideas are written before the links that end on them, and links
    // deleted before their ideas.
    bool whole = true;
    for (bool ideas : {true, false}) {
        for (const QString &name : pending.written) {
            if (isIdea(name) == ideas)
                whole = (ideas ? writeIdeaRecord(name) : writeLinkRecord(name)) && whole;
        }
    }
    for (bool ideas : {false, true}) {
        for (const QString &name : pending.removed) {
            if (isIdea(name) == ideas)
                whole = (ideas ? removeIdeaFiles(name) : removeLinkRecord(name)) && whole;
        }
    }
    return whole;
}

bool MapDocument::removeIdeaFiles(const QString &tag)
{
    // A new idea has no tag and so no files; a nameless ".txt" would be
    // somebody else's file.
    if (tag.isEmpty())
        return true;
    // A map kept only on the page has no files to delete.
    if (!m_host.access().sharedMode && !QFileInfo(m_records.folder()).isDir())
        return true;
    return m_records.remove(tag, [this](const QString &path) { return discardIdeaFile(path); });
}

bool MapDocument::removeLinkRecord(const QString &name)
{
    if (!m_host.access().sharedMode && !QFileInfo(m_records.folder()).isDir())
        return true;
    return m_records.remove(name);
}

// ---- the map's records --------------------------------------------------------

std::optional<QByteArray> MapDocument::ideaBytes(const QString &tag) const
{
    const map::Idea *idea = m_ideas.find(tag);
    if (!idea || m_editing.typingNew(tag))
        return std::nullopt;
    return bytesOf(*idea);
}

QByteArray MapDocument::bytesOf(const map::Idea &idea) const
{
    const QSize page = m_host.pageSize();
    const map::IdeaFrame &f = idea.frame;
    const QPointF centre(common::roundHalfEven(idea.left + f.width() / 2.0),
                         common::roundHalfEven(idea.top + f.height() / 2.0));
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
    const map::Link *link = m_links.find(name);
    if (!link)
        return std::nullopt;
    return bytesOf(*link);
}

QByteArray MapDocument::bytesOf(const map::Link &link) const
{
    return storage::linkRecordBytes({link.end1, link.end2, link.colour, link.arrowState, link.owner});
}

bool MapDocument::writeIdeaRecord(const QString &tag)
{
    const std::optional<QByteArray> bytes = ideaBytes(tag);
    if (!bytes)
        return true;
    if (!m_records.write(tag, *bytes, true))
        return false;
    m_ideas.setTimeStamp(m_ideas.ideaByTag(tag), m_records.writtenStamp(tag, *bytes));
    return true;
}

bool MapDocument::writeLinkRecord(const QString &name)
{
    const std::optional<QByteArray> bytes = lineBytes(name);
    if (!bytes)
        return true;
    if (!m_records.write(name, *bytes))
        return false;
    m_links.setTimeStamp(m_links.linkByName(name), m_records.writtenStamp(name, *bytes));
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
            writeLinkRecord(l->name);
    }
}
QString MapDocument::keptNotice()
{
    return QStringLiteral("The shared folder cannot be reached. Your changes are kept and will be written when it is back.");
}

QString MapDocument::overtakenNotice(const QStringList &changed, const QStringList &deleted)
{
    const auto list = [](const QStringList &what) {
        return what.size() < 2 ? what.value(0) : what.mid(0, what.size() - 1).join(u", "_s) + u" and "_s + what.last();
    };
    QStringList sentences;
    if (!changed.isEmpty())
        sentences << u"Somebody else changed %1 while the shared folder was away."_s.arg(list(changed));
    if (!deleted.isEmpty())
        sentences << u"Somebody else deleted %1 while the shared folder was away."_s.arg(list(deleted));
    sentences << (changed.size() + deleted.size() > 1 ? u"Their changes are kept."_s : u"Their change is kept."_s);
    return sentences.join(u' ');
}

QString MapDocument::describe(const QString &name) const
{
    const auto ideaText = [this](const QString &tag) {
        const map::Idea *idea = m_ideas.find(tag);
        return idea ? u'"' + idea->frame.text() + u'"' : u"an idea"_s;
    };
    if (isIdea(name))
        return u"the idea "_s + ideaText(name);
    const map::Link *link = m_links.find(name);
    if (!link)
        return u"a line"_s;
    return u"the line from %1 to %2"_s.arg(ideaText(link->end1), ideaText(link->end2));
}

void MapDocument::setStamp(const QString &name, const QString &stamp)
{
    if (isIdea(name))
        m_ideas.setTimeStamp(m_ideas.ideaByTag(name), stamp);
    else
        m_links.setTimeStamp(m_links.linkByName(name), stamp);
}

void MapDocument::writeKeptRecords()
{
    QStringList changed;
    QStringList deleted;
    for (const QString &name : m_records.unwritten()) {
        const bool idea = isIdea(name);
        const int slot = idea ? m_ideas.ideaByTag(name) : m_links.linkByName(name);
        const std::optional<QByteArray> bytes = idea ? ideaBytes(name) : lineBytes(name);
        if (slot == 0 || !bytes) {
            // Deleted from the page since; its record is the folder's.
            m_records.forgetUnwritten(name);
            continue;
        }
        // Judged by what the folder holds, never by its stamps: a stamp
        // tells versions apart only as it was taken (whole seconds or not,
        // with a digest or not, from a share's cache or not).
        const storage::Records::Held held = m_records.held(name);
        if (held.state == storage::Records::Held::Unreadable) {
            // The share is not back yet, or shows the record half: kept for
            // the next poll.
            if (!QFileInfo(m_records.folder()).isDir())
                break;
            continue;
        }
        const auto write = [&] { idea ? writeIdeaRecord(name) : writeLinkRecord(name); };
        if (held.state == storage::Records::Held::Missing) {
            // Never in the folder (new while it was away): written now.
            // Otherwise somebody deleted it meanwhile, and that stands; the
            // poll takes it off the page.
            if (!m_records.wasInFolder(name)) {
                write();
                continue;
            }
            deleted << describe(name);
            m_records.forgetUnwritten(name);
            continue;
        }
        // A write that reached the folder as the connection broke, or the
        // same change made elsewhere: nothing to give up.
        if (held.bytes == *bytes) {
            m_records.forgetUnwritten(name);
            setStamp(name, held.stamp);
            continue;
        }
        // Half a record (a share's cache as it comes back) is no version.
        const bool whole = idea ? storage::readIdeaRecord(held.bytes).has_value() : held.bytes.count('\n') >= 5;
        if (!whole)
            continue;
        // The version this copy last saw, or one of its own tries: nobody
        // else's later change, so the pupil's change is written over it.
        if (m_records.isOwnVersion(name, held.bytes)) {
            write();
            continue;
        }
        // Somebody else's later version stands, and the page shows it.
        changed << describe(name);
        m_records.forgetUnwritten(name);
        setStamp(name, QString());
        if (idea)
            ideaRecordChanged(name);
        else
            linkRecordChanged(name);
    }
    if (!changed.isEmpty() || !deleted.isEmpty())
        Q_EMIT redNotice(overtakenNotice(changed, deleted));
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
            add(link->name, lineBytes(link->name));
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
    emptyPage();
    m_pending = {};
    // The window shows or hides the sharing sign as the sharing state changes.
}

void MapDocument::emptyPage()
{
    deselectAll();
    clearLinkSelection();
    closeTyping();
    m_editing = EditingState{};
    m_ideas.clear();
    m_links.clear();
}

MapDocument::Loaded MapDocument::load()
{
    return load(m_records.readFolder(m_host.access().sharedMode ? storage::sharedMarkerFile() : QString()));
}

MapDocument::Loaded MapDocument::load(storage::FolderRecords found)
{
    emptyPage();
    for (const auto &idea : std::as_const(found.ideas)) {
        if (addIdeaFromRecord(idea.tag, idea.record, idea.stamp) == 0)
            m_host.reportError(QStringLiteral("AddNodeFromFile"), QStringLiteral("Overflow"));
    }
    for (const auto &link : std::as_const(found.links))
        addLinkFromRecord(link.name, link.record, link.stamp);
    m_links.redrawAllLinks();
    return {found.whole, std::move(found.listed)};
}

// ---- other pupils' changes ------------------------------------------------------

void MapDocument::applyIdeaRecord(int slot, const storage::IdeaRecord &r)
{
    const QSize page = m_host.pageSize();
    const settings::Settings &s = m_host.settings();
    const QString working = m_records.folder();
    const bool ownInItalics = m_host.access().sharedMode && s.showOwnIdeasAsItalics;
    m_ideas.updateIdea(slot, [&](map::Idea &i) {
        map::IdeaFrame &f = i.frame;
        // Looking a font up is the dearest step of reading a record; most
        // records keep the font the idea already has.
        if (r.fontName != f.ideaFontName())
            f.setIdeaFontName(r.fontName);
        f.setIdeaFontSize(r.fontSize > 0 ? r.fontSize : s.defaultFontSize);
        // A text of one piece is measured once, as the box sizes itself to
        // it, and cut only when that is too wide.
        if (r.text.size() <= kPiece)
            f.setText(r.text);
        if (r.text.size() > kPiece || f.layout().text.width() > kWidestText)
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
        // Italics are not part of the record: this pupil's own ideas in a
        // shared map come back in italics when the map is joined again.
        if (ownInItalics && !r.owner.isEmpty() && r.owner == m_host.access().userName)
            f.setItalic(true);
        f.linkedFile = r.linkedFile;
        // A picture whose file is missing leaves the idea without one. The
        // stored name may be a full path anywhere: it is only ever read. A
        // large picture comes later, once it is decoded.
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

void MapDocument::showDecodedPictures(const QStringList &paths)
{
    const QSet<QString> decoded(paths.cbegin(), paths.cend());
    const QString &clipart = m_host.settings().ClipartLocation;
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *i = m_ideas.idea(slot);
        if (!m_ideas.inUse(slot) || i->frame.picRelFileName.isEmpty() || !i->frame.picture.isNull())
            continue;
        const QString path = common::fromPathToken(i->frame.picRelFileName, clipart, m_records.folder());
        if (!decoded.contains(path))
            continue;
        const std::optional<QImage> picture = m_pictures.picture(path, storage::kIdeaPictureBounds);
        if (picture && !picture->isNull())
            m_ideas.updateIdea(slot, [&](map::Idea &idea) { idea.frame.picture = *picture; });
    }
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

void MapDocument::linkRecordAdded(const QString &name)
{
    // A full table is found out before the record is read.
    if (m_links.numlinks() >= map::Links::kSlots - 1)
        return;
    QString stamp;
    if (const std::optional<storage::LinkRecord> r = m_records.readLink(name, stamp))
        addLinkFromRecord(name, *r, stamp);
}

int MapDocument::addIdeaFromRecord(const QString &tag, const storage::IdeaRecord &record, const QString &stamp)
{
    const int slot = m_ideas.slotForIdea();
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

void MapDocument::applyLinkRecord(int slot, const QString &name, const storage::LinkRecord &r)
{
    // A colour that is none of ours gives the default one.
    const map::Colour colour = storage::isColour(r.colour) ? r.colour : m_host.settings().defaultLineColour;
    m_links.updateLink(slot, [&](map::Link &l) {
        l.name = name;
        l.end1 = r.end1;
        l.end2 = r.end2;
        l.colour = colour;
        l.arrowState = r.arrowState;
        l.owner = r.owner;
    });
}

int MapDocument::addLinkFromRecord(const QString &name, const storage::LinkRecord &r, const QString &stamp)
{
    // A link read from its record always takes a new slot at the end.
    const int slot = m_links.appendSlot();
    if (slot == 0)
        return 0;
    m_links.setTimeStamp(slot, stamp);
    applyLinkRecord(slot, name, r);
    return slot;
}

void MapDocument::linkRecordChanged(const QString &name)
{
    const int slot = m_links.linkByName(name);
    if (slot == 0)
        return;
    QString stamp;
    const std::optional<storage::LinkRecord> r = m_records.readLink(name, stamp);
    if (!r)
        return;
    m_links.setTimeStamp(slot, stamp);
    applyLinkRecord(slot, name, *r);
}

void MapDocument::ideaRecordGone(int slot)
{
    const map::Idea *idea = m_ideas.idea(slot);
    if (!idea || slot == 0)
        return;
    forgetIdea(idea->tag);
    m_ideas.removeIdea(slot);
}

void MapDocument::linkRecordGone(int slot)
{
    const map::Link *link = m_links.link(slot);
    if (!link || slot == 0)
        return;
    if (!link->name.isEmpty() && m_editing.selectedLink == link->name) {
        m_editing.selectedLink.clear();
        Q_EMIT changed(map::Change::LinkSelection, link->name);
    }
    m_links.removeLink(slot);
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

// ---- the history -----------------------------------------------------------------

void MapDocument::beginStep()
{
    if (m_depth++ == 0) {
        m_before.clear();
        m_committed.clear();
        m_discarded.clear();
        m_settled.clear();
    }
}

void MapDocument::endStep()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    QList<RecordChange> changes;
    for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
        if (!m_committed.contains(it.key()))
            continue;
        std::optional<QByteArray> before = bytesOf(it.value());
        std::optional<QByteArray> after = pageBytes(it.key());
        // A picture drawn or a note recorded anew keeps the record as it was.
        const bool fileSettled =
            m_settled.contains(it.key() + u".bmp"_s) || m_settled.contains(it.key() + u".wav"_s);
        if (after != before || (fileSettled && after))
            changes.append({it.key(), std::move(before), std::move(after)});
    }
    m_before.clear();
    m_committed.clear();
    QHash<QString, QString> files = std::exchange(m_discarded, {});
    QHash<QString, QString> settled = std::exchange(m_settled, {});
    if (changes.isEmpty()) {
        dropKeptFiles(files);
        dropKeptFiles(settled);
    } else {
        m_stack.push(new MapStep(*this, std::move(changes), std::move(files), std::move(settled)));
    }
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

QString MapDocument::keepCopy(const QString &path)
{
    if (!m_kept)
        m_kept = std::make_unique<QTemporaryDir>();
    const QString kept = m_kept->filePath(QString::number(++m_keptCount));
    return QFile::copy(path, kept) ? kept : QString();
}

bool MapDocument::settlePictureFile(const QString &tag, const PictureChange &picture)
{
    if (picture.state != PictureState::SaveMe && picture.state != PictureState::DeleteMe)
        return true;
    const QString name = tag + u".bmp"_s;
    const QString path = common::joinPath(m_records.folder(), name);
    // The picture as it was when the step began is what undo brings back.
    if (m_discarded.contains(name))
        QFile::remove(path);
    else if (!QFileInfo::exists(path))
        m_discarded.insert(name, QString());
    else if (!discardIdeaFile(path))
        return false;
    if (picture.state == PictureState::DeleteMe) {
        m_settled.insert(name, QString());
        return true;
    }
    if (picture.reduced.isNull() || !picture.reduced.save(path, "BMP")) {
        m_settled.insert(name, QString());
        return false;
    }
    m_settled.insert(name, keepCopy(path));
    return true;
}

bool MapDocument::settleSoundFile(const QString &tag, const SoundChange &sound)
{
    const QString name = tag + u".wav"_s;
    const QString path = common::joinPath(m_records.folder(), name);
    // The note as it was when the step began is what undo brings back; it
    // is moved aside, never copied, as it may be a link someone left.
    const bool keptAlready = m_discarded.contains(name);
    if (!keptAlready) {
        if (!QFileInfo::exists(path))
            m_discarded.insert(name, QString());
        else if (!discardIdeaFile(path))
            return false;
    }
    if (sound.save(path)) {
        m_settled.insert(name, keepCopy(path));
        return true;
    }
    // Not written: the earlier note goes back, and the step leaves it be.
    if (!keptAlready) {
        const QString kept = m_discarded.take(name);
        if (!kept.isEmpty())
            QFile::rename(kept, path);
    }
    return false;
}

void MapDocument::dropKeptFiles(const QHash<QString, QString> &files)
{
    for (const QString &kept : files) {
        if (!kept.isEmpty())
            QFile::remove(kept);
    }
}

void MapDocument::undo()
{
    if (m_depth != 0 || !m_stack.canUndo())
        return;
    const auto *step = dynamic_cast<const MapStep *>(m_stack.command(m_stack.index() - 1));
    if (step && !step->mayGo(true)) {
        Q_EMIT redNotice(QStringLiteral("This cannot be undone until the shared folder is back."));
        return;
    }
    m_stack.undo();
}

void MapDocument::redo()
{
    if (m_depth != 0 || !m_stack.canRedo())
        return;
    const auto *step = dynamic_cast<const MapStep *>(m_stack.command(m_stack.index()));
    if (step && !step->mayGo(false)) {
        Q_EMIT redNotice(QStringLiteral("This cannot be done again until the shared folder is back."));
        return;
    }
    m_stack.redo();
}

void MapDocument::clearHistory()
{
    m_stack.clear();
    m_depth = 0;
    m_before.clear();
    m_committed.clear();
    dropKeptFiles(std::exchange(m_discarded, {}));
    dropKeptFiles(std::exchange(m_settled, {}));
}

bool MapDocument::mayApply(const QList<RecordChange> &changes, bool toBefore) const
{
    if (!m_host.access().sharedMode || storage::isSharedMapFolder(m_records.folder()))
        return true;
    // A deletion cannot wait for the folder as a write can, unless the
    // record never reached it.
    return std::none_of(changes.begin(), changes.end(), [&](const RecordChange &c) {
        return !(toBefore ? c.before : c.after) && !neverInFolder(c.name);
    });
}

bool MapDocument::linkedOutsideStep(const QString &idea, const QList<RecordChange> &changes) const
{
    QSet<QString> stepLinks;
    for (const RecordChange &c : changes)
        stepLinks.insert(c.name);
    for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
        const map::Link *link = m_links.link(slot);
        if (link && !link->name.isEmpty() && !stepLinks.contains(link->name) && link->touches(idea))
            return true;
    }
    // The folder too, when it can be read: another pupil's link may not
    // have been read yet.
    const QDir folder(m_records.folder());
    if (!folder.exists())
        return false;
    for (const QString &file : folder.entryList({QStringLiteral("c*.txt")}, QDir::Files)) {
        if (stepLinks.contains(file.chopped(4)))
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
    // Checked against the folder whenever it can be read; a record whose
    // last write failed is not in the folder as this copy left it, and the
    // kept changes' own check decides when it is written.
    if (QFileInfo(m_records.folder()).isDir()) {
        for (const RecordChange &c : changes) {
            if (m_records.isUnwritten(c.name))
                continue;
            // What this copy left in the folder when it last changed the record.
            const std::optional<QByteArray> &left = toBefore ? c.after : c.before;
            if (m_records.folderRecord(c.name) != left)
                return true;
        }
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
    closeTyping();
    deselectAll();
    clearLinkSelection();
    // Links go before their ideas and come after them.
    for (bool ideas : {false, true}) {
        for (const RecordChange &c : changes) {
            if (isIdea(c.name) != ideas || target(c))
                continue;
            if (ideas)
                dropIdea(m_ideas.ideaByTag(c.name));
            else
                dropLink(m_links.linkByName(c.name));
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
                // An empty name: the idea had no such file on this side.
                if (!kept->isEmpty())
                    whole = QFile::copy(*kept, path) && whole;
            }
            whole = putOnPage(c.name, *target(c)) && whole;
        }
    }
    // Written as any edit is: what the folder cannot take is kept or told
    // of the same way.
    writePending();
    m_links.redrawAllLinks();
    m_applying = false;
    if (!whole)
        Q_EMIT redNotice(QStringLiteral("Some of this could not be written back."));
    return true;
}

bool MapDocument::putOnPage(const QString &name, const QByteArray &bytes)
{
    if (isIdea(name)) {
        const std::optional<storage::IdeaRecord> record = storage::readIdeaRecord(bytes);
        if (!record)
            return false;
        const int slot = m_ideas.ideaByTag(name);
        if (slot != 0)
            applyIdeaRecord(slot, *record);
        else if (addIdeaFromRecord(name, *record, QString()) == 0)
            return false;
    } else {
        storage::LinkRecord record = storage::readLinkRecord(bytes);
        if (const int slot = m_links.linkByName(name))
            applyLinkRecord(slot, name, record);
        else if (addLinkFromRecord(name, record, QString()) == 0)
            return false;
    }
    m_pending.write(name);
    return true;
}

} // namespace edit
