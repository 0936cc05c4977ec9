/*
 * Parses RTF bytes into a list of paragraphs made of text and picture runs, and builds a
 * QTextDocument from that list only after the whole input parsed without error. Parser::parse
 * scans the bytes: braces go to openGroup/closeGroup, backslashes to controlWord or controlSymbol,
 * and all other bytes to textByte. A stack of State, one per open group and copied from the
 * parent, carries the group's destination and its character and paragraph properties. Text bytes
 * collect in one pending buffer under a single codepage and are decoded by flushBytes before
 * anything that could change their attributes. Picture bytes collect per \pict group and become a
 * run when that group closes.
 */
#include "text/rtfreader.h"

#include "text/rtfpictures.h"
#include "wmf/wmfreader.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImageReader>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace text {
namespace {

// A twip is 1/1440 inch, so at 96 pixels per inch there are 15 twips per pixel. For example,
// \li720 gives a 48-pixel left margin.
constexpr int kTwipsPerPixel = 15;
// A control word's name and number are short; anything longer is damage.
constexpr int kLongestWord = 32;
// Digits past the tenth are still consumed but not added, so the qint64 value cannot overflow
// before it is clamped to int. For example, 99999999999 reads as 9999999999 and then clamps to
// INT_MAX.
constexpr int kLongestNumber = 10;

// Where a group's bytes and words go. Skip swallows everything, nested groups included, because
// children copy it and destinationWord never leaves it.
enum class Destination {
    Text,
    Skip,
    FontTable,
    ColourTable,
    Picture,
    // A bullet's description: its keywords are the paragraph's.
    Bullet,
    ListTable,
    ListOverrides,
    // An embedded object: only its result picture is read.
    Object,
};

enum class ListKind { None, Bullet, Numbered };

// Defaults are 24 half-points (12 pt) and colour index 0, which build leaves as the default
// foreground. Font -1 stands for the \deff font. Equality decides whether new text joins the last
// run.
struct CharProps {
    int font = -1;
    int halfPoints = 24;
    int colour = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int raise = 0; // 1 superscript, -1 subscript
    bool operator==(const CharProps &) const = default;
};

// Indents are kept in twips and turned into pixels only in build.
struct ParaProps {
    Qt::Alignment alignment = Qt::AlignLeft;
    ListKind list = ListKind::None;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
};

struct State {
    Destination destination = Destination::Text;
    CharProps chars;
    ParaProps para;
    int skipAfterUnicode = 1;
    // The group began with \*: an unknown destination in it is skipped.
    bool starred = false;
    // Nothing but the group's first control word may name its destination.
    bool first = true;
};

// Holds either text in one character format or a single picture. A metafile picture also keeps its
// source bytes and keyword so it can be written back.
struct Run {
    QString text;
    CharProps chars;
    // A picture instead of text.
    std::optional<QImage> picture;
    QSizeF pictureSize;
    QByteArray originalBytes;
    QString originalKind;
};

// endChars is the character format in effect at the paragraph's \par. It becomes the block's own
// format, which an empty paragraph shows.
struct Paragraph {
    ParaProps para;
    CharProps endChars;
    QList<Run> runs;
};

// A codepage of 0 means the font gave none, so codepage() falls back to the document codepage.
struct Font {
    QString name;
    int codepage = 0;
};

// Sizes are in the file's units and scales are percentages. pendingNibble holds the first hex
// digit of a byte until its partner arrives, and is -1 when none is waiting.
struct Picture {
    QString kind;
    int metafileMode = 0;
    int width = 0;
    int height = 0;
    int goalWidth = 0;
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
    QByteArray bytes;
    int pendingNibble = -1;
};

// Maps an \fcharset number to a codepage through the table below, or returns `fallback` for a
// charset the table lacks.
int codepageOfCharset(int charset, int fallback)
{
    static const std::map<int, int> kCodepages = {
        {2, 1252},  {77, 10000}, {128, 932},  {129, 949},  {130, 1361}, {134, 936},  {136, 950},
        {161, 1253}, {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
        {222, 874}, {238, 1250}, {254, 437},  {255, 850}};
    const auto found = kCodepages.find(charset);
    return found == kCodepages.end() ? fallback : found->second;
}

// A file as it was read: paragraphs, then built into the document only
// once the whole file was accepted.
class Parser
{
public:
    // The parser keeps only a view of `rtf`, so those bytes must outlive it.
    Parser(QByteArrayView rtf, const RtfLimits &limits) : m_rtf(rtf), m_limits(limits) {}

    RtfError parse();
    void build(QTextDocument &document) const;

private:
    // Only valid while a group is open. Every caller first checks that m_stack is not empty.
    State &state() { return m_stack.back(); }
    bool openGroup();
    void closeGroup();
    void controlWord(QByteArrayView word, std::optional<int> number);
    void controlSymbol(char symbol);
    void textByte(char byte);
    void binary(qsizetype count);
    void tableWord(QByteArrayView word, std::optional<int> number);
    bool destinationWord(QByteArrayView word);
    void charWord(QByteArrayView word, std::optional<int> number);
    void paraWord(QByteArrayView word, std::optional<int> number);
    void pictureWord(QByteArrayView word, std::optional<int> number);
    void addText(const QString &text);
    void addCodeUnit(char16_t unit);
    void flushBytes();
    void endParagraph();
    void finishPicture(Picture &picture);
    int codepage() const;
    QString decode(const QByteArray &bytes, int codepage);

    QByteArrayView m_rtf;
    RtfLimits m_limits;
    // Index of the next unread byte. Control words, \' escapes and \bin runs advance it past what
    // they consume.
    qsizetype m_pos = 0;
    std::vector<State> m_stack;
    // Fallback characters still to be skipped after \u.
    int m_skip = 0;
    // Once set, the parse loop stops at its next turn, and parse returns this value.
    RtfError m_error = RtfError::None;

    // Set by \ansicpg, \mac, \pc or \pca. It applies to text whose font names no codepage.
    int m_documentCodepage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    // The font-table entry being read, or -1 between entries. A ';' ends an entry.
    int m_tableFont = -1;
    QList<QColor> m_colours;
    // Colour components collect here until the ';' that ends a table entry. m_colourGiven stays
    // false for an entry that gave none, and that entry is stored as an invalid colour.
    QColor m_pendingColour;
    bool m_colourGiven = false;
    // m_listKinds maps a \listid to its kind. m_overrides maps an \ls number to the kind of the
    // list it refers to.
    QHash<int, ListKind> m_listKinds;
    QHash<int, ListKind> m_overrides;
    // The number format of the current list's first level, or -1 before any \levelnfc.
    int m_levelFormat = -1;
    int m_listId = 0;
    // Pictures open at each depth: a \pict group and what it has read.
    std::vector<std::pair<size_t, Picture>> m_pictures;
    // The picture bytes of the whole file, checked against mostAllPictureBytes.
    qsizetype m_allPictureBytes = 0;

    // Text bytes not yet decoded, all in m_bytesCodepage. They are decoded together, so a
    // multibyte character written as several \'hh escapes joins up again.
    QByteArray m_bytes;
    int m_bytesCodepage = 0;
    // One decoder per codepage, made on first use by decode.
    QHash<int, std::shared_ptr<QStringDecoder>> m_decoders;
    // Starts with one empty paragraph. The last paragraph is always the one being filled.
    QList<Paragraph> m_paragraphs{Paragraph{}};
};

RtfError Parser::parse()
{
    // The input must begin exactly with "{\rtf". Leading blanks or any other start give NotRtf.
    if (!m_rtf.startsWith("{\\rtf"))
        return RtfError::NotRtf;
    while (m_pos < m_rtf.size() && m_error == RtfError::None) {
        const char c = m_rtf[m_pos++];
        switch (c) {
        case '{':
            // Pending bytes are decoded before the group changes, so they keep the attributes of
            // the group they were written in.
            flushBytes();
            if (!openGroup())
                return m_error;
            break;
        case '}':
            flushBytes();
            closeGroup();
            // Closing the outermost group ends parsing, and whatever follows it is ignored.
            if (m_stack.empty())
                m_pos = m_rtf.size();
            break;
        case '\\': {
            // A backslash as the very last byte is dropped.
            if (m_pos >= m_rtf.size())
                break;
            const char next = m_rtf[m_pos];
            if (!std::isalpha(static_cast<unsigned char>(next))) {
                ++m_pos;
                controlSymbol(next);
                break;
            }
            const qsizetype start = m_pos;
            // A longer run of letters is cut at kLongestWord letters. The letters left over are
            // then read as ordinary input.
            while (m_pos < m_rtf.size() && m_pos - start < kLongestWord &&
                   std::isalpha(static_cast<unsigned char>(m_rtf[m_pos])))
                ++m_pos;
            const QByteArrayView word = m_rtf.sliced(start, m_pos - start);
            std::optional<int> number;
            bool negative = false;
            // A '-' counts as a sign only when a digit follows it.
            if (m_pos < m_rtf.size() && m_rtf[m_pos] == '-' && m_pos + 1 < m_rtf.size() &&
                std::isdigit(static_cast<unsigned char>(m_rtf[m_pos + 1]))) {
                negative = true;
                ++m_pos;
            }
            const qsizetype digits = m_pos;
            qint64 value = 0;
            while (m_pos < m_rtf.size() && std::isdigit(static_cast<unsigned char>(m_rtf[m_pos]))) {
                if (m_pos - digits < kLongestNumber)
                    value = value * 10 + (m_rtf[m_pos] - '0');
                ++m_pos;
            }
            if (m_pos > digits) {
                value = negative ? -value : value;
                number = int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            }
            // A single space after the word only ends the word, so it is consumed here. Any
            // further spaces are text.
            if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ')
                ++m_pos;
            // Pending text is not flushed before \bin. The binary run never reaches the text, so
            // text on both sides of it is decoded together.
            if (word != "bin")
                flushBytes();
            controlWord(word, number);
            if (m_stack.empty())
                return m_error;
            break;
        }
        // Raw line breaks in the input are not text. Only \par, or a backslash followed by a line
        // break, ends a paragraph.
        case '\r':
        case '\n':
            break;
        default:
            textByte(c);
        }
    }
    flushBytes();
    // A file cut off before its last braces keeps what it had.
    while (!m_stack.empty() && m_error == RtfError::None)
        closeGroup();
    // Every paragraph ends in \par, the last one too: what follows the last
    // \par is a paragraph only when it holds something.
    if (m_paragraphs.size() > 1 && m_paragraphs.last().runs.isEmpty())
        m_paragraphs.removeLast();
    return m_error;
}

bool Parser::openGroup()
{
    // The limit counts open groups, so the group that would exceed mostDepth fails the parse with
    // TooDeep.
    if (int(m_stack.size()) >= m_limits.mostDepth) {
        m_error = RtfError::TooDeep;
        return false;
    }
    // A group starts with its parent's destination and properties, and the outermost group starts
    // from the defaults. Only the marks about the group's first word are reset.
    State inner = m_stack.empty() ? State{} : state();
    inner.starred = false;
    inner.first = true;
    m_stack.push_back(inner);
    // A group ends the fallback characters of \u.
    m_skip = 0;
    return true;
}

void Parser::closeGroup()
{
    if (m_stack.empty())
        return;
    const State closing = m_stack.back();
    // A picture is stored with the stack size at its \pict. Its group is the one closing when that
    // size matches, and it is finished before the pop while the outer state is still at size - 2.
    if (!m_pictures.empty() && m_pictures.back().first == m_stack.size()) {
        finishPicture(m_pictures.back().second);
        m_pictures.pop_back();
    }
    // Groups nested inside the font table, such as one per font, keep the current entry when they
    // close. Leaving the table itself clears it.
    if (closing.destination == Destination::FontTable && m_tableFont >= 0 &&
        (m_stack.size() < 2 || m_stack[m_stack.size() - 2].destination != Destination::FontTable))
        m_tableFont = -1;
    m_stack.pop_back();
    m_skip = 0;
}

int Parser::codepage() const
{
    // A font of -1 stands for \deff. The font's own codepage wins when it is positive, and
    // otherwise the document's applies.
    const int font = m_stack.empty() ? -1 : m_stack.back().chars.font;
    const auto found = m_fonts.constFind(font < 0 ? m_defaultFont : font);
    if (found != m_fonts.cend() && found->codepage > 0)
        return found->codepage;
    return m_documentCodepage;
}

QString Parser::decode(const QByteArray &bytes, int codepage)
{
    // The reference is into the cache, so a decoder made here stays for later calls with the same
    // codepage.
    std::shared_ptr<QStringDecoder> &decoder = m_decoders[codepage];
    if (!decoder) {
        const QByteArray number = QByteArray::number(codepage);
        // The candidate names are tried in order until one is valid. For example, 1251 tries
        // "windows-1251" first, then "cp1251", then "IBM1251".
        for (const QByteArray &name : {"windows-" + number, "cp" + number, "IBM" + number}) {
            decoder = std::make_shared<QStringDecoder>(name.constData());
            if (decoder->isValid())
                break;
        }
        // Codepages 10000 and 65001 replace whatever the loop found. Any decoder still invalid
        // after that falls back to windows-1252, then Latin-1.
        if (codepage == 10000)
            decoder = std::make_shared<QStringDecoder>("macintosh");
        if (codepage == 65001)
            decoder = std::make_shared<QStringDecoder>(QStringDecoder::Utf8);
        if (!decoder->isValid())
            decoder = std::make_shared<QStringDecoder>("windows-1252");
        if (!decoder->isValid())
            decoder = std::make_shared<QStringDecoder>(QStringDecoder::Latin1);
    }
    // Decoder state from the previous batch is cleared, so a broken sequence at the end of one
    // batch cannot spill into the next.
    decoder->resetState();
    return decoder->decode(bytes);
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // m_bytes is emptied before addText runs, so nothing can add the same bytes twice.
    const QByteArray bytes = std::exchange(m_bytes, {});
    addText(decode(bytes, m_bytesCodepage));
}

void Parser::textByte(char byte)
{
    if (m_stack.empty())
        return;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    State &s = state();
    switch (s.destination) {
    case Destination::Text:
        // A change of font codepage first decodes what came before, so each batch holds one
        // codepage only.
        if (m_bytesCodepage != codepage())
            flushBytes();
        m_bytesCodepage = codepage();
        m_bytes.append(byte);
        break;
    case Destination::FontTable:
        if (byte == ';') {
            m_tableFont = -1;
        } else if (m_tableFont >= 0 && m_fonts[m_tableFont].name.size() < 256) {
            m_fonts[m_tableFont].name += QChar::fromLatin1(byte);
        }
        break;
    case Destination::ColourTable:
        if (byte == ';') {
            // The position in m_colours is the \cf index, so every ';' adds an entry, even one
            // that gave no components.
            m_colours.append(m_colourGiven ? m_pendingColour : QColor());
            m_pendingColour = QColor(0, 0, 0);
            m_colourGiven = false;
        }
        break;
    case Destination::Picture:
        if (!m_pictures.empty()) {
            Picture &picture = m_pictures.back().second;
            // Hex digits pair up high digit first, so "8f" becomes 0x8F. Any other byte, such as a
            // line break, is ignored. An odd digit left at the end is dropped.
            const int nibble = byte >= '0' && byte <= '9' ? byte - '0'
                               : byte >= 'a' && byte <= 'f' ? byte - 'a' + 10
                               : byte >= 'A' && byte <= 'F' ? byte - 'A' + 10
                                                            : -1;
            if (nibble < 0)
                break;
            if (picture.pendingNibble < 0) {
                picture.pendingNibble = nibble;
                break;
            }
            // The limits are checked before appending. Reaching either one fails the whole parse
            // with TooLarge.
            if (picture.bytes.size() >= m_limits.mostPictureBytes ||
                m_allPictureBytes >= m_limits.mostAllPictureBytes) {
                m_error = RtfError::TooLarge;
                break;
            }
            picture.bytes.append(char(picture.pendingNibble << 4 | nibble));
            ++m_allPictureBytes;
            picture.pendingNibble = -1;
        }
        break;
    default:
        break;
    }
}

void Parser::addText(const QString &text)
{
    if (text.isEmpty() || m_stack.empty())
        return;
    // A font name may hold \u characters.
    if (state().destination == Destination::FontTable && m_tableFont >= 0 && m_fonts[m_tableFont].name.size() < 256)
        m_fonts[m_tableFont].name += text;
    // Text decoded in any other destination is discarded.
    if (state().destination != Destination::Text)
        return;
    // Characters the document gives a meaning of its own (paragraph ends,
    // frames, pictures) and control characters are no text.
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t') || u == 0x7F || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1)
            continue;
        // U+2029 would split the block, so it is kept as a line separator (U+2028) inside the
        // paragraph.
        clean += u == 0x2029 ? QChar(0x2028) : c;
    }
    if (clean.isEmpty())
        return;
    QList<Run> &runs = m_paragraphs.last().runs;
    // Text with the same attributes joins the last run unless that run is a picture. For example,
    // "ab" followed by "c" in one format becomes a single run "abc".
    if (!runs.isEmpty() && !runs.last().picture && runs.last().chars == state().chars) {
        runs.last().text += clean;
        return;
    }
    runs.append(Run{clean, state().chars, std::nullopt, {}, {}, {}});
}

void Parser::addCodeUnit(char16_t unit)
{
    addText(QString(QChar(unit)));
}

void Parser::endParagraph()
{
    Paragraph &last = m_paragraphs.last();
    // The paragraph takes the paragraph and character properties in effect at its \par, not those
    // at its start.
    last.para = state().para;
    last.endChars = state().chars;
    m_paragraphs.append(Paragraph{});
}

void Parser::binary(qsizetype count)
{
    // A count over the per-picture limit fails the parse even outside a picture.
    if (count > m_limits.mostPictureBytes) {
        m_error = RtfError::TooLarge;
        return;
    }
    // A run cut off by the end of the file takes what there is.
    count = std::min(count, m_rtf.size() - m_pos);
    const QByteArrayView run = m_rtf.sliced(m_pos, count);
    m_pos += count;
    // The bytes are consumed either way, but only a picture keeps them.
    if (m_stack.empty() || state().destination != Destination::Picture || m_pictures.empty())
        return;
    Picture &picture = m_pictures.back().second;
    if (picture.bytes.size() + count > m_limits.mostPictureBytes ||
        m_allPictureBytes + count > m_limits.mostAllPictureBytes) {
        m_error = RtfError::TooLarge;
        return;
    }
    picture.bytes.append(run.data(), run.size());
    m_allPictureBytes += count;
}

void Parser::controlSymbol(char symbol)
{
    if (m_stack.empty())
        return;
    switch (symbol) {
    case '*':
        state().starred = true;
        return;
    case '\'': {
        // Up to two hex digits are read. A value that does not parse is consumed and dropped. The
        // byte goes through textByte without a flush, so it joins the pending bytes.
        const QByteArrayView hex = m_rtf.sliced(m_pos, std::min<qsizetype>(2, m_rtf.size() - m_pos));
        m_pos += hex.size();
        bool ok = false;
        const int value = QByteArray(hex.data(), hex.size()).toInt(&ok, 16);
        if (ok)
            textByte(char(value));
        return;
    }
    default:
        break;
    }
    flushBytes();
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        // An escaped backslash or brace is an ordinary text byte in the current codepage.
        textByte(symbol);
        break;
    case '~':
        addCodeUnit(0x00A0);
        break;
    case '_':
        addCodeUnit(0x2011);
        break;
    case '\r':
    case '\n':
        // A backslash before a line break is a paragraph end, and only in the text.
        if (state().destination == Destination::Text)
            endParagraph();
        break;
    case '\t':
        addCodeUnit(u'\t');
        break;
    default:
        break;
    }
    // Every symbol that gets this far, except \* and \', stops the group from naming a
    // destination.
    state().first = false;
}

