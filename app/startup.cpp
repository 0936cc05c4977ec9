#include "app/startup.h"

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/splash.h"
#include "common/paths.h"
#include "view/page.h"
#include "platform/fonts.h"
#include "platform/printers.h"
#include "platform/registry.h"

#include <QDir>
#include <QFileInfo>

namespace app {
namespace {

// A command line shorter than this is no map path.
constexpr int kShortestMapPath = 4;

// The program's printer becomes the one the settings name, when it is
// installed; the last of several with that name wins.
void selectSettingsPrinter(Program &program)
{
    const QString wanted = program.settings().iniPrinterName;
    const QStringList printers = platform::installedPrinterNames();
    for (const QString &name : printers) {
        if (name == wanted)
            program.setPrinterName(name);
    }
}

void loadSettings(Program &program, MainWindow &window)
{
    program.readSettingsFile();
    window.applySettings();
    if (!program.settings().iniPrinterName.isEmpty())
        selectSettingsPrinter(program);
}

} // namespace

std::unique_ptr<MainWindow> startUp(Program &program, const QString &commandLine)
{
    platform::installFontSubstitutions();

    const QString mapPath = common::stripQuotes(commandLine);
    program.sound().closeAllSound();
    program.view().noHoverInput = true;
    program.access().sharedMode = false;
    program.loadLanguage();

    auto window = std::make_unique<MainWindow>(program);
    program.pollSchedule().setWanted(false);
    program.seedRandom();
    program.keepAsideWork(platform::writeRegistryRecordAside(program.programFolder(), Program::version()));
    program.view().minIdeaWidth = 58;
    program.view().tipMaxWidth = 200;

    loadSettings(program, *window);

    // A first run has no data folder yet; the records go there.
    program.settleDataFolder();

    // Picture suggestions are offered when a word list lies beside the
    // program.
    program.view().autoPicturesOn = QFileInfo::exists(common::joinPath(program.programFolder(), QStringLiteral("tagwords.txt")));

    window->layOut();
    window->show();

    // The map of the last run comes back from the working folder's records,
    // also under a map named on the command line, which offers to save it
    // before it goes.
    program.restoreLastMap();
    if (mapPath.size() >= kShortestMapPath) {
        // The map named on the command line; no start screen then. A file
        // that cannot be opened, or a map the pupil kept, leaves the last
        // map, as if none was named.
        bool opened = false;
        if (const std::optional<settings::Colour> colour = program.openMapFile(mapPath, &opened))
            window->showPageColour(*colour);
        window->showSharing();
        if (opened || program.access().sharedMode)
            return window;
    }
    window->showSplash();
    return window;
}

} // namespace app
