// Sharing a map: a shared map is a subfolder of the teacher's network folder
// that every pupil's copy uses as its working folder. Copies never talk to
// each other; they read and write the records in that folder.
#include "app/program.h"
#include "app/prompts.h"
#include "app/waitcursor.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "common/words.h"
#include "settings/teacherpassword.h"
#include "storage/leftovers.h"
#include "storage/plainfile.h"
#include "storage/pictures.h"
#include "storage/wavefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace app {
namespace {

const QString kJoinMarker = QStringLiteral("join in.mlm");
const QString kMarkerLine = QStringLiteral("This file is just here to tell mindloom this is a shared mindloom folder.");
// What nameCap shows when the pupil gave no name; typed as a name it means
// none.
const QString kNoName = QStringLiteral("Name");

// Room kept free for the records written after the pictures are copied.
constexpr qint64 kKeptFreeBytes = 4 * 1024 * 1024;

// Runs the work on a thread of its own; meanwhile the window goes on
// drawing itself, but takes no input until the work is done.
void runAside(const std::function<void()> &work)
{
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    const std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}

} // namespace

QStringList Program::sharedMapNames(const QString &rootFolder)
{
    if (rootFolder.isEmpty())
        return {};
    const QDir root(rootFolder);
    QStringList maps;
    // A linked folder could lead the pupil's records out of the shared folder.
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        if (storage::isSharedMapFolder(root.filePath(name)))
            maps.append(name);
    }
    return maps;
}