// Returns true when `word` was taken as the group's destination, or when the group is already
// skipped. It returns false for any word that should be handled as an ordinary word.
bool Parser::destinationWord(QByteArrayView word)
{
    State &s = state();
    const auto to = [&s](Destination destination) {
        s.destination = destination;
        return true;
    };
    // In a skipped group every word is consumed here, so nothing inside reaches the document.
    if (s.destination == Destination::Skip)
        return true;
    if (word == "fonttbl")
        return to(Destination::FontTable);
    if (word == "colortbl")
        return to(Destination::ColourTable);
    if (word == "pict") {
        // Storing the stack size lets closeGroup know which group ends this picture.
        m_pictures.emplace_back(m_stack.size(), Picture{});
        return to(Destination::Picture);
    }
    if (word == "shppict" || word == "fldrslt" || word == "field")
        return s.destination == Destination::Text ? to(Destination::Text) : to(Destination::Skip);
    if (word == "result")
        return s.destination == Destination::Object ? to(Destination::Text) : to(Destination::Skip);
    if (word == "object")
        return s.destination == Destination::Text ? to(Destination::Object) : to(Destination::Skip);
    if (word == "pn")
        return s.destination == Destination::Text ? to(Destination::Bullet) : to(Destination::Skip);
    if (word == "listtable")
        return to(Destination::ListTable);
    if (word == "listoverridetable")
        return to(Destination::ListOverrides);
    static const char *const kSkipped[] = {
        "info", "stylesheet", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
        "footerf", "footnote", "annotation", "pntext", "listtext", "fldinst", "nonshppict", "xe", "tc",
        "txe", "rxe", "template", "revtbl", "rsidtbl", "generator", "themedata", "colorschememapping",
        "latentstyles", "datastore", "xmlnstbl", "pgdsctbl", "filetbl", "private", "bkmkstart", "bkmkend",
        "objdata", "objclass", "objname", "comment", "author", "operator", "title", "subject", "keywords",
        "doccomm", "company", "pnseclvl", "picprop", "blipuid", "userprops", "docvar", "mmathPr"};
    for (const char *skipped : kSkipped) {
        if (word == skipped)
            return to(Destination::Skip);
    }
    // An unknown destination marked by \* is skipped. The same unknown word without \* is handled
    // as an ordinary word.
    if (s.starred && s.first)
        return to(Destination::Skip);
    return false;
}

