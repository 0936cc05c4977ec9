/*
 * Turns a QTextDocument into RTF bytes. writeRtf() makes a fresh Writer whose write() walks the
 * blocks. paragraph() writes each block's alignment, indents and list marker, then one group per
 * text run through charProps() and escaped(), or picture() for image runs. charProps() fills the
 * font and colour tables as it meets new fonts and colours, so write() builds the body first and
 * puts the header with both tables in front of it afterwards.
 */
#include "text/rtfwriter.h"

#include "text/rtfpictures.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <array>
#include <cmath>

namespace text {
namespace {

// Indents and picture goal sizes are held in pixels and written in twips through this factor: 20
// pixels become 300 twips.
constexpr int kTwipsPerPixel = 15;

// The characters of Windows-1252 at 0x80..0x9F; the rest of its upper half
// is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2014, 0x2013, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a character, or 0 when it has none.
int cp1252Byte(char16_t c)
{
    // Latin-1's upper half is the same byte in Windows-1252, so 0xE9 gives 0xE9.
    if (c >= 0xA0 && c <= 0xFF)
        return c;
    for (size_t i = 0; i < kCp1252High.size(); ++i) {
        // The table's zero entries are bytes with no character, and the c != 0 test keeps them
        // from matching; a match at index i gives 0x80 + i, so index 3 gives 0x83.
        if (kCp1252High[i] == c && c != 0)
            return int(0x80 + i);
    }
    return 0;
}

QByteArray hexByte(int byte)
{
    // Lower-case hex padded to two digits after \', so 0xE9 gives \'e9.
    return "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
}

// Text escaped for RTF: ASCII as it is, the rest as \uN with a stand-in.
QByteArray escaped(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        switch (c) {
        case u'\\':
        case u'{':
        case u'}':
            out += '\\';
            out += char(c);
            continue;
        case u'\t':
            out += "\\tab ";
            continue;
        // Qt's line separator and a plain newline both become a break inside the paragraph; the
        // paragraph separator starts a new one.
        case 0x2028:
        case u'\n':
            out += "\\line ";
            continue;
        case 0x2029:
            out += "\\par ";
            continue;
        case 0x00A0:
            out += "\\~";
            continue;
        case 0x2011:
            out += "\\_";
            continue;
        // The object replacement character marks a picture, which paragraph() writes from the
        // fragment's image format, so the character itself is dropped.
        case 0xFFFC:
            continue;
        default:
            break;
        }
        if (c < 0x20)
            continue;
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        out += "\\u" + QByteArray::number(int(qint16(c)));
        const int byte = cp1252Byte(c);
        out += byte ? hexByte(byte) : QByteArray("?");
    }
    return out;
}

QString familyOf(const QTextCharFormat &format, const QTextDocument &document)
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return document.defaultFont().family();
}

double pointSizeOf(const QTextCharFormat &format, const QTextDocument &document)
{
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        return format.fontPointSize();
    // pointSizeF() is -1 when the default font is set in pixels, so 12 points is used then.
    const double size = document.defaultFont().pointSizeF();
    return size > 0 ? size : 12;
}

// Holds the font and colour tables for the header; they grow while paragraphs are written, so one
// Writer serves one write() call.
class Writer
{
public:
    explicit Writer(const QTextDocument &document) : m_document(document) {}
    QByteArray write();

private:
    int fontIndex(const QString &family);
    int colourIndex(const QTextCharFormat &format);
    QByteArray charProps(const QTextCharFormat &format);
    QByteArray paragraph(const QTextBlock &block);
    QByteArray picture(const QTextImageFormat &format);

    const QTextDocument &m_document;
    // A family's position in this list is its \f number; write() seeds entries 0 and 1.
    QStringList m_fonts;
    QList<QColor> m_colours;
};

int Writer::fontIndex(const QString &family)
{
    qsizetype index = m_fonts.indexOf(family);
    if (index < 0) {
        m_fonts.append(family);
        index = m_fonts.size() - 1;
    }
    return int(index);
}

int Writer::colourIndex(const QTextCharFormat &format)
{
    // No brush keeps the reader's automatic colour, entry 0, and no \cf is written; a found colour
    // at list index i becomes entry i + 1.
    if (format.foreground().style() == Qt::NoBrush)
        return 0;
    const QColor colour = format.foreground().color().toRgb();
    qsizetype index = m_colours.indexOf(colour);
    if (index < 0) {
        m_colours.append(colour);
        index = m_colours.size() - 1;
    }
    return int(index) + 1;
}

QByteArray Writer::charProps(const QTextCharFormat &format)
{
    QByteArray out = "\\f" + QByteArray::number(fontIndex(familyOf(format, m_document)));
    // \fs counts half-points: 10.5 points gives 21.
    out += "\\fs" + QByteArray::number(std::lround(pointSizeOf(format, m_document) * 2));
    if (const int colour = colourIndex(format))
        out += "\\cf" + QByteArray::number(colour);
    if (format.fontWeight() >= QFont::DemiBold)
        out += "\\b";
    if (format.fontItalic())
        out += "\\i";
    if (format.fontUnderline())
        out += "\\ul";
    if (format.fontStrikeOut())
        out += "\\strike";
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    // The trailing space ends the last control word so the run's text is not read as part of it.
    return out + ' ';
}

