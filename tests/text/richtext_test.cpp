/*
 * Tests the text:: editing helpers. The sel* getters read one attribute over a cursor's selection
 * and give std::nullopt when it varies; the setSel* setters change it there, or at a bare caret
 * for what is typed next. File, plain-text and print helpers are tested too. threeRuns builds the
 * sample most tests share, and select turns two document positions into the selection the helpers
 * take.
 */
#include "text/richtext.h"
#include "text/rtfpictures.h"

#include "tests/support/printers.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QTextCursor select(QTextDocument &document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    return cursor;
}

// "plain BOLD serif": a plain run, a bold red run and a serif run of 20
// points; then a second, centred paragraph in a bullet.
void threeRuns(QTextDocument &document)
{
    document.setDefaultFont(QFont(u"Liberation Sans"_s, 12));
    QTextCursor c(&document);
    c.insertText(u"plain "_s);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(Qt::red));
    c.insertText(u"BOLD "_s, bold);
    QTextCharFormat serif;
    serif.setFontFamilies({u"Liberation Serif"_s});
    serif.setFontPointSize(20);
    c.insertText(u"serif"_s, serif);
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centre, QTextCharFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText(u"second"_s);
}

// Each attribute has a value over a selection of one kind of text and none
// over text of two kinds.
TEST(RichText, SelectionAttributesHaveNoValueWhenMixed)
{
    QTextDocument document;
    threeRuns(document);
    // Positions in threeRuns: "plain " is 0 to 5, "BOLD" 6 to 9 with its space at 10, "serif" 11
    // to 15, the paragraph break 16 and "second" 17 to 22. So 2 to 8 spans plain and bold, 8 to 14
    // spans bold and serif, and 2 to 20 spans both paragraphs.
    const QTextCursor plain = select(document, 0, 5);
    const QTextCursor bold = select(document, 6, 10);
    const QTextCursor plainAndBold = select(document, 2, 8);
    const QTextCursor boldAndSerif = select(document, 8, 14);
    const QTextCursor bothParagraphs = select(document, 2, 20);
    const QTextCursor second = select(document, 18, 20);

    EXPECT_EQ(text::selBold(plain), false);
    EXPECT_EQ(text::selBold(bold), true);
    EXPECT_EQ(text::selBold(plainAndBold), std::nullopt);
    // Uncoloured text reads as black, and a name or size no run sets comes from the document's
    // default font. That is why plain and bold share Liberation Sans at 12 points.
    EXPECT_EQ(text::selColor(plain), QColor(Qt::black));
    EXPECT_EQ(text::selColor(bold), QColor(Qt::red));
    EXPECT_EQ(text::selColor(plainAndBold), std::nullopt);
    EXPECT_EQ(text::selFontName(plainAndBold), u"Liberation Sans"_s);
    EXPECT_EQ(text::selFontName(boldAndSerif), std::nullopt);
    EXPECT_EQ(text::selFontSize(plain), 12.0);
    EXPECT_EQ(text::selFontSize(boldAndSerif), std::nullopt);
    EXPECT_EQ(text::selItalic(boldAndSerif), false);
    EXPECT_EQ(text::selUnderline(bothParagraphs), false);
    // Alignment comes back as a number: 0 for the left-aligned first paragraph and 2 for the
    // centred second one.
    EXPECT_EQ(text::selAlignment(plain), 0);
    EXPECT_EQ(text::selAlignment(second), 2);
    EXPECT_EQ(text::selAlignment(bothParagraphs), std::nullopt);
    EXPECT_EQ(text::selBullet(plain), false);
    EXPECT_EQ(text::selBullet(second), true);
    EXPECT_EQ(text::selBullet(bothParagraphs), std::nullopt);
    // No selection: what typing at the caret would get, the text before it.
    EXPECT_EQ(text::selBold(select(document, 8, 8)), true);
}

