/*
 * Tests the teacher options dialog the way a user reaches it. Each test starts the program in its
 * own temporary folder, presses Ctrl+Shift+O, works in the dialog from a callback that a dialog
 * watcher runs while the dialog is open, and then reads the program's settings once a named button
 * has closed it. Controls are found by object name, so every check is tied to those names. A
 * parameterised suite reuses the same fixture to check the password that is asked before the
 * options open when a hash is stored.
 */
#include "app/optionsform.h"

#include "app/mainwindow.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "settings/teacherpassword.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"
#include "view/page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using testsupport::DialogWatcher;

namespace {

// Searches the dialog's descendants for a widget of type T with this object name; a miss is
// recorded as a non-fatal failure naming the control, and nullptr goes back to the caller.
template <typename T>
T *control(QWidget &dialog, const QString &name)
{
    T *found = dialog.findChild<T *>(name);
    if (!found)
        ADD_FAILURE() << "no control " << name.toStdString();
    return found;
}

QComboBox *list(QWidget &dialog, const QString &name)
{
    return control<QComboBox>(dialog, name);
}

// Picks an entry by its shown text, not by index, so the test follows the wording a teacher sees;
// findText gives -1 for a missing entry, and the ASSERT then leaves this helper before
// setCurrentIndex(-1) would clear the list's choice.
void choose(QWidget &dialog, const QString &listName, const QString &entry)
{
    QComboBox *l = list(dialog, listName);
    const int index = l->findText(entry);
    ASSERT_GE(index, 0) << listName.toStdString() << " offers no " << entry.toStdString();
    l->setCurrentIndex(index);
}

void click(QWidget &dialog, const QString &buttonName)
{
    // QTest::mouseClick sends a press and release through Qt's event system, as a real click
    // would, rather than calling the button's slot directly.
    QTest::mouseClick(control<QAbstractButton>(dialog, buttonName), Qt::LeftButton);
}

// Members are built in declaration order: folder must exist before program is built from its path.
// They are destroyed in reverse, so window goes before program and program before folder.
class TeacherOptions : public testing::Test
{
protected:
    // Settings lines are written to the settings file before startUp, so the program reads them as
    // it starts; with none, the program starts from its own defaults.
    void start(const QStringList &settingsLines = {})
    {
        if (!settingsLines.isEmpty()) {
            ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), settingsLines));
        }
        window = app::startUp(program, QString());
        // The keys sent later go to the window's paper, so the window has to be on screen before
        // the first test presses anything.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A splash shown by startUp is closed, leaving the main window alone in front.
        if (window->splash())
            window->splash()->close();
    }
    void pressCtrlShiftO() { QTest::keyClick(window->paper(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier); }
    // Ctrl+Shift+O; `act` works in the options while they are open, then
    // the button with the given name is clicked.
    void openOptions(const std::function<void(QWidget &)> &act, const QString &button)
    {
        bool opened = false;
        // The watcher must exist before the key press, because opened is checked as soon as
        // pressCtrlShiftO returns, so the callback has to have run by then.
        const DialogWatcher watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
            // Guards against acting on some other dialog, such as the password prompt.
            ASSERT_EQ(dialog.objectName(), u"optform"_s);
            opened = true;
            act(dialog);
            // The button is clicked only after act has changed things, so each test decides
            // whether OK or Cancel judges those changes.
            click(dialog, button);
        });
        pressCtrlShiftO();
        ASSERT_TRUE(opened);
    }
    // Returns nullptr until the options have been opened once; after that the hidden dialog stays
    // a child of the window.
    QWidget *optform() const { return window->findChild<QWidget *>(u"optform"_s); }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
};

