// mapfold: turns the map mindloom handed over into a pagewright file, one
// page per idea, with a web book beside it, and ends.
#include "common/paths.h"
#include "filter/mapfold.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mapfold"));
    const QScreen *screen = QGuiApplication::primaryScreen();
    filter::runMapfold(common::programFolder(), screen ? screen->size() : QSize(1024, 768));
    return 0;
}
