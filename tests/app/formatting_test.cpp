// The pupil changes how ideas look: the properties dialog opened from the
// page, the quick format menu, the notes tip and linked files, with the
// main window as the pupil uses it.
#include "app/formatform.h"
#include "app/ideaformatting.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "format/styles.h"
#include "formatui/formatmenu.h"
#include "formatui/notestip.h"
#include "formatui/previewbox.h"
#include "formatui/stylepanels.h"
#include "look/picturebutton.h"
#include "storage/recordformat.h"
#include "storage/records.h"
#include "tests/app/recordingprompts.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"
#include "view/page.h"
#include "whiteboard/iwbkeyboard.h"
#include "whiteboard/keyboardbutton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr common::Colour kGreen = 0x00FF00;

// Takes the files the desktop would open with their own programs.
class DesktopOpener : public QObject
{
    Q_OBJECT

public:
    DesktopOpener() { QDesktopServices::setUrlHandler(u"file"_s, this, "open"); }
    ~DesktopOpener() override { QDesktopServices::unsetUrlHandler(u"file"_s); }
    Q_INVOKABLE void open(const QUrl &url) { opened << url.toLocalFile(); }

    QStringList opened;
};

class Formatting : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), {u"RunMaximised=False"_s}));
        window = app::startUp(program, QString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->splash()->close();
        page = window->paper();
        formatting = window->formatting();
    }

    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, at, page->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(page, &event);
    }
    void click(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, at, button, button);
        send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void hover(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    QString makeIdea(QPointF at, const QString &text, const QString &notes = QString())
    {
        click(at);
        QTest::keyClicks(page->textEdit(), text);
        QTest::keyClick(page->textEdit(), Qt::Key_Return);
        const QString tag = program.ideas().tagAt(at);
        if (!notes.isEmpty())
            program.document().setIdeaDetails(tag, text, notes, QString());
        return tag;
    }
    const map::IdeaFrame &frame(const QString &tag) { return program.ideas().find(tag)->frame; }
    QPointF centre(const QString &tag) { return program.ideas().find(tag)->rect().center(); }
    QByteArray record(const QString &tag)
    {
        QFile file(program.records().recordPath(tag));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    storage::IdeaRecord readRecord(const QString &tag)
    {
        return storage::readIdeaRecord(record(tag)).value_or(storage::IdeaRecord());
    }
    // Right-clicks the idea and lets `act` work the dialog before it is
    // answered with the button named.
    bool openByRightClick(const QString &tag, const QString &button,
                          const std::function<void(app::FormatForm &)> &act = {})
    {
        bool opened = false;
        const auto watcher = testsupport::answerNextDialog(button, [&](QWidget &dialog) {
            auto *form = qobject_cast<app::FormatForm *>(&dialog);
            ASSERT_NE(form, nullptr);
            opened = true;
            if (act)
                act(*form);
        });
        click(centre(tag), Qt::RightButton);
        return opened;
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    view::Page *page = nullptr;
    app::IdeaFormatting *formatting = nullptr;
};

// What a pupil does in the dialog: a swatch of the style palette, a font of
// the list, a size of the size list, each chosen with the pointer.
void chooseStyle(app::FormatForm &form, int style)
{
    QTest::mouseClick(form.findChild<QWidget *>(u"curShape"_s), Qt::LeftButton);
    formatui::StylePanel *panel = form.stylePanel();
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, panel->swatchRect(style).center());
    EXPECT_FALSE(panel->isVisible());
}

void chooseSize(app::FormatForm &form, int size)
{
    QComboBox *sizes = form.fontSizeCombo();
    const int index = sizes->findText(QString::number(size));
    sizes->setCurrentIndex(index);
    Q_EMIT sizes->activated(index);
}

void chooseFont(app::FormatForm &form, int entry)
{
    QTest::mouseClick(form.findChild<QWidget *>(u"Command4"_s), Qt::LeftButton);
    EXPECT_TRUE(form.fontPanel()->isVisible());
    QTest::mouseClick(form.fontPanel()->fontLabel(entry), Qt::LeftButton);
}

TEST_F(Formatting, NoLeavesTheIdeaItsRecordAndTheMenuAsTheyWere)
{
    const QString cat = makeIdea({200, 200}, u"cat"_s, u"they purr"_s);
    const QByteArray before = record(cat);
    const auto styles = formatting->formatMenu()->recentStyles().styles();
    const int steps = program.document().undoStack().count();
    const map::IdeaFrame was = frame(cat);

    ASSERT_TRUE(openByRightClick(cat, u"cancel_but"_s, [&](app::FormatForm &form) {
        // the dialog shows the idea, never its placeholders
        EXPECT_EQ(form.ideaTextEditor()->text(), u"cat");
        EXPECT_EQ(form.notesText()->toPlainText(), u"they purr");
        EXPECT_EQ(form.page(), app::FormatForm::PicturePage);
        chooseStyle(form, 1);
        chooseSize(form, 28);
        form.ideaTextEditor()->setText(u"dog"_s);
        Q_EMIT form.ideaTextEditor()->textEdited(u"dog"_s);
        form.notesText()->setPlainText(u"they bark"_s);
        // the preview took it all
        EXPECT_EQ(form.preview().backColour, format::stylePalette()[1].back);
        EXPECT_EQ(form.preview().ideaFontSize(), 28);
        EXPECT_EQ(form.preview().text(), u"dog");
        EXPECT_EQ(form.preview().notes, u"they bark");
    }));
    EXPECT_EQ(frame(cat).text(), u"cat");
    EXPECT_EQ(frame(cat).notes, u"they purr");
    EXPECT_EQ(frame(cat).backColour, was.backColour);
    EXPECT_EQ(frame(cat).ideaFontSize(), was.ideaFontSize());
    EXPECT_EQ(record(cat), before);
    EXPECT_EQ(formatting->formatMenu()->recentStyles().styles(), styles);
    EXPECT_EQ(program.document().undoStack().count(), steps);
}

// At a whiteboard the dialog offers the on-screen keyboard: a tap on its
// button grows the dialog by the keyboard, whose keys type into the idea's
// text, or into the notes on their page; another tap hides it. Without the
// teacher's setting there is no button.
TEST_F(Formatting, TheOnScreenKeyboardTypesIntoTheTextOrTheNotes)
{
    const QString cat = makeIdea({200, 200}, u"cat"_s, u"they purr"_s);
    ASSERT_TRUE(openByRightClick(cat, u"cancel_but"_s, [&](app::FormatForm &form) {
        EXPECT_EQ(form.keyboardButton(), nullptr);
    }));
    program.settings().useIWBkeyBd = true;
    ASSERT_TRUE(openByRightClick(cat, u"cancel_but"_s, [&](app::FormatForm &form) {
        ASSERT_NE(form.keyboardButton(), nullptr);
        EXPECT_TRUE(form.keyboardButton()->isVisible());
        const int normal = form.height();
        QTest::mouseClick(form.keyboardButton(), Qt::LeftButton);
        ASSERT_TRUE(form.keyboard()->isVisible());
        EXPECT_EQ(form.height(), normal + whiteboard::IWBkeyboard::kHeight);
        EXPECT_GE(form.keyboard()->y(), normal);
        int s = -1;
        for (int key = 0; key < whiteboard::IWBkeyboard::kKeyCount; ++key) {
            if (form.keyboard()->caption(key) == u"s")
                s = key;
        }
        ASSERT_GE(s, 0);
        form.choosePage(app::FormatForm::TextPage);
        QTest::mouseClick(form.keyboard()->key(s), Qt::LeftButton);
        EXPECT_EQ(form.ideaTextEditor()->text(), u"cats");
        form.choosePage(app::FormatForm::NotesPage);
        form.notesText()->moveCursor(QTextCursor::End);
        QTest::mouseClick(form.keyboard()->key(s), Qt::LeftButton);
        EXPECT_EQ(form.notesText()->toPlainText(), u"they purrs");
        QTest::mouseClick(form.keyboardButton(), Qt::LeftButton);
        EXPECT_FALSE(form.keyboard()->isVisible());
        EXPECT_EQ(form.height(), normal);
    }));
    EXPECT_EQ(frame(cat).text(), u"cat") << "No keeps the idea as it was";
}

// Style 3 and size 24, "Yes": the idea and its record take them as one
// step, the menu already knows green; Ctrl+Z gives back the idea and its
// record.
TEST_F(Formatting, YesIsOneStepThatCtrlZTakesBack)
{
    const QString sun = makeIdea({200, 200}, u"sun"_s);
    const QByteArray before = record(sun);
    const auto styles = formatting->formatMenu()->recentStyles().styles();
    const int steps = program.document().undoStack().count();

    ASSERT_TRUE(openByRightClick(sun, u"ok_but"_s, [](app::FormatForm &form) {
        chooseStyle(form, 3);
        chooseSize(form, 24);
    }));
    EXPECT_EQ(frame(sun).backColour, kGreen);
    EXPECT_EQ(frame(sun).fontColour, 0);
    EXPECT_TRUE(frame(sun).hasBorder);
    EXPECT_EQ(frame(sun).ideaFontSize(), 24);
    const storage::IdeaRecord written = readRecord(sun);
    EXPECT_EQ(written.backColour, kGreen);
    EXPECT_EQ(written.fontSize, 24);
    EXPECT_EQ(formatting->formatMenu()->recentStyles().styles(), styles) << "green was among the six";
    EXPECT_EQ(program.document().undoStack().count(), steps + 1);
    // the idea alone is selected, with the format button to hand
    EXPECT_EQ(program.document().editing().numsel(), 1);
    EXPECT_TRUE(formatting->formatButton()->isVisible());

    page->setFocus();
    QTest::keyClick(page, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(frame(sun).backColour, 0xFFFFFF);
    EXPECT_EQ(frame(sun).ideaFontSize(), 14);
    EXPECT_EQ(record(sun), before);
}

// A style not among the six goes on top and the oldest goes; the quick
// format menu then gives it to another idea in one click.
TEST_F(Formatting, ANewStyleTopsTheMenuWhichGivesItOn)
{
    const QString sun = makeIdea({200, 200}, u"sun"_s);
    const QString sea = makeIdea({300, 450}, u"sea"_s);
    ASSERT_TRUE(program.ideas().inUse(sea)) << sea.toStdString() << " " << page->width() << "x" << page->height();
    const auto styles = formatting->formatMenu()->recentStyles().styles();
    const format::Style orange = format::stylePalette()[1];
    ASSERT_TRUE(openByRightClick(sun, u"ok_but"_s, [](app::FormatForm &form) { chooseStyle(form, 1); }));
    const auto &now = formatting->formatMenu()->recentStyles();
    EXPECT_EQ(now.at(0), orange);
    for (int entry = 1; entry < 6; ++entry)
        EXPECT_EQ(now.at(entry), styles[entry - 1]) << entry;

    click(centre(sea));
    QTest::keyClick(page->textEdit(), Qt::Key_Return);
    program.document().setCurrent(sea, true);
    QTest::mouseClick(formatting->formatButton(), Qt::LeftButton);
    formatui::FormatMenu *menu = formatting->formatMenu();
    ASSERT_TRUE(menu->isVisible());
    const int steps = program.document().undoStack().count();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->entryRect(0).center());
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(format::styleOf(frame(sea)), orange);
    EXPECT_EQ(readRecord(sea).backColour, orange.back);
    EXPECT_EQ(program.document().undoStack().count(), steps + 1);
    // a press on the page closes the menu
    QTest::mouseClick(formatting->formatButton(), Qt::LeftButton);
    ASSERT_TRUE(menu->isVisible());
    click({350, 650});
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(Formatting, ThreeSelectedIdeasTakeTheFormatAndKeepTheirWords)
{
    const QStringList tags = {makeIdea({100, 120}, u"sun"_s, u"hot"_s), makeIdea({300, 120}, u"rain"_s, u"wet"_s),
                              makeIdea({200, 350}, u"snow"_s, u"cold"_s)};
    program.document().selectAll();
    QTest::mouseClick(formatting->formatButton(), Qt::LeftButton);
    formatui::FormatMenu *menu = formatting->formatMenu();
    const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [](QWidget &dialog) {
        auto &form = static_cast<app::FormatForm &>(dialog);
        // only the text and colour page, and no words to change
        EXPECT_FALSE(form.tab(app::FormatForm::NotesPage)->isVisible());
        EXPECT_FALSE(form.tab(app::FormatForm::PicturePage)->isVisible());
        EXPECT_TRUE(form.tab(app::FormatForm::TextPage)->isVisible());
        EXPECT_FALSE(form.ideaTextEditor()->isEnabled());
        chooseStyle(form, 4);
        chooseFont(form, 1);
        chooseSize(form, 28);
        EXPECT_EQ(form.preview().ideaFontName(), u"Courier New");
    });
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->entryRect(formatui::FormatMenu::kMoreEntry).center());
    const QStringList texts = {u"sun"_s, u"rain"_s, u"snow"_s};
    const QStringList notes = {u"hot"_s, u"wet"_s, u"cold"_s};
    for (int i = 0; i < 3; ++i) {
        const map::IdeaFrame &f = frame(tags[i]);
        EXPECT_EQ(format::styleOf(f), format::stylePalette()[4]) << i;
        EXPECT_EQ(f.ideaFontName(), u"Courier New") << i;
        EXPECT_EQ(f.ideaFontSize(), 28) << i;
        EXPECT_EQ(f.text(), texts[i]);
        EXPECT_EQ(f.notes, notes[i]);
        const storage::IdeaRecord r = readRecord(tags[i]);
        EXPECT_EQ(r.fontName, u"Courier New");
        EXPECT_EQ(r.notes, notes[i]);
    }
    EXPECT_EQ(program.document().editing().numsel(), 3);
}

