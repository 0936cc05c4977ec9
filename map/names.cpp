/*
 * Draws names for new ideas and links and checks each against three places: the ideas table by
 * tag, the links table by a link's own name or either end, and the files of the host's record
 * folder. unusedName keeps calling randomName until a drawn name passes all three checks.
 * nameInFolder offers the folder check on its own.
 */
#include "map/names.h"

#include "map/access.h"
#include "map/host.h"
#include "map/ideas.h"
#include "map/links.h"

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>

namespace map {
namespace {

// True when any link slot from 1 to numlinks has the name as its own, or touches it at an end.
// Slots where link() gives null are skipped.
bool linkMentions(const Links &links, const QString &name)
{
    for (int slot = 1; slot <= links.numlinks(); ++slot) {
        const Link *l = links.link(slot);
        if (l && (l->name == name || l->touches(name)))
            return true;
    }
    return false;
}

// Any file or folder, hidden ones too, whose name is the name and an ending.
bool fileNamed(const QString &folder, const QString &name)
{
    // A relative or empty folder counts as holding no files, so no name is turned down because of
    // it.
    if (!QDir::isAbsolutePath(folder))
        return false;
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    return !QDir(folder).entryList({name + QStringLiteral(".*")}, filter).isEmpty();
}

} // namespace

QString randomName(QChar letter, QRandomGenerator &random)
{
    // A single-precision number in [0, 1), as the names were always drawn.
    const float r = static_cast<float>(random.generateDouble());
    // The float product can round up to 100000000, and the min holds it at 99999999, so the result
    // stays between 1 and 100000000. For example, r 0.5 gives 50000000 + 1.
    const int number = std::min(static_cast<int>(r * 100000000.0F), 99999999) + 1;
    return letter + QString::number(number);
}

bool nameInFolder(const Host &host, const QString &name)
{
    return fileNamed(host.recordFolder(), name);
}

QString unusedName(QChar letter, Host &host, const Ideas &ideas, const Links *links)
{
    const QString folder = host.recordFolder();
    // The draws have no bound: the loop ends only when a free name comes up. A null links skips
    // the link check.
    for (;;) {
        const QString name = randomName(letter, host.random());
        if (ideas.ideaByTag(name) == 0 && !(links && linkMentions(*links, name)) && !fileNamed(folder, name))
            return name;
    }
}

} // namespace map
