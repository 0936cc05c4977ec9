/*
 * Keeps a fixed table of idea slots, each made on demand as a copy of the template in slot 0,
 * along with the front-to-back order of the ideas on the page. Every mutator goes through slotAt,
 * so the template can be read but never changed. A tag-to-slot hash, kept by retag, answers
 * lookups by tag with the highest slot holding that tag. The stacking list holds only slots in use
 * and drives hit testing. Each change is reported through the changed signal with the idea's tag.
 */
#include "map/ideas.h"

#include "common/numbers.h"

#include <algorithm>

namespace map {
namespace {

// The idea table has 256 entries, so at most 255 ideas whatever the settings.
constexpr int kMostIdeas = Ideas::kSlots - 1;

} // namespace

Ideas::Ideas()
{
    // Slots 0 to 2 are made up front, so idea() never gives nullptr for them and loadSlot always
    // has a template to copy.
    for (int slot = 0; slot <= 2; ++slot)
        m_slots[slot] = std::make_unique<Idea>();
}

Ideas::~Ideas() = default;

const Idea *Ideas::idea(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_slots[slot].get() : nullptr;
}

Idea *Ideas::slotAt(int slot)
{
    // Unlike idea(), slot 0 is refused here, so no mutator can alter the template.
    return slot > 0 && slot < kSlots ? m_slots[slot].get() : nullptr;
}

void Ideas::updateIdea(int slot, const std::function<void(Idea &)> &change)
{
    Idea *i = slotAt(slot);
    if (!i)
        return;
    // The old visibility and tag are kept so the effects of change can be compared afterwards.
    const bool wasVisible = i->visible;
    const QString before = i->tag;
    change(*i);
    if (i->tag != before) {
        retag(slot, before, i->tag);
        // Listeners hear the old tag as well, so they can drop what they held under it; a slot
        // that had no tag has nothing to drop.
        if (!before.isEmpty())
            Q_EMIT changed(Change::Idea, before);
    }
    if (i->visible != wasVisible)
        bringToFront(slot);
    tell(Change::Idea, slot);
}

void Ideas::tell(Change change, int slot)
{
    const Idea *i = idea(slot);
    Q_EMIT changed(change, i && slot > 0 ? i->tag : QString());
}

void Ideas::retag(int slot, const QString &before, const QString &after)
{
    // The lookup is repointed only when it named this slot; the old tag then passes to the highest
    // other slot still carrying it, or is dropped when none does.
    if (!before.isEmpty() && m_slotOf.value(before) == slot) {
        m_slotOf.remove(before);
        for (int other = kSlots - 1; other >= 1; --other) {
            if (other != slot && m_slots[other] && m_slots[other]->tag == before) {
                m_slotOf.insert(before, other);
                break;
            }
        }
    }
    // value() gives 0 for an absent tag, so a new tag is always entered, and an existing entry is
    // replaced only by a higher slot.
    if (!after.isEmpty() && m_slotOf.value(after) < slot)
        m_slotOf.insert(after, slot);
}

int Ideas::loadedCount() const
{
    return static_cast<int>(std::count_if(m_slots.begin(), m_slots.end(), [](const auto &s) { return s != nullptr; }));
}

bool Ideas::inUse(int slot) const
{
    const Idea *i = idea(slot);
    return slot > 0 && i && i->visible;
}

int Ideas::freeSlot() const
{
    // Searching downwards reuses the highest hidden slot first: with numideas 5 and slots 2 and 4
    // hidden, 4 is returned.
    for (int slot = m_numideas; slot >= 1; --slot) {
        if (m_slots[slot] && !m_slots[slot]->visible)
            return slot;
    }
    return 0;
}

void Ideas::loadSlot(int slot)
{
    if (slot <= 0 || slot >= kSlots || m_slots[slot])
        return;
    // A new slot starts as a copy of the template.
    m_slots[slot] = std::make_unique<Idea>(*m_slots[0]);
    m_slots[slot]->visible = false;
}

int Ideas::addSlot()
{
    if (m_numideas >= kMostIdeas)
        return 0;
    ++m_numideas;
    loadSlot(m_numideas);
    return m_numideas;
}

int Ideas::slotForIdea()
{
    const int slot = freeSlot();
    return slot != 0 ? slot : addSlot();
}

void Ideas::setTimeStamp(int slot, const QString &stamp)
{
    if (Idea *i = slotAt(slot))
        i->timeStamp = stamp;
}

void Ideas::removeIdea(int slot, bool counted)
{
    Idea *i = slotAt(slot);
    if (!i)
        return;
    const QString tag = i->tag;
    IdeaFrame &f = i->frame;
    f.setText(QString());
    i->tag.clear();
    retag(slot, tag, QString());
    f.picRelFileName.clear();
    f.owner.clear();
    f.notes.clear();
    f.linkedFile.clear();
    f.setItalic(false);
    f.setHasPicture(false);
    f.picture = QImage();
    i->visible = false;
    i->timeStamp.clear();
    std::erase(m_stacking, slot);
    // numideas shrinks only when the top slot goes; a free slot lower down stays counted and
    // freeSlot finds it later.
    if (slot == m_numideas)
        --m_numideas;
    if (counted && !tag.isEmpty())
        ++m_deletions;
    Q_EMIT changed(Change::Idea, tag);
}

void Ideas::clear()
{
    QStringList gone;
    for (int slot = 1; slot < kSlots; ++slot) {
        if (!m_slots[slot])
            continue;
        if (!m_slots[slot]->tag.isEmpty())
            gone << m_slots[slot]->tag;
        // Slots 1 and 2 are reset rather than freed, keeping slots 0 to 2 in existence; slot 0 is
        // left untouched.
        if (slot > 2)
            m_slots[slot].reset();
        else
            *m_slots[slot] = Idea{};
    }
    m_stacking.clear();
    m_numideas = 0;
    m_deletions = 0;
    m_slotOf.clear();
    // The signals go out only after all state is reset, so listeners see the empty table.
    for (const QString &tag : std::as_const(gone))
        Q_EMIT changed(Change::Idea, tag);
}

void Ideas::moveIdea(int slot, double left, double top)
{
    Idea *i = slotAt(slot);
    if (!i)
        return;
    i->left = left;
    i->top = top;
    tell(Change::IdeaMoved, slot);
}

int Ideas::ideaByTag(const QString &tag) const
{
    return tag.isEmpty() ? 0 : m_slotOf.value(tag);
}

QString Ideas::tagAt(QPointF point) const
{
    const Idea *i = idea(ideaAt(point));
    return i ? i->tag : QString();
}

std::vector<const Idea *> Ideas::stackedIdeas() const
{
    std::vector<const Idea *> ideas;
    ideas.reserve(m_stacking.size());
    for (int slot : m_stacking)
        ideas.push_back(m_slots[slot].get());
    return ideas;
}

QPoint Ideas::ideaCentre(int slot) const
{
    const Idea *i = idea(slot);
    if (!i)
        return {};
    // Rounded half to even: left 10 with width 15 gives 17.5, which becomes 18, while width 13
    // gives 16.5, which becomes 16.
    return {static_cast<int>(common::roundHalfEven(i->left + i->frame.width() / 2.0)),
            static_cast<int>(common::roundHalfEven(i->top + i->frame.height() / 2.0))};
}

bool Ideas::pointInIdea(QPointF point, int slot) const
{
    const Idea *i = idea(slot);
    return i && point.x() >= i->left && point.x() <= i->left + i->frame.width() && point.y() >= i->top
           && point.y() <= i->top + i->frame.height();
}

QString Ideas::tagFromFileName(const QString &fileName)
{
    // Drops the last four characters, so "n12.txt" gives "n12"; a name of four characters or fewer
    // gives an empty tag.
    return fileName.chopped(std::min<qsizetype>(4, fileName.size()));
}

int Ideas::ideaAt(QPointF point) const
{
    // Walking from the end of the stacking, which is the front, lets the topmost idea win; every
    // slot in the stacking is loaded, because only bringToFront adds to it and only for slots in
    // use.
    for (auto it = m_stacking.rbegin(); it != m_stacking.rend(); ++it) {
        if (m_slots[*it]->visible && m_slots[*it]->rect().contains(point))
            return *it;
    }
    return 0;
}

void Ideas::bringToFront(int slot)
{
    // Erasing first keeps each slot in the stacking at most once.
    std::erase(m_stacking, slot);
    if (inUse(slot))
        m_stacking.push_back(slot);
    tell(Change::Idea, slot);
}

} // namespace map
