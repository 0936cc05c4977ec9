/*
 * Draws the programs' pictures with QPainter: button faces, animation frames for the yes and no
 * badges and the sharing sign, toolbar tiles, question pictures, the logo, the start screen's
 * choice buttons and title, and two cursors. Nearly all are built from a few shared helpers: blank
 * gives a transparent canvas, paintBadge the shaded disc most pictures use, and roundButton and
 * toolbarTile frame a glyph callback on a 36×36 canvas. Animated pictures take a frame number that
 * goes through swing, so counts past kAnimationFrames repeat the cycle. Each picture function
 * paints a new pixmap on each call, and no state changes between calls.
 */
#include "look/artwork.h"

#include <QLinearGradient>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <numbers>

namespace look::artwork {
namespace {

// Shared by yesFrame and noFrame; it is wider and taller than the 32 px badge so the bobbing and
// swinging stay inside it.
constexpr QSize kButtonPicture(44, 40);

// A new QPixmap's contents are undefined until filled, so it is cleared to transparent and only
// the shapes drawn on it show.
QPixmap blank(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A swing of -1 .. 1 over the eight frames.
double swing(int frame)
{
    // The modulo keeps any frame count on the same cycle, and 2*pi makes the sum a double before
    // the division; a frame a quarter of the way round gives sin(pi/2) = 1, halfway gives 0, three
    // quarters gives -1.
    return std::sin(2 * std::numbers::pi * (frame % kAnimationFrames) / kAnimationFrames);
}

// The light spot sits a third of the radius up and left of the centre, and the gradient reaches
// full colour only at 1.4 times the radius, so the whole disc stays shaded. The pen and brush are
// left on the painter, so callers set their own before drawing anything else.
void paintBadge(QPainter &p, QPointF centre, double radius, QColor colour)
{
    QRadialGradient fill(centre - QPointF(radius / 3, radius / 3), radius * 1.4);
    fill.setColorAt(0, colour.lighter(160));
    fill.setColorAt(1, colour);
    p.setPen(QPen(colour.darker(160), 1.5));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
}

// The badge of radius 15 is centred at (18, 18); with half its 1.5 px outline that reaches 18 +
// 15.75 = 33.75, inside the 36 px canvas. The glyph gets the face rectangle and a white 3.5 px
// round pen, set after the badge so its outline pen is not used.
QPixmap roundButton(QColor colour, const std::function<void(QPainter &, QRectF)> &glyph)
{
    QPixmap pixmap = blank({36, 36});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(2, 2, 32, 32);
    paintBadge(p, face.center(), 15, colour);
    p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    glyph(p, face);
    return pixmap;
}

} // namespace

QPixmap yesFrame(int frame)
{
    QPixmap pixmap = blank(kButtonPicture);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge nods: it bobs up and down with the frame.
    const QPointF centre(22, 20 + 2.5 * swing(frame));
    paintBadge(p, centre, 16, QColor(0x1f, 0xa0, 0x3c));
    QPainterPath tick;
    tick.moveTo(centre + QPointF(-8, 0));
    tick.lineTo(centre + QPointF(-2, 7));
    tick.lineTo(centre + QPointF(9, -7));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(tick);
    return pixmap;
}

QPixmap noFrame(int frame)
{
    QPixmap pixmap = blank(kButtonPicture);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The badge shakes its head: it swings left and right, slightly turned.
    const QPointF centre(22 + 3 * swing(frame), 20);
    // Translating first makes the rotation turn about the badge's centre, and the cross is drawn
    // around (0, 0) in that turned frame so it turns with the badge.
    p.translate(centre);
    p.rotate(8 * swing(frame));
    paintBadge(p, {0, 0}, 16, QColor(0xd0, 0x2a, 0x20));
    p.setPen(QPen(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-7, -7), QPointF(7, 7));
    p.drawLine(QPointF(-7, 7), QPointF(7, -7));
    return pixmap;
}

QPixmap exitButton()
{
    return roundButton(QColor(0xc8, 0x28, 0x1e), [](QPainter &p, QRectF face) {
        const QPointF c = face.center();
        p.drawLine(c + QPointF(-7, -7), c + QPointF(7, 7));
        p.drawLine(c + QPointF(-7, 7), c + QPointF(7, -7));
    });
}

QPixmap minimiseButton()
{
    return roundButton(QColor(0x2e, 0x6c, 0xd8), [](QPainter &p, QRectF face) {
        const QPointF c = face.center();
        p.drawLine(c + QPointF(-7, 6), c + QPointF(7, 6));
    });
}

QPixmap maximiseButton()
{
    return roundButton(QColor(0x2e, 0x6c, 0xd8), [](QPainter &p, QRectF face) {
        const QPointF c = face.center();
        // A thinner pen than roundButton's 3.5 px so the window outline and its title bar line
        // stay apart at this size.
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawRect(QRectF(c + QPointF(-7, -6), QSizeF(14, 12)));
        p.drawLine(c + QPointF(-7, -4), c + QPointF(7, -4));
    });
}

namespace {

// The tile is a faint white rounded square, and the glyph draws in absolute coordinates of the
// 36×36 canvas. Unlike roundButton it gets no rectangle, and the tile's pen and brush are still
// set when it starts.
QPixmap toolbarTile(const std::function<void(QPainter &)> &glyph)
{
    QPixmap pixmap = blank({36, 36});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xff, 0xff, 0xff, 90), 1));
    p.setBrush(QColor(0xff, 0xff, 0xff, 40));
    p.drawRoundedRect(QRectF(1, 1, 34, 34), 7, 7);
    glyph(p);
    return pixmap;
}

