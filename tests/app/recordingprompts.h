#pragma once

#include "app/program.h"
#include "app/prompts.h"
#include "common/textfile.h"

#include <QDir>

#include <QStringList>

namespace testsupport {

using namespace Qt::StringLiterals;

// A pupil's copy that may share maps under `sharedRoot`: its data folder
// (also its working folder) in `dataFolder`, its messages to `prompts`, on
// an 800 by 600 page; `settings` are further lines of its settings file.
inline void setUpSharingCopy(app::Program &program, app::Prompts &prompts, const QString &sharedRoot,
                             const QString &dataFolder, const QStringList &settings = {})
{
    common::writeTextFileLines(program.settingsFilePath(), QStringList({u"rootSharedFolder="_s + sharedRoot}) + settings);
    program.readSettingsFile();
    program.setPrompts(&prompts);
    program.workingFolder().localDataFolder = dataFolder;
    program.workingFolder().path = dataFolder;
    QDir().mkpath(dataFolder);
    program.view().pageSize = {800, 600};
}

// Remembers what would have been shown and asked, and answers each question
// as the test set it.
class RecordingPrompts : public app::Prompts
{
public:
    explicit RecordingPrompts(app::Program &program) : m_program(program) {}

    void infoBox(const QString &text) override
    {
        shown.append(text);
    }
    view::Answer askYesNo(const QString &text) override
    {
        questions << text;
        return yesNoAnswer;
    }
    // Asked as askYesNo is, with No as the default button.
    view::Answer askYesNoSafely(const QString &text) override
    {
        safeQuestions << text;
        return yesNoAnswer;
    }
    view::Answer askOkCancel(const QString &text) override
    {
        questions << text;
        return okCancelAnswer;
    }
    view::Answer askSave() override
    {
        saveQuestions++;
        return saveAnswer;
    }
    std::optional<QString> chooseOpenFile(const QString &folder) override
    {
        fileDialogs << u"open"_s;
        offeredFolder = folder;
        return openChoice;
    }
    std::optional<SaveChoice> chooseSaveFile(const QString &folder, const QString &suggested, bool) override
    {
        fileDialogs << u"save"_s;
        offeredFolder = folder;
        suggestedName = suggested;
        return choice;
    }
    std::optional<QString> chooseSimpleFile(SimpleFileMode mode, const QString &folder, const QString &name) override
    {
        fileDialogs << (mode == SimpleFileMode::Save ? u"simple save"_s : u"simple open"_s);
        offeredFolder = folder;
        simpleNameOffered = name;
        return simpleChoice;
    }
    QString askPupilName(const QString &current) override
    {
        offeredNames << current;
        if (names.isEmpty())
            return u"Name"_s;
        return names.takeFirst();
    }
    std::optional<QString> askTeacherPassword() override
    {
        passwordQuestions++;
        if (passwords.isEmpty())
            return std::nullopt;
        return passwords.takeFirst();
    }
    view::Answer askExit() override
    {
        busyWhenAsked = m_program.workingFolder().busy;
        return exitAnswer;
    }

    QStringList shown;
    // The Yes/No and OK/Cancel questions asked, and their answers.
    QStringList questions;
    QStringList safeQuestions;
    view::Answer yesNoAnswer = view::Answer::Dismissed;
    view::Answer okCancelAnswer = view::Answer::Dismissed;
    // What the "Name?" dialog offered, and the names and passwords typed.
    QStringList offeredNames;
    QStringList names;
    QStringList passwords;
    int passwordQuestions = 0;
    view::Answer exitAnswer = view::Answer::Dismissed;
    view::Answer saveAnswer = view::Answer::No;
    int saveQuestions = 0;
    std::optional<SaveChoice> choice;
    std::optional<QString> openChoice;
    QString offeredFolder;
    // The file dialogs shown: "save", "open", "simple save", "simple open".
    QStringList fileDialogs;
    // The simple file dialog: the name it started with,
    // and what the pupil left in its name field on Yes (nothing for No).
    QString simpleNameOffered;
    std::optional<QString> simpleChoice;
    QString suggestedName;
    bool busyWhenAsked = false;

private:
    app::Program &m_program;
};

} // namespace testsupport
