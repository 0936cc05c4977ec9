#include "app/program.h"

#include "app/prompts.h"
#include "app/waitcursor.h"
#include "common/datafolder.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "settings/settingsplace.h"
#include "storage/leftovers.h"
#include "storage/mapfolder.h"
#include "storage/simplefiles.h"
#include "storage/unsavedmaps.h"
#include "storage/ziparchive.h"
#include "text/richtext.h"

#include <QDir>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace app {

Program::Program(QString programFolder)
    : m_programFolder(std::move(programFolder)),
      m_errorLog(settings::errorLogPath(m_programFolder))
{
    // The page hears every red notice from the map document, the poll's too.
    QObject::connect(&m_poll, &collab::ChangePoll::redNotice, &m_document, &edit::MapDocument::redNotice);
    // A note being played or recorded ends with the idea the pupil deletes.
    QObject::connect(&m_document, &edit::MapDocument::ideaDeleting, [this] { m_sound.closeAllSound(); });
}

Program::~Program() = default;

Answer Program::askYesNo(const QString &question)
{
    return m_prompts ? m_prompts->askYesNo(question) : Answer::No;
}

QString Program::version()
{
    return QStringLiteral("%1.%2.%3").arg(MINDLOOM_VERSION_MAJOR).arg(MINDLOOM_VERSION_MINOR).arg(MINDLOOM_VERSION_PATCH);
}

QString Program::settingsFilePath() const
{
    return settings::findSettingsFile(m_programFolder, common::isInstalledCopy(m_programFolder));
}

void Program::loadLanguage()
{
    m_language = settings::Language::fromFile(settings::languageFilePath(m_programFolder));
    if (m_qtTexts) {
        QCoreApplication::removeTranslator(m_qtTexts.get());
        m_qtTexts.reset();
    }
    // The standard file dialogs speak the interface language too, with Qt's
    // own translations where the desktop has them.
    const QString code = m_language.code();
    if (code.isEmpty() || !QCoreApplication::instance())
        return;
    auto texts = std::make_unique<QTranslator>();
    if (texts->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(texts.get()))
        m_qtTexts = std::move(texts);
}

QString Program::translated(const QString &text) const
{
    return m_language.translateMessage(text);
}

QString Program::documentsFolder()
{
    // A new account may have no documents folder yet: the pupil's own home
    // folder stands in for it, so that "MYDOCS" always names a folder a map
    // can be saved in.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (QFileInfo(documents).isDir())
        return documents;
    const QString home = QDir::homePath();
    return QFileInfo(home).isDir() ? home : QString();
}

void Program::readSettingsFile()
{
    const settings::SettingsContext context{m_programFolder, documentsFolder()};
    m_settings = settings::readSettings(common::readTextFileLines(settingsFilePath()).value_or(QStringList()), context);
}

void Program::saveSettings() const
{
    // The system's folder (/etc/mindloom) may not be there yet.
    const QString path = settingsFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    settings::writeSettingsFile(path, m_settings);
}

bool Program::exitProgram()
{
    // The poll and the tidy-up leave the map alone while the question is open.
    m_folder.busy = true;
    const Answer answer = m_prompts ? m_prompts->askExit() : Answer::Dismissed;
    if (answer != Answer::Yes) {
        m_folder.busy = false;
        return false;
    }
    saveWritingText();
    if (!m_access.sharedMode) {
        const SaveOutcome saved = offerSave();
        // A map file that could not be written still leaves the map in the
        // data folder for the next start; a cancelled save dialog, or a map
        // kept nowhere else, goes back to the map.
        if (saved == SaveOutcome::Cancelled || (saved == SaveOutcome::Failed && !mayLeaveUnsavedMap())) {
            m_folder.busy = false;
            return false;
        }
    }
    saveSettings();
    m_sound.closeAllSound();
    return true;
}

bool Program::mayLeaveUnsavedMap()
{
    if (mapKeptInDataFolder())
        return true;
    // Never a program the pupil cannot leave: the last word is the pupil's,
    // but Return keeps the map.
    if (!m_prompts)
        return false;
    return m_prompts->askYesNoSafely(QStringLiteral("Your map could not be saved, and this computer cannot keep it.\r\r"
                                                    "Leave anyway and lose it?")) == Answer::Yes;
}

