#pragma once

#include "view/answer.h"

#include <QString>

#include <array>
#include <optional>

namespace app {

// The message windows answer as the page's questions do.
using view::Answer;

// The save dialog's file types, numbered by their place in its list; what
// happens to the map depends on the type chosen.
enum class SaveType { Map = 1, Bitmap, List, Pagewright, Jpeg, Png, Collaborative, Text };

struct SaveTypeName {
    const char *description;
    const char *extension;
};
// "Just save my text" comes last and is listed only while there is text.
inline constexpr std::array<SaveTypeName, 8> kSaveTypes = {{{"mindloom files", "mlm"},
                                                           {"Export as picture", "bmp"},
                                                           {"Export as a list", "txt"},
                                                           {"Export as a pagewright file", "pwr"},
                                                           {"Export as picture", "jpg"},
                                                           {"Export as picture", "png"},
                                                           {"Save as a collaborative file", "mlm"},
                                                           {"Just save my text", "rtf"}}};

inline QString saveTypeExtension(SaveType type)
{
    return QString::fromLatin1(kSaveTypes.at(size_t(type) - 1).extension);
}

// "mindloom files (*.mlm)": the type as the dialog lists it.
inline QString saveTypeFilter(SaveType type)
{
    const SaveTypeName &name = kSaveTypes.at(size_t(type) - 1);
    return QStringLiteral("%1 (*.%2)").arg(QString::fromLatin1(name.description), QString::fromLatin1(name.extension));
}

// The program's own message windows. Each is modal and returns the answer
// it was closed with.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // The text with one OK button.
    virtual void infoBox(const QString &text) = 0;
    // Yes (the default button) or No.
    virtual Answer askYesNo(const QString &text) = 0;
    // Yes or No where Yes would lose the pupil's work: No is the default
    // button, so a pupil who presses Return keeps it.
    virtual Answer askYesNoSafely(const QString &text) = 0;
    // OK answers Yes, Cancel answers No.
    virtual Answer askOkCancel(const QString &text) = 0;
    // "Exit?": Yes or No.
    virtual Answer askExit() = 0;
    // "Save?": Yes, No, or Dismissed when the pupil closed it with N.
    virtual Answer askSave() = 0;

    // "Name?": the name typed, never empty (OK is the only way out).
    virtual QString askPupilName(const QString &current) = 0;
    // The teacher password, asked when the teacher's name is given; nothing
    // when the pupil went back to choose another name.
    virtual std::optional<QString> askTeacherPassword() = 0;

    // The save dialog: a path and the file type chosen; nothing when the
    // pupil cancelled.
    struct SaveChoice {
        QString path;
        SaveType type = SaveType::Map;
    };
    virtual std::optional<SaveChoice> chooseSaveFile(const QString &folder, const QString &suggestedName,
                                                     bool withText) = 0;
    // A save dialog offering the one file type, for an export of its own
    // (the pagewright export of the Connect menu): the path chosen, or
    // nothing when the pupil cancelled.
    virtual std::optional<QString> chooseExportFile(const QString &folder, const QString &suggestedName, SaveType type)
    {
        Q_UNUSED(folder);
        Q_UNUSED(suggestedName);
        Q_UNUSED(type);
        return std::nullopt;
    }
    // The open dialog: the map file chosen, or nothing.
    virtual std::optional<QString> chooseOpenFile(const QString &folder) = 0;

    // The simple file dialog over the maps of folder, its name field
    // starting with name: what the field holds when the pupil answered
    // Yes (perhaps nothing), or nothing for No.
    enum class SimpleFileMode { Open, Save };
    virtual std::optional<QString> chooseSimpleFile(SimpleFileMode mode, const QString &folder,
                                                    const QString &name) = 0;
};

} // namespace app