// Where a double click or a right click opens the dialog, and where not.
TEST_F(Formatting, OpensOnlyWhereThePupilMayChangeTheIdea)
{
    const QString mine = makeIdea({200, 200}, u"mine"_s);
    const auto doubleClickOpens = [&](const QString &tag) {
        bool opened = false;
        const auto watcher = testsupport::answerNextDialog(u"cancel_but"_s, [&](QWidget &) { opened = true; });
        send(QEvent::MouseButtonDblClick, centre(tag), Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, centre(tag), Qt::LeftButton, Qt::NoButton);
        return opened;
    };
    EXPECT_TRUE(doubleClickOpens(mine));
    program.view().presentationMode = true;
    EXPECT_FALSE(doubleClickOpens(mine));
    EXPECT_FALSE(openByRightClick(mine, u"cancel_but"_s));
    program.view().presentationMode = false;
    program.view().connectedMode = true;
    EXPECT_FALSE(doubleClickOpens(mine));
    program.view().connectedMode = false;

    // a shared map: Alex's idea is Alex's, except for the teacher
    program.access().sharedMode = true;
    program.access().userName = u"Sam"_s;
    program.document().changeIdeas({mine}, [](map::IdeaFrame &f) { f.owner = u"Alex"_s; });
    EXPECT_FALSE(doubleClickOpens(mine));
    EXPECT_FALSE(openByRightClick(mine, u"cancel_but"_s));
    program.access().userName = u"Teacher"_s;
    EXPECT_TRUE(doubleClickOpens(mine));
    EXPECT_TRUE(openByRightClick(mine, u"cancel_but"_s));
}

