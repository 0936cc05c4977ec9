#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace settings {
class Language;
struct Settings;
} // namespace settings

namespace app {

class Program;

// What the teacher chose in "Where to store files".
struct StorageChoice {
    // "MYDOCS" (the pupil's documents folder) or a folder.
    QString SaveDir;
    bool UseStandardFileDiBoxes = true;
};

// "Where to store files": the folder pupils save their maps in, and the
// standard file dialogs or the simple one.
class FileStoreForm : public QDialog
{
    Q_OBJECT

public:
    FileStoreForm(const settings::Settings &settings, const settings::Language &language, QWidget *parent);

    // "OK" or "Cancel"; empty while the dialog is open.
    const QString &answerGiven() const { return m_answer; }
    // What the form shows now.
    StorageChoice choice() const;

private:
    void showFolderChoice();
    void browse();
    void answer(const QString &answer);

    QRadioButton *m_myDocs = nullptr;
    QRadioButton *m_useFolder = nullptr;
    QLineEdit *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    QRadioButton *m_standard = nullptr;
    QRadioButton *m_simple = nullptr;
    QString m_answer;
};

// The settings take the choice: SaveDir, the save folder it leads to (the
// documents folder for "MYDOCS", kept as the token in SaveDir) and the kind
// of file dialogs. A choice of no folder leaves the folder as it was.
void applyStorageChoice(settings::Settings &settings, const StorageChoice &choice, const QString &documentsFolder);

// "Where to store files" over the program's settings, opened by the teacher
// options dialog (which steps aside meanwhile). On "OK" the settings take
// the choice and the new SaveDir is given back, for the options dialog to
// show; on "Cancel" nothing changes and nothing is given back.
std::optional<QString> chooseStorageLocation(Program &program, QWidget *parent);

} // namespace app