// The options are not built at start but at their first opening, and closing them hides the dialog
// rather than destroying it.
TEST_F(TeacherOptions, BuiltAtTheFirstOpeningAndKeptHidden)
{
    start();
    EXPECT_EQ(optform(), nullptr);

    QStringList tabs;
    QString title;
    openOptions(
        [&](QWidget &dialog) {
            title = dialog.windowTitle();
            auto *panel = control<QTabWidget>(dialog, u"SStab1"_s);
            for (int i = 0; i < panel->count(); ++i)
                tabs << panel->tabText(i);
            // isVisibleTo is measured against the dialog itself, so this passes only if the font
            // size list is hidden inside the dialog, not merely because the dialog has not been
            // shown.
            EXPECT_FALSE(list(dialog, u"DefFontSizeDrop"_s)->isVisibleTo(&dialog));
        },
        u"cancel_but"_s);
    EXPECT_EQ(title, u"Teacher Options"_s);
    // The spaces around some tab titles belong to the text and are compared exactly.
    EXPECT_EQ(tabs, QStringList({u" General "_s, u"Ideas"_s, u" Collaborative "_s, u" Text "_s, u" Linking "_s, u" IWB "_s}));
    QWidget *built = optform();
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(built->isVisible());

    // The second opening shows the same dialog again, and it answers anew.
    openOptions([&](QWidget &dialog) { EXPECT_EQ(&dialog, built); }, u"ok_but"_s);
    EXPECT_EQ(optform(), built);
    EXPECT_FALSE(built->isVisible());
}

TEST_F(TeacherOptions, CaptionsAndTooltipsComeFromTheLanguageFile)
{
    // Each line of the language file pairs a source text with its translation, for captions, tab
    // titles, check box texts, tooltips and list entries alike.
    ASSERT_TRUE(common::writeTextFileLines(folder.filePath(u"lang.txt"_s),
                                           {u"\"Teacher Options\",\"Lehrer\""_s, u"\" IWB \",\" Tafel \""_s,
                                            u"\"Show Tuglet\",\"Zugband\""_s, u"\"Open Maximised\",\"Gross\""_s,
                                            u"\"mindloom\",\"nothing\""_s, u"\"150\",\"viel\""_s}));
    start();
    openOptions(
        [](QWidget &dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Lehrer"_s);
            EXPECT_EQ(control<QTabWidget>(dialog, u"SStab1"_s)->tabText(5), u" Tafel "_s);
            EXPECT_EQ(control<QCheckBox>(dialog, u"StringCheck"_s)->text(), u"Zugband"_s);
            EXPECT_EQ(control<QCheckBox>(dialog, u"MaxCheck3"_s)->toolTip(), u"Gross"_s);
            // the program's name stays as it is; the lists show their
            // entries through the file too, and keep the values beside them
            EXPECT_EQ(control<QLabel>(dialog, u"progNameFIXLANG"_s)->text(), u"mindloom"_s);
            EXPECT_EQ(list(dialog, u"newIdeasDrop"_s)->currentText(), u"viel"_s);
            // The list shows the translated text, but its data stays the squared distance: the
            // entry "150" keeps 150 * 150 = 22500.
            EXPECT_EQ(list(dialog, u"newIdeasDrop"_s)->currentData().toInt(), 150 * 150);
        },
        u"cancel_but"_s);
}

// The logo shows whole, with the program's name beside it, not over it.
TEST_F(TeacherOptions, TheLogoShowsWhole)
{
    start();
    openOptions(
        [](QWidget &dialog) {
            const auto *logo = control<QLabel>(dialog, u"logoFIXLANG"_s);
            const auto *name = control<QLabel>(dialog, u"progNameFIXLANG"_s);
            // deviceIndependentSize divides the pixmap's pixels by its device pixel ratio, so the
            // picture is compared with the label in widget units.
            const QSize picture = logo->pixmap().deviceIndependentSize().toSize();
            EXPECT_GE(logo->width(), picture.width());
            EXPECT_GE(logo->height(), picture.height());
            EXPECT_FALSE(logo->geometry().intersects(name->geometry()));
            EXPECT_TRUE(dialog.rect().contains(logo->geometry()));
        },
        u"cancel_but"_s);
}

TEST_F(TeacherOptions, CancelChangesNothing)
{
    start();
    // A copy of the settings, compared field for field after the dialog closes.
    const settings::Settings before = program.settings();
    openOptions(
        [](QWidget &dialog) {
            // Every check box is toggled, every list is set to its first entry and the text boxes
            // are filled, including two passwords that match, so anything Cancel let through would
            // show up in the comparison below.
            for (QCheckBox *check : dialog.findChildren<QCheckBox *>())
                check->toggle();
            for (const QString &name : {u"newIdeasDrop"_s, u"moveDragPD"_s, u"MaxNumIdeasPD"_s, u"MaxNumAutoIdeasCombo"_s,
                                        u"transPD"_s, u"ArrHdCombo"_s, u"textWindDrop"_s, u"DefFontSizeDrop"_s})
                list(dialog, name)->setCurrentIndex(0);
            control<QLineEdit>(dialog, u"collabDefText"_s)->setText(u"/elsewhere"_s);
            control<QLineEdit>(dialog, u"numContribs"_s)->setText(u"9"_s);
            control<QLineEdit>(dialog, u"AppTxt1"_s)->setText(u"/usr/bin/true"_s);
            control<QLineEdit>(dialog, u"newPasswordText"_s)->setText(u"owl"_s);
            control<QLineEdit>(dialog, u"againPasswordText"_s)->setText(u"owl"_s);
        },
        u"cancel_but"_s);
    EXPECT_EQ(program.settings(), before);
}

