#pragma once

#include <QString>

#include <memory>

namespace app {

class MainWindow;
class Program;

// Prepares one running copy of mindloom: reads its language and settings
// files, lays out and shows its main window, then opens the map named on
// the command line or brings back the map left in the working folder.
std::unique_ptr<MainWindow> startUp(Program &program, const QString &commandLine);

} // namespace app
