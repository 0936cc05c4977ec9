#pragma once

#include "storage/plainfile.h"
#include "storage/recordformat.h"
#include "storage/workingfolder.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace storage {

// The contents of "bgcol.bin": the page colour, quoted, on one line.
QByteArray backgroundColourBytes(Colour colour);

// Every idea and link record of a folder, read and checked, each with the
// file's time as it was read.
struct FolderRecords {
    // Both kinds could be listed (and, when asked, the folder holds its
    // marker).
    bool whole = false;
    // The record files listed.
    QSet<QString> listed;
    struct Idea {
        QString tag;
        IdeaRecord record;
        QString stamp;
    };
    struct Link {
        QString name;
        LinkRecord record;
        QString stamp;
    };
    QList<Idea> ideas;
    QList<Link> links;
};

// What the record store needs from the running copy of the program.
class RecordsHost
{
public:
    virtual ~RecordsHost() = default;
    virtual WorkingFolder &workingFolder() = 0;
    virtual const WorkingFolder &workingFolder() const = 0;
    virtual void reportError(const QString &procedure, const QString &description) = 0;
};

// The working folder's record files, by name: every idea ("n" and a number)
// and every link ("c" and a number) is a small file there, written whole at
// every change and read back by the poll. Knows nothing of the page: what a
// record means is the map document's business.
class Records : public QObject
{
    Q_OBJECT

public:
    explicit Records(RecordsHost &host);

    // The working folder the records are in, and where its writing stands.
    QString folder() const;
    const WorkingFolder &workingFolder() const { return m_host.workingFolder(); }
    QString recordPath(const QString &name) const;

    // Writes the record whole, beside its place and renamed over it. An
    // idea's write may wait (the write delay of a pupil who just joined).
    // A record that cannot be written still counts as a change of the map,
    // and is remembered as unwritten until a write succeeds.
    bool write(const QString &name, const QByteArray &bytes, bool delay = false);
    // Deletes the record and, for an idea, its picture and sound, each
    // through `discard` (which may keep them elsewhere); false, with the
    // error reported, when one of them stays.
    bool remove(const QString &name, const std::function<bool(const QString &path)> &discard = {});
    // The record's bytes as the working folder holds them now; nothing when
    // there is no such record.
    std::optional<QByteArray> folderRecord(const QString &name) const;
    // What the working folder holds of a record now, told apart as a kept
    // change needs it: surely no file, a file that cannot be read whole just
    // now (a share coming back), or its bytes with their stamp (digest
    // included).
    struct Held {
        enum State { Missing, Unreadable, Read };
        State state = Missing;
        QByteArray bytes;
        QString stamp;
    };
    Held held(const QString &name) const;
    // Whether the bytes are a version of the record that this copy read or
    // wrote, or tried to write, since the map was opened or joined: not
    // somebody else's later change. A write that reached the folder as the
    // connection broke counts as failed, so each try counts.
    bool isOwnVersion(const QString &name, const QByteArray &bytes) const;
    // Whether this copy has read the record, or written it, in the folder.
    bool wasInFolder(const QString &name) const;
    // Something the map holds changed that no record keeps (the page
    // colour): "Save?" is offered all the same.
    void noteChanged() { m_host.workingFolder().mapChanged = true; }
    // The last write of the record failed: the page holds a change the
    // folder does not, kept until it is written or given up.
    bool isUnwritten(const QString &name) const { return m_unwritten.contains(name); }
    // Whether the record file is surely gone: a look at the file itself finds
    // no such file. A listing of a network share that is going away may
    // leave out records that are still there (an old listing kept by the
    // share's cache); the look tells them apart.
    bool isGone(const QString &name) const;
    bool hasUnwritten() const { return !m_unwritten.isEmpty(); }
    // Their names, ideas before links, each kind in name order.
    QStringList unwritten() const;
    // The change is given up (someone else's came first) or has no record
    // any more.
    void forgetUnwritten(const QString &name) { m_unwritten.remove(name); }
    static QString notKeptNotice();

    // The names of the plain record files of one kind ("n*.txt" or
    // "c*.txt"), in name order; nothing when the folder cannot be read
    // whole, or does not list `mustHold` (a shared map's marker: a share
    // that lost its server may show an empty folder).
    std::optional<QStringList> list(const QString &pattern, const QString &mustHold = {}) const;
    // An idea's record, read and checked, with the file's time (taken
    // first) in stamp. Only a plain file of at most kMostRecordBytes, not a
    // link, is read; a record that cannot be taken is refused until it
    // changes, and reported under `procedure`.
    std::optional<IdeaRecord> readIdea(const QString &tag, const QString &procedure, QString &stamp);
    // A link's record, read as far as it goes; nothing when it is missing or
    // its ends cannot name two different ideas.
    std::optional<LinkRecord> readLink(const QString &name, QString &stamp);
    // Every record of the working folder, ideas and links each in name
    // order, as readIdea and readLink take them (ideas reported under
    // AddNodeFromFile); a folder that cannot be listed is reported under
    // lookForNewNodeData or lookForNewLineData.
    FolderRecords readFolder(const QString &mustHold = {});
    // The same from record files just written into the working folder (a
    // map file unpacked there), handed over by file name as readPlainFile
    // read them, without reading them again. Names of no record are passed
    // over.
    FolderRecords takeFolder(const QMap<QString, PlainFile> &files);
    // A file name the working folder's records have: "n" or "c", a number
    // and ".txt".
    static bool isRecordFileName(const QString &fileName);