void Parser::controlWord(QByteArrayView word, std::optional<int> number)
{
    if (m_stack.empty())
        return;
    if (word == "bin") {
        // \bin is handled before anything else so that its bytes are always consumed, whatever the
        // destination. A missing or negative count reads nothing.
        binary(std::max(0, number.value_or(0)));
        return;
    }
    const bool wasFirst = state().first;
    if (wasFirst && destinationWord(word)) {
        state().first = false;
        return;
    }
    // These three start their destination even when other words come first in the group.
    if (!wasFirst && (word == "pict" || word == "fonttbl" || word == "colortbl")) {
        destinationWord(word);
        return;
    }
    state().first = false;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    State &s = state();
    // Unicode characters, in the text and in font names, and how many
    // stand-ins follow each.
    if (word == "uc") {
        s.skipAfterUnicode = std::clamp(number.value_or(1), 0, 16);
        return;
    }
    if (word == "u" && number && (s.destination == Destination::Text || s.destination == Destination::FontTable)) {
        const int value = *number;
        addCodeUnit(char16_t(value < 0 ? value + 65536 : value));
        m_skip = s.skipAfterUnicode;
        return;
    }
    switch (s.destination) {
    case Destination::Skip:
    case Destination::Object:
        return;
    case Destination::Picture:
        pictureWord(word, number);
        return;
    case Destination::FontTable:
    case Destination::ColourTable:
    case Destination::ListTable:
    case Destination::ListOverrides:
        tableWord(word, number);
        return;
    case Destination::Bullet:
        // The paragraph around the description takes its kind.
        for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
            if (it->destination == Destination::Bullet)
                continue;
            if (word == "pnlvlblt")
                it->para.list = ListKind::Bullet;
            else if (word == "pnlvlbody" || word == "pndec")
                it->para.list = ListKind::Numbered;
            break;
        }
        return;
    case Destination::Text:
        break;
    }
    if (word == "ansicpg") {
        // Without a number the document codepage becomes 1252.
        m_documentCodepage = number.value_or(1252);
        return;
    }
    if (word == "mac") {
        m_documentCodepage = 10000;
        return;
    }
    if (word == "pc") {
        m_documentCodepage = 437;
        return;
    }
    if (word == "pca") {
        m_documentCodepage = 850;
        return;
    }
    if (word == "deff") {
        m_defaultFont = number.value_or(0);
        return;
    }
    // All four end the current paragraph, so table rows become paragraphs.
    if (word == "par" || word == "page" || word == "sect" || word == "row") {
        endParagraph();
        return;
    }
    if (word == "line") {
        addCodeUnit(0x2028);
        return;
    }
    // Table cells are separated by tabs.
    if (word == "tab" || word == "cell") {
        addCodeUnit(u'\t');
        return;
    }
    static const std::pair<const char *, char16_t> kCharacters[] = {
        {"emdash", 0x2014}, {"endash", 0x2013}, {"bullet", 0x2022},  {"lquote", 0x2018},
        {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003},
        {"enspace", 0x2002}, {"qmspace", 0x2005}};
    for (const auto &[name, character] : kCharacters) {
        if (word == name) {
            addCodeUnit(character);
            return;
        }
    }
    // A word is offered to both handlers, and a word neither knows is ignored.
    charWord(word, number);
    paraWord(word, number);
}

