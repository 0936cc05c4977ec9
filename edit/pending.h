#pragma once

#include <QString>
#include <QStringList>

namespace edit {

// The records a pupil's edit changed, by name: the tables note them as they
// change, and the map document writes or deletes them once the edit is done.
// Changes read from other pupils' records are never noted.
struct PendingRecords {
    QStringList written;
    QStringList removed;

    void write(const QString &name)
    {
        if (!name.isEmpty() && !written.contains(name))
            written.append(name);
    }
    void remove(const QString &name)
    {
        if (name.isEmpty())
            return;
        written.removeAll(name);
        if (!removed.contains(name))
            removed.append(name);
    }
    bool isEmpty() const { return written.isEmpty() && removed.isEmpty(); }
};

} // namespace edit
