// clipdeck: lists the help videos lying beside it and plays the one chosen.
#include "videos/listwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("clipdeck"));
    videos::ListWindow window(QCoreApplication::applicationDirPath());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return QApplication::exec();
}
