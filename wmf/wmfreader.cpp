/*
 * Reads Windows metafiles and plays their records onto a QPainter. Metafile::read checks the
 * standard header and any placeable header in front of it. It finds the picture's frame in logical
 * units and a natural size in pixels. play walks the records through forEachRecord and hands each
 * one to a Player. The Player keeps the drawing state, the object table and the saved states, and
 * maps the current window onto the target rectangle. render paints onto a white image. Params
 * checks every read against the record's end, so a damaged record reads zeros instead of bytes
 * past its end.
 */
#include "wmf/wmfreader.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

namespace wmf {
namespace {

// Four bytes that open a placeable header. That header takes 22 bytes ahead of the 18-byte
// standard header.
constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr int kPlaceableSize = 22;
constexpr int kHeaderSize = 18;
// Saved states beyond this are not kept: a file cannot pile them up.
constexpr int kMostSavedStates = 256;
// A picture's records are drawn no further than this.
constexpr int kMostRecords = 200000;
// Bitmaps inside a metafile are decoded no larger than this.
constexpr qint64 kMostBitmapPixels = 4096 * 4096;

// The function numbers stored in each record. play skips any record whose number is not listed
// here.
enum Function : quint16 {
    EndOfFile = 0x0000,
    SaveDC = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetPolyFillMode = 0x0106,
    SetTextAlign = 0x012E,
    RestoreDC = 0x0127,
    SelectObject = 0x012D,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

// Reads little-endian values from a record's parameters; reading past the
// end gives 0 and marks the record as short.
class Params
{
public:
    Params(const char *data, qsizetype size) : m_data(data), m_size(size) {}
    // Takes a word index, not a byte offset: word 3 reads bytes 6 and 7.
    qint16 i16(qsizetype word) const
    {
        const qsizetype at = word * 2;
        // A negative index also counts as short, so a bad computed position cannot read before the
        // data.
        if (at < 0 || at + 2 > m_size) {
            m_short = true;
            return 0;
        }
        return qFromLittleEndian<qint16>(m_data + at);
    }
    quint16 u16(qsizetype word) const { return quint16(i16(word)); }
    // The low word comes first. If either word is out of range, the value takes 0 for it and the
    // record is marked short.
    quint32 u32(qsizetype word) const { return quint32(u16(word)) | (quint32(u16(word + 1)) << 16); }
    QByteArray bytes(qsizetype from, qsizetype count) const
    {
        // Compares count with what remains after `from` rather than adding them, so a huge count
        // cannot overflow the sum.
        if (from < 0 || count < 0 || from > m_size || count > m_size - from) {
            m_short = true;
            return {};
        }
        return QByteArray(m_data + from, count);
    }
    qsizetype size() const { return m_size; }
    bool isShort() const { return m_short; }

private:
    const char *m_data;
    qsizetype m_size;
    mutable bool m_short = false;
};

// The low byte is red, the next green, the next blue; the top byte is ignored.
QColor colourRef(quint32 ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

// Kept as the file gives it. The width is in logical units, and pen() turns the style into a Qt
// pen.
struct Pen {
    int style = 0;
    int width = 0;
    QColor colour = Qt::black;
};
// Style 0 is solid, 1 draws nothing, 2 is hatched with `hatch`, and anything else is shown as
// plain grey.
struct Brush {
    int style = 0;
    QColor colour = Qt::white;
    int hatch = 0;
};
struct Font {
    // The height is in logical units and may be negative; text() uses its magnitude. The
    // escapement is in tenths of a degree.
    int height = 12;
    int escapement = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString face;
};
// Palettes, regions and pattern brushes take a place in the table and draw nothing.
struct Other {
};
using Object = std::variant<std::monostate, Pen, Brush, Font, Other>;

// Everything SaveDC copies and RestoreDC puts back, including the window and the current position.
struct State {
    Pen pen;
    Brush brush;
    Font font;
    QColor textColour = Qt::black;
    QColor backColour = Qt::white;
    bool opaque = true;
    int textAlign = 0;
    bool winding = false;
    QPointF position;
    QPointF windowOrg;
    QSizeF windowExt{1, 1};
};

// A zero extent would divide by zero in applyWindow. Negative extents are allowed and flip that
// axis.
bool validSize(QSizeF ext)
{
    return ext.width() != 0 && ext.height() != 0;
}

// Plays the records in order.
class Player
{
public:
    // The header's object count sets the size of the table, and a negative count gives an empty
    // table. The painter's transform at this moment is kept as the base that every window is
    // placed on.
    Player(QPainter &painter, const QRectF &target, QRect frame, int objects)
        : m_painter(painter), m_base(painter.transform()), m_target(target),
          m_objects(std::size_t(std::max(objects, 0)))
    {
        // The frame serves as the window until a record sets one.
        m_state.windowOrg = frame.topLeft();
        m_state.windowExt = frame.size();
        if (!validSize(m_state.windowExt))
            m_state.windowExt = {1, 1};
    }

    // False at the end of the picture.
    bool play(quint16 function, const Params &p);

    // The window onto the target, over whatever the painter had.
    void applyWindow()
    {
        const QSizeF ext = m_state.windowExt;
        QTransform t;
        t.translate(m_target.left(), m_target.top());
        // A target 500 pixels wide with an extent of 1000 gives 0.5 pixels per unit; a negative
        // extent mirrors the picture.
        t.scale(m_target.width() / ext.width(), m_target.height() / ext.height());
        t.translate(-m_state.windowOrg.x(), -m_state.windowOrg.y());
        // The window mapping is applied first, then the painter's own transform, so a caller's
        // transform still places the picture as a whole.
        m_painter.setTransform(t * m_base);
    }

private:
    // How many pixels one logical unit is, across.
    double unitPixels() const { return std::abs(m_target.width() / m_state.windowExt.width()); }
    QPen pen() const;
    QBrush brush() const;
    void usePenAndBrush()
    {
        m_painter.setPen(pen());
        m_painter.setBrush(brush());
    }
    void setFill() { m_fill = m_state.winding ? Qt::WindingFill : Qt::OddEvenFill; }
    QPolygonF points(const Params &p, qsizetype firstWord, int count) const;
    void addObject(Object object);
    void text(QPointF at, const QByteArray &bytes);
    void bitmap(const Params &p, qsizetype dibByte, QRectF dest, QRectF source);
    static QRectF box(const Params &p, qsizetype firstWord)
    {
        // bottom, right, top, left
        const double bottom = p.i16(firstWord), right = p.i16(firstWord + 1);
        const double top = p.i16(firstWord + 2), left = p.i16(firstWord + 3);
        return QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
    }
    // Start and sweep of an arc from the box and its two radial points, in
    // Qt's sixteenths of a degree, counter-clockwise as Windows draws them.
    static std::pair<int, int> arcAngles(const QRectF &r, QPointF start, QPointF end);

    QPainter &m_painter;
    QTransform m_base;
    QRectF m_target;
    std::vector<Object> m_objects;
    State m_state;
    std::vector<State> m_saved;
    Qt::FillRule m_fill = Qt::OddEvenFill;
};

QPen Player::pen() const
{
    const Pen &p = m_state.pen;
    // The low four bits are the line style, and style 5 draws no line.
    const int style = p.style & 0x0F;
    if (style == 5)
        return Qt::NoPen;
    // A very wide pen is no wider than the picture.
    double width = std::min(double(std::abs(p.width)), 4096.0 / std::max(unitPixels(), 1e-6));
    QPen pen(p.colour, width);
    // A zero width becomes a cosmetic pen, one pixel wide however the window scales.
    if (width == 0)
        pen.setCosmetic(true);
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                              Qt::DashDotDotLine};
    // Styles 6 to 15 draw solid lines.
    pen.setStyle(style < 5 ? styles[style] : Qt::SolidLine);
    return pen;
}

QBrush Player::brush() const
{
    const Brush &b = m_state.brush;
    switch (b.style) {
    case 0:
        return QBrush(b.colour);
    case 1:
        return Qt::NoBrush;
    case 2: {
        static constexpr Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                     Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // A hatch number outside 0 to 5 fills solid in the brush colour.
        return QBrush(b.colour, b.hatch >= 0 && b.hatch < 6 ? hatches[b.hatch] : Qt::SolidPattern);
    }
    default:
        // Pattern brushes are shown as a plain grey.
        return QBrush(QColor(0x80, 0x80, 0x80));
    }
}

QPolygonF Player::points(const Params &p, qsizetype firstWord, int count) const
{
    QPolygonF polygon;
    // Checks up front that count pairs of words fit after firstWord. When they do not, it returns
    // an empty polygon, which the callers draw as nothing.
    if (count <= 0 || (firstWord + 2 * qsizetype(count)) * 2 > p.size())
        return polygon;
    polygon.reserve(count);
    for (int i = 0; i < count; ++i)
        polygon.append(QPointF(p.i16(firstWord + 2 * i), p.i16(firstWord + 2 * i + 1)));
    return polygon;
}

void Player::addObject(Object object)
{
    // The first free place of the table takes it.
    for (Object &slot : m_objects) {
        if (std::holds_alternative<std::monostate>(slot)) {
            slot = std::move(object);
            return;
        }
    }
}

std::pair<int, int> Player::arcAngles(const QRectF &r, QPointF start, QPointF end)
{
    const QPointF c = r.center();
    const auto angle = [&](QPointF p) {
        // y grows downwards on the page.
        const double a = std::atan2(-(p.y() - c.y()) * r.width(), (p.x() - c.x()) * r.height());
        return a * 180.0 / M_PI;
    };
    const double from = angle(start);
    double sweep = angle(end) - from;
    // Going from 90 degrees to 0 gives -90, which becomes 270 counter-clockwise. Equal start and
    // end points give a whole ellipse.
    if (sweep <= 0)
        sweep += 360;
    // Qt counts in sixteenths of a degree, so 90 degrees becomes 1440.
    return {int(std::lround(from * 16)), int(std::lround(sweep * 16))};
}

void Player::text(QPointF at, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    // Windows-1252 in older files; Latin-1 is close enough for pictures.
    const QString words = QString::fromLatin1(bytes).remove(QChar(0));
    const Font &f = m_state.font;
    // Arial is used when the font names no face.
    QFont font(f.face.isEmpty() ? QStringLiteral("Arial") : f.face);
    // Never so large that drawing it takes long, however the window scales.
    const double most = 2048.0 / std::max(unitPixels(), 1e-6);
    // The pixel size is the height's magnitude, at least 1 and no more than 2048 pixels' worth on
    // the target. At 0.5 pixels per unit, that is at most 4096 units.
    font.setPixelSize(std::clamp(int(std::abs(f.height)), 1, int(std::clamp(most, 1.0, 32767.0))));
    font.setWeight(QFont::Weight(std::clamp((f.weight + 5) / 10, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    m_painter.save();
    m_painter.setFont(font);
    const QFontMetricsF metrics(font);
    const double width = metrics.horizontalAdvance(words);
    double dx = 0;
    // With both bits of 0x06 set, the text is centred on the point. With 0x02 alone, its right end
    // is at the point.
    if ((m_state.textAlign & 0x06) == 6)
        dx = -width / 2;
    else if (m_state.textAlign & 0x02)
        dx = -width;
    // By default the point is the top of the text, so the baseline drops by the ascent. With 0x18
    // the point is on the baseline, and with 0x08 alone it is at the bottom.
    double dy = metrics.ascent();
    if ((m_state.textAlign & 0x18) == 0x18)
        dy = 0;
    else if (m_state.textAlign & 0x08)
        dy = -metrics.descent();
    m_painter.translate(at);
    // The escapement is counter-clockwise, while Qt rotates clockwise with y downwards, so 900
    // becomes a rotation of -90 degrees.
    if (f.escapement != 0)
        m_painter.rotate(-f.escapement / 10.0);
    if (m_state.opaque) {
        // An opaque background fills the text's whole box, from its top down by the font's height.
        m_painter.fillRect(QRectF(dx, dy - metrics.ascent(), width, metrics.height()), m_state.backColour);
    }
    m_painter.setPen(m_state.textColour);
    m_painter.drawText(QPointF(dx, dy), words);
    m_painter.restore();
}

void Player::bitmap(const Params &p, qsizetype dibByte, QRectF dest, QRectF source)
{
    // The bitmap runs from dibByte to the end of the record.
    const QByteArray dib = p.bytes(dibByte, p.size() - dibByte);
    if (dib.size() < 40)
        return;
    const quint32 headerSize = qFromLittleEndian<quint32>(dib.constData());
    // A header smaller than 40 bytes, or larger than the bitmap itself, leaves nothing drawn.
    if (headerSize < 40 || headerSize > quint32(dib.size()))
        return;
    const qint64 w = qFromLittleEndian<qint32>(dib.constData() + 4);
    // A negative height is taken by its magnitude, so it still counts toward the pixel limit.
    const qint64 h = std::abs(qint64(qFromLittleEndian<qint32>(dib.constData() + 8)));
    if (w <= 0 || h <= 0 || w * h > kMostBitmapPixels)
        return;
    const quint16 bits = qFromLittleEndian<quint16>(dib.constData() + 14);
    quint32 colours = qFromLittleEndian<quint32>(dib.constData() + 32);
    // A count of 0 with 8 or fewer bits means a full table: 8 bits gives 256 colours.
    if (colours == 0 && bits <= 8)
        colours = 1u << bits;
    const quint32 compression = qFromLittleEndian<quint32>(dib.constData() + 16);
    // Compression 3 with a 40-byte header puts three 4-byte masks before the colours.
    const quint32 masks = compression == 3 && headerSize == 40 ? 12 : 0;
    // The pixels start after the 14-byte file header, the bitmap's header, the masks and the
    // colours. An 8-bit bitmap with a 40-byte header gives 14 + 40 + 0 + 1024 = 1078.
    const qint64 offset = 14 + qint64(headerSize) + masks + qint64(std::min<quint32>(colours, 256)) * 4;
    // A bitmap file around the bitmap, for Qt's own reader.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    // The file's total size goes at byte 2 and the offset of the pixels at byte 10.
    qToLittleEndian<quint32>(quint32(14 + dib.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(offset), file.data() + 10);
    file.append(dib);
    const QImage image = QImage::fromData(file, "BMP");
    if (image.isNull())
        return;
    // An empty source rectangle means the whole image.
    if (source.isEmpty())
        source = image.rect();
    m_painter.drawImage(dest.normalized(), image, source.normalized());
}

bool Player::play(quint16 function, const Params &p)
{
    switch (function) {
    case EndOfFile:
        return false;
    case SaveDC:
        // SaveDC calls beyond the limit are ignored.
        if (m_saved.size() < std::size_t(kMostSavedStates))
            m_saved.push_back(m_state);
        break;
    case RestoreDC: {
        // A negative number counts back from the newest saved state. With three saved, -1 restores
        // the third and keeps two. A positive n restores the nth state and drops it and all saved
        // after it: 2 restores the second and keeps one. Zero, or a number out of range, restores
        // nothing.
        const int n = p.i16(0);
        std::size_t keep = m_saved.size();
        if (n < 0)
            keep = m_saved.size() >= std::size_t(-n) ? m_saved.size() - std::size_t(-n) : m_saved.size();
        else if (n > 0 && std::size_t(n) <= m_saved.size())
            keep = std::size_t(n) - 1;
        if (keep < m_saved.size()) {
            m_state = m_saved[keep];
            m_saved.resize(keep);
            // The restored state may carry a different window.
            applyWindow();
        }
        break;
    }
    case SetBkMode:
        // Mode 2 is opaque; any other mode is transparent.
        m_state.opaque = p.u16(0) == 2;
        break;
    case SetBkColor:
        m_state.backColour = colourRef(p.u32(0));
        break;
    case SetTextColor:
        m_state.textColour = colourRef(p.u32(0));
        break;
    case SetPolyFillMode:
        // Mode 2 fills by winding; any other mode fills odd-even.
        m_state.winding = p.u16(0) == 2;
        break;
    case SetTextAlign:
        m_state.textAlign = p.u16(0);
        break;
    case SetWindowOrg:
        // Points are stored y first, so word 1 is x.
        m_state.windowOrg = QPointF(p.i16(1), p.i16(0));
        applyWindow();
        break;
    case SetWindowExt: {
        // The extent is stored y first as well, and a zero extent is ignored.
        const QSizeF ext(p.i16(1), p.i16(0));
        if (validSize(ext)) {
            m_state.windowExt = ext;
            applyWindow();
        }
        break;
    }
    case CreatePenIndirect:
        // The style is in word 0 and the width in word 1; word 2 is not read. The colour is in
        // words 3 and 4.
        addObject(Pen{p.u16(0), p.i16(1), colourRef(p.u32(3))});
        break;
    case CreateBrushIndirect:
        // The style is in word 0, the colour in words 1 and 2, and the hatch in word 3.
        addObject(Brush{p.u16(0), colourRef(p.u32(1)), p.u16(3)});
        break;
    case CreateFontIndirect: {
        Font f;
        f.height = p.i16(0);
        f.escapement = p.i16(2);
        f.weight = p.i16(4);
        const quint16 flags = p.u16(5);
        // Italic is the low byte of word 5, underline its high byte, and strike-out the low byte
        // of word 6.
        f.italic = (flags & 0xFF) != 0;
        f.underline = (flags >> 8) != 0;
        f.strikeOut = (p.u16(6) & 0xFF) != 0;
        // The face name starts at byte 18, runs at most 32 bytes, and is cut at its first NUL.
        const QByteArray face = p.bytes(18, std::min<qsizetype>(32, std::max<qsizetype>(p.size() - 18, 0)));
        f.face = QString::fromLatin1(face.left(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0')));
        addObject(f);
        break;
    }
    case CreatePalette:
    case CreatePatternBrush:
    case DibCreatePatternBrush:
    case CreateRegion:
        // Pattern brushes become style-3 brushes, which brush() draws grey. The others only take a
        // place in the table.
        addObject(function == CreatePatternBrush || function == DibCreatePatternBrush ? Object(Brush{3, {}, 0})
                                                                                     : Object(Other{}));
        break;
    case SelectObject: {
        const quint16 index = p.u16(0);
        // An index outside the table is ignored, and selecting an empty place or an Other changes
        // nothing.
        if (index >= m_objects.size())
            break;
        const Object &o = m_objects[index];
        if (const auto *pen = std::get_if<Pen>(&o))
            m_state.pen = *pen;
        else if (const auto *brush = std::get_if<Brush>(&o))
            m_state.brush = *brush;
        else if (const auto *font = std::get_if<Font>(&o))
            m_state.font = *font;
        break;
    }
    case DeleteObject: {
        const quint16 index = p.u16(0);
        if (index < m_objects.size())
            m_objects[index] = std::monostate{};
        break;
    }
    case MoveTo:
        m_state.position = QPointF(p.i16(1), p.i16(0));
        break;
    case LineTo: {
        const QPointF to(p.i16(1), p.i16(0));
        m_painter.setPen(pen());
        // A line uses the pen only, and the current position moves to its end.
        m_painter.drawLine(m_state.position, to);
        m_state.position = to;
        break;
    }
    case Rectangle:
        usePenAndBrush();
        m_painter.drawRect(box(p, 0));
        break;
    case Ellipse:
        usePenAndBrush();
        m_painter.drawEllipse(box(p, 0));
        break;
    case RoundRect:
        usePenAndBrush();
        // The box starts at word 2. The corner's width is in word 1 and its height in word 0; they
        // are halved because Qt takes radii.
        m_painter.drawRoundedRect(box(p, 2), std::abs(p.i16(1)) / 2.0, std::abs(p.i16(0)) / 2.0);
        break;
    case SetPixel:
        // The colour is in words 0 and 1, y in word 2 and x in word 3, and the pixel fills one
        // logical unit.
        m_painter.fillRect(QRectF(p.i16(3), p.i16(2), 1, 1), colourRef(p.u32(0)));
        break;
    case Polygon:
    case Polyline: {
        // The point count is in word 0 and the pairs start at word 1. A polygon with fewer than
        // two points draws nothing.
        const QPolygonF polygon = points(p, 1, p.i16(0));
        if (polygon.size() < 2)
            break;
        if (function == Polyline) {
            m_painter.setPen(pen());
            m_painter.drawPolyline(polygon);
        } else {
            usePenAndBrush();
            setFill();
            m_painter.drawPolygon(polygon, m_fill);
        }
        break;
    }
    case PolyPolygon: {
        const int polygons = p.i16(0);
        // Words 1 to polygons hold each polygon's point count, and the points follow them.
        if (polygons <= 0 || (1 + qsizetype(polygons)) * 2 > p.size())
            break;
        QPainterPath path;
        setFill();
        path.setFillRule(m_fill);
        qsizetype word = 1 + polygons;
        for (int i = 0; i < polygons; ++i) {
            const int count = p.i16(1 + i);
            const QPolygonF polygon = points(p, word, count);
            // The first polygon that does not fit stops the loop; the polygons already added are
            // still drawn.
            if (polygon.isEmpty())
                break;
            path.addPolygon(polygon);
            path.closeSubpath();
            // The next polygon starts after this polygon's point pairs.
            word += 2 * qsizetype(count);
        }
        usePenAndBrush();
        m_painter.drawPath(path);
        break;
    }
    case Arc:
    case Pie:
    case Chord: {
        // The box is in words 4 to 7, the end point in words 0 and 1, and the start point in words
        // 2 and 3, each point y first.
        const QRectF r = box(p, 4);
        const QPointF start(p.i16(3), p.i16(2)), end(p.i16(1), p.i16(0));
        const auto [from, sweep] = arcAngles(r, start, end);
        usePenAndBrush();
        if (function == Arc)
            m_painter.drawArc(r, from, sweep);
        else if (function == Pie)
            m_painter.drawPie(r, from, sweep);
        else
            m_painter.drawChord(r, from, sweep);
        break;
    }
    case TextOut: {
        const int count = p.i16(0);
        if (count <= 0)
            break;
        // The string is padded to whole words: 5 bytes take 3 words, so y is read from word 4 and
        // x from word 5.
        const qsizetype padded = (count + 1) / 2;
        const QByteArray bytes = p.bytes(2, count);
        text(QPointF(p.i16(2 + padded), p.i16(1 + padded)), bytes);
        break;
    }
    case ExtTextOut: {
        const QPointF at(p.i16(1), p.i16(0));
        const int count = p.i16(2);
        const quint16 options = p.u16(3);
        qsizetype byte = 8;
        // When either bit of 0x0006 is set, a rectangle of four words comes before the string.
        if (options & 0x0006)
            byte += 8;
        if (count > 0)
            text(at, p.bytes(byte, count));
        break;
    }
    case StretchDib:
        // The bitmap starts at byte 22. The destination is words 10 to 7 as x, y, width and
        // height, and the source is words 6 to 3.
        bitmap(p, 22, QRectF(p.i16(10), p.i16(9), p.i16(8), p.i16(7)),
               QRectF(p.i16(6), p.i16(5), p.i16(4), p.i16(3)));
        break;
    case DibStretchBlt:
        bitmap(p, 20, QRectF(p.i16(9), p.i16(8), p.i16(7), p.i16(6)),
               QRectF(p.i16(5), p.i16(4), p.i16(3), p.i16(2)));
        break;
    case DibBitBlt:
        // The source takes the destination's width and height, so the bitmap is copied unscaled.
        bitmap(p, 16, QRectF(p.i16(7), p.i16(6), p.i16(5), p.i16(4)), QRectF(p.i16(3), p.i16(2), p.i16(5), p.i16(4)));
        break;
    default:
        break;
    }
    return true;
}

// Calls `each` with every record's function and parameters until the end
// record, a damaged record or the end of the bytes.
template <typename Each>
void forEachRecord(const QByteArray &bytes, qsizetype start, Each each)
{
    qsizetype at = start;
    // Each record holds a 4-byte size in words, a 2-byte function and then its parameters. No more
    // than kMostRecords records are visited.
    for (int n = 0; n < kMostRecords && at + 6 <= bytes.size(); ++n) {
        const quint32 words = qFromLittleEndian<quint32>(bytes.constData() + at);
        const quint16 function = qFromLittleEndian<quint16>(bytes.constData() + at + 4);
        // Fewer than 3 words cannot hold the record's own size and function, and a size running
        // past the bytes stops the walk.
        if (words < 3 || qint64(words) * 2 > bytes.size() - at)
            return;
        // The parameters leave out the record's 6-byte size and function.
        const Params params(bytes.constData() + at + 6, qsizetype(words) * 2 - 6);
        if (!each(function, params))
            return;
        at += qsizetype(words) * 2;
    }
}

} // namespace

bool looksLikeMetafile(const QByteArray &bytes)
{
    // The placeable key alone is enough here; read then checks the standard header behind it.
    if (bytes.size() >= 4 && qFromLittleEndian<quint32>(bytes.constData()) == kPlaceableKey)
        return true;
    if (bytes.size() < kHeaderSize)
        return false;
    const quint16 type = qFromLittleEndian<quint16>(bytes.constData());
    const quint16 headerWords = qFromLittleEndian<quint16>(bytes.constData() + 2);
    const quint16 version = qFromLittleEndian<quint16>(bytes.constData() + 4);
    // Type 1 or 2, a 9-word header, and version 0x0300 or 0x0100.
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0300 || version == 0x0100);
}

std::optional<Metafile> Metafile::read(const QByteArray &bytes)
{
    if (!looksLikeMetafile(bytes))
        return std::nullopt;
    Metafile m;
    m.m_bytes = bytes;
    qsizetype header = 0;
    QRect placed;
    int inch = 0;
    if (qFromLittleEndian<quint32>(bytes.constData()) == kPlaceableKey) {
        if (bytes.size() < kPlaceableSize + kHeaderSize)
            return std::nullopt;
        const char *d = bytes.constData();
        // The bounds are at bytes 6 to 13, and the units per inch at byte 14.
        const int left = qFromLittleEndian<qint16>(d + 6), top = qFromLittleEndian<qint16>(d + 8);
        const int right = qFromLittleEndian<qint16>(d + 10), bottom = qFromLittleEndian<qint16>(d + 12);
        // QRect's corners are inclusive, so taking 1 from the right and the bottom keeps the width
        // at right minus left.
        placed = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        inch = qFromLittleEndian<quint16>(d + 14);
        header = kPlaceableSize;
        if (!looksLikeMetafile(bytes.mid(header, kHeaderSize)))
            return std::nullopt;
    }
    // The object count is at byte 10 of the standard header. The records start after the header,
    // whose length in words is at byte 2.
    m.m_objects = qFromLittleEndian<quint16>(bytes.constData() + header + 10);
    m.m_recordsStart = header + qsizetype(qFromLittleEndian<quint16>(bytes.constData() + header + 2)) * 2;

    // Without a placeable header the first window origin and extent frame it.
    QPoint org;
    QSize ext;
    // An origin of 0, 0 counts as unset, so a later SetWindowOrg may replace it. The scan stops at
    // the end record, or at the first record of any other kind once an extent has been found.
    forEachRecord(bytes, m.m_recordsStart, [&](quint16 function, const Params &p) {
        if (function == SetWindowOrg && org.isNull())
            org = QPoint(p.i16(1), p.i16(0));
        if (function == SetWindowExt && ext.isEmpty())
            ext = QSize(p.i16(1), p.i16(0));
        return !(function == EndOfFile || (!ext.isEmpty() && function != SetWindowOrg && function != SetWindowExt));
    });
    // The placeable bounds come first, then the window found by the scan, then 1000 units square.
    if (placed.width() != 0 && placed.height() != 0) {
        m.m_frame = placed;
    } else if (ext.width() != 0 && ext.height() != 0) {
        m.m_frame = QRect(org, ext);
    } else {
        m.m_frame = QRect(0, 0, 1000, 1000);
    }
    const double w = std::abs(double(m.m_frame.width())), h = std::abs(double(m.m_frame.height()));
    // At 1440 units to the inch, a frame 2880 units wide becomes 2880 x 96 / 1440 = 192 pixels.
    // Without a placeable header, one unit is one pixel.
    double scale = inch > 0 ? 96.0 / inch : 1.0;
    // When either side would exceed kMostSide, both sides are scaled so that the longer side is
    // exactly kMostSide.
    if (w * scale > kMostSide || h * scale > kMostSide)
        scale = kMostSide / std::max(w, h);
    m.m_natural = QSize(std::max(1, int(std::lround(w * scale))), std::max(1, int(std::lround(h * scale))));
    return m;
}

void Metafile::play(QPainter &painter, const QRectF &target) const
{
    if (target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawing is kept inside the target, within any clip the caller already set; the save and
    // restore around it put the painter back afterwards.
    painter.setClipRect(target, Qt::IntersectClip);
    Player player(painter, target, m_frame, m_objects);
    // The frame is the window until the picture says otherwise.
    player.applyWindow();
    forEachRecord(m_bytes, m_recordsStart,
                  [&](quint16 function, const Params &p) { return player.play(function, p); });
    painter.restore();
}

QImage Metafile::render(QSize size) const
{
    // An invalid size means the natural size.
    if (!size.isValid())
        size = m_natural;
    // An empty size, or a side over kMostSide, gives a null image.
    if (size.isEmpty() || size.width() > kMostSide || size.height() > kMostSide)
        return {};
    QImage image(size, QImage::Format_RGB32);
    // The image starts white, and the picture is drawn over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    play(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

} // namespace wmf
