// The simple file dialog and "Where to store files", driven as a pupil or
// a teacher would.
#include "app/fileform.h"
#include "app/filestoreform.h"
#include "app/messagedialogs.h"
#include "app/program.h"
#include "common/textfile.h"
#include "settings/settings.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using view::Answer;
using Mode = app::Prompts::SimpleFileMode;

namespace {

// Six empty .mlm files (ant to fox) give the form six maps to list, two more than its four rows.
class SimpleDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *name : {"ant", "bee", "cat", "dog", "eel", "fox"}) {
            QFile file(folder.filePath(QString::fromLatin1(name) + u".mlm"_s));
            // A failed ASSERT in SetUp stops the test before its body runs.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    // The form is shown and its window awaited, so that visibility and focus checks in the tests
    // are meaningful.
    void open(Mode mode, const QString &name = QString())
    {
        form = std::make_unique<app::FileForm>(program, mode, folder.path(), name, nullptr);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // The helpers find the form's widgets by object name.
    QScrollBar *slide() const { return form->findChild<QScrollBar *>(u"fslide"_s); }
    QLineEdit *nameBox() const { return form->findChild<QLineEdit *>(u"filename_box"_s); }
    QFrame *selectBox() const { return form->findChild<QFrame *>(u"SelectBox"_s); }
    QWidget *list() const { return form->findChild<QWidget *>(u"fileList"_s); }
    // What the four rows show: names, with "-" for a hidden row.
    QStringList rows() const
    {
        // Each row is a FileText label paired with a FilePrev picture, and the two must be shown
        // or hidden together.
        QStringList shown;
        const QList<QLabel *> texts = form->findChildren<QLabel *>(u"FileText"_s);
        const QList<QLabel *> pictures = form->findChildren<QLabel *>(u"FilePrev"_s);
        for (int row = 0; row < texts.size(); ++row) {
            EXPECT_EQ(texts[row]->isVisible(), pictures[row]->isVisible());
            shown << (texts[row]->isVisible() ? texts[row]->text() : u"-"_s);
        }
        return shown;
    }
    void clickRow(int row)
    {
        // Clicks 20 pixels into the chosen quarter of the list. With a list 400 high, row 2 is
        // clicked at y = 2*400/4 + 20 = 220.
        QTest::mouseClick(list(), Qt::LeftButton, {}, QPoint(200, row * list()->height() / 4 + 20));
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    // Declared after program, so the form is destroyed before the Program it refers to.
    std::unique_ptr<app::FileForm> form;
};

TEST_F(SimpleDialog, SixMapsScrollOverSixPositionsFourRowsAtATime)
{
    open(Mode::Save, u"earlier"_s);
    EXPECT_EQ(form->objectName(), u"fileform");
    EXPECT_EQ(slide()->minimum(), 0);
    // The slider value is the index of the first row shown. For six maps it runs 0 to 5, and at 5
    // only "fox" is left.
    EXPECT_EQ(slide()->maximum(), 5);
    EXPECT_EQ(slide()->pageStep(), 3);
    EXPECT_EQ(rows(), QStringList({u"ant"_s, u"bee"_s, u"cat"_s, u"dog"_s}));
    // at the top nothing is chosen for the pupil: the name typed before stays
    EXPECT_FALSE(selectBox()->isVisible());
    EXPECT_EQ(nameBox()->text(), u"earlier");
    EXPECT_TRUE(nameBox()->hasFocus());

    // further down, the first row shown is chosen
    slide()->setValue(3);
    EXPECT_EQ(rows(), QStringList({u"dog"_s, u"eel"_s, u"fox"_s, u"-"_s}));
    EXPECT_TRUE(selectBox()->isVisible());
    EXPECT_EQ(nameBox()->text(), u"dog");
    EXPECT_TRUE(nameBox()->hasFocus());
    slide()->setValue(5);
    EXPECT_EQ(rows(), QStringList({u"fox"_s, u"-"_s, u"-"_s, u"-"_s}));
    EXPECT_EQ(nameBox()->text(), u"fox");
    // back at the top, the framed map is the named one
    slide()->setValue(0);
    EXPECT_EQ(nameBox()->text(), u"ant");
    EXPECT_TRUE(selectBox()->isVisible());
}

TEST_F(SimpleDialog, ClickingARowTakesItsNameAnEmptyRowNothing)
{
    open(Mode::Open);
    clickRow(2);
    EXPECT_EQ(nameBox()->text(), u"cat");
    ASSERT_TRUE(selectBox()->isVisible());
    const QRect picture = form->findChildren<QLabel *>(u"FilePrev"_s)[2]->geometry();
    // a 5-pixel frame whose inside starts 3 pixels above the row's picture
    EXPECT_EQ(selectBox()->lineWidth(), 5);
    EXPECT_EQ(selectBox()->geometry().top() + 5, picture.top() - 3);
    EXPECT_TRUE(selectBox()->geometry().contains(picture));

    // At value 3 the rows are dog, eel, fox and an empty row, so row 3 is empty. Clicking it
    // leaves "typed" and puts the cursor at its end, position 5.
    slide()->setValue(3);
    nameBox()->setText(u"typed"_s);
    clickRow(3);
    EXPECT_EQ(nameBox()->text(), u"typed");
    EXPECT_TRUE(nameBox()->hasFocus());
    EXPECT_EQ(nameBox()->cursorPosition(), 5);
}

struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers held;
    // Dismissed means the form is still open.
    Answer answer;  // Dismissed: still open
    QString name;   // what the name field then holds
    int position;
};

// Names each case by its keys, e.g. Ctrl+Shift+D.
void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << QKeySequence(int(c.held) | c.key).toString().toStdString();
}