void paintPage(QPainter &p, QRectF r)
{
    p.setPen(QPen(QColor(0x60, 0x60, 0x70), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setPen(QPen(QColor(0x30, 0x90, 0xe0), 1.5));
    // Ruled lines every 4 px, starting 5 below the top and stopping before 3 above the bottom. For
    // a page 24 high at top 6 the bottom is 30, so lines fall at 11, 15, 19 and 23; the 12 high
    // page in openMapButton (top 5, bottom 17) gets a single line at 10.
    for (double y = r.top() + 5; y < r.bottom() - 3; y += 4)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

void paintFolder(QPainter &p, QRectF r)
{
    p.setPen(QPen(QColor(0x90, 0x60, 0x10), 1.5));
    p.setBrush(QColor(0xf0, 0xc0, 0x40));
    // The tab runs along the top for 40% of the width, slopes down 4 px by the halfway point, and
    // the body's top edge continues 4 px lower to the right side.
    p.drawPolygon(QPolygonF({r.topLeft(), r.topLeft() + QPointF(r.width() * 0.4, 0),
                             r.topLeft() + QPointF(r.width() * 0.5, 4), r.topRight() + QPointF(0, 4), r.bottomRight(),
                             r.bottomLeft()}));
}

// A page with a green plus badge: a new map.
void paintNewPage(QPainter &p, QRectF page, QPointF badge, double radius)
{
    paintPage(p, page);
    paintBadge(p, badge, radius, QColor(0x40, 0xb0, 0x50));
    p.setPen(QPen(Qt::white, 2));
    // Each arm reaches radius - 3 from the centre, so a badge of radius 6 gets a plus 6 px across,
    // with 3 px of green all round.
    p.drawLine(badge - QPointF(radius - 3, 0), badge + QPointF(radius - 3, 0));
    p.drawLine(badge - QPointF(0, radius - 3), badge + QPointF(0, radius - 3));
}

} // namespace

QPixmap newMapButton()
{
    // The badge at (26, 26) sits over the page's lower right corner (27, 30), so it reads as added
    // to the page.
    return toolbarTile([](QPainter &p) { paintNewPage(p, QRectF(9, 6, 18, 24), {26, 26}, 6); });
}

QPixmap openMapButton()
{
    return toolbarTile([](QPainter &p) {
        paintFolder(p, QRectF(5, 10, 26, 20));
        paintPage(p, QRectF(12, 5, 14, 12));
    });
}

QPixmap saveMapButton()
{
    return toolbarTile([](QPainter &p) {
        paintFolder(p, QRectF(5, 14, 26, 17));
        p.setPen(QPen(QColor(0x10, 0x60, 0x20), 1.5));
        p.setBrush(QColor(0x30, 0xb0, 0x40));
        // A down arrow, point at (18, 18), drawn after the folder so it lies over the folder's top
        // edge.
        p.drawPolygon(QPolygonF({{15, 4}, {21, 4}, {21, 11}, {25, 11}, {18, 18}, {11, 11}, {15, 11}}));
    });
}

QPixmap printButton()
{
    return toolbarTile([](QPainter &p) {
        // Paper behind, printer body, then the sheet coming out: each shape covers the one before,
        // so the order gives the depth.
        p.setPen(QPen(QColor(0x60, 0x60, 0x70), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(11, 5, 14, 10));
        p.setBrush(QColor(0xc8, 0xc8, 0xd4));
        p.drawRoundedRect(QRectF(5, 13, 26, 12), 3, 3);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 21, 16, 10));
        p.setPen(QPen(QColor(0x30, 0x90, 0xe0), 1.2));
        p.drawLine(QPointF(13, 25), QPointF(23, 25));
        p.drawLine(QPointF(13, 28), QPointF(23, 28));
    });
}

QPixmap undoButton(bool undo, bool enabled)
{
    return toolbarTile([undo, enabled](QPainter &p) {
        // A disabled arrow is drawn in a dull blue-grey instead of white.
        const QColor colour = enabled ? QColor(0xff, 0xff, 0xff) : QColor(0x70, 0x70, 0xa0);
        p.save();
        if (!undo) {
            // The redo arrow is the undo arrow in a mirror.
            p.translate(36, 0);
            p.scale(-1, 1);
        }
        QPainterPath curve;
        curve.moveTo(11, 15);
        curve.cubicTo(17, 9, 30, 11, 27, 22);
        curve.cubicTo(25, 28, 18, 29, 14, 27);
        p.setPen(QPen(colour, 3.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(curve);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF({{5, 13}, {15, 7}, {15, 20}}));
        p.restore();
    });
}

QPixmap lineColourButton()
{
    return toolbarTile([](QPainter &p) {
        // The gradient runs along the same diagonal as the line, so the line shades from red at
        // its lower left end to blue at its upper right.
        QLinearGradient rainbow(6, 30, 30, 6);
        rainbow.setColorAt(0, QColor(0xFF, 0x00, 0x00));
        rainbow.setColorAt(0.5, QColor(0xFF, 0xFF, 0x00));
        rainbow.setColorAt(1, QColor(0x00, 0xC0, 0xFF));
        p.setPen(QPen(QBrush(rainbow), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 27), QPointF(27, 9));
        paintBadge(p, {9, 27}, 5, QColor(0xf0, 0xa0, 0x20));
        paintBadge(p, {27, 9}, 5, QColor(0x40, 0xb0, 0x50));
    });
}

QPixmap exitQuestion()
{
    QPixmap pixmap = blank({96, 88});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Door frame, an open door and an arrow leaving through it.
    p.setPen(QPen(QColor(0x40, 0x2a, 0x10), 2));
    p.setBrush(QColor(0x30, 0x30, 0x40));
    p.drawRect(QRectF(14, 6, 44, 76));
    // The door polygon hinges on the frame's left edge and its far edge is drawn lower and longer,
    // down to the canvas's bottom at 88, so it looks swung open toward the viewer.
    QPolygonF door({{14, 6}, {34, 14}, {34, 88}, {14, 82}});
    p.setBrush(QColor(0xb0, 0x70, 0x30));
    p.drawPolygon(door);
    p.setBrush(QColor(0xf0, 0xd0, 0x40));
    p.drawEllipse(QPointF(29, 48), 2.5, 2.5);
    QPainterPath arrow;
    // The arrow starts at x 44, inside the doorway, and its head ends at x 92, past the frame's
    // right edge at 58.
    arrow.moveTo(44, 40);
    arrow.lineTo(72, 40);
    arrow.lineTo(72, 30);
    arrow.lineTo(92, 46);
    arrow.lineTo(72, 62);
    arrow.lineTo(72, 52);
    arrow.lineTo(44, 52);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(0x10, 0x60, 0x20), 2));
    p.setBrush(QColor(0x30, 0xb0, 0x40));
    p.drawPath(arrow);
    return pixmap;
}