void Parser::charWord(QByteArrayView word, std::optional<int> number)
{
    CharProps &c = state().chars;
    // A word without a number turns its attribute on, so \b is on and \b0 is off.
    const bool on = number.value_or(1) != 0;
    // \plain also resets the font to -1, which means the \deff font.
    if (word == "plain")
        c = CharProps{};
    else if (word == "b")
        c.bold = on;
    else if (word == "i")
        c.italic = on;
    else if (word == "ul" || word == "uld" || word == "uldb" || word == "uldash" || word == "ulw" ||
             word == "ulth" || word == "ulwave" || word == "uldashd" || word == "uldashdd")
        c.underline = on;
    else if (word == "ulnone")
        c.underline = false;
    else if (word == "strike")
        c.strike = on;
    else if (word == "f")
        c.font = number.value_or(0);
    else if (word == "fs")
        c.halfPoints = std::clamp(number.value_or(24), 2, 3276);
    else if (word == "cf")
        c.colour = number.value_or(0);
    else if (word == "super")
        c.raise = 1;
    else if (word == "sub")
        c.raise = -1;
    else if (word == "nosupersub")
        c.raise = 0;
}

void Parser::paraWord(QByteArrayView word, std::optional<int> number)
{
    ParaProps &p = state().para;
    constexpr int kMostIndent = 31680; // 22 inches
    // \pard also clears the list kind, so a paragraph leaves its list unless it gives \ls again.
    if (word == "pard")
        p = ParaProps{};
    else if (word == "ql")
        p.alignment = Qt::AlignLeft;
    else if (word == "qr")
        p.alignment = Qt::AlignRight;
    else if (word == "qc")
        p.alignment = Qt::AlignHCenter;
    else if (word == "qj")
        p.alignment = Qt::AlignJustify;
    else if (word == "li")
        p.leftTwips = std::clamp(number.value_or(0), -kMostIndent, kMostIndent);
    else if (word == "ri")
        p.rightTwips = std::clamp(number.value_or(0), -kMostIndent, kMostIndent);
    else if (word == "fi")
        p.firstTwips = std::clamp(number.value_or(0), -kMostIndent, kMostIndent);
    else if (word == "ls")
        p.list = m_overrides.value(number.value_or(0), ListKind::Bullet);
}

