// clipdeck: lists the help videos lying beside it and plays the one chosen.
#include "common/paths.h"
#include "videos/listwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clipdeck"));
    // Beside its videos in a build folder; an installed copy's videos lie in
    // its read-only data folder.
    const QString own = QCoreApplication::applicationDirPath();
    const QString installed = common::installedDataFolder(own);
    videos::ListWindow window(installed.isEmpty() ? own : common::joinPath(installed, QStringLiteral("videos")));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