QPixmap saveQuestion()
{
    QPixmap pixmap = blank({96, 88});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A page with lines dropping into an open folder.
    p.setPen(QPen(QColor(0x60, 0x60, 0x70), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(30, 6, 38, 46));
    p.setPen(QPen(QColor(0x30, 0x90, 0xe0), 2));
    for (int y : {16, 24, 32, 40})
        p.drawLine(QPointF(36, y), QPointF(62, y));
    p.setPen(QPen(QColor(0x90, 0x60, 0x10), 2));
    p.setBrush(QColor(0xf0, 0xc0, 0x40));
    QPolygonF folder({{8, 44}, {40, 44}, {46, 50}, {88, 50}, {82, 84}, {14, 84}});
    p.drawPolygon(folder);
    return pixmap;
}

QPixmap logo(int size)
{
    QPixmap pixmap = blank({size * 2, size});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = size * 0.22;
    const QPointF a(size * 0.3, size * 0.5);
    const QPointF b(size * 1.0, size * 0.28);
    const QPointF c(size * 1.65, size * 0.62);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), size * 0.08));
    // The lines go down first so the badges cover their ends.
    p.drawLine(a, b);
    p.drawLine(b, c);
    paintBadge(p, a, r, QColor(0xf0, 0xa0, 0x20));
    paintBadge(p, b, r, QColor(0x30, 0x90, 0xe0));
    paintBadge(p, c, r, QColor(0x40, 0xb0, 0x50));
    return pixmap;
}

