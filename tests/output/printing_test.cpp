// Printing through a real print system: the tests' own cupsd with a
// CUPS-PDF queue (scripts/print-system.sh), reached as a classroom printer
// is, and the PDF it makes read back with poppler's tools.
#include "app/program.h"

#include "common/textfile.h"
#include "platform/fonts.h"
#include "platform/printers.h"
#include "tests/app/recordingprompts.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Reads one file that the print-system script leaves in the MINDLOOM_PRINT_SYSTEM folder, trimmed
// of whitespace. A missing or unreadable file gives an empty string.
QString stateFile(const char *name)
{
    const QString path = QDir(QStringLiteral(MINDLOOM_PRINT_SYSTEM)).filePath(QString::fromLatin1(name));
    return common::readTextFile(path).value_or(QString()).trimmed();
}

// Returns the tool's standard output. A run that does not finish within 60 seconds, or that exits
// non-zero, gives an empty string, which callers treat as failure.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

class PrintingTest : public testing::Test
{
protected:
    // Order matters here. CUPS_SERVER must be set before the printer names are listed, and the
    // settings file must be written before readSettingsFile loads it.
    void SetUp() override
    {
        // The print system the fixture started, as CUPS_SERVER names a
        // school's print server.
        const QString server = stateFile("server");
        // An empty name means the server state file was missing or blank, so nothing below could
        // reach a printer.
        ASSERT_FALSE(server.isEmpty()) << "no print system started in " << MINDLOOM_PRINT_SYSTEM;
        qputenv("CUPS_SERVER", server.toUtf8());
        queue = stateFile("queue");
        pdfFolder = stateFile("pdf");
        platform::installFontSubstitutions();
        QDir().mkpath(program.programFolder());
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), {u"FurthestDist2LinkNewNode2SQ=0"_s}));
        program.readSettingsFile();
        program.setPrompts(&prompts);
        program.seedRandom();
        // A 400 by 300 page, so the ideas placed at x 80, 200 and 320 all lie on it.
        program.view().pageSize = {400, 300};
        program.settleDataFolder();
        // The queue must be listed among the installed printers before it is chosen; otherwise
        // printing would fail for a reason other than the one tested.
        ASSERT_TRUE(platform::installedPrinterNames().contains(queue));
        program.setPrinterName(queue);
    }

    // Types an idea at a point, sets its background colour, and returns the idea's tag.
    QString make(QPointF at, const QString &text, map::Colour back)
    {
        const int slot = testsupport::typeIdea(program.document(), at, text);
        const QString tag = program.ideas().idea(slot)->tag;
        program.document().changeIdeas({tag}, [&](map::IdeaFrame &f) { f.backColour = back; });
        return tag;
    }
    // The PDF the queue makes of the next job, once it is whole.
    QString nextPdf(const QStringList &before)
    {
        // Polls every 200 ms for up to 90 seconds for a PDF whose name is not in before. A file
        // counts only once pdfinfo can read it, so a half-written PDF is passed over until it is
        // whole. Gives an empty string on timeout.
        QDeadlineTimer deadline(90000);
        while (!deadline.hasExpired()) {
            const QStringList now = QDir(pdfFolder).entryList({u"*.pdf"_s}, QDir::Files);
            for (const QString &name : now) {
                const QString path = QDir(pdfFolder).filePath(name);
                if (!before.contains(name) && !run(u"pdfinfo"_s, {path}).isEmpty())
                    return path;
            }
            QThread::msleep(200);
        }
        return QString();
    }
    // Taken just before each print so that nextPdf can tell the new job's file from older ones.
    QStringList pdfs() const { return QDir(pdfFolder).entryList({u"*.pdf"_s}, QDir::Files); }
    // The sheet as the pupil holds it to read the map: the print system
    // puts a landscape sheet on upright paper turned a quarter turn
    // anticlockwise.
    static QImage rendered(const QString &pdf)
    {
        // 40 dpi keeps the image small for the pixel scans in areaOf. A portrait image is turned
        // 90 degrees clockwise to undo the print system's anticlockwise turn.
        QTemporaryDir out;
        run(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s, u"-singlefile"_s, pdf, out.filePath(u"page"_s)});
        const QImage page(out.filePath(u"page.png"_s));
        return page.height() > page.width() ? page.transformed(QTransform().rotate(90)) : page;
    }

    QString queue;
    QString pdfFolder;
    // Declared before program so its folder exists when program is built from it.
    QTemporaryDir root;
    app::Program program{root.filePath(u"program"_s)};
    // Records every message the program would show the pupil, in shown.
    testsupport::RecordingPrompts prompts{program};
};

// Each channel must lie within 39 of the wanted one, which absorbs anti-aliasing and colour shifts
// from rendering the PDF.
bool near(QColor seen, QColor wanted)
{
    return std::abs(seen.red() - wanted.red()) < 40 && std::abs(seen.green() - wanted.green()) < 40 &&
           std::abs(seen.blue() - wanted.blue()) < 40;
}

