// Our RTF against a real word processor: LibreOffice Writer, headless, each
// test with a profile of its own, converts what we write to its text and to
// its own format and back.

#include "text/richtext.h"
#include "text/rtfpictures.h"
#include "text/rtfreader.h"
#include "text/rtfwriter.h"

#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture that finds soffice on the PATH and gives each test two temporary folders: a profile
// folder under the folder named by MINDLOOM_OFFICE_PROFILES, or the system temporary folder when
// that is unset, and a work folder for the files the test writes. QTemporaryDir removes both when
// the fixture is destroyed.
class LibreOffice : public ::testing::Test
{
protected:
    // A missing soffice fails the test instead of skipping it, and a fatal failure in SetUp keeps
    // the test body from running.
    void SetUp() override
    {
        m_soffice = QStandardPaths::findExecutable(u"soffice"_s);
        if (m_soffice.isEmpty())
            GTEST_FAIL() << "soffice is not installed (scripts/packages.sh test installs it)";
        const QString base = qEnvironmentVariable("MINDLOOM_OFFICE_PROFILES", QDir::tempPath());
        m_profile = std::make_unique<QTemporaryDir>(base + u"/profile-XXXXXX"_s);
        ASSERT_TRUE(m_profile->isValid());
        ASSERT_TRUE(m_work.isValid());
    }

    // Converts the file with LibreOffice into the folder; the path of what
    // it wrote.
    QString convert(const QString &file, const QString &to, const QString &extension, const QString &folder)
    {
        QDir().mkpath(folder);
        QProcess office;
        // Merged channels put soffice's error messages into the one stream read below, so they
        // appear in the failure message when no file was written.
        office.setProcessChannelMode(QProcess::MergedChannels);
        office.start(m_soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(m_profile->path()).toString(),
                                 u"--headless"_s, u"--norestore"_s, u"--convert-to"_s, to, u"--outdir"_s, folder, file});
        // Waits up to 180000 ms, three minutes. A timeout is only a non-fatal expectation, so the
        // output is still read and the file still looked for.
        EXPECT_TRUE(office.waitForFinished(180000));
        const QString output = QString::fromLocal8Bit(office.readAll());
        // soffice names its output after its input: the complete base name with the new extension.
        // So pupil.rtf converted into the folder txt is expected as txt/pupil.txt; the path is
        // returned even when that file is missing.
        const QString written = folder + u'/' + QFileInfo(file).completeBaseName() + u'.' + extension;
        EXPECT_TRUE(QFileInfo::exists(written)) << output.toStdString();
        return written;
    }

    QString m_soffice;
    std::unique_ptr<QTemporaryDir> m_profile;
    QTemporaryDir m_work;
};

// Weight, italic and underline are always set explicitly, off as well as on. The colour is set
// only when valid, so the default QColor() leaves the foreground unset rather than black.
QTextCharFormat style(bool bold, bool italic, bool underline, QColor colour = {})
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    if (colour.isValid())
        format.setForeground(colour);
    return format;
}

// What a pupil writes: styled runs, accents, other scripts, an emoji,
// alignment, bullets, a line break and a picture.
void pupilText(QTextDocument &document)
{
    document.setDefaultFont(QFont(u"Liberation Sans"_s, 12));
    QTextCursor c(&document);
    c.insertText(u"Our "_s, style(false, false, false));
    c.insertText(u"volcano"_s, style(true, false, false));
    c.insertText(u" is "_s, style(false, false, false));
    c.insertText(u"very"_s, style(false, true, false));
    c.insertText(u" "_s, style(false, false, false));
    c.insertText(u"hot"_s, style(true, true, true, QColor(0xFF, 0x00, 0x00)));
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centre);
    c.insertText(u"Élève, café, naïve – Привет, 日本語, 😀"_s, style(false, false, false));
    // A fresh block format ends the centring. The bare insertBlock below copies the current block
    // format, and that is how "ash" stays in the disc list that createList starts for "lava".
    c.insertBlock(QTextBlockFormat());
    c.createList(QTextListFormat::ListDisc);
    c.insertText(u"lava"_s, style(false, false, false));
    c.insertBlock();
    c.insertText(u"ash"_s, style(false, false, false));
    c.insertBlock(QTextBlockFormat());
    c.insertText(u"first line"_s + QChar(0x2028) + u"second line "_s, style(false, false, false));
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    c.insertImage(text::addPicture(document, picture, QSizeF(16, 8)));
}