void paintBar(QPainter &painter, const QRect &rect, int lightHeight)
{
    // The whole rectangle is filled dark blue, then a white glow fades from alpha 110 to nothing
    // over the top lightHeight pixels.
    painter.fillRect(rect, kDarkBlue);
    const QRect top(rect.topLeft(), QSize(rect.width(), lightHeight));
    QLinearGradient light(top.topLeft(), top.bottomLeft());
    light.setColorAt(0, QColor(255, 255, 255, 110));
    light.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(top, light);
}

// ---- the page

namespace {

QPixmap bin(bool lidOff)
{
    QPixmap pixmap = blank({56, 64});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body(0x50, 0x78, 0xa0);
    p.setPen(QPen(body.darker(160), 2));
    QLinearGradient shade(8, 0, 48, 0);
    shade.setColorAt(0, body.lighter(130));
    shade.setColorAt(1, body.darker(120));
    p.setBrush(shade);
    QPolygonF can({{10, 22}, {46, 22}, {42, 62}, {14, 62}});
    p.drawPolygon(can);
    p.setPen(QPen(body.darker(170), 2));
    for (int x : {20, 28, 36})
        p.drawLine(QPointF(x, 28), QPointF(x - (x - 28) * 0.1, 56));
    p.setPen(QPen(body.darker(160), 2));
    p.setBrush(body.lighter(115));
    p.save();
    if (lidOff) {
        // The lid lifts and tips back, ready for an idea.
        p.translate(8, 14);
        p.rotate(-28);
        p.translate(-8, -14);
        p.translate(0, -4);
    }
    p.drawRoundedRect(QRectF(6, 14, 44, 7), 3, 3);
    p.drawRoundedRect(QRectF(22, 9, 12, 6), 2, 2);
    p.restore();
    return pixmap;
}

} // namespace

QPixmap binLidOn()
{
    return bin(false);
}

QPixmap binLidOff()
{
    return bin(true);
}

QPixmap textSizeButton(bool bigger)
{
    QPixmap pixmap = blank({32, 32});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1.5));
    p.setBrush(QColor(0xf4, 0xf4, 0xf8));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(bigger ? 20 : 13);
    font.setBold(true);
    p.setFont(font);
    // The letter keeps to the left 19 px; a minus sign sits to its right, and the bigger button
    // adds an upright stroke that makes it a plus.
    p.drawText(QRectF(2, 2, 19, 28), Qt::AlignCenter, QStringLiteral("A"));
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(21, 16), QPointF(28, 16));
    if (bigger)
        p.drawLine(QPointF(24.5, 12.5), QPointF(24.5, 19.5));
    return pixmap;
}

QCursor lockedCursor()
{
    QPixmap pixmap = blank({24, 24});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2.5));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, so 0 to 180 * 16 is the upper half: the shackle of
    // the padlock.
    p.drawArc(QRectF(6, 2, 12, 14), 0, 180 * 16);
    p.drawLine(QPointF(6, 9), QPointF(6, 12));
    p.drawLine(QPointF(18, 9), QPointF(18, 12));
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(QColor(0xf0, 0xc0, 0x30));
    p.drawRoundedRect(QRectF(3, 11, 18, 12), 2, 2);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(12, 16), 1.8, 1.8);
    // The hotspot is the middle of the picture, over the lock.
    return QCursor(pixmap, 12, 12);
}

QCursor addLinkCursor()
{
    QPixmap pixmap = blank({28, 28});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 17);
    arrow.lineTo(5, 13);
    arrow.lineTo(8, 20);
    arrow.lineTo(11, 19);
    arrow.lineTo(8, 12);
    arrow.lineTo(13, 12);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    p.setPen(QPen(QColor(0x00, 0x00, 0xC0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14, 24), QPointF(24, 14));
    p.setBrush(QColor(0xf0, 0xa0, 0x20));
    p.setPen(QPen(Qt::black, 1));
    p.drawEllipse(QPointF(14, 24), 3, 3);
    p.drawEllipse(QPointF(24, 14), 3, 3);
    // The hotspot (1, 1) is the arrow's tip.
    return QCursor(pixmap, 1, 1);
}

