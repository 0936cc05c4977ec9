#include "settings/settings.h"

#include "common/numbers.h"
#include "common/paths.h"
#include "common/settingsreader.h"
#include "common/textfile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace settings {
namespace {

using Reader = void (*)(Settings &, const QString &);
using Writer = QString (*)(const Settings &);

// A value that does not convert leaves the field as it was.
template <auto Field>
void readBoolean(Settings &s, const QString &text)
{
    if (const std::optional<bool> value = common::booleanFromText(text))
        s.*Field = *value;
}
template <auto Field>
void readInteger(Settings &s, const QString &text)
{
    if (const std::optional<qint16> value = common::wholeNumber16(text))
        s.*Field = *value;
}
template <auto Field>
void readLong(Settings &s, const QString &text)
{
    if (const std::optional<qint32> value = common::wholeNumber32(text))
        s.*Field = *value;
}
template <auto Field>
void readText(Settings &s, const QString &text)
{
    s.*Field = text;
}
template <auto Array, std::size_t I>
void readTextAt(Settings &s, const QString &text)
{
    (s.*Array)[I] = text;
}
template <auto Array, std::size_t I>
void readBooleanAt(Settings &s, const QString &text)
{
    if (const std::optional<bool> value = common::booleanFromText(text))
        (s.*Array)[I] = *value;
}

template <auto Field>
QString writeBoolean(const Settings &s)
{
    return common::booleanText(s.*Field);
}
template <auto Field>
QString writeNumber(const Settings &s)
{
    return QString::number(s.*Field);
}
template <auto Field>
QString writeText(const Settings &s)
{
    return s.*Field;
}
template <auto Array, std::size_t I>
QString writeTextAt(const Settings &s)
{
    return (s.*Array)[I];
}
template <auto Array, std::size_t I>
QString writeBooleanAt(const Settings &s)
{
    return common::booleanText((s.*Array)[I]);
}

// The window always starts maximised at the next run, whatever this run did.
QString writeRunMaximised(const Settings &)
{
    return QStringLiteral("True");
}

enum class DefaultFrom {
    Text,          // the default text itself
    ProgramFolder, // the program folder joined with the default text
    FirstFont,     // font list entry 0 as just read
};

struct Key {
    QStringView name;
    QStringView defaultText;
    DefaultFrom defaultFrom;
    Reader read;
    Writer write;
};

#define BOOLEAN(name, def) Key{u"" #name, u"" def, DefaultFrom::Text, readBoolean<&Settings::name>, writeBoolean<&Settings::name>}
#define INTEGER(name, def) Key{u"" #name, u"" def, DefaultFrom::Text, readInteger<&Settings::name>, writeNumber<&Settings::name>}
#define LONG(name, def) Key{u"" #name, u"" def, DefaultFrom::Text, readLong<&Settings::name>, writeNumber<&Settings::name>}
#define TEXT(name, def) Key{u"" #name, u"" def, DefaultFrom::Text, readText<&Settings::name>, writeText<&Settings::name>}
#define FOLDER(name, tail) Key{u"" #name, u"" tail, DefaultFrom::ProgramFolder, readText<&Settings::name>, writeText<&Settings::name>}
#define FONT(i, def) Key{u"font" #i, u"" def, DefaultFrom::Text, readTextAt<&Settings::fontList, i>, writeTextAt<&Settings::fontList, i>}
#define PROGRAM(n, path, maximised) \
    Key{u"appPath2shell" #n, u"" path, DefaultFrom::Text, readTextAt<&Settings::appPath2shell, (n) - 1>, writeTextAt<&Settings::appPath2shell, (n) - 1>}, \
    Key{u"ShellMaximised" #n, u"" maximised, DefaultFrom::Text, readBooleanAt<&Settings::ShellMaximised, (n) - 1>, writeBooleanAt<&Settings::ShellMaximised, (n) - 1>}

// Every key in the order the file is written.
const std::array kKeys = {
    Key{u"RunMaximised", u"True", DefaultFrom::Text, readBoolean<&Settings::RunMaximised>, writeRunMaximised},
    TEXT(errorHandleMode, "ignore"),
    BOOLEAN(write2ErrorFile, "False"),
    INTEGER(NumberOfDeletions2TidyAfter, "5"),
    TEXT(SaveDir, "MYDOCS"),
    BOOLEAN(UseStandardFileDiBoxes, "True"),
    TEXT(iniPrinterName, ""),
    INTEGER(maxRecLength, "20"),
    INTEGER(recStopDelayMS, "500"),
    FOLDER(ClipartLocation, "clipart"),
    FOLDER(TempFilesPath, "temp files"),
    FOLDER(TemplatesPath, "templates"),
    FOLDER(DataPath, "data"),
    BOOLEAN(useWMFclipart, "True"),
    FOLDER(VidsLocation, "videos"),
    TEXT(rootSharedFolder, ""),
    INTEGER(MaxCommentsPerCollaboratee, "5"),
    BOOLEAN(showOwnIdeasAsItalics, "True"),
    BOOLEAN(AllowMultiSelectInCollabMode, "True"),
    INTEGER(maxNumIdeas, "250"),
    INTEGER(stopAutoConnectingAfter, "30"),
    INTEGER(RefreshIntervalMS, "2000"),
    BOOLEAN(useIWBstring, "False"),
    BOOLEAN(useIWBkeyBd, "False"),
    LONG(FurthestDist2LinkNewNode2SQ, "22500"),
    LONG(dontMoveLinkUnlessCloserThanSQ, "6400"),
    FONT(0, "Arial"),
    FONT(1, "Courier New"),
    FONT(2, "Comic Sans MS"),
    FONT(3, "Verdana"),
    FONT(4, "Times New Roman"),
    INTEGER(defaultFontSize, "14"),
    LONG(defaultBackColour, "16777215"),
    LONG(defaultFontColour, "0"),
    LONG(defaultBorderColour, "0"),
    BOOLEAN(defaultIdeaHasBorder, "True"),
    LONG(defaultPageColour, "16777215"),
    LONG(defaultLineColour, "16711680"),
    Key{u"DefaultFontName", u"", DefaultFrom::FirstFont, readText<&Settings::DefaultFontName>, writeText<&Settings::DefaultFontName>},
    TEXT(DefaultRTBpos, "right"),
    BOOLEAN(allowTextSelect, "True"),
    BOOLEAN(AllowAllFontsInWP, "True"),
    BOOLEAN(AllowFormatButs, "True"),
    BOOLEAN(AllowLineColour2Change, "True"),
    BOOLEAN(AllowImportPics, "False"),
    TEXT(ArrowHeadsVisible, "selectable (on)"),
    TEXT(WebPageToOpen, "https://www.wikipedia.org/"),
    INTEGER(maxDroppedWords, "3"),
    INTEGER(TransparencyWhenConnected, "15"),
    PROGRAM(1, "write", "True"),
    PROGRAM(2, "guess", "False"),
    PROGRAM(3, "guess", "False"),
};

#undef BOOLEAN
#undef INTEGER
#undef LONG
#undef TEXT
#undef FOLDER
#undef FONT
#undef PROGRAM

static_assert(kKeys.size() == 55);

// Kept out of the table: a school that never sets a teacher password keeps
// the 55-line file it always had.
constexpr QStringView kTeacherPasswordHashKey = u"TeacherPasswordHash";

QString defaultFor(const Key &key, const Settings &s, const SettingsContext &context)
{
    switch (key.defaultFrom) {
    case DefaultFrom::ProgramFolder:
        return common::joinPath(context.programFolder, key.defaultText.toString());
    case DefaultFrom::FirstFont:
        return s.fontList[0];
    case DefaultFrom::Text:
        break;
    }
    return key.defaultText.toString();
}

} // namespace

QString defaultProgramPath(int entry)
{
    QString name;
    switch (entry) {
    case 2:
        name = QStringLiteral("leafpress");
        break;
    case 3:
        name = QStringLiteral("storypress");
        break;
    default:
        return {};
    }
    // Installed on the PATH (by a package) or in its own folder under /opt.
    const QString onPath = QStandardPaths::findExecutable(name);
    return onPath.isEmpty() ? QStringLiteral("/opt/%1/%1").arg(name) : onPath;
}

Settings readSettings(const QStringList &lines, const SettingsContext &context)
{
    Settings s;
    for (const Key &key : kKeys)
        key.read(s, common::readSetting(lines, key.name, defaultFor(key, s, context)));
    s.TeacherPasswordHash = common::readSetting(lines, kTeacherPasswordHashKey, QString());

    for (int entry : {2, 3}) {
        QString &path = s.appPath2shell[entry - 1];
        if (path == kGuessToken)
            path = defaultProgramPath(entry);
    }
    s.saveFolder = s.SaveDir == kMyDocsToken ? context.documentsFolder : s.SaveDir;
    return s;
}

QStringList settingsLines(const Settings &settings)
{
    QStringList lines;
    lines.reserve(kKeys.size() + 1);
    for (const Key &key : kKeys)
        lines.append(key.name.toString() + u'=' + key.write(settings));
    if (!settings.TeacherPasswordHash.isEmpty())
        lines.append(kTeacherPasswordHashKey.toString() + u'=' + settings.TeacherPasswordHash);
    return lines;
}

QString settingsFilePath(const QString &programFolder)
{
    return common::joinPath(programFolder, QStringLiteral("mindloom.ini"));
}

bool writeSettingsFile(const QString &path, const Settings &settings)
{
    constexpr QFile::Permissions kNewFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    // Set on the file before it takes the name, so it is never for a moment
    // writable by others: a pupil could put a password of their own in it.
    // Qt's "User" flags say what whoever runs this may do, and would be set
    // as the owner's: only the file's own mode bits are kept.
    constexpr QFile::Permissions kModeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                             QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    const QFileInfo existing(path);
    const QFile::Permissions mode = existing.exists() ? existing.permissions() & kModeBits : kNewFile;
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Only the owner may change a file's mode: a file written in place by
    // someone else keeps its own, and is refused only if others may write it.
    file.setPermissions(mode);
    if (file.permissions().testFlag(QFile::WriteOther) || !common::writeTextLines(file, settingsLines(settings))) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace settings