// One list of numbers: its object name, the entry to choose, how to read the setting it feeds, and
// the value that OK must store there.
struct ListChoice {
    QString list;
    QString entry;
    std::function<qint32(const settings::Settings &)> setting;
    qint32 stored;
};

// What "OK" stores for a chosen entry of each list of numbers.
TEST_F(TeacherOptions, OkStoresTheChosenEntries)
{
    start();
    // Worked values: "200" stores 200² = 40000; "never" for moving a link stores -1; "never" for
    // auto-connecting stores 250; "yes (25%)" stores 25.
    const QList<ListChoice> choices = {
        {u"newIdeasDrop"_s, u"200"_s, [](const settings::Settings &s) { return s.FurthestDist2LinkNewNode2SQ; }, 40000},
        {u"moveDragPD"_s, u"never"_s, [](const settings::Settings &s) { return s.dontMoveLinkUnlessCloserThanSQ; }, -1},
        {u"MaxNumIdeasPD"_s, u"100"_s, [](const settings::Settings &s) { return qint32(s.maxNumIdeas); }, 100},
        {u"MaxNumAutoIdeasCombo"_s, u"never"_s, [](const settings::Settings &s) { return qint32(s.stopAutoConnectingAfter); }, 250},
        {u"transPD"_s, u"yes (25%)"_s, [](const settings::Settings &s) { return qint32(s.TransparencyWhenConnected); }, 25},
        {u"DefFontSizeDrop"_s, u"18"_s, [](const settings::Settings &s) { return qint32(s.defaultFontSize); }, 18},
    };
    QString font;
    openOptions(
        [&](QWidget &dialog) {
            for (const ListChoice &c : choices)
                choose(dialog, c.list, c.entry);
            choose(dialog, u"ArrHdCombo"_s, u"never"_s);
            choose(dialog, u"textWindDrop"_s, u"bottom"_s);
            // The number is read out of the surrounding text: " 7 pupils" must end up as 7.
            control<QLineEdit>(dialog, u"numContribs"_s)->setText(u" 7 pupils"_s);
            control<QLineEdit>(dialog, u"AppTxt2"_s)->setText(u"/opt/leafpress/leafpress"_s);
            control<QCheckBox>(dialog, u"MaxCheck2"_s)->setChecked(true);
            control<QCheckBox>(dialog, u"KeyboardCheck"_s)->setChecked(true);
            QComboBox *first = list(dialog, u"font_choice0"_s);
            // Switches to whichever of the first two entries is not current, so the font changes
            // whatever the default was.
            first->setCurrentIndex(first->currentIndex() == 0 ? 1 : 0);
            font = first->currentText();
            // The preview label shows the chosen name, drawn in that same font.
            EXPECT_EQ(control<QLabel>(dialog, u"font_preview0"_s)->text(), font);
            EXPECT_EQ(control<QLabel>(dialog, u"font_preview0"_s)->font().family(), QFont(font).family());
        },
        u"ok_but"_s);
    const settings::Settings &s = program.settings();
    for (const ListChoice &c : choices)
        EXPECT_EQ(c.setting(s), c.stored) << c.list.toStdString();
    EXPECT_EQ(s.ArrowHeadsVisible, u"never"_s);
    EXPECT_EQ(s.DefaultRTBpos, u"bottom"_s);
    EXPECT_EQ(s.MaxCommentsPerCollaboratee, 7);
    // AppTxt2 and MaxCheck2 belong to the second shell program, hence index 1.
    EXPECT_EQ(s.appPath2shell[1], u"/opt/leafpress/leafpress"_s);
    EXPECT_TRUE(s.ShellMaximised[1]);
    EXPECT_TRUE(s.useIWBkeyBd);
    EXPECT_EQ(s.fontList[0], font);
    // The first font of the list also becomes the default font name.
    EXPECT_EQ(s.DefaultFontName, font);
}