// ---- the start screen ------------------------------------------------------

namespace {

void paintSpeechBubble(QPainter &p, QRectF r, QColor colour)
{
    // The bubble is a badge of radius half the rectangle's height, so a rectangle wider than it is
    // high still gives a round bubble; the tail is drawn without a pen so it merges with the fill.
    paintBadge(p, r.center(), r.height() / 2, colour);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygonF({r.center() + QPointF(-2, r.height() / 2 - 3), r.center() + QPointF(-8, r.height() / 2 + 5),
                             r.center() + QPointF(4, r.height() / 2 - 2)}));
}

// The small picture at the left of each start choice.
void paintChoiceGlyph(QPainter &p, StartChoice choice, QRectF r)
{
    switch (choice) {
    case StartChoice::NewMap:
        paintNewPage(p, r.adjusted(6, 2, -6, -2), r.bottomRight() - QPointF(6, 6), 7);
        break;
    case StartChoice::HelpVideos: {
        p.setPen(QPen(QColor(0x20, 0x20, 0x30), 1.5));
        p.setBrush(QColor(0x30, 0x30, 0x40));
        const QRectF screen = r.adjusted(0, 6, 0, -6);
        p.drawRoundedRect(screen, 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        const QPointF c = screen.center();
        p.drawPolygon(QPolygonF({c + QPointF(-6, -8), c + QPointF(9, 0), c + QPointF(-6, 8)}));
        break;
    }
    case StartChoice::Share:
        // One bubble at the top left and one at the right, 10 px lower, so they overlap like a
        // conversation.
        paintSpeechBubble(p, QRectF(r.left(), r.top() + 4, 22, 18), QColor(0x30, 0x90, 0xe0));
        paintSpeechBubble(p, QRectF(r.right() - 22, r.top() + 14, 22, 18), QColor(0xf0, 0xa0, 0x20));
        break;
    case StartChoice::OpenMap:
        paintFolder(p, r.adjusted(0, 6, 0, -4));
        break;
    case StartChoice::Template: {
        paintPage(p, r.adjusted(6, 2, -6, -2));
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = r.center();
        paintBadge(p, c + QPointF(0, -7), 5, QColor(0xf0, 0xa0, 0x20));
        paintBadge(p, c + QPointF(-6, 7), 4, QColor(0x30, 0x90, 0xe0));
        paintBadge(p, c + QPointF(6, 7), 4, QColor(0x40, 0xb0, 0x50));
        break;
    }
    }
}

} // namespace

QString startChoiceCaption(StartChoice choice)
{
    // The array is indexed by the enum's underlying value, so its order must follow StartChoice's
    // declaration, and choice must be one of these five values.
    static const char *const captions[] = {"New concept map", "Help videos", "Share a concept map", "Open a concept map",
                                           "Start from a template"};
    return QString::fromLatin1(captions[static_cast<int>(choice)]);
}