// Where the pixels of a colour lie on a rendered page.
QRect areaOf(const QImage &page, QColor colour)
{
    // The union of 1×1 rectangles of matching pixels is their bounding box; it stays empty when no
    // pixel matches.
    QRect area;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (near(page.pixelColor(x, y), colour))
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

TEST_F(PrintingTest, TheMapIsPrintedInVectorsWithoutItsDeletedIdeas)
{
    // As the inline comments mark, red is the low byte here, so 0x00FFFF is yellow and 0x0000FF is
    // red.
    const QString sun = make({80, 150}, u"sunshine"_s, 0x00FFFF); // yellow
    const QString sea = make({320, 150}, u"seaside"_s, 0xFFFFFF);
    const QString gone = make({200, 60}, u"volcano"_s, 0xFFFFFF);
    program.document().addLink(sun, sea);
    // The link just added is the last one, numbered numlinks.
    const QString link = program.links().link(program.links().numlinks())->name;
    program.document().recolourLink(link, 0x0000FF); // red
    // State 0 draws no arrowhead, so the red area is the line alone.
    program.document().setArrowState(link, 0);
    program.document().deleteIdea(gone);

    const QStringList before = pdfs();
    // Map only. The empty prompts list then shows that no error reached the pupil.
    ASSERT_TRUE(program.print(output::PrintChoice{true, false}));
    EXPECT_EQ(prompts.shown, QStringList());
    const QString pdf = nextPdf(before);
    ASSERT_FALSE(pdf.isEmpty()) << "no PDF came out of " << queue.toStdString();

    const QString text = run(u"pdftotext"_s, {pdf, u"-"_s});
    EXPECT_TRUE(text.contains(u"sunshine"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"seaside"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"volcano"_s)) << text.toStdString();

    const QImage page = rendered(pdf);
    ASSERT_FALSE(page.isNull());
    const QRect yellow = areaOf(page, Qt::yellow);
    const QRect red = areaOf(page, Qt::red);
    ASSERT_FALSE(yellow.isEmpty());
    ASSERT_FALSE(red.isEmpty()) << "the link is not on the page";
    // the link runs level from the sun's box to the right, between the ideas
    EXPECT_GE(red.left(), yellow.right() - 2);
    // The red area must be wider than a quarter of the page, lower than a twentieth of it, and at
    // the yellow box's height: a level line.
    EXPECT_GT(red.width(), page.width() / 4);
    EXPECT_LT(red.height(), page.height() / 20);
    EXPECT_NEAR(red.center().y(), yellow.center().y(), page.height() / 20);
}

TEST_F(PrintingTest, MapAndTextTogetherArePrintedAsOnePictureAndTheTextAlone)
{
    make({200, 150}, u"sunshine"_s, 0x00FFFF);
    // A plain green picture stands in for the text's picture so it can be found on the page by
    // colour.
    QImage textPicture(200, 300, QImage::Format_RGB32);
    textPicture.fill(Qt::green);

    QStringList before = pdfs();
    ASSERT_TRUE(program.print(output::PrintChoice{true, true}, nullptr, textPicture));
    QString pdf = nextPdf(before);
    ASSERT_FALSE(pdf.isEmpty());
    QImage page = rendered(pdf);
    const QRect yellow = areaOf(page, Qt::yellow);
    const QRect green = areaOf(page, Qt::green);
    ASSERT_FALSE(yellow.isEmpty());
    ASSERT_FALSE(green.isEmpty()) << "the text's picture beside the page";
    EXPECT_GT(green.left(), yellow.right());
    // a tenth of the sheet's height in from its top-left corner
    EXPECT_NEAR(green.top(), page.height() / 10, page.height() / 25);

    QTextDocument story;
    story.setPlainText(u"Once upon a time"_s);
    before = pdfs();
    // Text only: the document is passed and no picture is given.
    ASSERT_TRUE(program.print(output::PrintChoice{false, true}, &story));
    pdf = nextPdf(before);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(run(u"pdftotext"_s, {pdf, u"-"_s}).contains(u"Once upon a time"_s));
    // Printing must leave the document it was given unchanged.
    EXPECT_EQ(story.toPlainText(), u"Once upon a time"_s) << "the writing window keeps its text";
    EXPECT_EQ(prompts.shown, QStringList());
}

TEST_F(PrintingTest, APrinterThatCannotPrintIsToldToThePupil)
{
    make({200, 150}, u"sunshine"_s, 0x00FFFF);
    // A name that no queue has makes print fail and show printErrorText exactly once.
    program.setPrinterName(u"no-such-printer"_s);
    EXPECT_FALSE(program.print(output::PrintChoice{true, false}));
    EXPECT_EQ(prompts.shown, QStringList({app::Program::printErrorText()}));
}

} // namespace
