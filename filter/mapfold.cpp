/*
 * Runs one export from start to end and picks its ending. It reads the language file, finds the
 * map source and points it at the named records folder, then takes an Export through start, a
 * buildPage call for each page, and pack. The progress window is refreshed between steps with
 * processEvents, because the loop runs without going back to the event loop. The pack result
 * decides what follows: a busy target leaves the built pages in place, any other failure tidies
 * up, and success shows a finish dialog chosen by the installed pagewright version before tidying
 * up.
 */
#include "filter/mapfold.h"

#include "filter/export.h"
#include "filter/windows.h"
#include "settings/language.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace filter {
namespace {

// What the desktop's program store records of pagewright; "0" when it is
// not installed.
QString pagewrightVersion()
{
    // The store is read in the user's scope. With no entry, the "0" default matches neither
    // version in opensFilesItself, so the ask-to-open dialog is shown.
    const QSettings store(QSettings::NativeFormat, QSettings::UserScope, u"pagewright"_s, u"pagewright"_s);
    return store.value(u"AppVersion/AppVersion"_s, u"0"_s).toString();
}

void tell(const settings::Language &language, const QString &message, const QString &title = {})
{
    MessageDialog dialog(language, message, title);
    dialog.exec();
}

// Opens the web book in the desktop's browser; a failure is told with the
// numbers a shell gives: 2 for a file that is not there, 31 for one that
// nothing opens.
void openWebBook(const settings::Language &language, const Export &exported)
{
    const QString start = exported.webBookStart();
    // This is checked before openUrl, which is skipped for a missing file, so the error title can
    // tell the two failures apart.
    const bool there = QFileInfo(start).isFile();
    if (there && QDesktopServices::openUrl(QUrl::fromLocalFile(start)))
        return;
    tell(language,
         language.translateText(u"Sorry, this file could not be automatically opened. If you have got pagewright "
                                u"installed on your computer, try starting pagewright, then opening the file from "
                                u"within pagewright."_s),
         exported.target() + u" - Error "_s + (there ? u"31"_s : u"2"_s));
}

} // namespace

bool opensFilesItself(const QString &version)
{
    // Only an exact string match counts. Any other version, including the "0" of no installation,
    // gives false.
    return version == u"1.0.325" || version == u"1.5.120";
}

Ending runMapfold(const QString &programFolder, QSize screen, const QString &recordsFolder)
{
    const settings::Language language = settings::Language::fromFile(settings::languageFilePath(programFolder));
    MapSource source = findMapSource(programFolder, screen);
    // An empty argument leaves recordsFolder empty, so MapSource::records() falls back to the data
    // folder.
    source.recordsFolder = recordsFolder;
    Export exported(source);

    ProgressWindow progress(language);
    progress.show();
    QCoreApplication::processEvents();
    if (!exported.start()) {
        progress.hide();
        tell(language, language.translateText(u"can't find "_s) + exported.handOverPath() + u"\r\r"_s +
                           language.translateText(u"Please export the map again from mindloom."_s));
        return Ending::NoHandOver;
    }
    const int pages = int(exported.pages().size());
    // Pages are counted from 1, as buildPage and showProgress expect. With zero pages the loop is
    // skipped and pack runs on an empty list.
    for (int page = 1; page <= pages; ++page) {
        exported.buildPage(page);
        progress.showProgress(page, pages);
        QCoreApplication::processEvents();
    }
    const Export::Packed packed = exported.pack();
    progress.hide();

    switch (packed) {
    case Export::Packed::TargetBusy:
        // The pages stay, as the pupil will export again.
        tell(language, language.translateText(u"Please close the file ["_s) + exported.target() +
                           language.translateText(u"] currently open in pagewright."_s) + u"\r\r"_s +
                           language.translateText(u"You can then export the file again from mindloom"_s));
        return Ending::TargetBusy;
    case Export::Packed::Failed:
        // The pupil is not told of this failure; only the data folder is cleared.
        exported.tidyUp();
        return Ending::NotPacked;
    case Export::Packed::Whole:
        break;
    }

    if (opensFilesItself(pagewrightVersion())) {
        FinishDialog finish(language, FinishDialog::Kind::OpenItYourself);
        finish.exec();
    } else {
        FinishDialog finish(language, FinishDialog::Kind::AskToOpen);
        finish.exec();
        if (finish.answerGiven() == look::Answer::Yes)
            openWebBook(language, exported);
    }
    exported.tidyUp();
    return Ending::Exported;
}

} // namespace filter