// Values that are none of a list's entries are shown as entries of their
// own, and "OK" keeps them; so does every other setting.
TEST_F(TeacherOptions, OkWithoutChangesKeepsEverySetting)
{
    // 12321 = 111² is none of the distance entries, so the list must show "111"; 12 shows as "yes
    // (12%)"; settings absent from the file show their defaults.
    start({u"FurthestDist2LinkNewNode2SQ=12321"_s, u"TransparencyWhenConnected=12"_s, u"defaultFontSize=16"_s,
           u"maxNumIdeas=99"_s, u"ArrowHeadsVisible=selectable (off)"_s, u"font1=No Such Font"_s,
           u"rootSharedFolder=/srv/maps"_s, u"DefaultRTBpos=left"_s});
    const settings::Settings before = program.settings();
    openOptions(
        [](QWidget &dialog) {
            EXPECT_EQ(list(dialog, u"newIdeasDrop"_s)->currentText(), u"111"_s);
            EXPECT_EQ(list(dialog, u"transPD"_s)->currentText(), u"yes (12%)"_s);
            EXPECT_EQ(list(dialog, u"MaxNumIdeasPD"_s)->currentText(), u"99"_s);
            EXPECT_EQ(list(dialog, u"moveDragPD"_s)->currentText(), u"80"_s);
            EXPECT_EQ(list(dialog, u"MaxNumAutoIdeasCombo"_s)->currentText(), u"30"_s);
            EXPECT_EQ(list(dialog, u"textWindDrop"_s)->currentText(), u"left"_s);
            EXPECT_EQ(list(dialog, u"font_choice1"_s)->currentText(), u"No Such Font"_s);
            EXPECT_EQ(control<QLineEdit>(dialog, u"FileStoreText"_s)->text(), u"MYDOCS"_s);
        },
        u"ok_but"_s);
    // With no changes, OK must hand back settings equal to the ones read at start, values off the
    // lists included.
    EXPECT_EQ(program.settings(), before);

    // A later opening no longer offers the last value once it is gone.
    program.settings().FurthestDist2LinkNewNode2SQ = 22500;
    // 22500 = 150² is one of the list's own entries, so the extra "111" entry made for the earlier
    // value is gone.
    openOptions([](QWidget &dialog) {
        QComboBox *distance = list(dialog, u"newIdeasDrop"_s);
        EXPECT_EQ(distance->currentText(), u"150"_s);
        EXPECT_EQ(distance->findText(u"111"_s), -1);
    }, u"cancel_but"_s);
}

TEST_F(TeacherOptions, OkGivesEveryLinkTheArrowheadOfTheSetting)
{
    start();
    testsupport::typeIdea(program.document(), {100, 100}, u"sun"_s);
    testsupport::typeIdea(program.document(), {160, 100}, u"moon"_s);
    // The test relies on the second typed idea being linked to the first, giving exactly one link.
    ASSERT_EQ(program.links().numlinks(), 1);
    // The arrowhead is switched off first, so a change to "1" can only come from the options.
    program.document().setArrowState(program.links().link(1)->name, 0);
    ASSERT_EQ(program.links().link(1)->arrowState, u"0"_s);

    openOptions([](QWidget &dialog) { choose(dialog, u"ArrHdCombo"_s, u"always"_s); }, u"ok_but"_s);
    EXPECT_EQ(program.links().link(1)->arrowState, u"1"_s);
}

TEST_F(TeacherOptions, ANewSharedFolderServesTheStartScreenAtOnce)
{
    start();
    const QString shared = folder.filePath(u"shared"_s);
    ASSERT_TRUE(QDir().mkpath(shared));
    // No shared folder is set at start, so sharing is off until OK stores one.
    EXPECT_FALSE(program.sharingAvailable());
    openOptions([&](QWidget &dialog) { control<QLineEdit>(dialog, u"collabDefText"_s)->setText(shared); }, u"ok_but"_s);
    EXPECT_EQ(program.settings().rootSharedFolder, shared);

    window->showSplash();
    ASSERT_TRUE(window->splash());
    QString asked;
    // The share dialog is cancelled as soon as it opens; only its object name is recorded.
    const DialogWatcher watcher =
        testsupport::answerNextDialog(u"cancel_but"_s, [&](QWidget &dialog) { asked = dialog.objectName(); });
    // Pressing Share on the splash right after OK must open the share dialog with no new start of
    // the program.
    QTest::mouseClick(window->splash()->choiceButton(app::artwork::StartChoice::Share), Qt::LeftButton);
    EXPECT_EQ(asked, u"ShareForm"_s);
}

