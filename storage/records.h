#pragma once

#include "storage/pictures.h"
#include "storage/recordformat.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <utility>

namespace map {
class Host;
class Ideas;
class Links;
} // namespace map

namespace storage {

// The contents of "bgcol.bin": the page colour, quoted, on one line.
QByteArray backgroundColourBytes(Colour colour);

// The working folder's record files: every idea and every link is a small
// file there, written whole at every change and read back by the poll. The
// page is a view of the folder.
class Records : public QObject
{
    Q_OBJECT

public:
    Records(map::Host &host, map::Ideas &ideas, map::Links &links);

    // The working folder the records are in.
    QString folder() const;
    QString recordPath(const QString &name) const;

    // Write the record of an idea or link. A record that cannot be written
    // still counts as a change of the map; the first such failure outside a
    // shared map brings the red notice that the map is not being kept.
    void saveIdeaData(int slot);
    void saveLineData(int slot);
    // The bytes those write; nothing for a free slot or an idea still
    // being typed.
    std::optional<QByteArray> ideaBytes(int slot) const;
    std::optional<QByteArray> lineBytes(int slot) const;
    // The records of the ideas and links on the page that the working
    // folder does not hold as they were last written (the file is missing
    // or its last write failed), as file names and bytes: what a map file
    // needs beside the folder's files to hold the whole page.
    QList<std::pair<QString, QByteArray>> recordsNotInFolder() const;
    // Every record of the page, as file names and bytes.
    QList<std::pair<QString, QByteArray>> pageRecords() const;
    static QString notKeptNotice();

    // A record written as it stands, as saveIdeaData and saveLineData write
    // theirs: how an undone step puts a record back.
    bool writeRecordBytes(const QString &name, const QByteArray &bytes);
    // The record's bytes as the working folder holds them now; nothing when
    // there is no such record.
    std::optional<QByteArray> folderRecord(const QString &name) const;

    // AddNodeFromFile and ChangeNodeFromFile: false when the record could
    // not be read whole (it is tried again once the file changes) or the
    // idea table is full. Only a plain file of at most kMostRecordBytes, not
    // a link, named by an idea tag is read; its values are kept on the page
    // and within reason (readIdeaRecord), a colour that is none of ours
    // gives the default one.
    bool addNodeFromFile(const QString &tag);
    bool changeNodeFromFile(const QString &tag);
    // AddLineFromFile and ChangeLineFromFile: a short record is read as far
    // as it goes; a missing one, or one whose ends cannot name two different
    // ideas, is passed over without a word.
    void addLineFromFile(const QString &name);
    void changeLineFromFile(const QString &name);

    // Empties the map before another is started, opened or joined, and the
    // local data folder with it when that is the working folder. The page
    // colour stays.
    void clearMap();

    void saveBackgroundColour(Colour colour);
    // The colour that "bgcol.bin" holds, if it holds one.
    std::optional<Colour> loadBackgroundColour() const;

    // The record file's modification time to the millisecond, as text;
    // empty (and the "NOT EXIST" notice) when the file is missing.
    QString fileDateTimeIfFileExists(const QString &path);
    // The same without the notice: empty when the file is missing.
    static QString timeStamp(const QString &path);

    // Record files opened for reading since the last call.
    int takeFilesRead();

Q_SIGNALS:
    // A record was written: the poll timer runs again if it is wanted.
    void written();
    void redNotice(const QString &text);

private:
    // The record's bytes; nothing when it is missing, no plain file, too big,
    // or refused before and unchanged since. `identity` tells the file's
    // version apart, for refuse(). Failures are reported under `procedure`,
    // unless it is empty.
    std::optional<QByteArray> readRecord(const QString &path, const QString &procedure, QString &identity);
    // Reads and checks an idea's record, noting the file's time in stamp
    // first; a damaged record is refused until it changes.
    std::optional<IdeaRecord> readIdeaFile(const QString &tag, const QString &procedure, QString &stamp);
    // Remembers a record that cannot be taken as it is, so that it is read
    // again only once it changes.
    void refuse(const QString &path, const QString &identity, const QString &procedure, const QString &why);
    // A link record whose ends can name ideas, its colour one of ours.
    std::optional<LinkRecord> readLineRecord(const QString &name);
    void applyIdeaRecord(int slot, const IdeaRecord &record);
    bool write(const QString &name, const QByteArray &bytes, const QString &procedure, bool delay);
    // The page's records whose names are wanted.
    QList<std::pair<QString, QByteArray>> pageRecords(const std::function<bool(const QString &)> &wanted) const;

    map::Host &m_host;
    map::Ideas &m_ideas;
    map::Links &m_links;
    int m_filesRead = 0;
    // Path and identity of every record that could not be taken.
    QHash<QString, QString> m_refused;
    // Names of the records whose last write failed.
    QSet<QString> m_unwritten;
    bool m_toldNotKept = false;
    // The pictures the records name, each file decoded once.
    Pictures m_pictures;
};

} // namespace storage