constexpr Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

class SimpleDialogKeys : public SimpleDialog, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(SimpleDialogKeys, CtrlShiftLettersAnswerScrollOrReturnToTheName)
{
    const KeyCase &c = GetParam();
    open(Mode::Save, u"mine"_s);
    // Moving to 2 puts "cat" in the name field, so the next line restores "mine" before the key is
    // pressed.
    slide()->setValue(2);
    nameBox()->setText(u"mine"_s);
    // from wherever the focus is
    slide()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), c.key, c.held);
    EXPECT_EQ(form->answerGiven(), c.answer);
    EXPECT_EQ(form->isVisible(), c.answer == Answer::Dismissed);
    EXPECT_EQ(nameBox()->text(), c.name);
    EXPECT_EQ(slide()->value(), c.position);
    if (c.held == kCtrlShift && c.answer == Answer::Dismissed) {
        EXPECT_TRUE(nameBox()->hasFocus());
    }
}

// At position 2, Ctrl+Shift+C answers No and Y answers Yes. D moves down to 3 ("dog") and U moves
// up to 1 ("bee"). K changes nothing but focus. Ctrl+Y without Shift does nothing.
INSTANTIATE_TEST_SUITE_P(Keys, SimpleDialogKeys,
                         testing::Values(KeyCase{Qt::Key_C, kCtrlShift, Answer::No, u"mine"_s, 2},
                                         KeyCase{Qt::Key_Y, kCtrlShift, Answer::Yes, u"mine"_s, 2},
                                         KeyCase{Qt::Key_D, kCtrlShift, Answer::Dismissed, u"dog"_s, 3},
                                         KeyCase{Qt::Key_U, kCtrlShift, Answer::Dismissed, u"bee"_s, 1},
                                         KeyCase{Qt::Key_K, kCtrlShift, Answer::Dismissed, u"mine"_s, 2},
                                         // without both held, no answer
                                         KeyCase{Qt::Key_Y, Qt::ControlModifier, Answer::Dismissed, u"mine"_s, 2}));

TEST_F(SimpleDialog, UpFromTheTopChoosesTheFirstMap)
{
    open(Mode::Open);
    // The slider is already at 0, so it cannot move up. Instead the first map becomes chosen,
    // where at opening nothing was.
    QTest::keyClick(nameBox(), Qt::Key_U, kCtrlShift);
    EXPECT_EQ(slide()->value(), 0);
    EXPECT_EQ(nameBox()->text(), u"ant");
    EXPECT_TRUE(selectBox()->isVisible());
}

