// mapfold: turns the map mindloom handed over into a pagewright file, one
// page per idea, with a web book beside it, and ends. mindloom names the
// folder of a shared map's records as the one argument; without it they
// are in the data folder.
#include "common/paths.h"
#include "filter/mapfold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mapfold"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QStringList arguments = QCoreApplication::arguments();
    filter::runMapfold(common::programFolder(), screen ? screen->size() : QSize(1024, 768),
                       arguments.size() > 1 ? arguments.at(1) : QString());
    return 0;
}
