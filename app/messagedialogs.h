#pragma once

#include "app/dialogframe.h"
#include "app/prompts.h"

class QLabel;

namespace app {

// The general message window: a message with OK, or with Yes and No (or
// OK and Cancel).
class InfoForm : public DialogFrame
{
    Q_OBJECT

public:
    // YesNoSafely: as YesNo, with No as the default button.
    enum class Kind { Info, YesNo, YesNoSafely, OkCancel };

    InfoForm(Program &program, Kind kind, const QString &message, QWidget *parent);
};

// "Exit?" with Yes and No, centred on the main window.
class ExitForm : public DialogFrame
{
    Q_OBJECT

public:
    ExitForm(Program &program, QWidget *mainWindow);
};

// "Save?" with Yes (the default; also the key Y) and No (also Escape); the
// key N closes it with no answer.
class SaveOffer : public DialogFrame
{
    Q_OBJECT

public:
    SaveOffer(Program &program, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The message windows of one running copy, shown over its main window.
class DialogPrompts : public Prompts
{
public:
    DialogPrompts(Program &program, QWidget *parent) : m_program(program), m_parent(parent) {}

    void infoBox(const QString &text) override;
    Answer askYesNo(const QString &text) override;
    Answer askYesNoSafely(const QString &text) override;
    Answer askOkCancel(const QString &text) override;
    Answer askExit() override;
    Answer askSave() override;
    QString askPupilName(const QString &current) override;
    std::optional<QString> askTeacherPassword() override;
    std::optional<SaveChoice> chooseSaveFile(const QString &folder, const QString &suggestedName,
                                             bool withText) override;
    std::optional<QString> chooseOpenFile(const QString &folder) override;
    std::optional<QString> chooseExportFile(const QString &folder, const QString &suggestedName,
                                            SaveType type) override;
    std::optional<QString> chooseSimpleFile(SimpleFileMode mode, const QString &folder, const QString &name) override;

private:
    Answer ask(InfoForm::Kind kind, const QString &text);

    Program &m_program;
    QWidget *m_parent;
};

} // namespace app
