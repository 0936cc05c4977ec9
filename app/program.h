#pragma once

#include "app/prompts.h"
#include "app/soundnotes.h"
#include "map/access.h"
#include "view/pagehost.h"
#include "map/ideas.h"
#include "map/links.h"
#include "storage/records.h"
#include "storage/workingfolder.h"
#include "storage/ziparchive.h"
#include "collab/changepoll.h"
#include "collab/pollschedule.h"
#include "edit/mapdocument.h"
#include "output/printing.h"
#include "settings/errorlog.h"
#include "settings/language.h"
#include "settings/settings.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class QTranslator;

namespace app {


// One running copy of mindloom: its state, settings, language and error
// log. Holds no widgets, so a test can run two copies side by side.
class Program : public view::PageHost, public storage::RecordsHost
{
public:
    explicit Program(QString programFolder);
    ~Program() override;

    static QString version();

    const QString &programFolder() const { return m_programFolder; }
    QString settingsFilePath() const;

    // Who may change what in the map.
    map::Access &access() override { return m_access; }
    const map::Access &access() const override { return m_access; }
    // The folder of the map being edited, and where its writing stands.
    storage::WorkingFolder &workingFolder() override { return m_folder; }
    const storage::WorkingFolder &workingFolder() const override { return m_folder; }
    QString recordFolder() const override { return m_folder.path; }
    // How the windows are shown and used.
    view::ViewState &view() override { return m_view; }
    const view::ViewState &view() const override { return m_view; }
    QSize pageSize() const override { return m_view.pageSize; }
    // The page's colour (blue-green-red), packed into map files.
    settings::Colour pageColour() const { return m_document.pageColour(); }
    // The printer that printing uses; empty for the system's default.
    const QString &printerName() const { return m_printerName; }
    void setPrinterName(const QString &name) { m_printerName = name; }

    settings::Settings &settings() override { return m_settings; }
    const settings::Settings &settings() const override { return m_settings; }

    // The map as it stands; it changes only through the document.
    const map::Ideas &ideas() const { return m_ideas; }
    const map::Links &links() const { return m_links; }
    storage::Records &records() { return m_records; }
    collab::ChangePoll &changePoll() { return m_poll; }

    void tidyIfDue() override { m_poll.tidyIfDue(); }
    void holdPoll() override { m_pollSchedule.hold(); }
    void followPoll() override { m_pollSchedule.follow(); }
    collab::PollSchedule &pollSchedule() { return m_pollSchedule; }
    // Not while presenting or connected to another program.
    void undo() override;
    void redo() override;
    // Every change the pupil makes to the map goes through it.
    edit::MapDocument &document() { return m_document; }
    // The ideas' sound notes and the one sound device they use.
    SoundNotes &sound() { return m_sound; }

    const settings::Language &language() const { return m_language; }
    // A text the pupil or teacher sees, in the interface language.
    QString translated(const QString &text) const override;

    // Where message windows appear; without one, messages are dropped.
    void setPrompts(Prompts *prompts) { m_prompts = prompts; }
    Prompts *prompts() const { return m_prompts; }

    // Reads lang.txt; a missing or damaged file leaves no translations.
    void loadLanguage();
    // Reads mindloom.ini into the settings record; a missing file gives the
    // defaults.
    void readSettingsFile();
    // Writes the whole settings file; failures are silent.
    void saveSettings() const;

    // Asks "Exit?"; on Yes saves what must outlive the run and returns
    // true: the program is then to end at once, running nothing more. A
    // changed map is offered "Save?" first (unless it is shared); cancelling
    // that save, or refusing to lose a map that could not be saved, goes
    // back to the map.
    bool exitProgram();

    // Settles where the data folder and the error log are (the pupil's own
    // folder when the program folder cannot be written) and makes the data
    // folder the working folder.
    void settleDataFolder();
    // False when no data folder could be written: the map lives only on the
    // page until it is saved.
    bool dataFolderWritable() const { return m_dataFolderWritable; }
    // True when the next start would find this map again: the data folder
    // is the working folder and holds every record of the page.
    bool mapKeptInDataFolder() const;
    // The desktop session is ending: nothing may be asked. A changed map
    // that the data folder does not keep is saved as "unsaved.mlm".
    void keepMapAtSessionEnd();