void Program::keepMapAtSessionEnd()
{
    {
        Prompts *prompts = std::exchange(m_prompts, nullptr);
        saveWritingText();
        m_prompts = prompts;
    }
    // Nothing can be asked now; a map that only the page holds goes where
    // "No" to "Save?" would put it.
    if (m_access.sharedMode || !m_folder.mapChanged || mapKeptInDataFolder())
        return;
    Prompts *prompts = std::exchange(m_prompts, nullptr);
    saveUnsavedMap(unsavedFolder());
    m_prompts = prompts;
}

bool Program::saveUnsavedMap(const QString &folder)
{
    // The map kept there before stays beside it: the pupil was told it was
    // kept.
    const std::optional<QString> setAside = storage::setAsideUnsavedMap(folder);
    if (!setAside) {
        if (m_prompts)
            m_prompts->infoBox(QStringLiteral("Sorry, the file couldn't be saved here.\r\r( %1 cannot be kept - 0 )")
                                   .arg(storage::unsavedMapName()));
        return false;
    }
    if (!saveMapFile(common::joinPath(folder, storage::unsavedMapName()), m_document.pageColour())) {
        storage::restoreUnsavedMap(folder, *setAside);
        return false;
    }
    storage::removeOldUnsavedMaps(folder);
    return true;
}

QString Program::unsavedFolder() const
{
    // Without a documents folder the map goes to the pupil's home folder,
    // not to the root of the file system.
    return m_settings.saveFolder.isEmpty() ? QDir::homePath() : m_settings.saveFolder;
}

bool Program::mapKeptInDataFolder() const
{
    return m_dataFolderWritable && m_folder.path == m_folder.localDataFolder &&
           m_document.recordsNotInFolder().isEmpty();
}

void Program::settleDataFolder()
{
    const common::DataPlaces places = common::dataPlaces(m_programFolder, m_settings.DataPath);
    m_folder.localDataFolder = places.dataFolder;
    m_folder.path = places.dataFolder;
    m_dataFolderWritable = places.dataFolderWritable;
    m_errorLog.setPath(places.errorLog);
    // A map that a copy killed while opening it had begun to put in place
    // is put in place whole, before anything reads the folder.
    storage::MapSwap::finish(places.dataFolder);
    // What a copy killed while writing left behind.
    storage::removeLeftovers(places.dataFolder, storage::Leftovers::FilesAndFolders);
    if (!m_settings.saveFolder.isEmpty())
        storage::removeLeftovers(m_settings.saveFolder);
}

QString Program::openErrorText()
{
    return QStringLiteral("Sorry. This file cannot be opened.");
}

QString Program::partlyReadText()
{
    return QStringLiteral("Some of this map could not be read.");
}

bool Program::saveMapFile(const QString &path, settings::Colour pageColour)
{
    // An empty writing window leaves an rtf.rtf already in the folder to be
    // packed as it is.
    saveWritingText();
    m_records.saveBackgroundColour(pageColour);
    storage::ZipArchive archive;
    bool ok = archive.create(path);
    archive.setBaseFolder(m_folder.path);
    // A folder that cannot be written may hold an older map's records: then
    // the records come from the page alone.
    QStringList patterns = {QStringLiteral("*.bmp"), QStringLiteral("*.rtf"), QStringLiteral("*.wav"), QStringLiteral("*.bin")};
    if (m_dataFolderWritable)
        patterns.prepend(QStringLiteral("*.txt"));
    // Only a map's own files: the data folder may be one where the pupil
    // keeps other files too.
    for (const QString &pattern : std::as_const(patterns))
        ok = ok && archive.appendFiles(pattern, &storage::isMapFileName);
    // What the folder could not keep comes from the map itself, so a map
    // file never holds less than the page shows.
    const auto fromPage = m_dataFolderWritable ? m_document.recordsNotInFolder() : m_document.pageRecords();
    for (const auto &[name, bytes] : fromPage)
        ok = ok && archive.appendBytes(name, bytes);
    ok = ok && archive.appendBytes(QStringLiteral("bgcol.bin"), storage::backgroundColourBytes(pageColour));
    ok = ok && archive.write();
    archive.close();
    if (!ok) {
        if (m_prompts)
            m_prompts->infoBox(QStringLiteral("Sorry, the file couldn't be saved here.\r\r( %1 - %2 )")
                                   .arg(archive.errorString())
                                   .arg(archive.errorNumber()));
        // Still changed: the map is in no file yet.
        return false;
    }
    m_folder.mapChanged = false;
    return true;
}

