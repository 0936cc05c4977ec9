#include "filter/export.h"

#include "common/datafolder.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "settings/settingsplace.h"
#include "filter/pagefiles.h"
#include "filter/webbook.h"
#include "settings/settings.h"
#include "storage/pictures.h"
#include "storage/ziparchive.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace filter {
namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace

MapSource findMapSource(const QString &programFolder, QSize screen)
{
    const QStringList lines =
        common::readTextFileLines(settings::findSettingsFile(programFolder, common::isInstalledCopy(programFolder))).value_or(QStringList());
    const settings::Settings read = settings::readSettings(
        lines, {programFolder, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)});
    return {common::dataPlaces(programFolder, read.DataPath).dataFolder, read.ClipartLocation, screen, {}};
}

Export::Export(MapSource source) : m_source(std::move(source)) {}

Export::~Export() = default;

QString Export::handOverPath() const
{
    return common::joinPath(m_source.dataFolder, common::handOverFileName());
}

bool Export::start()
{
    const std::optional<common::HandOver> handOver = common::readHandOverFile(handOverPath());
    // A path that is not absolute would land wherever mapfold was started.
    if (!handOver || !QDir::isAbsolutePath(handOver->target))
        return false;
    m_handOver = *handOver;
    // What a run that was stopped halfway left would go into this file too.
    tidyUp();
    m_pages = readPages(m_handOver, m_source);
    m_pictures = QList<QImage>(m_pages.size());
    return true;
}

QImage Export::pagePicture(const Page &page)
{
    if (!page.hasPicture || page.picture.isEmpty())
        return {};
    if (!m_decoder)
        m_decoder = std::make_unique<storage::Pictures>();
    // A large picture is decoded on a thread of its own: wait for it, and
    // again, a few times, should the file change meanwhile.
    std::optional<QImage> picture = m_decoder->picture(page.picture, kPagePictureSize);
    for (int tries = 0; tries < 3 && picture && picture->isNull() && m_decoder->decoding(); ++tries) {
        QEventLoop loop;
        QObject::connect(m_decoder.get(), &storage::Pictures::decoded, &loop, &QEventLoop::quit);
        loop.exec();
        picture = m_decoder->picture(page.picture, kPagePictureSize);
    }
    return picture.value_or(QImage());
}

void Export::buildPage(int number)
{
    if (number < 1 || number > m_pages.size())
        return;
    const Page &page = m_pages[number - 1];
    m_pictures[number - 1] = pagePicture(page);
    const QDir data(m_source.dataFolder);
    if (!page.soundFile.isEmpty()) {
        const QString copy = data.filePath(pageSoundFileName(number));
        QFile::remove(copy);
        QFile::copy(page.soundFile, copy);
    }
    writeFile(data.filePath(pageFileName(number)), pageDescription(page, number, m_pictures[number - 1]));
}

Export::Packed Export::pack()
{
    const QDir data(m_source.dataFolder);
    writeFile(data.filePath(fileInfoName()), fileInfoBytes(m_pages));
    writeFile(data.filePath(u"startPg.bin"_s), startPageBytes());
    writeFile(data.filePath(u"ProgLevel.bin"_s), programLevelBytes());

    storage::ZipArchive archive;
    if (!archive.create(m_handOver.target))
        return Packed::TargetBusy;
    archive.setBaseFolder(m_source.dataFolder);
    // Every ".bin" of the data folder goes in, also those this export did
    // not write.
    for (const QString &pattern : {u"*.pdr"_s, u"*.bin"_s, u"page*.wav"_s}) {
        if (!archive.appendFiles(pattern))
            return Packed::Failed;
    }
    // The files were just written: what fails now is putting the archive
    // in its place.
    if (!archive.write())
        return Packed::TargetBusy;
    writeWebBook(webBook(), m_pages, m_pictures);
    return Packed::Whole;
}

QString Export::webBook() const
{
    return webBookFolder(m_handOver.target);
}

QString Export::webBookStart() const
{
    return QDir(webBook()).filePath(webPageName(1));
}

void Export::tidyUp() const
{
    removePageFiles(m_source.dataFolder);
}

} // namespace filter