// A right press in the typing box commits what was typed and opens the
// dialog on it; an empty box becomes a blank first.
TEST_F(Formatting, TheTypingBoxOpensTheDialogOnWhatWasTyped)
{
    click({300, 300});
    QTest::keyClicks(page->textEdit(), u"owl"_s);
    QString shown;
    {
        const auto watcher = testsupport::answerNextDialog(
            u"cancel_but"_s, [&](QWidget &d) { shown = static_cast<app::FormatForm &>(d).ideaTextEditor()->text(); });
        QTest::mouseClick(page->textEdit(), Qt::RightButton);
    }
    EXPECT_EQ(shown, u"owl");
    EXPECT_FALSE(program.document().editing().typing.open);
    EXPECT_EQ(frame(program.ideas().tagAt({300, 300})).text(), u"owl");

    click({200, 550});
    {
        const auto watcher = testsupport::answerNextDialog(
            u"cancel_but"_s, [&](QWidget &d) { shown = static_cast<app::FormatForm &>(d).ideaTextEditor()->text(); });
        QTest::mouseClick(page->textEdit(), Qt::RightButton);
    }
    EXPECT_EQ(shown, u" ");
    EXPECT_TRUE(program.ideas().inUse(program.ideas().tagAt({200, 550})));
}

// Notes that would be 600 pixels wide on one line wrap into a tip 208 wide
// whose label is four lines high, hanging from the idea's bottom edge.
TEST_F(Formatting, TheNotesTipWrapsLongNotesAndNamesTheAuthor)
{
    QFont bold(u"Arial"_s, 12);
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    QString notes;
    while (metrics.horizontalAdvance(notes) < 600)
        notes += u"it rains a lot "_s;
    ASSERT_LT(metrics.horizontalAdvance(notes), 800);
    const QString rain = makeIdea({200, 200}, u"rain"_s, notes);
    const QString sun = makeIdea({200, 500}, u"sun"_s);

    hover(centre(rain));
    formatui::NotesTip *tip = formatting->notesTip();
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->owner(), rain);
    EXPECT_EQ(tip->width(), 208);
    EXPECT_EQ(tip->label()->width(), 200);
    // four lines, with the room between them
    const int line = QFontMetrics(tip->label()->font()).height();
    EXPECT_GE(tip->label()->height(), 4 * line);
    EXPECT_LT(tip->label()->height(), 5 * line);
    const QRect box = program.ideas().find(rain)->rect().toRect();
    EXPECT_EQ(tip->y(), box.top() + box.height() - 1);
    EXPECT_NEAR(tip->geometry().center().x(), box.center().x(), 1);
    EXPECT_EQ(tip->label()->text(), notes);

    // an idea without notes has no tip, and the bare page hides it
    hover(centre(sun));
    EXPECT_FALSE(tip->isVisible());
    hover(centre(rain));
    EXPECT_TRUE(tip->isVisible());
    hover({350, 650});
    EXPECT_FALSE(tip->isVisible());

    // the teacher's "Show author" names whose idea it is, notes or not
    window->paper()->setShowAuthors(true);
    program.document().changeIdeas({sun}, [](map::IdeaFrame &f) { f.owner = u"Ann"_s; });
    hover(centre(sun));
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->label()->text(), u" (Ann) ");
}