void Parser::tableWord(QByteArrayView word, std::optional<int> number)
{
    switch (state().destination) {
    case Destination::FontTable:
        // \f starts an entry and replaces any earlier entry with the same number.
        if (word == "f") {
            m_tableFont = number.value_or(0);
            m_fonts[m_tableFont] = Font{};
        } else if (m_tableFont >= 0 && word == "fcharset") {
            Font &font = m_fonts[m_tableFont];
            // \fcharset only fills a codepage the font does not have yet, while \cpg always
            // overwrites it, so \cpg wins in either order. A charset the table lacks leaves 0, and
            // the document codepage then applies.
            if (font.codepage == 0 && number.value_or(0) > 1)
                font.codepage = codepageOfCharset(*number, 0);
        } else if (m_tableFont >= 0 && word == "cpg") {
            m_fonts[m_tableFont].codepage = number.value_or(0);
        }
        break;
    case Destination::ColourTable: {
        // Components are clamped to 0..255. Only \red, \green and \blue mark an entry as given.
        const int value = std::clamp(number.value_or(0), 0, 255);
        if (word == "red")
            m_pendingColour.setRed(value);
        else if (word == "green")
            m_pendingColour.setGreen(value);
        else if (word == "blue")
            m_pendingColour.setBlue(value);
        else
            break;
        m_colourGiven = true;
        break;
    }
    case Destination::ListTable:
        // \list starts a new list. Only its first \levelnfc is kept, which is that of the first
        // level.
        if (word == "list") {
            m_levelFormat = -1;
        } else if (word == "levelnfc" || word == "levelnfcn") {
            if (m_levelFormat < 0)
                m_levelFormat = number.value_or(0);
        } else if (word == "listid") {
            // 23 is a bullet, 255 no number; the rest number the paragraphs.
            m_listKinds[number.value_or(0)] =
                m_levelFormat == 23 || m_levelFormat == 255 || m_levelFormat < 0 ? ListKind::Bullet : ListKind::Numbered;
        }
        break;
    case Destination::ListOverrides:
        if (word == "listid")
            m_listId = number.value_or(0);
        else if (word == "ls")
            m_overrides[number.value_or(0)] = m_listKinds.value(m_listId, ListKind::Bullet);
        break;
    default:
        break;
    }
}

