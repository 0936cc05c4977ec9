#pragma once

#include "collab/folderlook.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace edit {
class MapDocument;
}
namespace map {
class Host;
class Ideas;
class Links;
} // namespace map
namespace storage {
class Records;
}

namespace collab {

// Brings the page into line with the record files of the working folder:
// adds the ideas and links whose records are new, reads again those whose
// records changed and removes those whose records are gone. While a map is
// shared it runs on the poll schedule's timer and the folder's change
// notices: each time one look at the folder's own times decides whether a
// whole pass is needed. The same passes read a whole map in at start-up and
// rebuild it in the tidy-up.
//
// A shared folder may go away for a while (the server restarts, the network
// drops). While it cannot be listed or has lost its marker file, nothing is
// removed from the page; changes that could not be written are kept and
// written once it is back (see MapDocument::writeKeptRecords).
class ChangePoll : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kGoneAfterMs = 1000;
    ChangePoll(map::Host &host, edit::MapDocument &document, storage::Records &records);

    // One tick of the poll timer: a look at the folder, and a pass when it
    // is needed. None while paused (the map is presented).
    void tick(int periodMs);
    // The folder's change notice: a pass at once.
    void folderNoticed();
    void setPaused(bool paused) { m_paused = paused; }
    bool paused() const { return m_paused; }
    // A poll of the working folder is running.
    bool polling() const { return m_polling; }
    // A whole poll: the kept changes, ideas, links, then every link drawn
    // again. False when it could not be whole: the folder is away, or this
    // copy started writing.
    bool poll();
    // The folder could not be listed, or lost its marker, at the last poll.
    bool folderAway() const { return m_folderAway; }
    static QString folderAwayNotice();
    // The working folder's times as the page last read it whole.
    std::optional<FolderTimes> passedTimes() const { return m_look.passedTimes(); }

    // How often the folder was looked at and read whole, since the start.
    struct Counts {
        int looks = 0;
        int passes = 0;
    };
    Counts counts() const { return m_counts; }

    bool lookForNewNodeData();
    bool lookForNewLineData();
    void killStupidNoNameFile();

    void tidyIfDue();
    void tidyUp();

Q_SIGNALS:
    void redNotice(const QString &text);

private:
    // One kind of record: where to look and what to do with what is found.
    struct Pass {
        QString pattern;
        QString procedure;
        QString vanishedNotice;
        // Slot of each name already on the page.
        QHash<QString, int> known;
        std::function<QString(int)> storedStamp;
        std::function<void(const QString &)> add;
        std::function<void(const QString &)> change;
    };
    // Adds the new records and reads again those whose time changed; the
    // names listed, or nothing when the pass ended early (an unreadable
    // folder, or this copy writing).
    std::optional<QSet<QString>> readPass(const Pass &pass);
    void removeAnyDeletedIdeas(const QSet<QString> &listed);
    void removeDeletedLinks(const QSet<QString> &listed);
    // The record is missing from this listing and from the folder; true once
    // it has been missing for kGoneAfterMs.
    bool goneForGood(const QString &name);
    // Forgets the names of one kind ('n' or 'c') that are not still missing.
    void keepMissing(QChar kind, const QSet<QString> &stillMissing);
    bool warnMode() const;
    void lookAndPass(bool noticed);
    // The working folder can be listed and, for a shared map, still holds
    // its marker file: a server that lost the share may show an empty folder.
    bool folderThere();
    void setFolderAway(bool away);

    map::Host &m_host;
    edit::MapDocument &m_document;
    const map::Ideas &m_ideas;
    const map::Links &m_links;
    storage::Records &m_records;
    int m_elapsedMs = 0;
    bool m_tidying = false;
    bool m_polling = false;
    bool m_paused = false;
    bool m_folderAway = false;
    FolderLook m_look;
    QString m_lookedAt;
    QElapsedTimer m_clock;
    // Records missing from the listings since this copy's clock said so. A
    // network share's view of the folder can leave out, for a moment, a
    // record somebody has just rewritten (its listing and its look-up
    // agreeing): a record leaves the page only when it is still missing
    // after the share's caches have had time to catch up, so the looks go
    // on until then.
    QHash<QString, qint64> m_missingSince;
    Counts m_counts;
};

} // namespace collab