QByteArray Writer::picture(const QTextImageFormat &format)
{
    const QImage image = pictureOf(m_document, format);
    // A width or height set on the format wins over the image's own size, each side on its own.
    const QSize shown(int(std::lround(format.width() > 0 ? format.width() : image.width())),
                      int(std::lround(format.height() > 0 ? format.height() : image.height())));
    QByteArray bytes;
    QByteArray kind;
    QSize own = image.size();
    // A picture that carries its original bytes and kind is written with them as they are, and
    // picw/pich are derived from the shown size: 96 pixels give 2540. Otherwise the image is
    // encoded as PNG, and a null image leaves the picture out.
    if (format.hasProperty(kOriginalPictureBytes)) {
        bytes = format.property(kOriginalPictureBytes).toByteArray();
        kind = format.property(kOriginalPictureKind).toString().toLatin1();
        // A metafile's own size is in hundredths of a millimetre.
        own = QSize(int(std::lround(shown.width() * 2540.0 / 96)), int(std::lround(shown.height() * 2540.0 / 96)));
    } else {
        if (image.isNull())
            return {};
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        kind = "pngblip";
    }
    QByteArray out = "{\\pict\\" + kind;
    out += "\\picw" + QByteArray::number(own.width()) + "\\pich" + QByteArray::number(own.height());
    // Goal sizes are in twips: a picture shown 100 pixels wide gets \picwgoal1500.
    out += "\\picwgoal" + QByteArray::number(shown.width() * kTwipsPerPixel);
    out += "\\pichgoal" + QByteArray::number(shown.height() * kTwipsPerPixel) + "\r\n";
    const QByteArray hex = bytes.toHex();
    // The hex is broken into lines of 128 characters, 64 bytes each.
    for (qsizetype at = 0; at < hex.size(); at += 128)
        out += hex.mid(at, 128) + "\r\n";
    return out + '}';
}

QByteArray Writer::paragraph(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    // \pard and \plain reset paragraph and character properties so nothing carries over from the
    // paragraph before.
    QByteArray out = "\\pard\\plain";
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        out += "\\qc";
    else if (alignment & Qt::AlignRight)
        out += "\\qr";
    else if (alignment & Qt::AlignJustify)
        out += "\\qj";
    else
        out += "\\ql";
    if (const QTextList *list = block.textList()) {
        const QTextListFormat::Style style = list->format().style();
        // Every style that is not one of the three bullet shapes is written as a decimal number.
        const bool numbered = style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle &&
                              style != QTextListFormat::ListSquare;
        if (numbered) {
            // itemNumber() counts from 0, so the first item shows "1."; the \pntext group is the
            // number as plain text, and the \* group is the list rule.
            out += "{\\pntext\\f0 " + QByteArray::number(list->itemNumber(block) + 1) + ".\\tab}";
            out += "{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}";
        } else {
            // Bullets use byte \'b7 in font 1, the Symbol entry seeded by write().
            out += "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}";
        }
        // List paragraphs get a fixed hanging indent in place of the block's own left margin and
        // first-line indent.
        out += "\\fi-360\\li720";
    } else {
        // A margin that rounds to zero twips is left out.
        if (const long left = std::lround(format.leftMargin() * kTwipsPerPixel))
            out += "\\li" + QByteArray::number(qint64(left));
        if (const long first = std::lround(format.textIndent() * kTwipsPerPixel))
            out += "\\fi" + QByteArray::number(qint64(first));
    }
    if (const long right = std::lround(format.rightMargin() * kTwipsPerPixel))
        out += "\\ri" + QByteArray::number(qint64(right));
    out += ' ';
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat charFormat = fragment.charFormat();
        if (charFormat.isImageFormat()) {
            // One picture for each replacement character of the fragment.
            const QByteArray one = picture(charFormat.toImageFormat());
            for (qsizetype i = 0; i < fragment.length(); ++i)
                out += one;
            continue;
        }
        // Each run is its own group, so its character properties end with it.
        out += '{' + charProps(charFormat) + escaped(fragment.text()) + "}";
    }
    // An empty paragraph keeps its font and size.
    out += "\\plain" + charProps(block.charFormat()) + "\\par\r\n";
    return out;
}

QByteArray Writer::write()
{
    // Font 0 is the document's own; font 1 the bullets' Symbol.
    m_fonts = {m_document.defaultFont().family(), QStringLiteral("Symbol")};
    // The body comes before the header because charProps() fills m_fonts and m_colours, and the
    // tables must list every index the body uses.
    QByteArray body;
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
        body += paragraph(block);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        const bool symbol = i == 1;
        // Font names pass through escaped() so that a brace or backslash in a name cannot break
        // the table.
        out += "{\\f" + QByteArray::number(i) + (symbol ? "\\ftech\\fcharset2 " : "\\fnil\\fcharset0 ") +
               escaped(m_fonts[i]) + ";}";
    }
    // The leading ';' is the empty automatic entry 0 that colourIndex() counts from.
    out += "}\r\n{\\colortbl;";
    for (const QColor &colour : std::as_const(m_colours)) {
        out += "\\red" + QByteArray::number(colour.red()) + "\\green" + QByteArray::number(colour.green()) + "\\blue" +
               QByteArray::number(colour.blue()) + ';';
    }
    out += "}\r\n\\viewkind4\r\n";
    return out + body + "}\r\n";
}

} // namespace

QByteArray writeRtf(const QTextDocument &document)
{
    return Writer(document).write();
}

} // namespace text