void Parser::pictureWord(QByteArrayView word, std::optional<int> number)
{
    if (m_pictures.empty())
        return;
    // Words apply to the innermost open picture.
    Picture &picture = m_pictures.back().second;
    const int value = number.value_or(0);
    if (word == "pngblip" || word == "jpegblip" || word == "emfblip" || word == "macpict" || word == "pmmetafile" ||
        word == "dibitmap" || word == "wbitmap") {
        picture.kind = QString::fromLatin1(word.data(), word.size());
    } else if (word == "wmetafile") {
        picture.kind = QStringLiteral("wmetafile");
        // The mode number is kept so that the keyword can be rebuilt on saving, for example
        // "wmetafile8".
        picture.metafileMode = value;
    } else if (word == "picw") {
        picture.width = value;
    } else if (word == "pich") {
        picture.height = value;
    } else if (word == "picwgoal") {
        picture.goalWidth = value;
    } else if (word == "pichgoal") {
        picture.goalHeight = value;
    } else if (word == "picscalex") {
        picture.scaleX = value;
    } else if (word == "picscaley") {
        picture.scaleY = value;
    }
}

// A device-independent bitmap in RTF lacks the file header that a .bmp file
// has; the header is put back so that the image reader takes it.
QByteArray bitmapFile(const QByteArray &dib)
{
    if (dib.size() < 16)
        return {};
    const auto u32 = [&dib](int at) {
        return quint32(quint8(dib[at])) | quint32(quint8(dib[at + 1])) << 8 | quint32(quint8(dib[at + 2])) << 16 |
               quint32(quint8(dib[at + 3])) << 24;
    };
    // The DIB header starts with its own size. A size under 12 bytes, or larger than the data,
    // gives an empty result that the image reader then fails on.
    const quint32 headerSize = u32(0);
    if (headerSize < 12 || headerSize > quint32(dib.size()))
        return {};
    quint32 palette = 0;
    if (headerSize >= 40 && dib.size() >= 36) {
        const quint32 bits = quint32(quint8(dib[14])) | quint32(quint8(dib[15])) << 8;
        const quint32 used = u32(32);
        // The palette size is the colours-used count when it is 1..256, or else 2^bits entries for
        // 8 bits or fewer, at 4 bytes each. For example, an 8-bit picture with a count of 0 gets
        // 1024 bytes.
        palette = used > 0 && used <= 256 ? used * 4 : (bits <= 8 ? (1u << bits) * 4 : 0);
        // A 40-byte header whose field at offset 16 is 3 has 12 more bytes before the pixels.
        if (u32(16) == 3 && headerSize == 40)
            palette += 12;
    } else if (headerSize == 12) {
        const quint32 bits = quint32(quint8(dib[10])) | quint32(quint8(dib[11])) << 8;
        // 12-byte headers have 3-byte palette entries.
        palette = bits <= 8 ? (1u << bits) * 3 : 0;
    }
    QByteArray file("BM");
    const auto put32 = [&file](quint32 value) {
        for (int i = 0; i < 4; ++i)
            file.append(char(value >> (8 * i) & 0xFF));
    };
    // The file header is "BM", the total size, 4 reserved zero bytes and the pixel offset. For the
    // 8-bit example above that offset is 14 + 40 + 1024 = 1078.
    put32(quint32(14 + dib.size()));
    put32(0);
    put32(14 + headerSize + palette);
    return file + dib;
}

