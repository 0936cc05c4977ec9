#include "map/mappainter.h"

#include "common/colour.h"
#include "common/numbers.h"
#include "map/ideas.h"
#include "map/links.h"

#include <QPainter>

namespace map {

void paintLink(QPainter &p, const Link &link)
{
    if (!link.visible || !link.endsKnown)
        return;
    const bool smooth = p.testRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = common::colourFromBgr(link.colour);
    // A flat-ended line takes the painter's quick line path, several times
    // quicker on long links than a round-ended one, which is filled as a
    // shape; the round ends are added as dots and look the same.
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(link.line);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(link.line.p1(), 1.5, 1.5);
    p.drawEllipse(link.line.p2(), 1.5, 1.5);
    p.setBrush(Qt::NoBrush);
    const Arrowhead head = arrowheadOf(link);
    if (head.shown) {
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(head.down);
        p.drawLine(head.up);
        p.drawLine(head.back);
        p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(head.bodge);
    }
    p.setRenderHint(QPainter::Antialiasing, smooth);
}

QRect linkArea(const Link &link)
{
    // The arrowhead reaches 12 pixels from the middle; the pen adds a little.
    return QRectF(link.line.p1(), link.line.p2()).normalized().toAlignedRect().adjusted(-14, -14, 14, 14);
}

void paintLinkSelection(QPainter &p, const Link &link, const QRectF &handle1, const QRectF &handle2)
{
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    p.drawLine(link.line);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x00, 0xFF));
    p.drawRect(handle1);
    p.drawRect(handle2);
    p.setBrush(Qt::NoBrush);
}

void paintIdea(QPainter &p, const Idea &idea)
{
    if (!idea.visible)
        return;
    p.save();
    p.translate(common::roundHalfEven(idea.left), common::roundHalfEven(idea.top));
    idea.frame.paint(p);
    p.restore();
}

void paintSelectionOutline(QPainter &p, const IdeaFrame &frame, const QRectF &outline)
{
    const qreal radius = frame.cornerRadius();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 192), 4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outline, radius, radius);
    p.restore();
}

void paintLinks(QPainter &p, const Links &links, const QRegion &area)
{
    for (int slot = 1; slot <= links.numlinks(); ++slot) {
        const Link *link = links.link(slot);
        if (link && area.intersects(linkArea(*link)))
            paintLink(p, *link);
    }
}

void paintMap(QPainter &p, const Ideas &ideas, const Links &links, const QRegion &area)
{
    paintLinks(p, links, area);
    for (int slot : ideas.stacking()) {
        const Idea *idea = ideas.idea(slot);
        if (idea && area.intersects(idea->rect().toAlignedRect().adjusted(-1, -1, 1, 1)))
            paintIdea(p, *idea);
    }
}

} // namespace map