    // What tells one version of a record file from the next, as text: its
    // modification time to the nanosecond and its size, and while that time
    // is among the folder's latest, a digest of what it holds; empty when
    // the file is missing. Only ever compared with other stamps.
    QString stamp(const QString &name) const { return timeStamp(recordPath(name)); }
    // The same, with a digest whenever `stored` (the stamp this copy keeps)
    // has one: a record first seen among the latest changes may have been
    // rewritten within the same tick of a coarse clock, and only its
    // contents tell.
    QString stamp(const QString &name, const QString &stored) const
    {
        return timeStamp(recordPath(name), hasDigest(stored));
    }
    // Whether a stamp carries a digest, and the stamp without it.
    static bool hasDigest(const QString &stamp);
    static QString withoutDigest(const QString &stamp);
    // Whether a stamp's time lies before the working folder's latest
    // changes: a record of that time can no longer be rewritten unseen
    // within its tick, so its stamp needs no digest any more.
    bool settled(const QString &stamp) const;
    // The stamp of a record this copy has just written: the file's time and
    // size with the digest of the bytes written, which are what the file
    // holds unless someone wrote it since (and then the digests differ).
    // Empty, with the "NOT EXIST" notice, when the file is missing.
    QString writtenStamp(const QString &name, const QByteArray &bytes);
    // Whether two stamps are of one version of a record: the same time and
    // size, and the same contents when both stamps carry a digest. Whether a
    // stamp carries one depends on the folder's latest change when it was
    // taken, so a stamp of a record no longer among the latest has none.
    static bool sameVersion(const QString &a, const QString &b);
    QString timeStamp(const QString &path, bool withDigest = false) const;
    // The working folder's modification time (ns) at the latest look at it,
    // which counts while that folder is the working folder. A record rewritten in the same tick of a coarse
    // clock (whole seconds on a network share) keeps its time, and most
    // likely its size: records written up to kCoarseNs before the folder's
    // latest change are told apart by what they hold.
    void setFolderModified(const QString &folder, qint64 ns)
    {
        m_timedFolder = folder;
        m_folderModifiedNs = ns;
    }
    static constexpr qint64 kCoarseNs = 3'000'000'000;
    // The same, with the "NOT EXIST" notice when the file is missing.
    QString fileDateTimeIfFileExists(const QString &path);

    // Forgets every record, and removes the program's own files from the
    // local data folder when that is the working folder (never anything
    // else a pupil keeps there): the start of another map, with nothing
    // changed.
    void clearFolder();

    void saveBackgroundColour(Colour colour);
    // The colour that "bgcol.bin" holds, if it holds one.
    std::optional<Colour> loadBackgroundColour() const;

    // Record files read since the last call, whether taken or refused.
    int takeFilesRead();

Q_SIGNALS:
    // A record was written: the poll timer runs again if it is wanted.
    void written();
    // A record could not be written.
    void writeFailed(const QString &name);
    // A record was written into the working folder.
    void reached(const QString &name);
    // This copy is about to write or delete a record, and has: the folder's
    // change notice that follows is its own.
    void aboutToTouch();
    void touched();
    void redNotice(const QString &text);

private:
    // The record's bytes; nothing when it is missing, no plain file, too big,
    // or refused before and unchanged since. `read` is the file as found;
    // its identity tells its version apart for refuse(). Failures are
    // reported under `procedure`, unless it is empty.
    std::optional<QByteArray> readRecord(const QString &path, const QString &procedure, PlainFile &read);
    // The same for the file as it was read.
    std::optional<QByteArray> takeRecord(const QString &path, const QString &procedure, const PlainFile &read);
    // readIdea and readLink for the record at path, as it was read, and its
    // bytes as takeRecord took them.
    std::optional<IdeaRecord> takeIdea(const QString &path, const QString &procedure, const PlainFile &read,
                                       const std::optional<QByteArray> &bytes, QString &stamp);
    std::optional<LinkRecord> takeLink(const QString &path, const PlainFile &read,
                                       const std::optional<QByteArray> &bytes, QString &stamp);
    // Whether a record file of this modification time (ns) is among the
    // working folder's latest changes, and so told apart by what it holds.
    bool amongLatest(qint64 modifiedNs) const;
    // The stamp of a record file as it was read.
    QString stampOf(const PlainFile &read) const;
    // Notes a version of the record this copy read or wrote.
    void noteVersion(const QString &path, const QByteArray &bytes, bool inFolder);
    // Remembers a record that cannot be taken as it is, so that it is read
    // again only once it changes.
    void refuse(const QString &path, const PlainFile &read, const QString &procedure, const QString &why);
    // The identity of the file at path as it was refused, while the refusal
    // holds.
    std::optional<FileIdentity> refusedFile(const QString &path) const;

    RecordsHost &m_host;
    int m_filesRead = 0;
    // Every record that could not be taken: its path, the file's identity
    // then, and when. A refused file is not read again until it changes. A
    // network share may show a record cut short for a moment under the same
    // identity (its times are whole seconds), fewer bytes than its size:
    // such a refusal lapses after kRefusalMs.
    struct Refusal {
        FileIdentity file;
        qint64 atMs = 0;
        bool lapses = false;
    };
    static constexpr qint64 kRefusalMs = 30'000;
    QHash<QString, Refusal> m_refused;
    QElapsedTimer m_clock;
    QString m_timedFolder;
    qint64 m_folderModifiedNs = 0;
    // Names of the records whose last write failed.
    QSet<QString> m_unwritten;
    // Digests of the versions of each record this copy read or wrote (the
    // last few), and whether the folder ever held one of them.
    struct Versions {
        QList<QByteArray> digests;
        bool inFolder = false;
    };
    static constexpr int kMostVersions = 8;
    QHash<QString, Versions> m_versions;
};

} // namespace storage