void Parser::finishPicture(Picture &picture)
{
    // A picture becomes a run only when the group around its \pict is text.
    if (m_stack.size() < 2)
        return;
    const State &outer = m_stack[m_stack.size() - 2];
    if (outer.destination != Destination::Text)
        return;
    QImage image;
    bool drawn = false;
    if (picture.kind == u"pngblip" || picture.kind == u"jpegblip" || picture.kind == u"dibitmap") {
        QByteArray data = picture.kind == u"dibitmap" ? bitmapFile(picture.bytes) : picture.bytes;
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        // Qt's limit is in megabytes, so an image that would need more than 64 MB fails to read
        // and is shown as a frame.
        reader.setAllocationLimit(64);
        drawn = reader.read(&image);
    }
    // Metafiles are drawn by our own player; what it cannot read stays a
    // frame of the picture's size.
    std::optional<wmf::Metafile> metafile;
    if (picture.kind == u"wmetafile")
        metafile = wmf::Metafile::read(picture.bytes);
    // The size it is shown at: the goal in twips, scaled, or else the
    // picture's own size (pixels for bitmaps, hundredths of a millimetre
    // for metafiles).
    QSizeF size(picture.goalWidth / double(kTwipsPerPixel), picture.goalHeight / double(kTwipsPerPixel));
    if (size.width() <= 0 || size.height() <= 0) {
        if (drawn)
            size = image.size();
        else if (metafile && (picture.width <= 0 || picture.height <= 0))
            size = metafile->naturalSize();
        else if (picture.kind == u"wmetafile" || picture.kind == u"emfblip")
            size = QSizeF(picture.width * 96.0 / 2540.0, picture.height * 96.0 / 2540.0);
        else
            size = QSizeF(picture.width, picture.height);
    }
    // Scales are percentages clamped to 1..1000. For example, a 96-pixel goal at \picscalex50
    // shows 48 pixels wide.
    size = QSizeF(size.width() * std::clamp(picture.scaleX, 1, 1000) / 100.0,
                  size.height() * std::clamp(picture.scaleY, 1, 1000) / 100.0);
    const double most = m_limits.mostPictureSide;
    // Each side is then kept within 1..mostPictureSide pixels.
    size = QSizeF(std::clamp(size.width(), 1.0, most), std::clamp(size.height(), 1.0, most));
    // A \pict group that gave neither a kind nor any bytes adds nothing.
    if (picture.bytes.isEmpty() && picture.kind.isEmpty())
        return;
    Run run;
    // The picture takes the character format of the group around it.
    run.chars = outer.chars;
    run.pictureSize = size;
    if (drawn) {
        run.picture = image;
    } else {
        // Played at the size shown, or smaller for a large one: the text
        // stretches it to its size.
        constexpr int kLargestMetafile = 1024;
        QSize played = size.toSize().expandedTo(QSize(1, 1));
        if (played.width() > kLargestMetafile || played.height() > kLargestMetafile)
            played = played.scaled(kLargestMetafile, kLargestMetafile, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        run.picture = metafile ? metafile->render(played) : placeholderPicture(size.toSize());
        // Metafiles, and what we cannot draw, are written back as they came.
        if (picture.kind == u"wmetafile" || picture.kind == u"emfblip") {
            run.originalBytes = picture.bytes;
            run.originalKind = picture.kind == u"wmetafile" ? QStringLiteral("wmetafile%1").arg(picture.metafileMode)
                                                            : picture.kind;
        }
    }
    // The picture is added to the paragraph being read when its group closes.
    m_paragraphs.last().runs.append(run);
}

// A font's name as given, without control characters or blanks around it.
QString fontName(const QString &name)
{
    // Removes characters below U+0020 and U+007F, then trims blanks at both ends.
    QString clean;
    for (const QChar c : name) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            clean += c;
    }
    return clean.trimmed();
}

