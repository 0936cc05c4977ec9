#pragma once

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
// shared it runs on the poll schedule's timer; the same passes read a whole
// map in at start-up and rebuild it in the tidy-up.
class ChangePoll : public QObject
{
    Q_OBJECT

public:
    ChangePoll(map::Host &host, edit::MapDocument &document, storage::Records &records);

    // One tick of the poll timer; none while paused (the map is presented).
    void tick(int periodMs);
    void setPaused(bool paused) { m_paused = paused; }
    // A poll of the working folder is running.
    bool polling() const { return m_polling; }
    // A whole poll: ideas, links, then every link drawn again.
    void poll();

    void lookForNewNodeData();
    void lookForNewLineData();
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
    // Nothing when the working folder cannot be read.
    void removeAnyDeletedIdeas(const QSet<QString> &listed);
    void removeDeletedLinks(const QSet<QString> &listed);
    bool warnMode() const;

    map::Host &m_host;
    edit::MapDocument &m_document;
    map::Ideas &m_ideas;
    map::Links &m_links;
    storage::Records &m_records;
    int m_elapsedMs = 0;
    bool m_tidying = false;
    bool m_polling = false;
    bool m_paused = false;
};

} // namespace collab
