// What the poll reads from a shared folder, as anybody may have left it: a
// record file and a picture file. The record is read as the file holds it,
// and only a file small enough to be a record; a record refused once is not
// read again until it changes; a link read names two different ideas. The
// picture the record names, and the picture file under any name, is shown
// within the size asked for, or not at all, and one file under two
// spellings of its path is one picture.

#include "fuzz/fuzzcheck.h"

#include "common/pathtokens.h"
#include "common/paths.h"
#include "storage/pictures.h"
#include "storage/recordformat.h"
#include "storage/records.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace storage;

namespace {

// The application lives to the end: destroyed among the exit handlers, it
// would outlive Qt's own state.
QCoreApplication *application = nullptr;
std::unique_ptr<QTemporaryDir> folder;

class Host : public RecordsHost
{
public:
    WorkingFolder &workingFolder() override { return folder; }
    const WorkingFolder &workingFolder() const override { return folder; }
    void reportError(const QString &, const QString &) override { ++reports; }

    WorkingFolder folder;
    int reports = 0;
};

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "a file in the folder is written");
    FUZZ_CHECK(file.write(bytes) == bytes.size(), "a file in the folder is written whole");
}

// The picture once it is decoded, aside or at once.
std::optional<QImage> shown(Pictures &pictures, const QString &path, QSize most)
{
    std::optional<QImage> picture = pictures.picture(path, most);
    if (!picture || pictures.ready(path, most))
        return picture;
    while (pictures.decoding()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return pictures.picture(path, most);
}

void checkPicture(Pictures &pictures, const QString &path, const QString &otherSpelling, QSize most)
{
    const std::optional<QImage> picture = shown(pictures, path, most);
    if (!picture)
        return;
    FUZZ_CHECK(picture->isNull() || (picture->width() <= most.width() && picture->height() <= most.height()),
               "a picture fits the size it is shown at");
    if (!otherSpelling.isEmpty()) {
        const std::optional<QImage> again = shown(pictures, otherSpelling, most);
        FUZZ_CHECK(again && again->cacheKey() == picture->cacheKey(), "one file under two spellings is one picture");
    }
}

void checkIdea(Records &records, Host &host, const QByteArray &bytes)
{
    QString stamp;
    const std::optional<IdeaRecord> read = records.readIdea(QStringLiteral("n1"), QStringLiteral("AddNodeFromFile"), stamp);
    const std::optional<IdeaRecord> expected =
        bytes.size() <= kMostRecordBytes ? readIdeaRecord(bytes) : std::optional<IdeaRecord>();
    FUZZ_CHECK(read == expected, "an idea record is read as the file holds it");
    FUZZ_CHECK(!stamp.isEmpty(), "a record found has a stamp");

    records.takeFilesRead();
    const int reports = host.reports;
    const std::optional<IdeaRecord> again =
        records.readIdea(QStringLiteral("n1"), QStringLiteral("AddNodeFromFile"), stamp);
    FUZZ_CHECK(again == read, "an unchanged record reads the same");
    if (!read) {
        FUZZ_CHECK(records.takeFilesRead() == 0, "a refused record is not read again until it changes");
        FUZZ_CHECK(host.reports == reports, "a refused record is reported once");
    }
}

void checkLink(Records &records, const QByteArray &bytes)
{
    QString stamp;
    const std::optional<LinkRecord> read = records.readLink(QStringLiteral("c1"), stamp);
    if (bytes.size() > kMostRecordBytes)
        FUZZ_CHECK(!read, "a file too big for a record is no link");
    if (read) {
        FUZZ_CHECK(isRecordName(read->end1, u'n') && isRecordName(read->end2, u'n') && read->end1 != read->end2,
                   "a link read joins two ideas");
        FUZZ_CHECK(*read == readLinkRecord(bytes), "a link record is read as the file holds it");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    application = new QCoreApplication(*argc, *argv);
    folder = std::make_unique<QTemporaryDir>();
    return folder->isValid() ? 0 : 1;
}

// The first byte chooses the picture's kind, the record's kind and the
// size the picture is shown at; the next two say where the record ends and
// the picture begins.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QByteArray all = fuzz::bytes(data, size);
    const auto choice = quint8(all[0]);
    const qsizetype split = std::min<qsizetype>(quint8(all[1]) | (quint8(all[2]) << 8), all.size() - 3);
    const QByteArray record = all.mid(3, split);
    const QByteArray picture = all.mid(3 + split);

    static const char *const kSuffixes[] = {"png", "bmp", "jpg", "gif"};
    const QString dir = folder->path();
    const QString pictureName = QStringLiteral("p.") + QString::fromLatin1(kSuffixes[choice & 3]);
    const bool link = choice & 4;
    const QString recordPath = common::joinPath(dir, link ? QStringLiteral("c1.txt") : QStringLiteral("n1.txt"));
    const QString picturePath = common::joinPath(dir, pictureName);
    put(recordPath, record);
    put(picturePath, picture);

    Host host;
    host.folder.path = dir;
    host.folder.localDataFolder = dir;
    Records records(host);
    Pictures pictures;
    const QSize most = (choice >> 3) < 16 ? kIdeaPictureBounds : QSize((choice >> 3) + 1, (choice >> 3) - 15);

    if (link) {
        checkLink(records, record);
    } else {
        checkIdea(records, host, record);
        // The picture the record names, as the poll shows it: within the
        // folder, so that no run depends on the files of the computer.
        if (const std::optional<IdeaRecord> idea = readIdeaRecord(record)) {
            const QString path =
                common::fromPathToken(idea->picRelFileName, common::joinPath(dir, QStringLiteral("clip")), dir);
            if (path.startsWith(dir + u'/'))
                checkPicture(pictures, path, QString(), kIdeaPictureBounds);
        }
    }
    checkPicture(pictures, picturePath, dir + QStringLiteral("/./") + pictureName, most);

    QFile::remove(recordPath);
    QFile::remove(picturePath);
    return 0;
}
