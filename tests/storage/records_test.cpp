// The records of a folder taken as they were written (a map file unpacked
// into the folder) are the records reading the folder gives: the same ideas
// and links in the same order, the same stamps, the same refusals and
// reports.
#include "storage/records.h"
#include "tests/support/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Host : public storage::RecordsHost
{
public:
    storage::WorkingFolder &workingFolder() override { return folder; }
    const storage::WorkingFolder &workingFolder() const override { return folder; }
    void reportError(const QString &procedure, const QString &description) override
    {
        reports << procedure + u" - "_s + description;
    }

    storage::WorkingFolder folder;
    QStringList reports;
};

constexpr auto put = testsupport::writeFile;

QByteArray idea(const QString &text)
{
    storage::IdeaRecord r;
    r.text = text;
    r.x = 0.25F;
    r.y = 0.5F;
    r.fontName = u"Arial"_s;
    r.fontSize = 12;
    return storage::ideaRecordBytes(r);
}

QByteArray link(const QString &end1, const QString &end2)
{
    return storage::linkRecordBytes({end1, end2, 255, u"1"_s, {}});
}

// Everything taken, each idea and link with its stamp, one line each.
QStringList described(const storage::FolderRecords &found)
{
    QStringList lines{u"whole %1"_s.arg(found.whole)};
    QStringList listed(found.listed.cbegin(), found.listed.cend());
    listed.sort();
    lines << u"listed "_s + listed.join(u' ');
    for (const auto &i : found.ideas)
        lines << i.tag + u" | "_s + QString::fromLatin1(storage::ideaRecordBytes(i.record).toHex()) + u" | "_s + i.stamp;
    for (const auto &l : found.links)
        lines << l.name + u" | "_s + QString::fromLatin1(storage::linkRecordBytes(l.record).toHex()) + u" | "_s + l.stamp;
    return lines;
}

TEST(TakenRecords, AreWhatReadingTheFolderGives)
{
    QTemporaryDir folder;
    // Good ones, in an order that is not the order of their numbers; one
    // cut short, one too big, links that join nothing they could, and
    // files that are no records.
    put(folder.filePath(u"n2.txt"_s), idea(u"volcano"_s));
    put(folder.filePath(u"n10.txt"_s), idea(u"lava"_s));
    put(folder.filePath(u"n3.txt"_s), "\"ash\"\r\n\"40\"\r\n");
    put(folder.filePath(u"n4.txt"_s), QByteArray(storage::kMostRecordBytes + 1, 'x'));
    put(folder.filePath(u"c7.txt"_s), link(u"n2"_s, u"n10"_s));
    put(folder.filePath(u"c12.txt"_s), link(u"n10"_s, u"n2"_s));
    put(folder.filePath(u"c8.txt"_s), link(u"n2"_s, u"n2"_s));
    put(folder.filePath(u"c9.txt"_s), link(u"n2"_s, u"../n3"_s));
    put(folder.filePath(u"n5.bmp"_s), "BM");
    put(folder.filePath(u"N6.txt"_s), idea(u"shouting"_s));
    put(folder.filePath(u"notes.txt"_s), idea(u"notes"_s));

    // Stamps of files among the folder's latest changes carry a digest.
    for (const bool latest : {false, true}) {
        SCOPED_TRACE(latest ? "among the latest changes" : "older");
        Host readingHost;
        Host takingHost;
        for (Host *host : {&readingHost, &takingHost}) {
            host->folder.path = folder.path();
            host->folder.localDataFolder = folder.path();
        }
        storage::Records reading(readingHost);
        storage::Records taking(takingHost);
        if (latest) {
            const qint64 now = QFileInfo(folder.filePath(u"n2.txt"_s)).lastModified().toMSecsSinceEpoch() * 1'000'000;
            reading.setFolderModified(folder.path(), now);
            taking.setFolderModified(folder.path(), now);
        }

        const storage::FolderRecords read = reading.readFolder();
        QMap<QString, storage::PlainFile> written;
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            written.insert(name, storage::readPlainFile(folder.filePath(name), storage::kMostRecordBytes, false));
        const storage::FolderRecords taken = taking.takeFolder(written);

        ASSERT_EQ(read.ideas.size(), 2);
        ASSERT_EQ(read.links.size(), 2);
        EXPECT_EQ(described(taken), described(read));
        EXPECT_EQ(takingHost.reports, readingHost.reports);
        EXPECT_EQ(readingHost.reports.size(), 2) << readingHost.reports.join(u'\n').toStdString();

        // what was refused is remembered: read again, nothing new is told
        // until it changes
        readingHost.reports.clear();
        takingHost.reports.clear();
        EXPECT_EQ(described(taking.readFolder()), described(reading.readFolder()));
        EXPECT_EQ(takingHost.reports, QStringList());
        EXPECT_EQ(readingHost.reports, QStringList());
    }
}

} // namespace

namespace {

// The size cap on record files never refuses a record the program writes:
// every text and name at its most, each character three bytes in UTF-8,
// and numbers as long as they are written.
TEST(RecordSizes, TheLongestRecordTheProgramWritesIsRead)
{
    const storage::FieldBounds &most = storage::kFieldBounds;
    storage::IdeaRecord r;
    r.text = QString(most.textChars, u'\u20ac');
    r.notes = QString(most.notesChars, u'\u20ac');
    r.owner = QString(most.nameChars, u'\u20ac');
    r.fontName = QString(most.nameChars, u'\u20ac');
    r.picRelFileName = QString(most.pathChars, u'\u20ac');
    r.linkedFile = QString(most.pathChars, u'\u20ac');
    r.width = 4095.123F;
    r.height = 0.0001234567F;
    r.x = 0.3333333F;
    r.y = 0.6666667F;
    r.hasPicture = true;
    r.picWidth = -2147483647;
    r.picHeight = -2147483647;
    r.backColour = -2147483647;
    r.fontColour = -2147483647;
    r.fontSize = -2147483647;
    const QByteArray bytes = storage::ideaRecordBytes(r);
    EXPECT_LE(bytes.size(), storage::kLongestIdeaRecord);

    QTemporaryDir folder;
    Host host;
    host.folder.path = folder.path();
    put(folder.filePath(u"n1.txt"_s), bytes);
    storage::Records records(host);
    QString stamp;
    const std::optional<storage::IdeaRecord> read = records.readIdea(u"n1"_s, u"AddNodeFromFile"_s, stamp);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, r.text);
    EXPECT_EQ(read->notes, r.notes);
    EXPECT_EQ(read->linkedFile, r.linkedFile);
    EXPECT_EQ(host.reports, QStringList());
}

} // namespace