std::optional<settings::Colour> Program::openMapFile(const QString &path, bool *opened)
{
    return openMap(path, opened);
}

std::optional<settings::Colour> Program::openTemplate(const QString &path, bool *opened)
{
    return openMap(path, opened);
}

std::optional<settings::Colour> Program::openMap(const QString &path, bool *opened,
                                                 const QString &failureText)
{
    if (opened)
        *opened = false;
    // Opening a shared map's marker joins that map.
    if (isJoinMarker(path)) {
        joinSharedMap(path);
        return std::nullopt;
    }
    const WaitCursor wait;
    // unpackMapFile: into a folder of its own beside the map first, so that
    // a file that is no map leaves the map on the page as it is, and only
    // then swapped in, so that a crash leaves one map or the other. Only the
    // files a map holds are unpacked: whatever else an archive carries never
    // lands beside the pupil's own files.
    QDir().mkpath(m_folder.localDataFolder);
    QTemporaryDir staging(common::joinPath(m_folder.localDataFolder, QStringLiteral(".unpacking.XXXXXX")));
    if (!staging.isValid()) {
        if (m_prompts)
            m_prompts->infoBox(QStringLiteral("Sorry. No map can be opened: this computer has no folder to keep it in."));
        return std::nullopt;
    }
    // The records are taken as they are unpacked, not read back.
    storage::ZipArchive archive;
    const bool readable = archive.open(path);
    const storage::ZipArchive::Keep records{&storage::Records::isRecordFileName, storage::kMostRecordBytes};
    const auto unpacked = readable ? archive.extractAll(staging.path(), m_unpackLimits, records, &storage::isMapFileName)
                                   : storage::ZipArchive::Unpacked::Refused;
    const QStringList names = archive.unpackedNames();
    QMap<QString, storage::PlainFile> written = archive.keptFiles();
    archive.close();
    // Nothing of a map could be read (every entry damaged, or none a map
    // has): no map to replace this one with.
    if (unpacked == storage::ZipArchive::Unpacked::Refused || names.isEmpty()) {
        if (m_prompts)
            m_prompts->infoBox(failureText);
        return std::nullopt;
    }
    // Only a file that is a map may replace a changed one, and only once the
    // changed one is safe.
    if (!mayReplaceMap())
        return std::nullopt;
    if (!storage::MapSwap::begin(m_folder.localDataFolder, staging.path(), names)) {
        if (m_prompts)
            m_prompts->infoBox(failureText);
        return std::nullopt;
    }
    startLocalMap();
    const QStringList failed = storage::MapSwap::finish(m_folder.localDataFolder).value_or(QStringList());
    for (const QString &name : failed) {
        written.remove(name);
        reportError(QStringLiteral("unpackMapFile"), QStringLiteral("Cannot write %1").arg(name));
    }
    if (opened)
        *opened = true;
    const std::optional<settings::Colour> colour = m_records.loadBackgroundColour();
    m_document.load(m_records.takeFolder(written));
    loadWritingText();
    if (unpacked == storage::ZipArchive::Unpacked::Partly && m_prompts)
        m_prompts->infoBox(partlyReadText());
    return colour;
}

Program::SaveOutcome Program::offerSave()
{
    if (!m_folder.mapChanged)
        return SaveOutcome::Saved;
    const Answer answer = m_prompts ? m_prompts->askSave() : Answer::Dismissed;
    if (answer == Answer::Yes)
        return showSaveDialog();
    const QString folder = unsavedFolder();
    {
        const WaitCursor wait;
        if (!saveUnsavedMap(folder))
            return SaveOutcome::Failed;
    }
    if (m_prompts)
        m_prompts->infoBox(QStringLiteral("Your map was kept as %1 in %2.")
                               .arg(storage::unsavedMapName(), QDir::toNativeSeparators(folder)));
    return SaveOutcome::Saved;
}