TEST_F(TeacherOptions, ChoosingAPrinterActsAtOnceEvenBeforeCancel)
{
    // The form is built directly with two printers and no parent window, so ask() runs it without
    // the main window.
    app::OptionsForm form(program, {u"Laser"_s, u"Ink"_s}, nullptr);
    const settings::Settings before = program.settings();
    const DialogWatcher watcher = testsupport::whenDialogOpens([](QWidget &dialog) {
        QComboBox *printers = list(dialog, u"PrinterCombo"_s);
        printers->setFocus();
        printers->setCurrentIndex(0);
        // From index 0, the Down key moves to "Ink"; it is applied at once, so Cancel does not
        // undo it.
        QTest::keyClick(printers, Qt::Key_Down);
        click(dialog, u"cancel_but"_s);
    });
    EXPECT_FALSE(form.ask(program.settings()));
    EXPECT_EQ(program.printerName(), u"Ink"_s);
    EXPECT_EQ(program.settings().iniPrinterName, u"Ink"_s);
    settings::Settings expected = before;
    expected.iniPrinterName = u"Ink"_s;
    // The printer name must be the only setting that differs after Cancel.
    EXPECT_EQ(program.settings(), expected);
}

// The storage folder is chosen at once, as its own dialog stores it; the
// shared folder's "..." only fills its box, which "Cancel" then drops.
TEST_F(TeacherOptions, FolderButtons)
{
    start();
    const QString store = folder.filePath(u"maps"_s);
    const QString shared = folder.filePath(u"shared"_s);
    ASSERT_TRUE(QDir().mkpath(store));
    ASSERT_TRUE(QDir().mkpath(shared));
    QString storeShown;
    QString sharedShown;
    openOptions(
        [&](QWidget &dialog) {
            {
                // "Where to store files" opens in the options' place
                DialogWatcher files;
                // The storage dialog opens while the options are hidden; they must show again once
                // it closes.
                const DialogWatcher where = testsupport::whenDialogOpens([&](QWidget &storage) {
                    EXPECT_FALSE(dialog.isVisible());
                    click(storage, u"useFolderOpt"_s);
                    // The file dialog watcher is kept in files, declared outside this callback, so
                    // it still lives when browseBut opens the file dialog.
                    files = testsupport::chooseInNextFileDialog(store);
                    click(storage, u"browseBut"_s);
                    click(storage, u"okBut"_s);
                });
                click(dialog, u"Command2"_s);
                EXPECT_TRUE(dialog.isVisible());
            }
            {
                const DialogWatcher files = testsupport::chooseInNextFileDialog(shared);
                // The "..." button only writes the chosen path into the box; nothing is stored
                // until OK.
                click(dialog, u"setSharedFolderBut"_s);
            }
            storeShown = control<QLineEdit>(dialog, u"FileStoreText"_s)->text();
            sharedShown = control<QLineEdit>(dialog, u"collabDefText"_s)->text();
        },
        u"cancel_but"_s);
    EXPECT_EQ(storeShown, store);
    EXPECT_EQ(sharedShown, shared);
    // The storage folder is stored under both SaveDir and saveFolder by its own dialog, and Cancel
    // on the options keeps it.
    EXPECT_EQ(program.settings().SaveDir, store);
    EXPECT_EQ(program.settings().saveFolder, store);
    // The shared folder chosen through "..." is dropped by Cancel.
    EXPECT_TRUE(program.settings().rootSharedFolder.isEmpty());
}

// ---- teacher rights --------------------------------------------------------

void typePasswordTwice(QWidget &dialog, const QString &first, const QString &second)
{
    control<QLineEdit>(dialog, u"newPasswordText"_s)->setText(first);
    control<QLineEdit>(dialog, u"againPasswordText"_s)->setText(second);
}

