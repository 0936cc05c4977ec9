#include "map/mappainter.h"

#include "common/colour.h"
#include "common/numbers.h"
#include "map/ideas.h"
#include "map/links.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace map {
namespace {

// The direction from an arrowhead's tip to the middle of its base.
double axisAngle(const Arrowhead &head)
{
    const QPointF axis = (head.down.p2() + head.up.p2()) / 2 - head.down.p1();
    return std::atan2(axis.y(), axis.x());
}

// An arrowhead's four round-ended lines (its sides 3 pixels wide, the filler
// inside 5) as one outline, its tip at 0, 0 and its axis at `angle`: a
// constant, made once.
struct ArrowheadShape {
    QPainterPath outline;
    double angle = 0;
};

const ArrowheadShape &arrowheadShape()
{
    static const ArrowheadShape shape = [] {
        Link along;
        along.line = QLineF(-1, 0, 1, 0);
        along.visible = true;
        along.endsKnown = true;
        along.arrowState = QStringLiteral("1");
        const Arrowhead head = arrowheadOf(along);
        QPainterPath sides;
        for (const QLineF &side : {head.down, head.up, head.back}) {
            sides.moveTo(side.p1());
            sides.lineTo(side.p2());
        }
        QPainterPath bodge(head.bodge.p1());
        bodge.lineTo(head.bodge.p2());
        QPainterPathStroker stroker;
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setWidth(3);
        QPainterPath outline = stroker.createStroke(sides);
        stroker.setWidth(5);
        outline.addPath(stroker.createStroke(bodge));
        outline.setFillRule(Qt::WindingFill);
        // Merged into one outline without overlaps, which is what makes it
        // quick to fill. Merging flattens the round ends to within half a
        // unit: at twice the size, to within a quarter of a pixel.
        outline = QTransform::fromScale(0.5, 0.5).map(QTransform::fromScale(2, 2).map(outline).simplified());
        return ArrowheadShape{outline, axisAngle(head)};
    }();
    return shape;
}

} // namespace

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
    if (const Arrowhead head = arrowheadOf(link); head.shown) {
        // Stroking the four lines one by one outlines and fills each of them;
        // the one outline, turned and moved onto the link, is filled once,
        // several times quicker, and differs only in the shades of its edges.
        const ArrowheadShape &shape = arrowheadShape();
        const QTransform page = p.transform();
        p.setTransform(QTransform().rotateRadians(axisAngle(head) - shape.angle) *
                       QTransform::fromTranslate(head.down.p1().x(), head.down.p1().y()) * page);
        p.drawPath(shape.outline);
        p.setTransform(page);
    }
    p.setBrush(Qt::NoBrush);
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

double sheetCornerSize(double boxHeight, double scale)
{
    return boxHeight * scale / 4.5;
}

namespace {

// A link on a sheet: its line, and its arrowhead as the two barbs alone,
// pointing as on the page.
void paintLinkOnSheet(QPainter &p, const Link &link)
{
    if (!link.visible || !link.endsKnown)
        return;
    p.setPen(QPen(common::colourFromBgr(link.colour), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(link.line);
    if (const Arrowhead head = arrowheadOf(link); head.shown) {
        p.drawLine(head.down);
        p.drawLine(head.up);
    }
}

// The idea's text in one line, 5 page pixels below the box's top, its font
// sized for the sheet: a font of the same points is wider or narrower on a
// printer than on the screen, so the size follows the width the text has
// on the page.
void paintTextOnSheet(QPainter &p, const Idea &idea, const Sheet &sheet)
{
    const IdeaFrame &frame = idea.frame;
    QFont font = frame.font();
    const double onPage = QFontMetricsF(font).horizontalAdvance(frame.text());
    const double onSheet = QFontMetricsF(font, p.device()).horizontalAdvance(frame.text());
    if (onPage <= 0 || onSheet <= 0)
        return;
    font.setPointSizeF(font.pointSizeF() * onPage * sheet.scale / onSheet);
    p.setFont(font);
    const QFontMetricsF metrics(font, p.device());
    const double width = metrics.horizontalAdvance(frame.text());
    const QPointF centre = idea.rect().center() * sheet.scale + sheet.margin;
    const double top = (idea.top + 5) * sheet.scale + sheet.margin.y();
    p.setPen(common::colourFromBgr(frame.fontColour));
    p.drawText(QPointF(centre.x() - width / 2, top + metrics.ascent()), frame.text());
}

void paintIdeaOnSheet(QPainter &p, const Idea &idea, const Sheet &sheet)
{
    const IdeaFrame &frame = idea.frame;
    const QRectF box(idea.rect().topLeft() * sheet.scale + sheet.margin, idea.rect().size() * sheet.scale);
    const double corner = sheetCornerSize(frame.height(), sheet.scale);
    p.setPen(frame.hasBorder ? QPen(Qt::black, std::max(1.0, sheet.scale * frame.borderWidth)) : QPen(Qt::NoPen));
    p.setBrush(common::colourFromBgr(frame.backColour));
    p.drawRoundedRect(box, corner / 2, corner / 2);
    p.setBrush(Qt::NoBrush);
    if (frame.hasPicture() && !frame.picture.isNull()) {
        const QPointF centre = idea.rect().center();
        const QRectF picture(centre.x() - frame.picWidth() / 2.0,
                             idea.top + frame.height() - frame.picHeight() - 4, frame.picWidth(), frame.picHeight());
        p.drawImage(QRectF(picture.topLeft() * sheet.scale + sheet.margin, picture.size() * sheet.scale),
                    frame.picture);
    }
    if (!frame.text().isEmpty())
        paintTextOnSheet(p, idea, sheet);
}

} // namespace

void paintMapOnSheet(QPainter &p, const Ideas &ideas, const Links &links, const Sheet &sheet)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    p.translate(sheet.margin);
    p.scale(sheet.scale, sheet.scale);
    for (int slot = 1; slot <= links.numlinks(); ++slot) {
        if (const Link *link = links.link(slot))
            paintLinkOnSheet(p, *link);
    }
    p.restore();
    // Ideas in slot order, in the sheet's own units, so that pens and fonts
    // are sized for the sheet.
    for (int slot = 1; slot <= ideas.numideas(); ++slot) {
        if (ideas.inUse(slot))
            paintIdeaOnSheet(p, *ideas.idea(slot), sheet);
    }
    p.restore();
}

} // namespace map
