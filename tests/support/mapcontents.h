#pragma once

#include "app/program.h"

#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// The texts of the ideas on the copy's page, sorted.
inline QStringList ideaTexts(app::Program &program)
{
    QStringList found;
    for (int slot = 1; slot <= program.ideas().numideas(); ++slot) {
        if (const map::Idea *idea = program.ideas().idea(slot); idea && !idea->tag.isEmpty())
            found << idea->frame.text();
    }
    found.sort();
    return found;
}

// The slot of the idea with this text on the copy's page; 0 when none.
inline int slotOfText(const map::Ideas &ideas, const QString &text)
{
    for (int slot = 1; slot <= ideas.numideas(); ++slot) {
        if (const map::Idea *idea = ideas.idea(slot); idea && !idea->tag.isEmpty() && idea->frame.text() == text)
            return slot;
    }
    return 0;
}

// The ideas another copy finds in a map file, sorted; "<not opened>" when
// it opens no map.
inline QStringList ideasInMapFile(const QString &mapFile)
{
    QTemporaryDir other;
    app::Program reader(other.path());
    reader.view().pageSize = {800, 600};
    reader.workingFolder().localDataFolder = other.filePath(QStringLiteral("data"));
    reader.workingFolder().path = reader.workingFolder().localDataFolder;
    bool opened = false;
    reader.openMapFile(mapFile, &opened);
    return opened ? ideaTexts(reader) : QStringList({QStringLiteral("<not opened>")});
}

} // namespace testsupport
