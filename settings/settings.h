#pragma once

#include "common/colour.h"
#include <QString>
#include <QStringList>

#include <array>

namespace settings {

// A colour as our files hold it: 24-bit blue-green-red, red in the low byte.
using common::Colour;

// The teacher's choices that outlive a run, one field per settings-file key
// under the key's own name. Before the file is read every Boolean is false,
// every number 0 and every text empty.
struct Settings {
    bool RunMaximised = false;
    QString errorHandleMode;
    bool write2ErrorFile = false;
    qint16 NumberOfDeletions2TidyAfter = 0;
    QString SaveDir;
    bool UseStandardFileDiBoxes = false;
    QString iniPrinterName;
    qint16 maxRecLength = 0;
    qint16 recStopDelayMS = 0;
    QString ClipartLocation;
    QString TempFilesPath;
    QString TemplatesPath;
    QString DataPath;
    bool useWMFclipart = false;
    QString VidsLocation;
    QString rootSharedFolder;
    qint16 MaxCommentsPerCollaboratee = 0;
    bool showOwnIdeasAsItalics = false;
    bool AllowMultiSelectInCollabMode = false;
    qint16 maxNumIdeas = 0;
    qint16 stopAutoConnectingAfter = 0;
    qint16 RefreshIntervalMS = 0;
    bool useIWBstring = false;
    bool useIWBkeyBd = false;
    qint32 FurthestDist2LinkNewNode2SQ = 0;
    qint32 dontMoveLinkUnlessCloserThanSQ = 0;
    // font0 .. font4; entry 0 is the writing window's starting font.
    std::array<QString, 5> fontList;
    qint16 defaultFontSize = 0;
    Colour defaultBackColour = 0;
    Colour defaultFontColour = 0;
    Colour defaultBorderColour = 0;
    bool defaultIdeaHasBorder = false;
    Colour defaultPageColour = 0;
    Colour defaultLineColour = 0;
    QString DefaultFontName;
    QString DefaultRTBpos;
    bool allowTextSelect = false;
    bool AllowAllFontsInWP = false;
    bool AllowFormatButs = false;
    bool AllowLineColour2Change = false;
    bool AllowImportPics = false;
    QString ArrowHeadsVisible;
    QString WebPageToOpen;
    qint16 maxDroppedWords = 0;
    qint16 TransparencyWhenConnected = 0;
    // appPath2shell1..3 and ShellMaximised1..3, entries 0..2.
    std::array<QString, 3> appPath2shell;
    std::array<bool, 3> ShellMaximised = {};
    // The teacher password as teacherpassword.h stores it; empty when none
    // is set. Written after the other keys, and only when set.
    QString TeacherPasswordHash;

    // Where the save and open dialogs start: the documents folder when
    // SaveDir holds the "MYDOCS" token (which SaveDir keeps), else SaveDir.
    QString saveFolder;

    bool operator==(const Settings &) const = default;
};

// What the defaults depend on: the program's own folder and the pupil's
// documents folder (empty when there is none).
struct SettingsContext {
    QString programFolder;
    QString documentsFolder;
};

inline constexpr QStringView kMyDocsToken = u"MYDOCS";
inline constexpr QStringView kGuessToken = u"guess";

// Where leafpress and storypress are installed when the teacher has not
// said: found on the PATH, else in their folders under /opt.
QString defaultProgramPath(int entry);

// Reads every key from the lines of a settings file (empty for a missing
// file) and resolves the defaults and tokens. Never fails.
Settings readSettings(const QStringList &lines, const SettingsContext &context);

// The lines of the settings file, in the order they are written: 55, and a
// 56th for the teacher password hash when one is set.
QStringList settingsLines(const Settings &settings);

// The settings file's path in the program folder.
QString settingsFilePath(const QString &programFolder);

// Writes the whole settings file at path, replacing it only once written.
// Every pupil's copy reads it and only the teacher may change it: a new file
// is readable by all and writable by its owner (0644); a file rewritten
// keeps its mode, except that others may never write it.
bool writeSettingsFile(const QString &path, const Settings &settings);

} // namespace settings