// The linked-file button sits against the idea's left edge; a map file (in
// any letter case) replaces this map once "Save?" is answered, anything
// else goes to the desktop's own program, and a file that is gone is told.
TEST_F(Formatting, LinkedFilesOpenAsMapsOrWithTheDesktop)
{
    QTemporaryDir files;
    testsupport::RecordingPrompts prompts(program);
    program.setPrompts(&prompts);
    DesktopOpener desktop;
    const QString map = files.filePath(u"volcano.MLM"_s);
    {
        QTemporaryDir other;
        app::Program maker(other.path());
        maker.readSettingsFile();
        maker.workingFolder().path = other.path();
        maker.view().pageSize = page->size();
        maker.document().createIdea({300, 300});
        maker.document().commitTyping(u"lava"_s);
        ASSERT_TRUE(maker.saveMapFile(map, 16777215));
    }
    const QString document = files.filePath(u"volcano notes.odt"_s);
    ASSERT_TRUE(common::writeTextFileLines(document, {u"hot"_s}));

    const QString idea = makeIdea({300, 200}, u"volcano"_s);
    program.document().setIdeaDetails(idea, u"volcano"_s, QString(), files.filePath(u"gone.pdf"_s));
    formatting->openLinkedFile(frame(idea).linkedFile);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown.first().startsWith(app::IdeaFormatting::missingFileText()));
    EXPECT_TRUE(prompts.shown.first().endsWith(files.filePath(u"gone.pdf"_s)));
    EXPECT_TRUE(desktop.opened.isEmpty());

    program.document().setIdeaDetails(idea, u"volcano"_s, QString(), document);
    hover(centre(idea));
    look::PictureButton *button = formatting->linkedFileButton();
    ASSERT_TRUE(button->isVisible());
    const QRect box = program.ideas().find(idea)->rect().toRect();
    EXPECT_EQ(button->geometry().right() + 1, box.left());
    EXPECT_NEAR(button->geometry().center().y(), box.center().y(), 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(desktop.opened, QStringList{document});
    EXPECT_EQ(prompts.saveQuestions, 0);

    program.document().setIdeaDetails(idea, u"volcano"_s, QString(), map);
    prompts.saveAnswer = view::Answer::Yes;
    prompts.choice = app::Prompts::SaveChoice{files.filePath(u"mine.mlm"_s), app::SaveType::Map};
    hover({350, 650});
    hover(centre(idea));
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(prompts.saveQuestions, 1);
    EXPECT_TRUE(QFile::exists(files.filePath(u"mine.mlm"_s)));
    EXPECT_FALSE(program.ideas().inUse(idea));
    EXPECT_NE(program.ideas().tagAt({300, 300}), QString());
    EXPECT_EQ(frame(program.ideas().tagAt({300, 300})).text(), u"lava");
    EXPECT_FALSE(button->isVisible());
    program.setPrompts(nullptr);
}