QPixmap startChoiceButton(StartChoice choice, const QString &caption)
{
    // Indexed the same way as the captions, one face colour per choice.
    static const QColor faces[] = {QColor(0x2e, 0x8b, 0x3e), QColor(0x7a, 0x3e, 0xa8), QColor(0x1f, 0x6f, 0xc0),
                                   QColor(0xd0, 0x7a, 0x10), QColor(0xb0, 0x30, 0x60)};
    const auto index = static_cast<int>(choice);
    QPixmap pixmap = blank({201, 57});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face(1.5, 1.5, 197, 53);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0, faces[index].lighter(135));
    fill.setColorAt(1, faces[index]);
    p.setPen(QPen(faces[index].darker(150), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(face, 12, 12);
    // A soft light across the top half.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xff, 0xff, 45));
    p.drawRoundedRect(QRectF(4, 3, 193, 22), 10, 10);
    // The glyph sits on a white disc so every colour reads on every face.
    p.setBrush(QColor(0xff, 0xff, 0xff, 220));
    // The disc is centred at (28.5, 28.5), the same centre as the 27 px glyph rectangle that
    // follows.
    p.drawEllipse(QRectF(8, 8, 41, 41));
    paintChoiceGlyph(p, choice, QRectF(15, 15, 27, 27));
    // An empty caption falls back to the built-in one.
    const QString text = caption.isEmpty() ? startChoiceCaption(choice) : caption;
    const QRect room(56, 4, 136, 49);
    const int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap;
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    // The font starts at 12 points and shrinks a point at a time while the wrapped text's bounding
    // rectangle spills out of the room; it stops at 7 points even if the text still does not fit.
    while (font.pointSize() > 7 && !room.contains(QFontMetrics(font).boundingRect(room, flags, text)))
        font.setPointSize(font.pointSize() - 1);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(room, flags, text);
    return pixmap;
}

QPixmap startTitle()
{
    // Opaque, unlike the other pictures, so the title bar covers whatever is behind it.
    QPixmap pixmap(640, 61);
    pixmap.fill(kDarkBlue);
    QPainter p(&pixmap);
    paintBar(p, pixmap.rect(), 18);
    p.setRenderHint(QPainter::Antialiasing);
    // logo(44) is 88×44, so at x 12 it ends at x 100, before the text that starts at 112.
    p.drawPixmap(12, 8, logo(44));
    QFont font(QStringLiteral("Arial"), 24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(112, 0, 400, 61), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("mindloom"));
    return pixmap;
}

QPixmap playButton()
{
    return roundButton(QColor(0x2e, 0x8b, 0x3e), [](QPainter &p, QRectF face) {
        const QPointF c = face.center();
        p.setBrush(Qt::white);
        // A white brush and a thin pen fill the triangle, where roundButton's thick pen alone
        // would only outline it.
        p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(QPolygonF({c + QPointF(-4, -7), c + QPointF(7, 0), c + QPointF(-4, 7)}));
    });
}

QPixmap stopButton()
{
    return roundButton(QColor(0x30, 0x30, 0x40), [](QPainter &p, QRectF face) {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(face.center() - QPointF(6, 6), QSizeF(12, 12)));
    });
}

QPixmap introPicture()
{
    return logo(28);
}

// ---- sharing ---------------------------------------------------------------

QPixmap shareQuestion()
{
    QPixmap pixmap = blank({72, 72});
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDarkBlue, 3));
    // The joining line goes first so both badges cover its ends.
    p.drawLine(QPointF(20, 24), QPointF(52, 48));
    paintBadge(p, {20, 24}, 15, QColor(0x30, 0x90, 0xe0));
    paintBadge(p, {52, 48}, 15, QColor(0xf0, 0xa0, 0x20));
    return pixmap;
}

QPixmap sharingSign(int frame)
{
    return toolbarTile([frame](QPainter &p) {
        // Two bubbles pass a small dot between them, there and back.
        const QPointF a(10, 18);
        const QPointF b(26, 18);
        p.setPen(QPen(Qt::white, 1.5));
        p.drawLine(a, b);
        paintBadge(p, a, 6, QColor(0x30, 0x90, 0xe0));
        paintBadge(p, b, 6, QColor(0xf0, 0xa0, 0x20));
        // Adding 1 and halving maps swing's -1 .. 1 to 0 .. 1: at 0 the dot sits above a, at 1
        // above b. The frame is shifted by 6 before swing, moving the cycle's starting point.
        const double t = (1 + swing(frame + 6)) / 2;
        paintBadge(p, a + (b - a) * t + QPointF(0, -9), 3, QColor(0x40, 0xb0, 0x50));
    });
}

} // namespace look::artwork

namespace look::artwork {

QPixmap defaultTemplatePreview()
{
    // Opaque, as a preview picture file is.
    QPixmap pixmap(96, 72);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x60, 0x60, 0x70), 1));
    p.setBrush(Qt::NoBrush);
    // Half-pixel edges put the 1 px outline on whole pixels, from 0.5 to 95.5, so it covers the
    // outermost columns 0 and 95 and rows 0 and 71.
    p.drawRect(QRectF(0.5, 0.5, 95, 71));
    // An idea in the middle with three around it, joined by lines.
    const QPointF middle(48, 36);
    const QPointF around[] = {{18, 16}, {78, 18}, {50, 60}};
    // The lines go down before the badges so each badge covers its line's end.
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    for (const QPointF &at : around)
        p.drawLine(middle, at);
    paintBadge(p, middle, 11, QColor(0xf0, 0xa0, 0x20));
    paintBadge(p, around[0], 8, QColor(0x30, 0x90, 0xe0));
    paintBadge(p, around[1], 8, QColor(0x40, 0xb0, 0x50));
    paintBadge(p, around[2], 8, QColor(0xb0, 0x30, 0x60));
    return pixmap;
}

} // namespace look::artwork
