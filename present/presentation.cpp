/*
 * Runs a presentation of the map on the page, revealing ideas one link at a time without changing
 * the map. The host's view state is the shared state: its presentationMode flag and its shownTags
 * set decide what the page draws, and each change ends with shownIdeasChanged so the page redraws.
 * startPresentation shows only the current idea, pauses the change poll and asks offerNeighbours
 * for "+" buttons. Each button is a PresButton record indexed by the far idea's slot, and its
 * widget is created on first use. togglePresButton reveals an idea and offers its neighbours, or
 * hides it and recursively collapses what was revealed from it.
 */
#include "present/presentation.h"

#include "collab/changepoll.h"
#include "common/numbers.h"
#include "edit/mapdocument.h"
#include "look/picturebutton.h"
#include "map/ideas.h"
#include "map/links.h"
#include "present/pencase.h"
#include "present/presartwork.h"
#include "view/page.h"
#include "view/pagehost.h"

#include <cmath>
#include <numbers>

namespace present {

// The page is the QObject parent, so the presentation is destroyed with the page; the felt-pen
// button and the case are children of the page too.
Presentation::Presentation(edit::MapDocument &document, view::Page &page, view::PageHost &host,
                           collab::ChangePoll &poll)
    : QObject(&page),
      m_document(document),
      m_ideas(document.ideas()),
      m_links(document.links()),
      m_page(page),
      m_host(host),
      m_poll(poll)
{
    m_miniFeltBut = new look::PictureButton(artwork::miniFeltPicture(), &page);
    m_miniFeltBut->setObjectName(QStringLiteral("miniFeltBut"));
    m_miniFeltBut->setToolTip(QStringLiteral("Felt pens"));
    m_miniFeltBut->hide();
    connect(m_miniFeltBut, &look::PictureButton::clicked, this, &Presentation::openPenCase);
    m_case = new FeltTipCase(&page);
    connect(m_case, &FeltTipCase::closeWanted, this, &Presentation::closePenCase);
    // A text-size change resizes ideas, so the buttons are moved, but only while presenting.
    connect(&page, &view::Page::textSizesChanged, this, [this] {
        if (presenting())
            replacePresButtons();
    });
}

Presentation::~Presentation() = default;

bool Presentation::presenting() const
{
    return m_host.view().presentationMode;
}

// An idea counts as shown only when its slot is in use, it is visible and its tag is in shownTags;
// every other idea is hidden while presenting.
bool Presentation::shown(int slot) const
{
    const map::Idea *idea = m_ideas.idea(slot);
    return idea && m_ideas.inUse(slot) && idea->visible && m_host.view().shownTags.contains(idea->tag);
}

void Presentation::setShown(int slot, bool show)
{
    const map::Idea *idea = m_ideas.idea(slot);
    // shownTags is keyed by tag, so an idea with no tag cannot be shown or hidden and is left
    // alone.
    if (!idea || idea->tag.isEmpty())
        return;
    if (show)
        m_host.view().shownTags.insert(idea->tag);
    else
        m_host.view().shownTags.remove(idea->tag);
}

// Creates the widget on first use, and each widget's click toggles its own slot. The slot must be
// below 256, because std::array::at throws std::out_of_range otherwise.
Presentation::PresButton &Presentation::button(int slot)
{
    PresButton &b = m_buttons.at(slot);
    if (!b.widget) {
        b.widget = new look::PictureButton(artwork::plusPicture(), &m_page);
        b.widget->setObjectName(QStringLiteral("PresButton%1").arg(slot));
        b.widget->hide();
        connect(b.widget, &look::PictureButton::clicked, this, [this, slot] { togglePresButton(slot); });
    }
    return b;
}

QString Presentation::presButtonTag(int slot) const
{
    const PresButton &b = m_buttons.at(slot);
    // For example, sign "+" and link 7 give "+7". A null sign, which a slot has until it is placed
    // or after a start resets it, gives an empty string.
    return b.sign.isNull() ? QString() : b.sign + QString::number(b.link);
}

void Presentation::setSign(int slot, QChar sign)
{
    PresButton &b = button(slot);
    b.sign = sign;
    b.widget->setPicture(sign == u'+' ? artwork::plusPicture() : artwork::minusPicture());
}

bool Presentation::startPresentation()
{
    const QString current = m_document.editing().current;
    const int start = m_ideas.ideaByTag(current);
    const map::Idea *idea = m_ideas.idea(start);
    // The checks run in this order so that idea is dereferenced only after slot 0 (no idea found)
    // and an unused slot are ruled out.
    if (start == 0 || !m_ideas.inUse(start) || !idea->visible)
        return false;
    view::ViewState &state = m_host.view();
    state.presentationMode = true;
    // Replacing the whole set hides every idea except the starting one.
    state.shownTags = {current};
    // Nothing another pupil writes comes in while the map is presented.
    m_poll.setPaused(true);
    // Signs and links left from an earlier presentation are cleared, so presButtonTag gives empty
    // text and replacePresButtons skips these slots until they are placed again.
    for (PresButton &b : m_buttons) {
        b.sign = QChar();
        b.link = 0;
        if (b.widget)
            b.widget->hide();
    }
    // The felt-pen button goes 34 pixels right of the smaller-text button, level with the
    // bigger-text button. The case opens at the left edge, 2 pixels above that button.
    m_miniFeltBut->move(m_page.smallerButton()->x() + 34, m_page.biggerButton()->y());
    m_case->move(0, m_page.biggerButton()->y() - m_case->height() - 2);
    m_miniFeltBut->show();
    m_miniFeltBut->raise();
    m_page.setCursor(Qt::ArrowCursor);
    offerNeighbours(start);
    m_page.shownIdeasChanged();
    Q_EMIT started();
    return true;
}

void Presentation::stopPresentation()
{
    // The guard makes a second stop do nothing, so the poll is resumed only once.
    if (!presenting())
        return;
    view::ViewState &state = m_host.view();
    state.presentationMode = false;
    state.shownTags.clear();
    for (PresButton &b : m_buttons) {
        if (b.widget)
            b.widget->hide();
    }
    // presentationMode is already false here, so closePenCase does not show the felt-pen button
    // again.
    closePenCase();
    m_miniFeltBut->hide();
    m_poll.setPaused(false);
    m_page.shownIdeasChanged();
    Q_EMIT stopped();
}

void Presentation::offerNeighbours(int a)
{
    const map::Idea *idea = m_ideas.idea(a);
    if (!idea)
        return;
    // Links are numbered from 1 to numlinks inclusive, and a missing or unnamed link gives no
    // button. When the idea is end1 the link is walked forward, so the button goes to end2.
    for (int j = 1; j <= m_links.numlinks(); ++j) {
        const map::Link *link = m_links.link(j);
        if (!link || link->name.isEmpty())
            continue;
        if (link->end1 == idea->tag)
            placePresButton(u'+', j, true);
        else if (link->end2 == idea->tag)
            placePresButton(u'+', j, false);
    }
}

void Presentation::placePresButton(QChar sign, int j, bool forward, bool force)
{
    const map::Link *link = m_links.link(j);
    if (!link)
        return;
    const int from = m_ideas.ideaByTag(forward ? link->end1 : link->end2);
    const int to = m_ideas.ideaByTag(forward ? link->end2 : link->end1);
    if (from == 0 || to == 0 || !m_ideas.inUse(to))
        return;
    // A far idea that already shows gets no "+" button. replacePresButtons passes force to move
    // buttons whose ideas show.
    if (shown(to) && !force)
        return;
    const QPoint fromCentre = m_ideas.ideaCentre(from);
    const QPoint toCentre = m_ideas.ideaCentre(to);
    const double dx = fromCentre.x() - toCentre.x();
    const double dy = fromCentre.y() - toCentre.y();
    // theta is the angle of the vector from the far centre to the near one. atan only covers -pi/2
    // to pi/2, so pi is added when dx < 0. Example: near (0,0) and far (10,0) give dx = -10 and
    // theta = pi, so the step is (1,0), towards the far idea. When dx is 0 and dy > 0, theta is
    // pi/2 and the step is (0,-1), upwards towards it.
    double theta = 0;
    if (dx == 0)
        theta = dy > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    else
        theta = std::atan(dy / dx) + (dx < 0 ? std::numbers::pi : 0);
    // One pixel towards the far idea at a time, until outside the near box.
    const double stepX = -std::cos(theta);
    const double stepY = -std::sin(theta);
    double x = fromCentre.x();
    double y = fromCentre.y();
    const int width = m_ideas.idea(from)->frame.width();
    // The walk stops at the first rounded point outside the near idea, or after at most the frame
    // width in steps, whichever comes first.
    for (int count = 1;
         m_ideas.pointInIdea(QPointF(common::roundHalfEven(x), common::roundHalfEven(y)), from) && count < width;
         ++count) {
        x += stepX;
        y += stepY;
    }
    PresButton &b = button(to);
    const double halfW = b.widget->width() / 2.0;
    const double halfH = b.widget->height() / 2.0;
    // The walk goes on by half the button's size along the step, so the button sits clear of the
    // box. The widget is then moved so that its top left is that centre minus half its size.
    x += halfW * stepX;
    y += halfH * stepY;
    b.widget->move(static_cast<int>(common::roundHalfEven(x - halfW)), static_cast<int>(common::roundHalfEven(y - halfH)));
    b.widget->show();
    // Under the page's own controls.
    b.widget->lower();
    // The tooltip shows the text of the idea the button reveals.
    b.widget->setToolTip(m_ideas.idea(to)->frame.text());
    b.link = j;
    // setSign comes last because it also sets the "+" or "-" picture.
    setSign(to, sign);
}

void Presentation::togglePresButton(int b)
{
    PresButton &pressed = button(b);
    // A button that was never placed has no sign, so its click is ignored.
    if (pressed.sign.isNull())
        return;
    // Hiding keeps this button visible as "+" so the idea can be revealed again. First the "+"
    // buttons that lie on the hidden idea go, then each "-" button lying on it collapses in turn.
    if (pressed.sign == u'-') {
        setShown(b, false);
        setSign(b, u'+');
        hidePlusButtonsOn(b);
        collapseFrom(b);
    } else {
        setShown(b, true);
        setSign(b, u'-');
        offerNeighbours(b);
    }
    // The links between two shown ideas show; the page draws them so.
    m_page.shownIdeasChanged();
}

// The test uses position only, not links, and its bounds are inclusive. Example: a button 20 wide
// and an idea box at (100,100) sized 80x40 grow to x 80–200 and y 80–160, and the button's centre
// must fall inside.
bool Presentation::liesOn(int buttonSlot, int a) const
{
    const map::Idea *idea = m_ideas.idea(a);
    const look::PictureButton *widget = m_buttons.at(buttonSlot).widget;
    if (!idea || !widget)
        return false;
    const int grow = widget->width();
    const QRectF grown = idea->rect().adjusted(-grow, -grow, grow, grow);
    const QPointF centre = QRectF(widget->geometry()).center();
    return centre.x() >= grown.left() && centre.x() <= grown.right() && centre.y() >= grown.top()
           && centre.y() <= grown.bottom();
}

void Presentation::hidePlusButtonsOn(int a)
{
    // Slot 0 is never an idea, so the scan starts at 1; hidden widgets are skipped.
    for (int i = 1; i < int(m_buttons.size()); ++i) {
        const PresButton &b = m_buttons.at(i);
        if (b.widget && b.widget->isVisibleTo(&m_page) && b.sign == u'+' && liesOn(i, a))
            b.widget->hide();
    }
}

void Presentation::collapseFrom(int a)
{
    // Each button is hidden before the recursion, so the visibility check stops the recursion from
    // visiting it again, and the recursion ends.
    for (int i = 1; i < int(m_buttons.size()); ++i) {
        PresButton &b = m_buttons.at(i);
        if (!b.widget || !b.widget->isVisibleTo(&m_page) || b.sign != u'-' || !liesOn(i, a))
            continue;
        setShown(i, false);
        setSign(i, u'+');
        b.widget->hide();
        hidePlusButtonsOn(i);
        collapseFrom(i);
    }
}

void Presentation::replacePresButtons()
{
    // For each shown idea and each named link touching it, the far end's button is placed again
    // with its own sign. force is set because a "-" button's idea already shows.
    for (int i = 1; i <= m_ideas.numideas(); ++i) {
        if (!shown(i))
            continue;
        const QString tag = m_ideas.idea(i)->tag;
        for (int j = 1; j <= m_links.numlinks(); ++j) {
            const map::Link *link = m_links.link(j);
            if (!link || link->name.isEmpty() || !link->touches(tag))
                continue;
            const bool forward = link->end1 == tag;
            const int other = m_ideas.ideaByTag(forward ? link->end2 : link->end1);
            // The idea presenting started from has no button to move.
            if (other == 0 || m_buttons.at(other).sign.isNull())
                continue;
            placePresButton(m_buttons.at(other).sign, j, forward, true);
        }
    }
}

// The page gets a function instead of a colour, so each call to it reads the case's colour at that
// moment.
void Presentation::openPenCase()
{
    m_case->show();
    m_case->raise();
    m_miniFeltBut->hide();
    m_page.takeOutPens([this] { return m_case->penColour(); });
}

void Presentation::closePenCase()
{
    m_case->hide();
    // The felt-pen button comes back only while presenting.
    if (presenting())
        m_miniFeltBut->show();
    m_page.putAwayPens();
}

bool Presentation::penCaseOpen() const
{
    // The check is relative to the page, so the case counts as open even when the page itself is
    // not on screen.
    return m_case->isVisibleTo(&m_page);
}

} // namespace present