TEST_F(TeacherOptions, APasswordSetThereIsStoredOnlyAsItsHash)
{
    start();
    openOptions([](QWidget &dialog) { typePasswordTwice(dialog, u"barn owl"_s, u"barn owl"_s); }, u"ok_but"_s);
    const QString hash = program.settings().TeacherPasswordHash;
    // The stored value must be a hash that still matches the typed password.
    EXPECT_TRUE(settings::teacherPasswordMatches(hash, u"barn owl"_s));

    program.saveSettings();
    const QStringList lines = common::readTextFileLines(program.settingsFilePath()).value_or(QStringList());
    // The settings file holds the hash on its own line, and no line anywhere holds the password as
    // typed.
    EXPECT_TRUE(lines.contains(u"TeacherPasswordHash="_s + hash));
    for (const QString &line : lines)
        EXPECT_FALSE(line.contains(u"barn owl"_s)) << line.toStdString();
}

TEST_F(TeacherOptions, PasswordsThatDifferAreRefusedAndTheDialogStaysOpen)
{
    start();
    QString told;
    // Declared outside the callback so the watcher for the message lives until the message has
    // been answered.
    DialogWatcher message;
    bool stillOpen = false;
    const DialogWatcher watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
        typePasswordTwice(dialog, u"barn owl"_s, u"barn owk"_s);
        message = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &info) {
            told = info.findChild<QLabel *>(u"infoCap"_s)->text();
        });
        click(dialog, u"ok_but"_s);
        // Read before Cancel: OK with passwords that differ must leave the options open.
        stillOpen = dialog.isVisible();
        click(dialog, u"cancel_but"_s);
    });
    pressCtrlShiftO();
    EXPECT_EQ(told, u"The two passwords are not the same. Please type the new password twice."_s);
    EXPECT_TRUE(stillOpen);
    // Neither attempt stores a hash.
    EXPECT_TRUE(program.settings().TeacherPasswordHash.isEmpty());
}

// One attempt at the password prompt: the text typed, whether the options then open, and whether
// the wrong-password message comes.
struct PasswordCase {
    const char *typed; // nullptr: "Back"
    bool opens;
    bool toldWrong;
};

class TeacherPasswordAsked : public TeacherOptions, public testing::WithParamInterface<PasswordCase> {};

TEST_P(TeacherPasswordAsked, OnlyTheRightPasswordOpensTheOptions)
{
    // "barn owl", hashed by Python's hashlib with the fewest rounds a stored
    // hash may have, so that each check is quick
    start({u"TeacherPasswordHash=pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$xppunSnnf9HeeO7Bj/YIGIvgbZJte0yn/pSWpkf771s="_s});
    const PasswordCase &c = GetParam();
    DialogWatcher options;
    bool optionsOpened = false;
    QString asked;
    QString told;
    const DialogWatcher password = testsupport::whenDialogOpens([&](QWidget &dialog) {
        asked = dialog.windowTitle();
        // With nullptr the field is left as it is and Back is clicked.
        if (c.typed)
            control<QLineEdit>(dialog, u"passwordField"_s)->setText(QString::fromUtf8(c.typed));
        // The options, or the word that the password is wrong, come once
        // the password dialog has gone.
        options = testsupport::answerNextDialog(c.opens ? u"cancel_but"_s : u"ok_but"_s, [&](QWidget &next) {
            // After the prompt, the next dialog is either the options or the info form with the
            // wrong-password message.
            optionsOpened = next.objectName() == u"optform";
            if (next.objectName() == u"infoForm")
                told = control<QLabel>(next, u"infoCap"_s)->text();
        });
        // An empty string still clicks OK; only nullptr clicks Back.
        click(dialog, c.typed ? u"ok_but"_s : u"cancel_but"_s);
        // When neither the options nor the message will come, the pending watcher is dropped so
        // that it does not answer some later dialog.
        if (!c.opens && !c.toldWrong)
            options.reset();
    });
    pressCtrlShiftO();
    EXPECT_EQ(asked, u"Password?"_s);
    EXPECT_EQ(optionsOpened, c.opens);
    // The options are only built when the password let them open.
    EXPECT_EQ(optform() != nullptr, c.opens);
    // The message must be the program's own wrong-password text, or nothing at all when none came.
    EXPECT_EQ(told, c.toldWrong ? app::Program::wrongPasswordMessage() : QString());
}

// The right password opens the options; a different case or an empty field is refused with the
// message; Back opens nothing and tells nothing.
INSTANTIATE_TEST_SUITE_P(Passwords, TeacherPasswordAsked,
                         testing::Values(PasswordCase{"barn owl", true, false}, PasswordCase{"Barn owl", false, true},
                                         PasswordCase{"", false, true}, PasswordCase{nullptr, false, false}));

} // namespace