    // Packs the working folder into the map file at path (the page colour
    // goes in as bgcol.bin), with the records of the page that the folder
    // could not keep taken from the map itself. A failure is shown to the
    // pupil and leaves the map counted as changed.
    bool saveMapFile(const QString &path, settings::Colour pageColour);
    // Replaces the map with the one in the file, in the local data folder,
    // once a changed map is kept (as mayReplaceMap); only the files a map
    // holds are unpacked. Gives the page colour the file holds, if it holds
    // one. A file that yields no readable map file within the unpacking
    // limits (missing, foreign, damaged throughout, a bomb) leaves the map
    // as it is, with OpenError shown, and `opened` false; an archive with
    // some damaged entries opens what can be read and says so.
    std::optional<settings::Colour> openMapFile(const QString &path, bool *opened = nullptr);
    // A template opens as a map file does: a changed map is first offered
    // "Save?", and only a map in a file lets it go; cancelling the save
    // dialog keeps the map and opens no template. The template's name is
    // not remembered, so Save never offers to write over it.
    std::optional<settings::Colour> openTemplate(const QString &path, bool *opened = nullptr);
    // "Sorry. This file cannot be opened."
    static QString openErrorText();
    // "Some of this map could not be read."
    static QString partlyReadText();
    // What unpacking a map file may write at most.
    void setUnpackLimits(const storage::ZipArchive::Limits &limits) { m_unpackLimits = limits; }
    // What moving a map into or out of a shared folder may copy of its
    // ideas' pictures at most, in bytes.
    static constexpr qint64 kPictureCopyLimit = 256 * 1024 * 1024;
    void setPictureCopyLimit(qint64 bytes) { m_pictureCopyLimit = bytes; }

    // How an offer to save ended. Saved: nothing needed saving, or the map
    // is in a file now. Cancelled: the pupil cancelled the save dialog.
    // Failed: no file that keeps the map was written. Only after Saved may
    // the map be replaced.
    enum class SaveOutcome { Saved, Cancelled, Failed };
    // "Save?" before the map is replaced or the program ends: "Yes" lets the
    // pupil choose a name; any other answer saves to "unsaved.mlm" in the
    // save folder, so declining never loses the map, and says where it went.
    SaveOutcome offerSave();
    // The save dialog and what its chosen file type does; a name typed
    // without the type's extension gets it. While the settings ask for the
    // simple file dialog, simpleSave takes its place.
    SaveOutcome showSaveDialog();
    // The simple file dialog's save: a map file of the name typed, in the
    // save folder. "Yes" with no name saves nothing.
    SaveOutcome simpleSave();
    // What the simple file dialog's name field holds when it next saves.
    const QString &simpleFileName() const { return m_simpleFileName; }
    // The path with the extension of the save dialog's file type added,
    // unless it ends in it already.
    static QString withExtension(const QString &path, SaveType type);
    const QString &rememberedFileName() const { return m_rememberedFileName; }
    // The open dialog; the chosen map replaces this one. Gives the page
    // colour the file holds, if any. While the settings ask for the simple
    // file dialog, simpleOpen takes its place.
    std::optional<settings::Colour> showOpenDialog();
    // The simple file dialog's open: the map of the name typed, from the
    // save folder, as the open dialog opens it.
    std::optional<settings::Colour> simpleOpen();
    // The pupil's documents folder, or the home folder when there is none
    // (a new account); empty only without either.
    static QString documentsFolder();
    // A new, empty map in the local data folder, with a first idea in the
    // middle of the page, once a changed map is kept (as mayReplaceMap);
    // false when the map stays.
    bool newMap();
    // Before anything replaces the map: a changed map that is not shared is
    // offered "Save?". True when the map may go: it needed no saving, or it
    // is in a file now. Cancelling the save dialog, or a save that failed,
    // keeps it.
    bool mayReplaceMap();
    // At start-up: brings back the map whose records the working folder
    // still holds. It may be what a crash left, and it is in no file, so it
    // counts as changed.
    void restoreLastMap();

    // The map leaving the program in other forms; each export keeps nothing
    // of the map itself, which stays as it was, counted as changed or not.