TEST_F(SimpleDialog, TitleShowsTheFolderAndTheActionWordFollowsTheLanguageFile)
{
    ASSERT_TRUE(
        common::writeTextFileLines(folder.filePath(u"lang.txt"_s),
                                   {u"\"Save\",\"Sichern\""_s, u"\"Open\",\"Öffnen\""_s, u"\"ant\",\"Ameise\""_s}));
    program.loadLanguage();
    app::DialogPrompts prompts{program, nullptr};
    QStringList seen;
    const auto look = [&](QWidget &dialog) {
        seen << dialog.findChild<QLabel *>(u"actionCapFIXLANG"_s)->text();
        seen << dialog.findChild<QLabel *>(u"folderCapFIXLANG"_s)->text();
        // the maps' names are the pupils' own, never translated
        seen << dialog.findChildren<QLabel *>(u"FileText"_s).first()->text();
    };
    {
        const auto watcher = testsupport::answerNextDialog(u"cancel_but"_s, look);
        // Cancel gives an empty result. The two dialogs add three entries each to seen: first for
        // Save, then for Open.
        EXPECT_FALSE(prompts.chooseSimpleFile(Mode::Save, folder.path(), u"mine"_s));
    }
    {
        // "Yes" with the name field emptied answers an empty name
        const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
            look(dialog);
            dialog.findChild<QLineEdit *>(u"filename_box"_s)->clear();
        });
        EXPECT_EQ(prompts.chooseSimpleFile(Mode::Open, folder.path(), QString()), QString());
    }
    // The folder caption shows the folder's path in square brackets.
    const QString where = u'[' + folder.path() + u']';
    EXPECT_EQ(seen, QStringList({u"Sichern"_s, where, u"ant"_s, u"Öffnen"_s, where, u"ant"_s}));
}

// "Where to store files"
class StorageLocation : public testing::Test
{
protected:
    void useSettings(const QStringList &lines)
    {
        // Each call rereads a settings file holding only these lines; an empty list leaves every
        // setting at its default.
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), lines));
        program.readSettingsFile();
    }
    template <typename T> static T *find(QWidget &dialog, const QString &name)
    {
        // A missing widget counts as a failure but still returns null, so the caller carries on.
        T *found = dialog.findChild<T *>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    // On the left of the control, where an option's circle and text are.
    static void click(QWidget &dialog, const QString &name)
    {
        QAbstractButton *button = find<QAbstractButton>(dialog, name);
        // Clicks 10 pixels in, or at half the width if the control is narrower. A control 16 wide
        // is clicked at x = 8.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(10, button->width() / 2), button->height() / 2));
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
};

TEST_F(StorageLocation, OpensOnTheSettingsChoices)
{
    struct Case {
        QStringList settings;
        bool myDocs;
        bool standard;
        QString shownFolder;
    };
    const QString maps = folder.filePath(u"maps"_s);
    // No settings give My Documents and the standard dialog boxes, with the documents folder in
    // the box. A SaveDir and UseStandardFileDiBoxes=False give the folder option and the simple
    // dialogs, showing that folder.
    const Case cases[] = {
        {{}, true, true, app::Program::documentsFolder()},
        {{u"SaveDir="_s + maps, u"UseStandardFileDiBoxes=False"_s}, false, false, maps},
    };
    for (const Case &c : cases) {
        useSettings(c.settings);
        app::FileStoreForm form(program.settings(), program.language(), nullptr);
        EXPECT_EQ(form.windowTitle(), u"Where to store files");
        EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(find<QRadioButton>(form, u"myDocsOpt"_s)->isChecked(), c.myDocs);
        EXPECT_EQ(find<QRadioButton>(form, u"useFolderOpt"_s)->isChecked(), !c.myDocs);
        // The folder box and the browse button are enabled only when the folder option is chosen.
        EXPECT_EQ(find<QLineEdit>(form, u"folderBox"_s)->isEnabled(), !c.myDocs);
        EXPECT_EQ(find<QAbstractButton>(form, u"browseBut"_s)->isEnabled(), !c.myDocs);
        EXPECT_EQ(find<QLineEdit>(form, u"folderBox"_s)->text(), c.shownFolder);
        EXPECT_EQ(find<QRadioButton>(form, u"standardOpt"_s)->isChecked(), c.standard);
        EXPECT_EQ(find<QRadioButton>(form, u"simpleOpt"_s)->isChecked(), !c.standard);
    }
}

TEST_F(StorageLocation, OkTakesAChosenFolderOrKeepsTheMyDocsToken)
{
    const QString maps = folder.filePath(u"class maps"_s);
    ASSERT_TRUE(QDir().mkpath(maps));
    useSettings({});

    // a folder chosen through the folder dialog, and the simple dialogs
    testsupport::DialogWatcher folders;
    // The folder watcher is declared outside the callback and assigned inside it, just before
    // browseBut opens the folder dialog.
    std::optional<QString> result;
    {
        const auto watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
            click(dialog, u"useFolderOpt"_s);
            EXPECT_TRUE(find<QAbstractButton>(dialog, u"browseBut"_s)->isEnabled());
            click(dialog, u"simpleOpt"_s);
            folders = testsupport::whenDialogOpens([&](QWidget &chooser) {
                auto *files = qobject_cast<QFileDialog *>(&chooser);
                ASSERT_TRUE(files);
                files->setDirectory(maps);
                // The cast calls QDialog's public accept(), which reaches QFileDialog's own
                // accept() through the virtual call.
                static_cast<QDialog *>(files)->accept();
            });
            click(dialog, u"browseBut"_s);
            EXPECT_EQ(find<QLineEdit>(dialog, u"folderBox"_s)->text(), maps);
            click(dialog, u"okBut"_s);
        });
        result = app::chooseStorageLocation(program, nullptr);
    }
    EXPECT_EQ(result, maps);
    // The chosen folder is kept both as SaveDir and as the resolved saveFolder.
    EXPECT_EQ(program.settings().SaveDir, maps);
    EXPECT_EQ(program.settings().saveFolder, maps);
    EXPECT_FALSE(program.settings().UseStandardFileDiBoxes);

    // back to the documents folder: the settings file keeps the token
    {
        const auto watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
            click(dialog, u"myDocsOpt"_s);
            EXPECT_FALSE(find<QAbstractButton>(dialog, u"browseBut"_s)->isEnabled());
            click(dialog, u"standardOpt"_s);
            click(dialog, u"okBut"_s);
        });
        result = app::chooseStorageLocation(program, nullptr);
    }
    // Choosing My Documents returns the MYDOCS token, while saveFolder holds the resolved
    // documents folder. The file written by saveSettings keeps the token.
    EXPECT_EQ(result, u"MYDOCS"_s);
    EXPECT_EQ(program.settings().saveFolder, app::Program::documentsFolder());
    EXPECT_TRUE(program.settings().UseStandardFileDiBoxes);
    program.saveSettings();
    const QStringList written = common::readTextFileLines(program.settingsFilePath()).value_or(QStringList());
    EXPECT_TRUE(written.contains(u"SaveDir=MYDOCS"_s));
    EXPECT_TRUE(written.contains(u"UseStandardFileDiBoxes=True"_s));
}

