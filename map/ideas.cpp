#include "map/ideas.h"

#include "map/access.h"
#include "common/textsizes.h"
#include "common/numbers.h"
#include "common/paths.h"
#include "map/host.h"
#include "map/links.h"
#include "map/names.h"
#include "map/sharinglimit.h"
#include "settings/settings.h"
#include "settings/teacherpassword.h"

#include <QFile>

#include <algorithm>

namespace map {
namespace {

// The idea table has 256 entries, so at most 255 ideas whatever the settings.
constexpr int kMostIdeas = Ideas::kSlots - 1;

} // namespace

Ideas::Ideas(Host &host) : m_host(host)
{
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
    return slot >= 0 && slot < kSlots ? m_slots[slot].get() : nullptr;
}

void Ideas::updateIdea(int slot, const std::function<void(Idea &)> &change)
{
    if (slot <= 0 || slot >= kSlots || !m_slots[slot])
        return;
    Idea &i = *m_slots[slot];
    const bool wasVisible = i.visible;
    const QString before = i.tag;
    change(i);
    if (i.tag != before) {
        retag(slot, before, i.tag);
        if (!before.isEmpty())
            Q_EMIT changed(Change::Idea, before);
    }
    if (i.visible != wasVisible)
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
    if (!before.isEmpty() && m_slotOf.value(before) == slot) {
        m_slotOf.remove(before);
        for (int other = kSlots - 1; other >= 1; --other) {
            if (other != slot && m_slots[other] && m_slots[other]->tag == before) {
                m_slotOf.insert(before, other);
                break;
            }
        }
    }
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
    m_slots[slot]->frame.setSelected(false);
}

int Ideas::slotForRecord()
{
    int slot = freeSlot();
    if (slot == 0) {
        if (m_numideas >= kMostIdeas)
            return 0;
        slot = ++m_numideas;
        loadSlot(slot);
    }
    return slot;
}

void Ideas::setTimeStamp(int slot, const QString &stamp)
{
    if (Idea *i = slotAt(slot); i && slot > 0)
        i->timeStamp = stamp;
}

void Ideas::clear()
{
    for (int slot = 1; slot < kSlots; ++slot) {
        if (m_slots[slot])
            resetIdeaSlot(slot);
        if (slot > 2)
            m_slots[slot].reset();
    }
    m_numideas = 0;
    m_curIdea = 0;
    m_numsel = 0;
    m_deletions = 0;
    m_pending = {};
    m_slotOf.clear();
    Q_EMIT changed(Change::Selection, QString());
}

void Ideas::createIdea(QPointF centre)
{
    const settings::Settings &s = m_host.settings();
    const map::Access &state = m_host.access();
    const auto mine = std::count_if(m_slots.begin() + 1, m_slots.begin() + m_numideas + 1,
                                    [&](const auto &i) { return i && i->frame.owner == state.userName; });
    if (const QString notice = sharingLimitNotice(m_host, Owned::Ideas, static_cast<int>(mine)); !notice.isEmpty()) {
        Q_EMIT redNotice(notice);
        return;
    }
    int slot = freeSlot();
    const int limit = std::min<int>(s.maxNumIdeas, kMostIdeas);
    if (slot == 0 && m_numideas >= limit) {
        Q_EMIT redNotice(QStringLiteral("You are only allowed to make %1 ideas per concept map.").arg(limit));
        return;
    }
    if (slot == 0) {
        slot = ++m_numideas;
        loadSlot(slot);
    }
    m_curIdea = slot;

    Idea &i = *m_slots[slot];
    IdeaFrame &f = i.frame;
    f.backColour = s.defaultBackColour;
    f.fontColour = s.defaultFontColour;
    f.setIdeaFontSize(s.defaultFontSize);
    f.setIdeaFontName(s.DefaultFontName);
    f.setText(QString());
    f.setHasPicture(false);
    f.picture = QImage();
    f.picRelFileName.clear();
    f.owner = state.userName;
    f.notes.clear();
    f.linkedFile.clear();
    f.borderColour = s.defaultBorderColour;
    f.hasBorder = s.defaultIdeaHasBorder;

    // Centred on the point with the empty box's size; a box made near an
    // edge may stick out until it is next dragged.
    i.left = centre.x() - f.width() / 2.0;
    i.top = centre.y() - f.height() / 2.0;
    i.tag = newIdeaTag();
    retag(slot, QString(), i.tag);
    i.visible = true;
    bringToFront(slot);
    tell(Change::Idea, slot);
    editIdeaText(slot, true);
}

void Ideas::editIdeaText(int slot, bool isNewIdea)
{
    if (!idea(slot))
        return;
    m_curIdea = slot;
    m_typing = Typing{true, isNewIdea, slot, m_slots[slot]->tag, m_slots[slot]->frame.text()};
    deselectAll();
    selectCurrent();
    Q_EMIT changed(Change::Typing, m_typing.tag);
}

void Ideas::setTypedText(const QString &text)
{
    m_typing.text = text;
}

void Ideas::cancelTyping()
{
    if (m_typing.open)
        closeTypingBox();
}

void Ideas::closeTypingBox()
{
    const int slot = m_typing.slot;
    m_typing = Typing{};
    if (Idea *i = slotAt(slot); i && slot > 0) {
        i->frame.setSelected(false);
        tell(Change::Idea, slot);
    }
    m_numsel = 0;
    Q_EMIT changed(Change::Typing, m_typing.tag);
    Q_EMIT changed(Change::Selection, QString());
}

bool Ideas::emptyTextLosesMore() const
{
    const Idea *i = idea(m_typing.slot);
    if (!m_typing.open || !m_typing.text.isEmpty() || !i || m_typing.slot == 0)
        return false;
    const QString folder = m_host.recordFolder();
    const bool hasSound = !i->tag.isEmpty() && QFile::exists(common::joinPath(folder, i->tag + QStringLiteral(".wav")));
    return !i->frame.notes.isEmpty() || hasSound || i->frame.hasPicture();
}

void Ideas::commitIdeaText(EmptyText whenEmpty)
{
    if (!m_typing.open)
        return;
    const QString text = m_typing.text;
    const int slot = m_typing.slot;
    Idea *i = slotAt(slot);
    if (!i) {
        closeTypingBox();
        return;
    }

    if (!text.isEmpty()) {
        i->frame.setText(text);
        keepRightEdgeOnPage(slot);
        const bool isNew = m_typing.isNewIdea;
        closeTypingBox();
        if (isNew) {
            // The name was free when the idea was made; somebody's record
            // may have taken it while the text was typed.
            if (nameInFolder(m_host, i->tag)) {
                const QString taken = i->tag;
                i->tag = newIdeaTag();
                retag(slot, taken, i->tag);
                Q_EMIT changed(Change::Idea, taken);
            }
            if (m_host.access().sharedMode && m_host.settings().showOwnIdeasAsItalics)
                i->frame.setItalic(true);
            autoLinkNewIdea(slot);
        }
        redrawLinksOf(slot);
        noteWritten(slot);
        tell(Change::Idea, slot);
        return;
    }

    if (whenEmpty == EmptyText::Delete) {
        deleteIdea(slot);
        closeTypingBox();
        return;
    }
    // Kept: the idea is left with a single blank.
    m_typing.text = QStringLiteral(" ");
    commitIdeaText();
}

void Ideas::deleteIdea(int slot)
{
    Idea *i = slotAt(slot);
    if (!i || slot == 0)
        return;
    // A new idea whose first text was never committed has no record.
    const bool recorded = !i->tag.isEmpty() && !(m_typing.open && m_typing.isNewIdea && m_typing.slot == slot);
    if (recorded)
        m_pending.remove(i->tag);
    deleteLinksOf(slot);
    resetIdeaSlot(slot);
    if (slot == m_numideas)
        --m_numideas;
    if (recorded)
        ++m_deletions;
}

void Ideas::removeIdea(int slot)
{
    Idea *i = slotAt(slot);
    if (!i || slot == 0)
        return;
    const bool named = !i->tag.isEmpty();
    resetIdeaSlot(slot);
    if (slot == m_numideas)
        --m_numideas;
    if (named)
        ++m_deletions;
}

void Ideas::deleteSelectedIdeas()
{
    const int last = m_numideas;
    for (int slot = 1; slot <= last; ++slot) {
        if (m_slots[slot] && m_slots[slot]->frame.isSelected())
            deleteIdea(slot);
    }
    deselectAll();
    m_curIdea = 0;
}

void Ideas::resetIdeaSlot(int slot)
{
    Idea *i = slotAt(slot);
    if (!i)
        return;
    const QString tag = i->tag;
    i->frame.setText(QString());
    i->tag.clear();
    retag(slot, tag, QString());
    i->frame.picRelFileName.clear();
    i->frame.owner.clear();
    i->frame.notes.clear();
    i->frame.linkedFile.clear();
    i->frame.setItalic(false);
    i->frame.setHasPicture(false);
    i->frame.picture = QImage();
    i->visible = false;
    i->timeStamp.clear();
    // A free slot is neither selected nor being typed into, whichever way
    // its idea went.
    if (i->frame.isSelected()) {
        i->frame.setSelected(false);
        m_numsel = std::max(0, m_numsel - 1);
    }
    if (m_curIdea == slot)
        m_curIdea = 0;
    if (m_typing.open && m_typing.slot == slot)
        closeTypingBox();
    std::erase(m_stacking, slot);
    Q_EMIT changed(Change::Idea, tag);
}

bool Ideas::sharedAndSingleSelect() const
{
    return m_host.access().sharedMode && !m_host.settings().AllowMultiSelectInCollabMode;
}

void Ideas::selectAll()
{
    if (sharedAndSingleSelect())
        return;
    m_numsel = 0;
    for (int slot = 1; slot <= m_numideas; ++slot) {
        if (inUse(slot) && mayEditIdea(slot)) {
            setSelected(slot, true);
            ++m_numsel;
        }
    }
    Q_EMIT changed(Change::Selection, QString());
}

void Ideas::deselectAll()
{
    for (int slot = 1; slot <= m_numideas; ++slot) {
        if (m_slots[slot] && m_slots[slot]->frame.isSelected())
            setSelected(slot, false);
    }
    m_numsel = 0;
    Q_EMIT changed(Change::Selection, QString());
}

void Ideas::selectCurrent()
{
    if (!idea(m_curIdea) || m_curIdea == 0)
        return;
    setSelected(m_curIdea, true);
    m_numsel = 1;
    Q_EMIT changed(Change::Selection, QString());
}

void Ideas::currentFromSelection()
{
    for (int slot = m_numideas; slot >= 1; --slot) {
        if (m_slots[slot] && m_slots[slot]->frame.isSelected()) {
            m_curIdea = slot;
            return;
        }
    }
}

void Ideas::setSelected(int slot, bool selected)
{
    Idea *i = slotAt(slot);
    if (!i)
        return;
    i->frame.setSelected(selected);
    tell(Change::Idea, slot);
}

void Ideas::toggleSelected(int slot)
{
    Idea *i = slotAt(slot);
    if (!i || slot <= 0)
        return;
    const bool selected = !i->frame.isSelected();
    setSelected(slot, selected);
    m_numsel += selected ? 1 : -1;
    Q_EMIT changed(Change::Selection, QString());
}

void Ideas::selectInRect(const QRectF &rect)
{
    int count = 0;
    for (int slot = 1; slot <= m_numideas; ++slot) {
        const Idea *i = idea(slot);
        if (!i)
            continue;
        const QPoint c = ideaCentre(slot);
        const bool inside = rect.left() < c.x() && c.x() < rect.right() && rect.top() < c.y() && c.y() < rect.bottom()
                            && i->visible && mayEditIdea(slot);
        count += inside ? 1 : 0;
        if (i->frame.isSelected() != inside)
            setSelected(slot, inside);
    }
    m_numsel = count;
    Q_EMIT changed(Change::Selection, QString());
}

void Ideas::moveBy(int slot, double dx, double dy, bool group)
{
    for (int s = 1; s <= m_numideas; ++s) {
        const Idea *i = idea(s);
        if (i && (s == slot || (group && i->frame.isSelected()))) {
            moveIdea(s, i->left + dx, i->top + dy);
            redrawLinksOf(s);
        }
    }
}

void Ideas::finishMove(int slot, bool group, QSize page)
{
    for (int s = 1; s <= m_numideas; ++s) {
        const Idea *i = idea(s);
        if (i && (group ? i->frame.isSelected() : s == slot)) {
            keepIdeaOnPage(s, page);
            noteWritten(s);
        }
    }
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

void Ideas::keepIdeaOnPage(int slot, QSize page)
{
    Idea *i = slotAt(slot);
    if (!i)
        return;
    double left = std::max(i->left, 0.0);
    double top = std::max(i->top, 0.0);
    // The right and bottom edges win, so a box larger than the page ends
    // up with its right or bottom edge on the page's edge.
    left = std::min(left, double(page.width() - i->frame.width()));
    top = std::min(top, double(page.height() - i->frame.height()));
    moveIdea(slot, left, top);
    redrawLinksOf(slot);
}

void Ideas::keepRightEdgeOnPage(int slot)
{
    const Idea *i = idea(slot);
    const int pageWidth = m_host.pageSize().width();
    if (!i || pageWidth <= 0 || i->left + i->frame.width() <= pageWidth)
        return;
    moveIdea(slot, std::max(0.0, double(pageWidth - i->frame.width())), i->top);
}

void Ideas::resizeText(bool bigger)
{
    std::vector<int> targets;
    if (!sharedAndSingleSelect()) {
        for (int slot = 1; slot <= m_numideas; ++slot) {
            if (inUse(slot) && mayEditIdea(slot) && (m_numsel == 0 || m_slots[slot]->frame.isSelected()))
                targets.push_back(slot);
        }
    } else if (m_numsel == 1 && inUse(m_curIdea)) {
        targets.push_back(m_curIdea);
    }
    for (int slot : targets) {
        Idea &i = *m_slots[slot];
        const auto step = std::find(common::kFontSizes.begin(), common::kFontSizes.end(), i.frame.ideaFontSize());
        if (step == common::kFontSizes.end())
            continue;
        const auto next = bigger ? std::min(step + 1, common::kFontSizes.end() - 1) : std::max(step - 1, common::kFontSizes.begin());
        const int oldWidth = i.frame.width();
        const int oldHeight = i.frame.height();
        i.frame.setIdeaFontSize(*next);
        // The box grows or shrinks about its centre.
        i.left += oldWidth / 2.0 - i.frame.width() / 2.0;
        i.top += oldHeight / 2.0 - i.frame.height() / 2.0;
        if (i.frame.isSelected())
            i.frame.setSelected(true);
        noteWritten(slot);
        tell(Change::Idea, slot);
    }
    if (m_links)
        m_links->redrawAllLinks();
}

bool Ideas::mayEditIdea(int slot) const
{
    const Idea *i = idea(slot);
    if (!i || slot <= 0)
        return false;
    const map::Access &state = m_host.access();
    return !state.sharedMode || i->frame.owner.isEmpty() || i->frame.owner == state.userName
           || settings::isTeacherName(state.userName);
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

QString Ideas::currentTag() const
{
    const Idea *i = idea(m_curIdea);
    return i && m_curIdea > 0 ? i->tag : QString();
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
    return fileName.chopped(std::min<qsizetype>(4, fileName.size()));
}

QString Ideas::newIdeaTag()
{
    return unusedName(u'n', m_host, *this, m_links);
}

int Ideas::ideaAt(QPointF point) const
{
    for (auto it = m_stacking.rbegin(); it != m_stacking.rend(); ++it) {
        if (m_slots[*it]->visible && m_slots[*it]->rect().contains(point))
            return *it;
    }
    return 0;
}

void Ideas::bringToFront(int slot)
{
    std::erase(m_stacking, slot);
    if (inUse(slot))
        m_stacking.push_back(slot);
    tell(Change::Idea, slot);
}

void Ideas::noteWritten(int slot)
{
    if (const Idea *i = idea(slot); i && slot > 0)
        m_pending.write(i->tag);
}

void Ideas::autoLinkNewIdea(int slot)
{
    if (m_links)
        m_links->autoLinkNewIdea(slot);
}

void Ideas::redrawLinksOf(int slot)
{
    if (m_links)
        m_links->redrawLinksOf(slot);
}

void Ideas::deleteLinksOf(int slot)
{
    if (m_links)
        m_links->deleteLinksOf(slot);
}

} // namespace map