QString Program::withExtension(const QString &path, SaveType type)
{
    const QString extension = u'.' + saveTypeExtension(type);
    // A name typed without it could never be found again by the open dialog.
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

Program::SaveOutcome Program::showSaveDialog()
{
    if (!m_settings.UseStandardFileDiBoxes)
        return simpleSave();
    if (!m_prompts)
        return SaveOutcome::Cancelled;
    const QString suggested = m_rememberedFileName.endsWith(u"mlm") ? m_rememberedFileName.chopped(4) : QString();
    const std::optional<Prompts::SaveChoice> choice = m_prompts->chooseSaveFile(m_settings.saveFolder, suggested,
                                                                                           !text::plainText(m_text).isEmpty());
    if (!choice)
        return SaveOutcome::Cancelled;
    // A collaborative save takes only the chosen name; it writes into the
    // shared folder, not beside the chosen file.
    const QString path = withExtension(choice->path, choice->type);
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    const bool writesHere = choice->type != SaveType::Collaborative;
    if (QFileInfo(choice->path).fileName().isEmpty() || target.isDir() ||
        (writesHere && (!folder.isDir() || !folder.isWritable()))) {
        m_prompts->infoBox(QStringLiteral("Sorry. This file cannot be saved here."));
        return SaveOutcome::Failed;
    }
    // Asked here, for the name really written, not in the dialog for the
    // name as typed.
    if (writesHere && target.exists() &&
        askYesNo(QStringLiteral("%1 already exists.\rDo you want to replace it?").arg(target.fileName())) !=
            Answer::Yes)
        return SaveOutcome::Cancelled;
    m_rememberedFileName = path;
    switch (choice->type) {
    case SaveType::Map:
        return saveMapFile(path, m_document.pageColour()) ? SaveOutcome::Saved : SaveOutcome::Failed;
    case SaveType::Pagewright:
        exportToPagewright(path);
        break;
    case SaveType::Collaborative:
        return saveAsCollaborativeFile(path);
    case SaveType::Text:
        if (!saveTextAs(path)) {
            m_prompts->infoBox(QStringLiteral("Sorry. This file cannot be saved here."));
            return SaveOutcome::Failed;
        }
        return SaveOutcome::Saved;
    case SaveType::Bitmap:
    case SaveType::Jpeg:
    case SaveType::Png:
        exportPicture(path, choice->type, textBesidePicture());
        break;
    case SaveType::List:
        exportList(path);
        break;
    }
    // An export keeps nothing of the map: it stays as if the pupil had
    // cancelled, and is still to be saved.
    return SaveOutcome::Cancelled;
}

bool Program::mayReplace(const QString &path)
{
    const QFileInfo target(path);
    return !target.exists() ||
           askYesNo(QStringLiteral("%1 already exists.\rDo you want to replace it?").arg(target.fileName())) ==
               Answer::Yes;
}

Program::SaveOutcome Program::simpleSave()
{
    if (!m_prompts)
        return SaveOutcome::Cancelled;
    const std::optional<QString> name =
        m_prompts->chooseSimpleFile(Prompts::SimpleFileMode::Save, m_settings.saveFolder, m_simpleFileName);
    if (!name)
        return SaveOutcome::Cancelled;
    // "Yes" with no name, or only spaces, only closes the dialog.
    if (name->trimmed().isEmpty()) {
        m_simpleFileName.clear();
        return SaveOutcome::Cancelled;
    }
    m_simpleFileName = *name;
    // The list shows one folder and nothing else: a name never leads out of it.
    const QString path = storage::simpleFilePath(m_settings.saveFolder, *name);
    const QFileInfo target(path);
    const QFileInfo folder(m_settings.saveFolder);
    if (path.isEmpty() || !folder.isDir() || !folder.isWritable() || target.isDir()) {
        m_simpleFileName.clear();
        m_prompts->infoBox(QStringLiteral("Sorry. This file couldn't be saved here."));
        return SaveOutcome::Failed;
    }
    if (!mayReplace(path))
        return SaveOutcome::Cancelled;
    const WaitCursor wait;
    if (!saveMapFile(path, m_document.pageColour())) {
        m_simpleFileName.clear();
        return SaveOutcome::Failed;
    }
    return SaveOutcome::Saved;
}

std::optional<settings::Colour> Program::simpleOpen()
{
    m_simpleFileName.clear();
    if (!m_prompts)
        return std::nullopt;
    const std::optional<QString> name = m_prompts->chooseSimpleFile(Prompts::SimpleFileMode::Open, m_settings.saveFolder, {});
    if (!name || name->trimmed().isEmpty())
        return std::nullopt;
    const QString failure = QStringLiteral("Sorry. This file couldn't be Opened.");
    const QString path = storage::simpleOpenPath(m_settings.saveFolder, *name);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        m_prompts->infoBox(failure);
        return std::nullopt;
    }
    // As the open dialog: the map on the page goes only once the file is
    // known to be a map and a changed map is kept.
    return openMap(path, nullptr, failure);
}

