/*
 * Creates the Qt application and the Program, rejoins the command line, and lets startUp build the
 * main window. The application quits when that window reports that the program ended.
 */
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/startup.h"
#include "common/paths.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("mindloom"));
    QApplication::setApplicationVersion(app::Program::version());

    app::Program program(common::programFolder());
    // The map path may hold blanks and arrive in several pieces.
    const QString commandLine = QApplication::arguments().mid(1).join(u' ');
    const std::unique_ptr<app::MainWindow> window = app::startUp(program, commandLine);
    QObject::connect(window.get(), &app::MainWindow::programEnded, &application, [] { QApplication::exit(0); });
    return QApplication::exec();
}
