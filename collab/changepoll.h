#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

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
// shared it runs on the page's timer; the same passes read a whole map in
// at start-up and rebuild it in the tidy-up.
class ChangePoll : public QObject
{
    Q_OBJECT

public:
    ChangePoll(map::Host &host, map::Ideas &ideas, map::Links &links, storage::Records &records);

    // One tick of the page's poll timer.
    void tick(int periodMs);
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
    // Nothing when the working folder cannot be read.
    std::optional<QStringList> listRecords(const QString &pattern) const;
    void removeAnyDeletedIdeas(const QSet<QString> &listed);
    void removeDeletedLinks(const QSet<QString> &listed);
    bool warnMode() const;

    map::Host &m_host;
    map::Ideas &m_ideas;
    map::Links &m_links;
    storage::Records &m_records;
    int m_elapsedMs = 0;
    bool m_tidying = false;
};

} // namespace collab
