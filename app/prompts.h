#pragma once

#include <QString>

#include <optional>

namespace app {

// The program's own message windows. Each is modal and leaves its answer
// in the program's shared dialog answer: "Yes" for Yes and OK, "No" for No
// and Cancel.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // The text with one OK button.
    virtual void infoBox(const QString &text) = 0;
    // "Yes" (the default button) or "No".
    virtual QString askYesNo(const QString &text) = 0;
    // OK answers "Yes", Cancel answers "No".
    virtual QString askOkCancel(const QString &text) = 0;
    // "Exit?": "Yes" or "No".
    virtual QString askExit() = 0;
    // "Save?": "Yes", "No", or empty when the pupil closed it with N.
    virtual QString askSave() = 0;

    // "Name?": the name typed, never empty (OK is the only way out).
    virtual QString askPupilName(const QString &current) = 0;
    // The teacher password, asked when the teacher's name is given; nothing
    // when the pupil went back to choose another name.
    virtual std::optional<QString> askTeacherPassword() = 0;

    // The save dialog: a path and the position (1 to 8) of the file type
    // chosen; nothing when the pupil cancelled.
    struct SaveChoice {
        QString path;
        int type = 0;
    };
    virtual std::optional<SaveChoice> chooseSaveFile(const QString &folder, const QString &suggestedName,
                                                     bool withText) = 0;
    // The open dialog: the map file chosen, or nothing.
    virtual std::optional<QString> chooseOpenFile(const QString &folder) = 0;
};

} // namespace app