    // A picture of the page as the pupil sees it, 2 pixels smaller each
    // way; a picture of the writing window's text, when given, beside it.
    QImage capturePage(const QImage &textBeside = QImage()) const;
    // The page's picture written at path as the type's picture (bitmap,
    // JPEG or PNG). False after telling the pupil the file cannot be saved.
    bool exportPicture(const QString &path, SaveType type, const QImage &textBeside = QImage());
    // Where the picture of the writing window's text comes from: it goes
    // beside the page in exported and printed pictures while the window is
    // open, and is null otherwise.
    void setTextBesidePicture(std::function<QImage()> picture) { m_textBesidePicture = std::move(picture); }
    QImage textBesidePicture() const { return m_textBesidePicture ? m_textBesidePicture() : QImage(); }
    // The ideas' texts, one line per idea slot, a freed slot empty.
    bool exportList(const QString &path);
    // The hand-over file for the pagewright file at path, in the data
    // folder, with the current idea first; then mapfold is started from
    // the program folder, and not waited for. Without a current idea on
    // the page, the pupil is asked to click one instead.
    bool exportToPagewright(const QString &path);
    // The pagewright export with a save dialog of its own, offering the
    // name last chosen in it, else a free "exported" name of the save
    // folder.
    void exportToPagewrightAsk();
    // "Sorry. This file cannot be saved here."
    static QString saveErrorText();
    // Said when mapfold is not beside the program.
    static QString noFilterProgramText();
    // "Click an idea to start from."
    static QString noStartIdeaText();

    // Prints on the program's printer (the system's default while none is
    // chosen), with the hourglass pointer: the map alone in vectors, the
    // writing window's text alone, or both as a picture of the page with
    // the text's picture beside it. A failure is told to the pupil.
    bool print(const output::PrintChoice &choice, const QTextDocument *text = nullptr,
               const QImage &textBeside = QImage());
    // "There are no printers setup for your computer to use."
    static QString noPrinterText();
    // "There was a problem printing. Please check your printer is ready."
    static QString printErrorText();

    // Sharing a map with other pupils through a folder of the teacher's
    // network folder (rootSharedFolder).

    // The maps that can be joined: the subfolders of the shared folder that
    // hold the shared-map marker.
    static QStringList sharedMapNames(const QString &rootFolder);
    // How many subfolders the shared folder has: the share dialog refreshes
    // its list when this changes.
    static int sharedFolderCount(const QString &rootFolder);
    // True when the settings name a shared folder that exists.
    bool sharingAvailable() const;
    // What the pupil is told when there is no such folder.
    static QString noSharedFolderMessage();

    enum class NewSharedMap { Started, FolderExists, BadName };
    // A new shared map in a new subfolder named by the pupil; the name must
    // be a plain folder name, never a path. The caller asks the name next.
    NewSharedMap startSharedMap(const QString &name);
    // Joins the listed map of that name; the caller asks the name next.
    bool joinSharedFolder(const QString &name);
    // True when the path names a shared map's "join in.mlm" marker (its
    // last eleven characters, letter case included).
    static bool isJoinMarker(const QString &path);
    // Joins the shared map whose "join in.mlm" marker is at path, once a
    // changed map is kept (as mayReplaceMap), then asks the pupil's name.
    void joinSharedMap(const QString &joinInPath);
    // Moves the map into a new shared folder named after the chosen file.
    SaveOutcome saveAsCollaborativeFile(const QString &path);
    // Asks whether to keep sharing; "No" leaves the shared map, keeping
    // everything locally. True when the map is no longer shared.
    bool askToKeepSharing(bool savedAutomatically);
    // Writes the two marker files that make a folder a shared map.
    static bool writeSharedMarkers(const QString &folder);
    // The "Name?" dialog, until a name is given that may be used.
    void askPupilName();
    // The pupil's name as typed; "Name" (no name) is kept as none.
    void setPupilName(const QString &name);
    bool isTeacher() const;

    // The teacher options: with a teacher password set, it is asked first;
    // true when the options may be shown. A wrong password is told, in the
    // interface language.
    bool teacherMayChangeSettings();
    static QString wrongPasswordMessage();
    // "OK" of the teacher options: the chosen settings take over, and what
    // they change in the running copy follows at once.
    void applyTeacherOptions(const settings::Settings &chosen);

    // Told whenever the map starts or stops being shared, or the pupil's
    // name changes, so the window can show it.
    void onSharingChanged(std::function<void()> handler) { m_sharingChanged = std::move(handler); }

    // The writing window's text. It travels with the map as rtf.rtf in the
    // working folder: loaded at start-up, on Open and on joining a shared
    // map, saved at exit and with the map.
    QTextDocument &writingText() { return m_text; }
    const QTextDocument &writingText() const { return m_text; }
    // Writes the text as rtf.rtf when there is any. In a shared folder,
    // rtf.rtf is the group's text: a copy writes it only when its text
    // changed since it was loaded, and when the file changed meanwhile the
    // pupil's text goes beside it as "rtf-<name>.rtf" and the pupil is told,
    // so that nobody's text is written over. False when nothing could be
    // written.
    bool saveWritingText();
    // Empties the text, as for a new map.
    void clearWritingText();
    // Replaces the text with the working folder's rtf.rtf, if it has one.
    void loadWritingText();
    // "Just save my text": the whole text as RTF at path.
    bool saveTextAs(const QString &path);
    // What the pupil is told when their text went beside the group's.
    static QString textKeptBesideNotice(const QString &fileName);