std::optional<settings::Colour> Program::showOpenDialog()
{
    if (!m_settings.UseStandardFileDiBoxes)
        return simpleOpen();
    if (!m_prompts)
        return std::nullopt;
    const std::optional<QString> path = m_prompts->chooseOpenFile(m_settings.saveFolder);
    if (!path)
        return std::nullopt;
    bool opened = false;
    const std::optional<settings::Colour> colour = openMap(*path, &opened);
    if (opened)
        m_rememberedFileName = *path;
    return colour;
}

void Program::startLocalMap()
{
    // Cleared while the previous working folder is still current, so a
    // shared folder is never emptied.
    clearMap();
    const bool wasShared = m_access.sharedMode;
    m_access.sharedMode = false;
    m_pollSchedule.setWanted(false);
    m_folder.path = m_folder.localDataFolder;
    QDir().mkpath(m_folder.path);
    if (wasShared) {
        // The local folder still holds the map that was moved into the
        // shared folder; it must not come back into this one.
        clearMap();
        announceSharing();
    }
}

void Program::clearMap()
{
    m_document.clear();
    clearWritingText();
    m_rememberedFileName.clear();
    // Steps of another map could only damage this one.
    m_document.clearHistory();
}

bool Program::newMap()
{
    if (!mayReplaceMap())
        return false;
    startLocalMap();
    m_document.createIdea(QPointF(m_view.pageSize.width() / 2.0, m_view.pageSize.height() / 2.0));
    return true;
}

bool Program::mayReplaceMap()
{
    // A shared map is kept by its folder.
    return m_access.sharedMode || offerSave() == SaveOutcome::Saved;
}

void Program::restoreLastMap()
{
    m_poll.lookForNewNodeData();
    m_poll.lookForNewLineData();
    loadWritingText();
    // Counted by the files, not by what could be read of them: a record the
    // page cannot show is still the pupil's, and goes into the saved map.
    const QStringList files = QDir(m_folder.path).entryList({QStringLiteral("*.txt")}, QDir::Files);
    if (std::any_of(files.cbegin(), files.cend(), &storage::Records::isRecordFileName))
        m_folder.mapChanged = true;
}

void Program::undo()
{
    if (!m_view.presentationMode && !m_view.connectedMode)
        m_document.undo();
}

void Program::redo()
{
    if (!m_view.presentationMode && !m_view.connectedMode)
        m_document.redo();
}

void Program::seedRandom()
{
    // The clock alone would give the same names to copies started in the
    // same millisecond, as a whole class may; names are never checked.
    m_random.seed(static_cast<quint32>(QDateTime::currentMSecsSinceEpoch()) ^ QRandomGenerator::system()->generate());
}

bool Program::warnMode() const
{
    return m_settings.errorHandleMode == u"warn";
}

void Program::reportError(const QString &procedure, const QString &description)
{
    if (!m_errorLog.isNewReport(procedure, description))
        return;
    if (warnMode() && m_prompts)
        m_prompts->infoBox(procedure + QStringLiteral(" - ") + description);
    if (m_settings.write2ErrorFile)
        m_errorLog.append(procedure, description);
}

} // namespace app