TEST_F(StorageLocation, CancelChangesNothing)
{
    const QString maps = folder.filePath(u"maps"_s);
    useSettings({u"SaveDir="_s + maps});
    // A copy of all settings, compared whole once the dialog is cancelled.
    const settings::Settings before = program.settings();
    const auto watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
        click(dialog, u"myDocsOpt"_s);
        click(dialog, u"simpleOpt"_s);
        click(dialog, u"cancelBut"_s);
    });
    // Cancel gives an empty result even though options were clicked first.
    EXPECT_FALSE(app::chooseStorageLocation(program, nullptr));
    EXPECT_EQ(program.settings(), before);
}

TEST_F(StorageLocation, CaptionsComeFromTheLanguageFile)
{
    ASSERT_TRUE(common::writeTextFileLines(folder.filePath(u"lang.txt"_s),
                                           {u"\"Where to store files\",\"Ablage\""_s, u"\"Use:\",\"Nutze:\""_s,
                                            u"\"Choose a folder\",\"Ordner wählen\""_s,
                                            u"\"Dialogue boxes:\",\"Dialoge:\""_s}));
    program.loadLanguage();
    // The settings are read after the language file is loaded, and the form takes both.
    useSettings({});
    app::FileStoreForm form(program.settings(), program.language(), nullptr);
    EXPECT_EQ(form.windowTitle(), u"Ablage");
    EXPECT_EQ(find<QRadioButton>(form, u"useFolderOpt"_s)->text(), u"Nutze:");
    // The translation of "Choose a folder" is shown as the browse button's tooltip.
    EXPECT_EQ(find<QAbstractButton>(form, u"browseBut"_s)->toolTip(), u"Ordner wählen");
    EXPECT_EQ(find<QGroupBox>(form, u"dialogsFrame"_s)->title(), u"Dialoge:");
}

} // namespace