int Program::sharedFolderCount(const QString &rootFolder)
{
    if (rootFolder.isEmpty())
        return 0;
    return static_cast<int>(QDir(rootFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

QString Program::noSharedFolderMessage()
{
    return QStringLiteral("You need to set a suitable shared folder from the teacher options to use this feature.");
}

bool Program::sharingAvailable() const
{
    return !m_settings.rootSharedFolder.isEmpty() && QFileInfo(m_settings.rootSharedFolder).isDir();
}

bool Program::writeSharedMarkers(const QString &folder)
{
    bool ok = true;
    for (const QString &marker : {storage::sharedMarkerFile(), kJoinMarker})
        ok = common::writeTextFileLines(common::joinPath(folder, marker), {kMarkerLine}) && ok;
    return ok;
}

Program::NewSharedMap Program::startSharedMap(const QString &name)
{
    if (!common::isBareFileName(name))
        return name.isEmpty() ? NewSharedMap::FolderExists : NewSharedMap::BadName;
    const QString folder = common::normalisePath(common::joinPath(m_settings.rootSharedFolder, name));
    if (QFileInfo::exists(folder) || !QDir().mkdir(folder))
        return NewSharedMap::FolderExists;
    clearMap();
    if (!writeSharedMarkers(folder))
        reportError(QStringLiteral("writeSharedMarkers"), QStringLiteral("Path/File access error"));
    enterSharedFolder(folder);
    return NewSharedMap::Started;
}

bool Program::joinSharedFolder(const QString &name)
{
    if (!sharedMapNames(m_settings.rootSharedFolder).contains(name))
        return false;
    clearMap();
    enterSharedFolder(common::normalisePath(common::joinPath(m_settings.rootSharedFolder, name)));
    m_document.load();
    return true;
}

bool Program::isJoinMarker(const QString &path)
{
    return path.endsWith(kJoinMarker);
}

void Program::joinSharedMap(const QString &joinInPath)
{
    // Only a folder that holds both markers is a shared map; any other path
    // ending in the marker's name leaves the map as it is.
    const QString folder = QFileInfo(joinInPath).absolutePath();
    if (!QFileInfo(joinInPath).isFile() || !storage::isSharedMapFolder(folder)) {
        if (m_prompts)
            m_prompts->infoBox(QStringLiteral("Sorry. This file cannot be opened."));
        return;
    }
    if (!mayReplaceMap())
        return;
    clearMap();
    enterSharedFolder(folder);
    m_document.load();
    askPupilName();
}

void Program::enterSharedFolder(const QString &folder)
{
    // In a folder a whole class writes to, what killed copies left piles up.
    storage::removeLeftovers(folder);
    m_folder.path = folder;
    m_access.sharedMode = true;
    m_pollSchedule.setWanted(true);
    // The group's text, when it has one.
    loadWritingText();
    announceSharing();
}

void Program::askPupilName()
{
    if (!m_prompts)
        return;
    for (;;) {
        const QString name =
            m_prompts->askPupilName(m_access.userName.isEmpty() ? translated(kNoName) : m_access.userName);
        if (!settings::isTeacherName(name)) {
            setPupilName(name);
            break;
        }
        // The teacher's name gives the right to change everyone's ideas: it
        // takes the teacher password.
        QString password;
        if (settings::teacherPasswordIsSet(m_settings.TeacherPasswordHash)) {
            const std::optional<QString> typed = m_prompts->askTeacherPassword();
            if (!typed)
                continue;
            password = *typed;
        }
        const settings::NameCheck check = [&] {
            const WaitCursor wait;
            return settings::checkPupilName(m_settings, name, password);
        }();
        if (check == settings::NameCheck::Accepted) {
            setPupilName(name);
            break;
        }
        m_prompts->infoBox(settings::nameCheckMessage(check));
    }
    m_folder.writeDelay = 0.5F;
}

void Program::setPupilName(const QString &name)
{
    // the field's first text, in either language, is no name
    m_access.userName = name == kNoName || name == translated(kNoName) ? QString() : name;
    announceSharing();
}

bool Program::isTeacher() const
{
    return settings::isTeacherName(m_access.userName);
}

void Program::announceSharing()
{
    // Joining or leaving a shared map starts a new history: the steps were
    // taken in another folder.
    m_document.clearHistory();
    if (m_sharingChanged)
        m_sharingChanged();
}

Program::LeftBehind Program::copyIdeaFiles(const QString &from, const QString &to)
{
    // A shared folder may hold files of any size under the ideas' names:
    // each kind is copied up to the size it may have.
    QList<std::pair<QString, qint64>> files;
    for (int slot = 1; slot <= m_ideas.numideas(); ++slot) {
        const map::Idea *idea = m_ideas.idea(slot);
        if (idea && !idea->tag.isEmpty()) {
            files.append({idea->tag + QStringLiteral(".bmp"), storage::kMostPictureBytes});
            files.append({idea->tag + QStringLiteral(".wav"), storage::kMostSoundBytes});
        }
    }
    // The page's background picture goes with the map the same way.
    files.append({edit::MapDocument::pageBackgroundFile(), storage::kMostPictureBytes});
    // They are copied as far as the limit goes and the free space allows,
    // which is looked at first, keeping room for the records written next.
    const QStorageInfo storage(to);
    qint64 most = m_pictureCopyLimit;
    if (storage.isValid() && storage.bytesAvailable() >= 0)
        most = std::clamp<qint64>(storage.bytesAvailable() - kKeptFreeBytes, 0, most);
    QStringList leftBehind;
    // Only a plain file is copied: another pupil may have left a link under
    // a picture's name that leads to any file of this pupil's.
    const bool wasBusy = std::exchange(m_folder.busy, true);
    runAside([&] { leftBehind = storage::copyPlainFiles(from, to, files, most); });
    m_folder.busy = wasBusy;
    LeftBehind left;
    for (const QString &name : std::as_const(leftBehind))
        ++(name.endsWith(QStringLiteral(".wav")) ? left.sounds : left.pictures);
    return left;
}

QString Program::picturesLeftBehindNotice(int count, bool leaving)
{
    const QString where = leaving ? QStringLiteral("take with you. %1 in the shared map.")
                                  : QStringLiteral("put in the shared map. %1 on this computer.");
    if (count == 1)
        return QStringLiteral("1 picture was too big to ") + where.arg(QStringLiteral("It stays"));
    return QStringLiteral("%1 pictures were too big to ").arg(count) + where.arg(QStringLiteral("They stay"));
}

QString Program::leftBehindNotice(LeftBehind left, bool leaving)
{
    QStringList notices;
    if (left.pictures > 0)
        notices << picturesLeftBehindNotice(left.pictures, leaving);
    if (left.sounds > 0) {
        const QString where = leaving ? QStringLiteral("take with you. %1 in the shared map.")
                                      : QStringLiteral("put in the shared map. %1 on this computer.");
        notices << (left.sounds == 1
                        ? QStringLiteral("1 sound note was too big to ") + where.arg(QStringLiteral("It stays"))
                        : QStringLiteral("%1 sound notes were too big to ").arg(left.sounds) +
                              where.arg(QStringLiteral("They stay")));
    }
    return notices.join(u' ');
}

Program::SaveOutcome Program::saveAsCollaborativeFile(const QString &path)
{
    if (!sharingAvailable()) {
        if (m_prompts)
            m_prompts->infoBox(noSharedFolderMessage());
        return SaveOutcome::Failed;
    }
    const QString name = common::baseName(path);
    const QString folder = common::normalisePath(common::joinPath(m_settings.rootSharedFolder, name));
    const Answer answer = m_prompts ? m_prompts->askOkCancel(QStringLiteral("This concept map will be saved as: \r") +
                                                             QDir::toNativeSeparators(folder))
                                    : Answer::Dismissed;
    if (answer != Answer::Yes)
        return SaveOutcome::Cancelled;
    const WaitCursor wait;
    if (!common::isBareFileName(name) || QFileInfo::exists(folder) || !QDir().mkdir(folder)) {
        reportError(QStringLiteral("SaveAsCollaborativeFile"),
                    QStringLiteral("Path/File access error: %1").arg(QDir::toNativeSeparators(folder)));
        return SaveOutcome::Failed;
    }
    const LeftBehind leftBehind = copyIdeaFiles(m_folder.path, folder);
    m_folder.path = folder;
    m_document.writeAllRecords();
    writeSharedMarkers(folder);
    enterSharedFolder(folder);
    if (const QString notice = leftBehindNotice(leftBehind, false); !notice.isEmpty() && m_prompts)
        m_prompts->infoBox(notice);
    askPupilName();
    return SaveOutcome::Saved;
}

bool Program::askToKeepSharing(bool savedAutomatically)
{
    const QString reason = savedAutomatically
                               ? QStringLiteral("This concept map is being saved automatically.")
                               : QStringLiteral("You cannot use this feature while you are sharing ideas.");
    if (askYesNo(reason + QStringLiteral("\r\rDo you want to keep sharing your work?")) != Answer::No)
        return false;
    LeftBehind leftBehind;
    {
        const WaitCursor wait;
        m_pollSchedule.setWanted(false);
        const QString shared = m_folder.path;
        QDir().mkpath(m_folder.localDataFolder);
        leftBehind = copyIdeaFiles(shared, m_folder.localDataFolder);
        m_folder.path = m_folder.localDataFolder;
        m_document.writeAllRecords();
        m_access.sharedMode = false;
        m_pollSchedule.setWanted(false);
        m_poll.lookForNewNodeData();
        m_poll.lookForNewLineData();
    }
    announceSharing();
    if (m_prompts) {
        QString text =
            QStringLiteral("You are now working on your own. Click the New button if you want to share ideas again.");
        if (const QString notice = leftBehindNotice(leftBehind, true); !notice.isEmpty())
            text += QStringLiteral("\r\r") + notice;
        m_prompts->infoBox(text);
    }
    return true;
}

} // namespace app