// Hostile input: a paste of 100 000 characters into the notes keeps the
// first 65 535 and says so; a teacher's font that is not installed is shown
// as missing and changes nothing.
TEST_F(Formatting, OverlongNotesAndMissingFontsAreToldNotLost)
{
    program.settings().fontList[3] = u"No Such Font At All"_s;
    const QString cat = makeIdea({200, 200}, u"cat"_s, u"Tabby. "_s);
    QString pasted;
    for (int i = 0; pasted.size() < 100000; ++i)
        pasted += QString::number(i % 10);
    pasted.truncate(100000);
    ASSERT_TRUE(openByRightClick(cat, u"ok_but"_s, [&](app::FormatForm &form) {
        QTest::mouseClick(form.tab(app::FormatForm::NotesPage), Qt::LeftButton);
        EXPECT_EQ(form.page(), app::FormatForm::NotesPage);
        EXPECT_EQ(form.focusWidget(), form.notesText());
        form.notesText()->insertPlainText(pasted);
        EXPECT_EQ(form.notesText()->toPlainText().size(), app::FormatForm::kMostNotes);
        EXPECT_TRUE(form.notesText()->toPlainText().startsWith(u"Tabby. 0123456789"));
        EXPECT_TRUE(form.notice()->isVisible());
        EXPECT_EQ(form.notice()->text(), app::FormatForm::notesFullNotice());

        QTest::mouseClick(form.tab(app::FormatForm::TextPage), Qt::LeftButton);
        chooseFont(form, 3);
        EXPECT_EQ(form.notice()->text(), app::FormatForm::missingFontNotice());
        EXPECT_EQ(form.preview().ideaFontName(), u"Arial");
    }));
    EXPECT_EQ(frame(cat).notes.size(), app::FormatForm::kMostNotes);
    EXPECT_EQ(readRecord(cat).notes, frame(cat).notes);
    EXPECT_EQ(frame(cat).ideaFontName(), u"Arial");
}

// "Set as default" changes the defaults for new ideas even when the dialog
// is then answered "No"; the idea itself stays as it was.
TEST_F(Formatting, SetAsDefaultOutlivesNo)
{
    const QString cat = makeIdea({200, 200}, u"cat"_s);
    ASSERT_TRUE(openByRightClick(cat, u"cancel_but"_s, [](app::FormatForm &form) {
        chooseStyle(form, 3);
        chooseSize(form, 18);
        QTest::mouseClick(form.findChild<QAbstractButton *>(u"DefFontDetailsBut"_s), Qt::LeftButton);
    }));
    EXPECT_EQ(program.settings().defaultBackColour, kGreen);
    EXPECT_EQ(program.settings().defaultFontSize, 18);
    EXPECT_EQ(frame(cat).backColour, 0xFFFFFF);
    const QString dog = makeIdea({300, 450}, u"dog"_s);
    EXPECT_EQ(frame(dog).backColour, kGreen);
    EXPECT_EQ(frame(dog).ideaFontSize(), 18);
}

} // namespace

#include "formatting_test.moc"