    // Seeds the generator behind idea and link names from the clock.
    void seedRandom();
    QRandomGenerator &random() override { return m_random; }

    // The Yes/No question box; No when there is nowhere to ask.
    Answer askYesNo(const QString &question) override;

    // The one place where a failing record-file or collaboration procedure
    // is reported: shown in "warn" mode, logged when the settings ask for
    // it, and dropped when it repeats the report just before it.
    void reportError(const QString &procedure, const QString &description) override;

    bool warnMode() const;

    // Writing that the start set going on a thread of its own; this copy
    // of the program waits for it before it ends.
    void keepAsideWork(std::future<void> work) { m_asideWork.push_back(std::move(work)); }

private:
    // Every way of opening a map file: a changed map is first offered
    // "Save?", once the file is known to be a map.
    std::optional<settings::Colour> openMap(const QString &path, bool *opened,
                                            const QString &failureText = openErrorText());
    // True when nothing is at path, or the pupil agreed to replace it.
    bool mayReplace(const QString &path);
    // After a failed save: true when the map is kept anyway, or the pupil
    // chose to leave it.
    bool mayLeaveUnsavedMap();
    // Where "unsaved.mlm" goes: the save folder, else the home folder.
    QString unsavedFolder() const;
    // Saves the map as "unsaved.mlm" in folder, the one it replaces set
    // aside under its date and time; a failure leaves that one as it was.
    bool saveUnsavedMap(const QString &folder);
    // The map is emptied and the local data folder becomes the working
    // folder again, with no poll: the start of New and Open.
    void startLocalMap();
    // Empties the page and the working folder (never a shared one) and
    // forgets the file name the dialogs remembered.
    void clearMap();
    // Makes folder the working folder of a shared map, with the poll on.
    void enterSharedFolder(const QString &folder);
    // Copies the pictures and sound notes of the ideas on the page from one
    // folder to another, within the copy limit and the free space there,
    // without holding up the window; gives the numbers that stayed behind.
    struct LeftBehind {
        int pictures = 0;
        int sounds = 0;
    };
    LeftBehind copyIdeaFiles(const QString &from, const QString &to);
    // What the pupil is told about pictures and notes that stayed behind,
    // leaving a shared map or putting a map into one; empty when none did.
    static QString picturesLeftBehindNotice(int count, bool leaving);
    static QString leftBehindNotice(LeftBehind left, bool leaving);
    void announceSharing();

    QString m_programFolder;
    QTextDocument m_text;
    // rtf.rtf as this copy last loaded or wrote it (nothing: there was
    // none), and the text as it then was.
    std::optional<QByteArray> m_textFileBytes;
    QByteArray m_textAsLoaded;
    map::Access m_access;
    storage::WorkingFolder m_folder;
    view::ViewState m_view;
    QString m_printerName;
    settings::Settings m_settings;
    settings::Language m_language;
    // Qt's own texts (the standard file dialogs) in the interface language.
    std::unique_ptr<QTranslator> m_qtTexts;
    settings::ErrorLog m_errorLog;
    Prompts *m_prompts = nullptr;
    QString m_rememberedFileName;
    QString m_simpleFileName;
    // The name last chosen in the pagewright export's own dialog.
    QString m_pagewrightFileName;
    QRandomGenerator m_random;
    std::function<void()> m_sharingChanged;
    std::function<QImage()> m_textBesidePicture;
    bool m_dataFolderWritable = true;
    storage::ZipArchive::Limits m_unpackLimits;
    qint64 m_pictureCopyLimit = kPictureCopyLimit;
    map::Ideas m_ideas;
    map::Links m_links{m_ideas};
    storage::Records m_records{*this};
    edit::MapDocument m_document{*this, m_ideas, m_links, m_records};
    collab::ChangePoll m_poll{*this, m_document, m_records};
    collab::PollSchedule m_pollSchedule{m_poll, m_records};
    SoundNotes m_sound;
    // Last, so that it is waited for first.
    std::vector<std::future<void>> m_asideWork;
};

} // namespace app
