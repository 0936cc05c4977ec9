#include "app/program.h"

#include "app/prompts.h"
#include "app/waitcursor.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "storage/ziparchive.h"

#include <QDir>

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

namespace app {

Program::Program(QString programFolder)
    : m_programFolder(std::move(programFolder)),
      m_errorLog(settings::errorLogPath(m_programFolder))
{
    m_ideas.setLinks(&m_links);
}

Program::~Program() = default;

QString Program::askYesNo(const QString &question)
{
    m_dialogAnswer.clear();
    return m_prompts ? m_prompts->askYesNo(question) : QStringLiteral("No");
}

QString Program::version()
{
    return QStringLiteral("%1.%2.%3").arg(MINDLOOM_VERSION_MAJOR).arg(MINDLOOM_VERSION_MINOR).arg(MINDLOOM_VERSION_PATCH);
}

QString Program::settingsFilePath() const
{
    return settings::settingsFilePath(m_programFolder);
}

void Program::loadLanguage()
{
    m_language = settings::Language::fromFile(settings::languageFilePath(m_programFolder));
}

void Program::readSettingsFile()
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir())
        documents.clear();
    const settings::SettingsContext context{m_programFolder, documents};
    m_settings = settings::readSettings(common::readTextFileLines(settingsFilePath()).value_or(QStringList()), context);
}

void Program::saveSettings() const
{
    common::writeTextFileLines(settingsFilePath(), settings::settingsLines(m_settings));
}

bool Program::exitProgram()
{
    // The poll and the tidy-up leave the map alone while the question is open.
    m_state.busy = true;
    m_dialogAnswer.clear();
    if (m_prompts)
        m_prompts->askExit();
    if (m_dialogAnswer != u"Yes") {
        m_state.busy = false;
        return false;
    }
    // The writing window's text is saved as rtf.rtf and the sound device
    // closed here as they arrive.
    if (!m_state.sharedMode)
        offerSave();
    saveSettings();
    return true;
}

void Program::saveMapFile(const QString &path, settings::Colour pageColour)
{
    // The writing window's text is saved as rtf.rtf here once it exists; an
    // rtf.rtf already in the folder is packed as it is.
    m_records.saveBackgroundColour(pageColour);
    storage::ZipArchive archive;
    bool ok = archive.create(path);
    archive.setBaseFolder(m_state.workingFolder);
    for (const QString &pattern :
         {QStringLiteral("*.txt"), QStringLiteral("*.bmp"), QStringLiteral("*.rtf"), QStringLiteral("*.wav"), QStringLiteral("*.bin")})
        ok = ok && archive.appendFiles(pattern);
    ok = ok && archive.write();
    archive.close();
    if (!ok && m_prompts) {
        m_prompts->infoBox(QStringLiteral("Sorry, the file couldn't be saved here.\r\r( %1 - %2 )")
                               .arg(archive.errorString())
                               .arg(archive.errorNumber()));
    }
    m_state.mapChanged = false;
}

std::optional<settings::Colour> Program::openMapFile(const QString &path)
{
    // Opening a shared map's marker joins that map.
    if (isJoinMarker(path)) {
        joinSharedMap(path);
        return std::nullopt;
    }
    const WaitCursor wait;
    startLocalMap();
    // unpackMapFile: what cannot be read is left out, without a word.
    storage::ZipArchive archive;
    if (archive.open(path))
        archive.extractAll(m_state.workingFolder);
    archive.close();
    const std::optional<settings::Colour> colour = m_records.loadBackgroundColour();
    // The page background picture and rtf.rtf are loaded here as they arrive.
    m_poll.lookForNewNodeData();
    m_poll.lookForNewLineData();
    return colour;
}

void Program::offerSave()
{
    m_dialogAnswer.clear();
    if (!m_state.mapChanged)
        return;
    const QString answer = m_prompts ? m_prompts->askSave() : QString();
    if (answer == u"Yes") {
        showSaveDialog();
        return;
    }
    // Without a documents folder the map goes to the pupil's home folder,
    // not to the root of the file system.
    const QString folder = m_settings.saveFolder.isEmpty() ? QDir::homePath() : m_settings.saveFolder;
    saveMapFile(common::joinPath(folder, QStringLiteral("unsaved.mlm")), m_state.pageColour);
}

void Program::showSaveDialog()
{
    if (!m_prompts)
        return;
    const QString suggested = m_rememberedFileName.endsWith(u"mlm") ? m_rememberedFileName.chopped(4) : QString();
    // The writing window's text adds "Just save my text" once it exists.
    const std::optional<Prompts::SaveChoice> choice = m_prompts->chooseSaveFile(m_settings.saveFolder, suggested, false);
    if (!choice)
        return;
    // A collaborative save takes only the chosen name; it writes into the
    // shared folder, not beside the chosen file.
    constexpr int kCollaborative = 7;
    const QFileInfo target(choice->path);
    const QFileInfo folder(target.absolutePath());
    const bool writesHere = choice->type != kCollaborative;
    if (target.fileName().isEmpty() || target.isDir() || (writesHere && (!folder.isDir() || !folder.isWritable()))) {
        m_prompts->infoBox(QStringLiteral("Sorry. This file cannot be saved here."));
        return;
    }
    m_rememberedFileName = choice->path;
    switch (choice->type) {
    case 1:
        saveMapFile(choice->path, m_state.pageColour);
        break;
    case 4:
        if (m_ideas.curIdea() == 0)
            m_prompts->infoBox(QStringLiteral("Click an idea to start from."));
        // The pagewright export starts here once it exists.
        break;
    case kCollaborative:
        saveAsCollaborativeFile(choice->path);
        break;
    default:
        // The picture and list exports and "Just save my text" come with
        // their exports.
        break;
    }
}

std::optional<settings::Colour> Program::showOpenDialog()
{
    if (!m_prompts)
        return std::nullopt;
    const std::optional<QString> path = m_prompts->chooseOpenFile(m_settings.saveFolder);
    if (!path)
        return std::nullopt;
    // A file that cannot be read at all leaves the map as it is: opening it
    // would empty the page for nothing.
    const QFileInfo chosen(*path);
    if (!chosen.isFile() || !chosen.isReadable()) {
        m_prompts->infoBox(QStringLiteral("Sorry. This file cannot be opened."));
        return std::nullopt;
    }
    const std::optional<settings::Colour> colour = openMapFile(*path);
    m_rememberedFileName = *path;
    return colour;
}

void Program::startLocalMap()
{
    // Cleared while the previous working folder is still current, so a
    // shared folder is never emptied.
    clearMap();
    const bool wasShared = m_state.sharedMode;
    m_state.sharedMode = false;
    m_state.pollWanted = false;
    m_state.workingFolder = m_state.localDataFolder;
    QDir().mkpath(m_state.workingFolder);
    if (wasShared) {
        // The local folder still holds the map that was moved into the
        // shared folder; it must not come back into this one.
        clearMap();
        announceSharing();
    }
}

void Program::clearMap()
{
    m_records.clearMap();
    m_rememberedFileName.clear();
}

void Program::newMap()
{
    startLocalMap();
    m_ideas.createIdea(QPointF(m_state.pageSize.width() / 2.0, m_state.pageSize.height() / 2.0));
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
    m_dialogAnswer.clear();
    if (warnMode() && m_prompts)
        m_prompts->infoBox(procedure + QStringLiteral(" - ") + description);
    if (m_settings.write2ErrorFile)
        m_errorLog.append(procedure, description);
}

} // namespace app