void Parser::build(QTextDocument &document) const
{
    // The document is cleared and the picture counter reset, so addPicture numbers this file's
    // pictures from 1.
    document.clear();
    document.setProperty("mindloomPictures", 0);
    QTextCursor cursor(&document);
    const QString defaultFamily = fontName(m_fonts.value(m_defaultFont).name);
    const auto charFormat = [&](const CharProps &c) {
        QTextCharFormat format;
        // A font without a usable name falls back to the \deff family. When neither has a name, no
        // family is set.
        const QString family = fontName(m_fonts.value(c.font < 0 ? m_defaultFont : c.font).name);
        if (!family.isEmpty())
            format.setFontFamilies({family});
        else if (!defaultFamily.isEmpty())
            format.setFontFamilies({defaultFamily});
        format.setFontPointSize(c.halfPoints / 2.0);
        format.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(c.italic);
        format.setFontUnderline(c.underline);
        format.setFontStrikeOut(c.strike);
        if (c.raise != 0)
            format.setVerticalAlignment(c.raise > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
        // Index 0, indices past the table and entries given no components all keep the default
        // foreground.
        if (c.colour > 0 && c.colour < m_colours.size() && m_colours[c.colour].isValid())
            format.setForeground(m_colours[c.colour]);
        return format;
    };
    QTextList *list = nullptr;
    ListKind listKind = ListKind::None;
    bool firstBlock = true;
    for (const Paragraph &paragraph : m_paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(paragraph.para.alignment);
        // Left margin and first-line indent are left out for list paragraphs. The right margin is
        // kept for every paragraph.
        if (paragraph.para.list == ListKind::None) {
            block.setLeftMargin(paragraph.para.leftTwips / double(kTwipsPerPixel));
            block.setTextIndent(paragraph.para.firstTwips / double(kTwipsPerPixel));
        }
        block.setRightMargin(paragraph.para.rightTwips / double(kTwipsPerPixel));
        // The paragraph mark's own format: what an empty paragraph shows.
        const QTextCharFormat endFormat = charFormat(paragraph.endChars);
        // The cleared document already holds one block, so the first paragraph formats that block
        // instead of inserting a new one.
        if (firstBlock) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(endFormat);
            firstBlock = false;
        } else {
            cursor.insertBlock(block, endFormat);
        }
        // Consecutive paragraphs of the same kind share one list, and a change of kind or a plain
        // paragraph ends it. For example, bullet, bullet, numbered gives a bullet list of two
        // paragraphs followed by a numbered list.
        if (paragraph.para.list == ListKind::None) {
            list = nullptr;
        } else if (list && listKind == paragraph.para.list) {
            list->add(cursor.block());
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(paragraph.para.list == ListKind::Bullet ? QTextListFormat::ListDisc
                                                                        : QTextListFormat::ListDecimal);
            list = cursor.createList(listFormat);
            listKind = paragraph.para.list;
        }
        for (const Run &run : paragraph.runs) {
            if (run.picture) {
                QTextImageFormat format = addPicture(document, *run.picture, run.pictureSize);
                if (!run.originalBytes.isEmpty()) {
                    // The source bytes and keyword ride on the image format, under the keys from
                    // rtfpictures.h.
                    format.setProperty(kOriginalPictureBytes, run.originalBytes);
                    format.setProperty(kOriginalPictureKind, run.originalKind);
                }
                cursor.insertImage(format);
            } else {
                cursor.insertText(run.text, charFormat(run.chars));
            }
        }
    }
}

} // namespace

RtfError readRtf(QByteArrayView rtf, QTextDocument &document, const RtfLimits &limits)
{
    Parser parser(rtf, limits);
    const RtfError error = parser.parse();
    // The document is only touched after a parse without error, so a failed read leaves it
    // unchanged.
    if (error == RtfError::None)
        parser.build(document);
    return error;
}

} // namespace text