// The runs of text with their bold, italic, underline and colour, and
// each paragraph's alignment and bullet.
QStringList styles(const QTextDocument &document)
{
    QStringList out;
    // One entry per paragraph, e.g. "Pcentre" or "P bullet", and just "P" for a left-aligned
    // paragraph outside a list.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment alignment = block.blockFormat().alignment();
        out.append(QStringLiteral("P%1%2").arg(alignment & Qt::AlignHCenter ? u"centre" : u"")
                       .arg(block.textList() ? u" bullet" : u""));
        // last holds the flags of the run just appended. It starts empty for each paragraph, but a
        // first run without flags still gets a new entry, because the entry before it is the P
        // marker and not a run.
        QString last;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.isImageFormat()) {
                out.append(u"[picture]"_s);
                last.clear();
                continue;
            }
            QString flags;
            if (f.fontWeight() >= QFont::DemiBold)
                flags += u"b"_s;
            if (f.fontItalic())
                flags += u"i"_s;
            if (f.fontUnderline())
                flags += u"u"_s;
            // Black and no brush both count as no colour, so text written with an explicit black
            // matches text that had none. Other colours appear as #rrggbb.
            if (f.foreground().style() != Qt::NoBrush && f.foreground().color() != Qt::black)
                flags += f.foreground().color().name();
            // Neighbouring fragments with equal flags are merged by inserting the text before the
            // '|', e.g. {lav|} then "a" gives {lava|}. The list then does not depend on how a
            // reader splits runs.
            if (flags == last && !out.isEmpty() && out.last().startsWith(u'{'))
                out.last().insert(out.last().indexOf(u'|'), it.fragment().text());
            else
                out.append(u'{' + it.fragment().text() + u'|' + flags + u'}');
            last = flags;
        }
    }
    return out;
}

TEST_F(LibreOffice, ReadsOurRtfAsOurText)
{
    QTextDocument document;
    pupilText(document);
    const QString rtf = m_work.filePath(u"pupil.rtf"_s);
    ASSERT_TRUE(text::saveFile(document, rtf));
    const QString txt = convert(rtf, u"txt:Text (encoded):UTF8"_s, u"txt"_s, m_work.filePath(u"txt"_s));
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString written = QString::fromUtf8(file.readAll());
    // Any byte-order mark and CRLF line ends are removed so only the text is compared. trimmed()
    // below also drops the space left at the end, where the picture gives no text.
    written.remove(QChar(0xFEFF));
    written.replace(u"\r\n"_s, u"\n"_s);
    // Bullets come out as the word processor writes them, indented; the
    // picture as nothing.
    EXPECT_EQ(written.trimmed(), u"Our volcano is very hot\n"
                                 "Élève, café, naïve – Привет, 日本語, 😀\n"
                                 "    • lava\n"
                                 "    • ash\n"
                                 "first line\nsecond line"_s);
}

TEST_F(LibreOffice, KeepsOurRtfThroughItsOwnFormat)
{
    QTextDocument document;
    pupilText(document);
    const QString rtf = m_work.filePath(u"pupil.rtf"_s);
    ASSERT_TRUE(text::saveFile(document, rtf));
    const QString odt = convert(rtf, u"odt"_s, u"odt"_s, m_work.filePath(u"odt"_s));
    // RTF goes to odt, back to RTF and through readRtf. The raw text keeps the line-break and
    // picture characters, so both checks cover everything pupilText made.
    const QString back = convert(odt, u"rtf"_s, u"rtf"_s, m_work.filePath(u"back"_s));
    QFile file(back);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument read;
    ASSERT_EQ(text::readRtf(file.readAll(), read), text::RtfError::None);
    EXPECT_EQ(read.toRawText(), document.toRawText());
    EXPECT_EQ(styles(read), styles(document));
}

} // namespace
