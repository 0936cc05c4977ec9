// The map leaving the program as a picture, a list or a pagewright file.

#include "app/program.h"
#include "app/prompts.h"
#include "app/waitcursor.h"
#include "common/handover.h"
#include "common/paths.h"
#include "output/exports.h"
#include "output/pagecapture.h"

#include <QFileInfo>
#include <QProcess>

namespace app {
namespace {

// Where mapfold lies: beside mindloom, in the program folder.
// mapfold lies beside the program in a build or a copied folder, and among
// the helper programs in an installed copy.
QString filterProgramPath(const QString &programFolder)
{
    const QString beside = common::joinPath(programFolder, QStringLiteral("mapfold"));
    if (QFileInfo(beside).isFile())
        return beside;
    return common::joinPath(common::helperProgramsFolder(), QStringLiteral("mapfold"));
}

} // namespace

QString Program::saveErrorText()
{
    return QStringLiteral("Sorry. This file cannot be saved here.");
}

QString Program::noFilterProgramText()
{
    return QStringLiteral("Sorry. The program that makes pagewright files is missing.");
}

QImage Program::capturePage(const QImage &textBeside) const
{
    return output::capturePage(m_ideas, m_links, m_view.pageSize, common::colourFromBgr(m_document.pageColour()),
                               textBeside);
}

bool Program::exportPicture(const QString &path, SaveType type, const QImage &textBeside)
{
    const WaitCursor wait;
    if (output::writePicture(capturePage(textBeside), path, saveTypeExtension(type).toLatin1()))
        return true;
    if (m_prompts)
        m_prompts->infoBox(saveErrorText());
    return false;
}

bool Program::exportList(const QString &path)
{
    if (output::writeList(path, output::slotTexts(m_ideas)))
        return true;
    if (m_prompts)
        m_prompts->infoBox(saveErrorText());
    return false;
}

QString Program::noStartIdeaText()
{
    return QStringLiteral("Click an idea to start from.");
}

bool Program::exportToPagewright(const QString &path)
{
    if (!m_ideas.inUse(m_document.editing().current)) {
        if (m_prompts)
            m_prompts->infoBox(noStartIdeaText());
        return false;
    }
    const QString handOverPath = common::joinPath(m_folder.localDataFolder, common::handOverFileName());
    // the one reader and writer mapfold uses too; a path it could not quote
    // is refused here rather than misread there
    const common::HandOver handOver{path, output::handOverTags(m_ideas, m_document.editing().current)};
    if (!common::writeHandOver(handOverPath, handOver)) {
        if (m_prompts)
            m_prompts->infoBox(saveErrorText());
        return false;
    }
    // mapfold finds the hand-over file in the data folder itself, and the
    // records there too unless the map is shared: then it is given the
    // shared folder. It reports its own failures.
    const QStringList arguments =
        m_folder.path == m_folder.localDataFolder ? QStringList() : QStringList{m_folder.path};
    const QFileInfo filter(filterProgramPath(m_programFolder));
    if (!filter.isFile() || !filter.isExecutable() ||
        !QProcess::startDetached(filter.absoluteFilePath(), arguments, m_programFolder)) {
        if (m_prompts)
            m_prompts->infoBox(m_language.translateText(noFilterProgramText()));
        return false;
    }
    return true;
}

void Program::exportToPagewrightAsk()
{
    if (!m_prompts)
        return;
    // No name is asked for an export that could not start.
    if (!m_ideas.inUse(m_document.editing().current)) {
        m_prompts->infoBox(noStartIdeaText());
        return;
    }
    const QString suggested = m_pagewrightFileName.endsWith(u"pwr")
                                  ? m_pagewrightFileName.chopped(4)
                                  : output::freeExportName(m_settings.saveFolder);
    const std::optional<QString> chosen =
        m_prompts->chooseExportFile(m_settings.saveFolder, suggested, SaveType::Pagewright);
    if (!chosen || chosen->isEmpty())
        return;
    // A name typed without its ending gets it, as in the save dialog.
    const QString path = withExtension(*chosen, SaveType::Pagewright);
    if (!mayReplace(path))
        return;
    m_pagewrightFileName = path;
    exportToPagewright(path);
}

} // namespace app
