#include "platform/programs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <vector>

namespace platform {
namespace {

struct Known {
    const char *name;
    const char *program;
    const char *argument;
};

// The word processors and text editors of Debian's desktops, most
// capable first.
constexpr Known kWordProcessors[] = {
    {"LibreOffice Writer", "lowriter", nullptr},
    {"AbiWord", "abiword", nullptr},
    {"Text Editor", "gnome-text-editor", nullptr},
    {"gedit", "gedit", nullptr},
    {"KWrite", "kwrite", nullptr},
    {"Kate", "kate", nullptr},
    {"Mousepad", "mousepad", nullptr},
    {"Pluma", "pluma", nullptr},
    {"Xed", "xed", nullptr},
    {"FeatherPad", "featherpad", nullptr},
    {"Leafpad", "leafpad", nullptr},
};

// LibreOffice can be installed without any way to show a window (the
// "nogui" packages): then it is no word processor for a pupil.
bool libreOfficeHasWindows()
{
    const QDir program(QStringLiteral("/usr/lib/libreoffice/program"));
    return !program.entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
}

} // namespace

WordProcessor wordProcessor()
{
    for (const Known &known : kWordProcessors) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(known.program));
        if (path.isEmpty())
            continue;
        if (QStringView(u"lowriter") == QString::fromLatin1(known.program) && !libreOfficeHasWindows())
            continue;
        WordProcessor found{QString::fromLatin1(known.name), path, {}};
        if (known.argument)
            found.arguments.append(QString::fromLatin1(known.argument));
        return found;
    }
    return {};
}

QString fileTitle(const QString &path)
{
    QString name = path.mid(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

QString findProgram(const QString &folder, const QString &fileName, int maxFolders)
{
    // Depth first with a stack of folders still to visit; the subfolders go
    // on in reverse so that the first in name order is visited first.
    std::vector<QString> toVisit{folder};
    int visited = 0;
    while (!toVisit.empty() && visited < maxFolders) {
        const QDir dir(toVisit.back());
        toVisit.pop_back();
        ++visited;
        const QFileInfo here(dir.filePath(fileName));
        if (here.isFile())
            return here.absoluteFilePath();
        const QStringList subfolders =
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (auto it = subfolders.crbegin(); it != subfolders.crend(); ++it)
            toVisit.push_back(dir.filePath(*it));
    }
    return {};
}

} // namespace platform
