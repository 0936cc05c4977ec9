#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>

class QPainter;

namespace map {

class Ideas;
class Links;
struct Idea;
struct Link;
class IdeaFrame;

// How the map is drawn, wherever it is drawn: the page now, and printing,
// picture export and the page-per-idea document later. Needs no widgets.

// A link as a 3-pixel line in its colour, with its arrowhead at the middle.
void paintLink(QPainter &painter, const Link &link);
// Where a link's drawing reaches, its arrowhead and pen included.
QRect linkArea(const Link &link);
// A selected link: white and dotted over the link, with its two blue end
// handles.
void paintLinkSelection(QPainter &painter, const Link &link, const QRectF &handle1, const QRectF &handle2);
// Every link within the area.
void paintLinks(QPainter &painter, const Links &links, const QRegion &area);
// An idea's box at its place on the page.
void paintIdea(QPainter &painter, const Idea &idea);
// A selected idea's outline over its box, drawn as the box is, with its
// top-left corner at 0, 0: the outline as it was sized when the idea was
// selected (a selected box that grows keeps its old outline until it is
// selected again).
void paintSelectionOutline(QPainter &painter, const IdeaFrame &frame, const QRectF &outline);
// The whole map within the area: the links under the ideas, the ideas
// from back to front. What the pupil has selected is the page's to draw,
// so that a printed or exported map never shows it.
void paintMap(QPainter &painter, const Ideas &ideas, const Links &links, const QRegion &area);

// Where the page lies on a printed sheet: a page pixel p lands at
// p × scale + margin, in the sheet's device pixels.
struct Sheet {
    double scale = 1;
    QPointF margin;
};
// The size of the elliptic corners of a printed box (the ellipse's width
// and height), in the sheet's device pixels: they follow the box's height,
// not its narrower side as on the page.
double sheetCornerSize(double boxHeight, double scale);
// The whole map on a sheet, in vectors: the links with the two barbs of
// their arrowheads, then the ideas in slot order, each a box with elliptic
// corners, its picture 4 pixels above its lower edge, and its text in one
// line sized so that it is as wide, against the map, as on the page.
void paintMapOnSheet(QPainter &painter, const Ideas &ideas, const Links &links, const Sheet &sheet);

} // namespace map