TEST(RichText, AttributesApplyToTheSelectionOrToWhatIsTypedNext)
{
    QTextDocument document;
    threeRuns(document);
    // The setters are applied over a selection that mixes all three runs; afterwards each getter
    // has a single value again.
    QTextCursor mixed = select(document, 2, 14);
    text::setSelBold(mixed, true);
    text::setSelItalic(mixed, true);
    text::setSelUnderline(mixed, true);
    text::setSelColor(mixed, QColor(0, 0xC0, 0));
    text::setSelFontName(mixed, u"Liberation Mono"_s);
    text::setSelFontSize(mixed, 28);
    EXPECT_EQ(text::selBold(mixed), true);
    EXPECT_EQ(text::selItalic(mixed), true);
    EXPECT_EQ(text::selUnderline(mixed), true);
    EXPECT_EQ(text::selColor(mixed), QColor(0, 0xC0, 0));
    EXPECT_EQ(text::selFontName(mixed), u"Liberation Mono"_s);
    EXPECT_EQ(text::selFontSize(mixed), 28.0);
    // Only the selection changed.
    EXPECT_EQ(text::selBold(select(document, 0, 2)), false);

    QTextCursor both = select(document, 2, 20);
    text::setSelAlignment(both, 1);
    EXPECT_EQ(text::selAlignment(both), 1);
    text::setSelBullet(both, true);
    EXPECT_EQ(text::selBullet(both), true);
    text::setSelBullet(both, false);
    EXPECT_EQ(text::selBullet(both), false);

    // With no selection, no existing text changes. The five typed characters, at 1 to 6, come out
    // underlined, while the "p" at 0 to 1 does not.
    QTextCursor caret = select(document, 1, 1);
    text::setSelUnderline(caret, true);
    caret.insertText(u"typed"_s);
    EXPECT_EQ(text::selUnderline(select(document, 1, 6)), true);
    EXPECT_EQ(text::selUnderline(select(document, 0, 1)), false);
}

TEST(RichText, TextAndFiles)
{
    QTemporaryDir folder;
    QTextDocument document;
    EXPECT_TRUE(text::plainText(document).isEmpty());
    threeRuns(document);
    const QString path = folder.filePath(u"rtf.rtf"_s);
    ASSERT_TRUE(text::saveFile(document, path));

    QTextDocument loaded;
    ASSERT_TRUE(text::loadFile(loaded, path));
    EXPECT_EQ(text::plainText(loaded), u"plain BOLD serif\nsecond"_s);
    EXPECT_EQ(text::selBold(select(loaded, 6, 10)), true);

    // A file that is no RTF, or none at all, leaves the text as it was.
    QFile other(folder.filePath(u"other.txt"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("just words");
    other.close();
    EXPECT_FALSE(text::loadFile(loaded, other.fileName()));
    EXPECT_FALSE(text::loadFile(loaded, folder.filePath(u"missing.rtf"_s)));
    // A thousand unclosed groups after a valid header make setTextRtf fail. The check below shows
    // that loaded kept its text through all three failures.
    EXPECT_FALSE(text::setTextRtf(loaded, "{\\rtf1 " + QByteArray(1000, '{')));
    EXPECT_EQ(text::plainText(loaded), u"plain BOLD serif\nsecond"_s);
    // Nowhere to write: nothing written.
    EXPECT_FALSE(text::saveFile(document, folder.filePath(u"no/folder/rtf.rtf"_s)));

    // setPlainText with an empty string clears the document.
    text::setPlainText(loaded, QString());
    EXPECT_TRUE(text::plainText(loaded).isEmpty());
    // A picture alone is text to keep.
    QTextCursor(&loaded).insertImage(text::addPicture(loaded, text::placeholderPicture({8, 8}), {8, 8}));
    EXPECT_FALSE(text::plainText(loaded).isEmpty());
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counts page objects in the raw PDF: the regex matches /Type /Page but not /Type /Pages, the
    // page-tree node. Latin-1 maps every byte to a character, so binary streams do not upset the
    // search. -1 means the file could not be opened.
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(u"/Type\\s*/Page[^s]"_s)));
}

// Printing goes into the caller's print job: everything, or only the
// selection, a device page for each page of text.
TEST(RichText, PrintsTheSelectionOrEverything)
{
    QTemporaryDir folder;
    QTextDocument document;
    QTextCursor c(&document);
    // 120 lines, each followed by a new block, give 121 blocks with the last one empty. The count
    // is checked at the end to show that printing left the text alone.
    for (int i = 0; i < 120; ++i) {
        c.insertText(QStringLiteral("Line %1 of a long text").arg(i));
        c.insertBlock();
    }
    const auto print = [&](const QTextCursor &selection, const QString &name) {
        const QString path = folder.filePath(name);
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&pdf);
        text::selPrint(document, selection, painter, pdf);
        painter.end();
        return pdfPages(path);
    };
    // A cursor without a selection prints everything; on A5 the 120 lines need at least three
    // pages.
    const int all = print(QTextCursor(&document), u"all.pdf"_s);
    EXPECT_GE(all, 3);
    EXPECT_EQ(print(select(document, 0, 40), u"selection.pdf"_s), 1);
    // The text itself is left as it was.
    EXPECT_EQ(document.blockCount(), 121);
}

} // namespace
