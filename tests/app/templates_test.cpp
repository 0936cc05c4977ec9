// The "Templates" dialog: the groups of the templates folder, the rack of
// four rows and its scroll bar, previews, choosing a row, and what "Yes"
// does to the pupil's map. Also mindloom's own starter templates: they open
// as maps, are what their generator makes, and are installed beside the
// program of every build.
#include "app/artwork.h"
#include "app/mainwindow.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "app/templatedialog.h"
#include "common/textfile.h"
#include "storage/templates.h"
#include "tests/support/files.h"
#include "tests/app/recordingprompts.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/mapcontents.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

using namespace Qt::StringLiterals;
using app::TemplateForm;
using testsupport::RecordingPrompts;
using view::Answer;

namespace {

// Writes these bytes to the path. The default bytes are not a map, which is enough wherever the
// dialog only lists templates by file name and never opens them.
void put(const QString &path, const QByteArray &bytes = "not opened here")
{
    testsupport::writeFile(path, bytes);
}

// Reads a whole file as bytes, so that two files, or one file before and after, can be compared
// exactly.
constexpr auto contents = testsupport::fileBytes;

// Saves a picture of one colour as a BMP, making its folder first. A failed save ends only this
// helper, with the path in the failure.
void putPicture(const QString &path, QSize size, const QColor &colour)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(picture.save(path, "BMP")) << path.toStdString();
}

// A real map file with one idea for each text, made by another copy.
void makeMap(const QString &path, const QStringList &texts)
{
    // A separate Program in its own temporary folder makes the map, so the test's own program and
    // its map are never touched; the folder and that copy go away when this returns, leaving only
    // the saved file.
    QTemporaryDir folder;
    app::Program maker(folder.path());
    maker.readSettingsFile();
    maker.seedRandom();
    maker.workingFolder().localDataFolder = folder.filePath(u"data"_s);
    maker.workingFolder().path = maker.workingFolder().localDataFolder;
    QDir().mkpath(maker.workingFolder().path);
    // Ideas go at (120 + 150i, 100 + 120i): for three texts that is (120,100), (270,220) and
    // (420,340), all inside this 800 by 600 page and apart from each other.
    maker.view().pageSize = {800, 600};
    maker.settings().FurthestDist2LinkNewNode2SQ = 0;
    for (int i = 0; i < texts.size(); ++i)
        testsupport::typeIdea(maker.document(), QPointF(120 + 150 * i, 100 + 120 * i), texts[i]);
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(maker.saveMapFile(path, 0xFFFFFF));
}

using testsupport::ideaTexts;

QStringList filesIn(const QString &folder)
{
    // File names only, sorted by name; subfolders are left out, so the lists before and after can
    // be compared directly.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QImage imageOf(const QLabel *label)
{
    // Both sides of an image comparison go through RGB32, so pixels are compared and not the
    // format the pixmap happened to hold.
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

QStringList rowNames(const TemplateForm &form)
{
    // Gives all kRows names, an empty row giving an empty string, so a rack of three templates
    // reads as three names and one empty string.
    QStringList names;
    for (int row = 0; row < TemplateForm::kRows; ++row)
        names << form.rowName(row)->text();
    return names;
}

QString templateName(int n)
{
    // For 3 this gives "Template 3.mlm"; the dialog shows it as "Template 3", without the
    // extension.
    return u"Template %1.mlm"_s.arg(n);
}

// One copy of the program whose templates folder the test fills.
class TemplatesDialog : public testing::Test
{
protected:
    // Settings are read before any dialog opens; tests that write their own settings read them
    // again afterwards.
    void SetUp() override { program.readSettingsFile(); }
    // With no TemplatesPath setting the dialog looks here, in "templates" under the program's
    // folder.
    QString templates() const { return folder.filePath(u"templates"_s); }
    QString group(const QString &name) const { return templates() + u'/' + name; }
    // Template 1 to count in the folder; the dialog lists them without
    // opening them.
    void addTemplates(const QString &into, int count)
    {
        // A count of 0 still makes the folder, which then holds no templates.
        QDir().mkpath(into);
        for (int n = 1; n <= count; ++n)
            put(into + u'/' + templateName(n));
    }
    // No parent, so the returned pointer alone owns the dialog.
    std::unique_ptr<TemplateForm> openDialog() { return std::make_unique<TemplateForm>(program, nullptr); }

    // Declared before program, because members are built in declaration order and program needs
    // the folder's path; it is also destroyed after program.
    QTemporaryDir folder;
    app::Program program{folder.path()};
};

// A loose file beside the groups is not offered. The groups are shown with a capital first letter
// and sorted, so "older pupils" comes first and is the group shown on opening.
TEST_F(TemplatesDialog, GroupsOfTheTemplatesFolderAndTheFirstGroupShown)
{
    addTemplates(group(u"younger pupils"_s), 2);
    addTemplates(group(u"older pupils"_s), 3);
    put(templates() + u"/Loose.mlm"_s);

    const auto form = openDialog();
    EXPECT_EQ(form->objectName(), u"templateForm");
    EXPECT_EQ(form->windowTitle(), u"Templates");
    EXPECT_TRUE(form->isModal());
    QComboBox *groups = form->groupList();
    EXPECT_EQ(groups->objectName(), u"tempYG");
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->itemText(0), u"Older pupils");
    EXPECT_EQ(groups->itemText(1), u"Younger pupils");
    EXPECT_EQ(groups->currentText(), u"Older pupils");
    EXPECT_EQ(form->rackFolder(), group(u"older pupils"_s));
    EXPECT_EQ(rowNames(*form), QStringList({u"Template 1"_s, u"Template 2"_s, u"Template 3"_s, QString()}));
    EXPECT_FALSE(form->selection());
    EXPECT_TRUE(form->selectionBand()->isHidden());
    EXPECT_TRUE(form->emptyCaption()->isHidden());

    form->chooseGroup(1);
    EXPECT_EQ(groups->currentText(), u"Younger pupils");
    EXPECT_EQ(form->rackFolder(), group(u"younger pupils"_s));
    EXPECT_EQ(rowNames(*form), QStringList({u"Template 1"_s, u"Template 2"_s, QString(), QString()}));
}

TEST_F(TemplatesDialog, TheFolderComesFromTheSettings)
{
    // The setting's folder, with spaces and an apostrophe in its path, replaces the default one;
    // the group put in the default folder must not appear.
    const QString teachers = folder.filePath(u"Mrs Khan's templates"_s);
    ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), {u"TemplatesPath="_s + teachers}));
    program.readSettingsFile();
    addTemplates(teachers + u"/science"_s, 1);
    addTemplates(group(u"not this one"_s), 1);

    const auto form = openDialog();
    ASSERT_EQ(form->groupList()->count(), 1);
    EXPECT_EQ(form->groupList()->itemText(0), u"Science");
    EXPECT_EQ(form->rackFolder(), teachers + u"/science"_s);
}

// With no subfolders there is no group to choose, and the templates folder itself fills the rack.
TEST_F(TemplatesDialog, WithoutGroupsTheTemplatesOfTheFolderItself)
{
    addTemplates(templates(), 2);
    const auto form = openDialog();
    EXPECT_EQ(form->groupList()->count(), 0);
    EXPECT_EQ(form->rackFolder(), templates());
    EXPECT_EQ(rowNames(*form), QStringList({u"Template 1"_s, u"Template 2"_s, QString(), QString()}));
}

// All four rows are empty, the caption saying so is shown and choosing a row selects nothing.
TEST_F(TemplatesDialog, WithoutTemplatesTheRackSaysSo)
{
    const auto form = openDialog();
    EXPECT_EQ(form->groupList()->count(), 0);
    EXPECT_EQ(rowNames(*form), QStringList({QString(), QString(), QString(), QString()}));
    EXPECT_FALSE(form->emptyCaption()->isHidden());
    EXPECT_TRUE(form->scrollBar()->isHidden());
    form->chooseRow(0);
    EXPECT_FALSE(form->selection());
    EXPECT_TRUE(form->chosenTemplate().isEmpty());
}

// A group of this many templates, scrolled to this position.
struct ScrollCase {
    // How many templates the group holds, Template 1 upwards.
    int templates;
    // The value given to the scroll bar; past the maximum it lands on the maximum.
    int position;
    bool scrollBarShown;
    // The rack shows four rows but the maximum is the count less three, so 5 templates give 2, and
    // at the last position the fourth row is empty.
    int maximum;
    // The expected name in each of the four rows, empty for an empty row.
    QStringList rows;
};

class RackScrolling : public TemplatesDialog, public testing::WithParamInterface<ScrollCase> {};

TEST_P(RackScrolling, RowsAndScrollBar)
{
    const ScrollCase &c = GetParam();
    addTemplates(group(u"pupils"_s), c.templates);
    const auto form = openDialog();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QScrollBar *scroll = form->scrollBar();
    EXPECT_EQ(scroll->objectName(), u"VScroll");
    // QScrollBar::setValue clamps to its range, so 3 templates at 2 stay at 0, and 5 at 3 end at
    // 2.
    scroll->setValue(c.position);

    // isHidden reads the scroll bar's own hidden flag; up to three templates fit without
    // scrolling, so it stays hidden.
    EXPECT_EQ(!scroll->isHidden(), c.scrollBarShown);
    EXPECT_EQ(scroll->minimum(), 0);
    EXPECT_EQ(scroll->maximum(), c.maximum);
    EXPECT_EQ(scroll->pageStep(), 3);
    EXPECT_EQ(rowNames(*form), c.rows);
    for (int row = 0; row < TemplateForm::kRows; ++row) {
        EXPECT_EQ(form->rowPicture(row)->objectName(), u"tempPic%1"_s.arg(row));
        EXPECT_EQ(form->rowName(row)->objectName(), u"tempLabel%1"_s.arg(row));
        // an empty row has no picture either
        EXPECT_EQ(form->rowPicture(row)->pixmap().isNull(), c.rows[row].isEmpty()) << row;
    }
    // Only cases that set a position above 0 check where the focus went.
    if (c.position > 0) {
        // scrolling hands the focus to "Yes"
        EXPECT_EQ(form->focusWidget(), form->findChild<QWidget *>(u"ok_but"_s));
    }
}

// An empty name stands for an empty row.
const QString t1 = u"Template 1"_s, t2 = u"Template 2"_s, t3 = u"Template 3"_s, t4 = u"Template 4"_s,
              t5 = u"Template 5"_s, none;

// Test names read "5_at_2"; each case differs in count or position, so every name is unique, as
// the framework needs.
INSTANTIATE_TEST_SUITE_P(
    Groups, RackScrolling,
    testing::Values(ScrollCase{1, 0, false, 0, {t1, none, none, none}},
                    // 3: no scroll bar, and nothing to scroll
                    ScrollCase{3, 0, false, 0, {t1, t2, t3, none}},
                    ScrollCase{3, 2, false, 0, {t1, t2, t3, none}},
                    ScrollCase{4, 1, true, 1, {t2, t3, t4, none}},
                    // 5: positions 0 to 2; at 2 the fourth row is empty
                    ScrollCase{5, 0, true, 2, {t1, t2, t3, t4}},
                    ScrollCase{5, 1, true, 2, {t2, t3, t4, t5}},
                    ScrollCase{5, 2, true, 2, {t3, t4, t5, none}},
                    ScrollCase{5, 3, true, 2, {t3, t4, t5, none}}),
    [](const testing::TestParamInfo<ScrollCase> &group) {
        return std::to_string(group.param.templates) + "_at_" + std::to_string(group.param.position);
    });

// A preview is the .bmp beside the .mlm with the same base name. Where it is missing or cannot be
// read, the rack shows the program's default picture.
TEST_F(TemplatesDialog, PreviewsOrTheDefaultPicture)
{
    const QString pupils = group(u"pupils"_s);
    for (const QString &name : {u"A.mlm"_s, u"B.mlm"_s, u"C.mlm"_s, u"D.mlm"_s})
        put(pupils + u'/' + name);
    // A has no picture; B has one of the rack's size; C's is damaged; D's
    // is bigger and of another shape
    putPicture(pupils + u"/B.bmp"_s, storage::kTemplatePreviewSize, Qt::red);
    // Starts with the BMP signature but holds no picture, so it fails to load.
    put(pupils + u"/C.bmp"_s, "BM not really a picture");
    putPicture(pupils + u"/D.bmp"_s, {300, 100}, Qt::blue);

    const auto form = openDialog();
    const QImage standard = app::artwork::defaultTemplatePreview().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(standard.size(), storage::kTemplatePreviewSize);
    EXPECT_EQ(imageOf(form->rowPicture(0)), standard);
    const QImage b = imageOf(form->rowPicture(1));
    // B's picture, already the rack's size, is shown at 96 by 72, one colour throughout, checked
    // at its centre.
    EXPECT_EQ(b.size(), QSize(96, 72));
    EXPECT_EQ(b.pixelColor(48, 36), QColor(Qt::red));
    EXPECT_EQ(imageOf(form->rowPicture(2)), standard);
    const QImage d = imageOf(form->rowPicture(3));
    // D is scaled to fit keeping its shape: 300 by 100 times 0.32 gives 96 by 32.
    EXPECT_EQ(d.size(), QSize(96, 32));
    EXPECT_EQ(d.pixelColor(48, 16), QColor(Qt::blue));
}

// A selection is an index into the whole group, not a row: row r shows template r plus the scroll
// position. The band sits 3 pixels above the picture of the row showing the chosen template.
TEST_F(TemplatesDialog, ClickingARowChoosesItsTemplate)
{
    addTemplates(group(u"pupils"_s), 5);
    const auto form = openDialog();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWidget *band = form->selectionBand();
    EXPECT_EQ(band->objectName(), u"Selecta");

    QTest::mouseClick(form->rowPicture(1), Qt::LeftButton);
    ASSERT_TRUE(form->selection());
    EXPECT_EQ(*form->selection(), 1);
    EXPECT_TRUE(band->isVisible());
    // Row 1 at position 0 is index 1, Template 2.
    EXPECT_EQ(band->y(), form->rowPicture(1)->y() - 3);
    EXPECT_EQ(form->chosenTemplate(), group(u"pupils"_s) + u'/' + templateName(2));

    // the name chooses as the picture does
    QTest::mouseClick(form->rowName(2), Qt::LeftButton);
    EXPECT_EQ(*form->selection(), 2);
    EXPECT_EQ(band->y(), form->rowPicture(2)->y() - 3);

    // a press that slides off before the release chooses nothing
    QTest::mousePress(form->rowName(0), Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(form->rowName(0), Qt::LeftButton, {}, {5, -40});
    EXPECT_EQ(*form->selection(), 2);

    // scrolling keeps the chosen template, and the band moves with it
    form->scrollBar()->setValue(2);
    EXPECT_EQ(*form->selection(), 2);
    EXPECT_EQ(band->y(), form->rowPicture(0)->y() - 3);
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(form->chosenTemplate(), group(u"pupils"_s) + u'/' + templateName(3));
    // the empty fourth row chooses nothing
    QTest::mouseClick(form->rowPicture(3), Qt::LeftButton);
    EXPECT_EQ(*form->selection(), 2);
    // a row clicked now chooses from the scroll position
    QTest::mouseClick(form->rowPicture(0), Qt::LeftButton);
    EXPECT_EQ(*form->selection(), 2);
    QTest::mouseClick(form->rowPicture(2), Qt::LeftButton);
    EXPECT_EQ(*form->selection(), 4);
    EXPECT_EQ(form->chosenTemplate(), group(u"pupils"_s) + u'/' + templateName(5));
    // scrolled out of sight, the chosen template shows no band on another
    form->scrollBar()->setValue(0);
    EXPECT_FALSE(band->isVisible());
    EXPECT_EQ(*form->selection(), 4);
    form->scrollBar()->setValue(1);
    EXPECT_TRUE(band->isVisible());
    EXPECT_EQ(band->y(), form->rowPicture(3)->y() - 3);

    // choosing the group again starts from the top with nothing chosen
    form->chooseGroup(0);
    EXPECT_EQ(form->scrollBar()->value(), 0);
    EXPECT_FALSE(form->selection());
    EXPECT_FALSE(band->isVisible());
    EXPECT_TRUE(form->chosenTemplate().isEmpty());

    // a template that went meanwhile is not offered
    form->chooseRow(0);
    ASSERT_TRUE(QFile::remove(group(u"pupils"_s) + u'/' + templateName(1)));
    EXPECT_TRUE(form->chosenTemplate().isEmpty());
}

TEST_F(TemplatesDialog, CaptionsFromTheLanguageFileButNotTheNames)
{
    // Each line pairs an English caption with its translation. "Story" and "Stories" are in the
    // file too, yet the dialog leaves names of templates and groups as they are.
    ASSERT_TRUE(common::writeTextFileLines(folder.filePath(u"lang.txt"_s),
                                           {u"\"Templates\",\"Modèles\""_s, u"\"Yes\",\"Oui\""_s,
                                            u"\"No\",\"Non\""_s, u"\"Group:\",\"Groupe :\""_s,
                                            u"\"Story\",\"Histoire\""_s, u"\"Stories\",\"Histoires\""_s}));
    program.loadLanguage();
    put(group(u"stories"_s) + u"/Story.mlm"_s);
    const auto form = openDialog();
    EXPECT_EQ(form->windowTitle(), u"Modèles");
    EXPECT_EQ(form->findChild<QLabel *>(u"groupCap"_s)->text(), u"Groupe :");
    EXPECT_EQ(form->findChild<QAbstractButton *>(u"ok_but"_s)->text(), u"Oui");
    EXPECT_EQ(form->findChild<QAbstractButton *>(u"cancel_but"_s)->text(), u"Non");
    // the teacher's names stay as they are
    EXPECT_EQ(form->groupList()->currentText(), u"Stories");
    EXPECT_EQ(form->rowName(0)->text(), u"Story");
}

// A pupil's copy with its main window, a map on the page and a real
// template, "Volcano", in the group "science". Messages and "Save?" are
// recorded, not shown; the "Templates" dialog itself is real.
class ChoosingATemplate : public TemplatesDialog
{
protected:
    // The settings file is written, with the save folder, before it is read, and the window is
    // built from the read settings. Prompts are set before the ideas are typed, so any message
    // from then on is recorded.
    void SetUp() override
    {
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), {u"SaveDir="_s + saves()}));
        QDir().mkpath(saves());
        program.readSettingsFile();
        window = std::make_unique<app::MainWindow>(program);
        window->applySettings();
        window->layOut();
        program.settleDataFolder();
        program.seedRandom();
        program.setPrompts(&prompts);
        program.settings().FurthestDist2LinkNewNode2SQ = 0;
        // The template comes from another copy, so its ideas never enter this program's map until
        // it is opened.
        makeMap(volcano(), {u"lava"_s, u"ash"_s, u"magma"_s});
        // Two typed ideas leave the pupil's map changed and put files in the data folder.
        testsupport::typeIdea(program.document(), {100, 100}, u"my own idea"_s);
        testsupport::typeIdea(program.document(), {400, 300}, u"and another"_s);
    }
    // Prompts is destroyed before program, so program must not keep a pointer to it.
    void TearDown() override { program.setPrompts(nullptr); }
    QString saves() const { return folder.filePath(u"saves"_s); }
    QString volcano() const { return group(u"science"_s) + u"/Volcano.mlm"_s; }
    QString data() const { return program.workingFolder().localDataFolder; }
    // The pupil opens "Templates", clicks the row (none for -1) and answers
    // with the button.
    void choose(int row, const QString &button)
    {
        // Set only when the Templates dialog itself opened, so a test fails if showTemplates
        // showed nothing.
        bool seen = false;
        const auto watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
            auto *form = qobject_cast<TemplateForm *>(&dialog);
            // Any other dialog is ended with done(0), so the modal wait ends instead of hanging
            // the test.
            if (!form) {
                ADD_FAILURE() << "not the Templates dialog: " << dialog.objectName().toStdString();
                static_cast<QDialog &>(dialog).done(0);
                return;
            }
            seen = true;
            // A row of -1 clicks no row, leaving nothing chosen.
            if (row >= 0)
                QTest::mouseClick(form->rowPicture(row), Qt::LeftButton);
            QTest::mouseClick(form->findChild<QAbstractButton *>(button), Qt::LeftButton);
        });
        // The watcher lives until this function returns, so it is still there when the dialog
        // opens inside this call.
        window->showTemplates();
        EXPECT_TRUE(seen);
    }
    // Listed alphabetically, not in the order typed, the same way ideaTexts lists them.
    QStringList myMap() const { return {u"and another"_s, u"my own idea"_s}; }
    QStringList volcanoMap() const { return {u"ash"_s, u"lava"_s, u"magma"_s}; }
    // The ideas another copy finds in a map file.
    QStringList ideasIn(const QString &mapFile) { return testsupport::ideasInMapFile(mapFile); }

    RecordingPrompts prompts{program};
    std::unique_ptr<app::MainWindow> window;
};

TEST_F(ChoosingATemplate, YesWithNothingChosenChangesNothing)
{
    // before.first() needs at least one file in the data folder, which the typed ideas provide.
    const QStringList before = filesIn(data());
    const QByteArray record = contents(data() + u'/' + before.first());
    choose(-1, u"ok_but"_s);
    EXPECT_EQ(ideaTexts(program), myMap());
    EXPECT_EQ(filesIn(data()), before);
    EXPECT_EQ(contents(data() + u'/' + before.first()), record);
    // The map is still changed and unsaved: nothing was asked and nothing was written.
    EXPECT_TRUE(program.workingFolder().mapChanged);
    EXPECT_EQ(prompts.saveQuestions, 0);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ChoosingATemplate, NoChangesNothing)
{
    const QStringList before = filesIn(data());
    // Even with a row chosen, "No" leaves the map and the data folder as they were and asks
    // nothing.
    choose(0, u"cancel_but"_s);
    EXPECT_EQ(ideaTexts(program), myMap());
    EXPECT_EQ(filesIn(data()), before);
    EXPECT_EQ(prompts.saveQuestions, 0);
}

// How the pupil's map stands and how "Save?" is answered, and whether the
// template then opens.
struct SaveFirstCase {
    // A label added to each failure message; the test names use the case number.
    const char *what;
    // False saves the map to mine.mlm first, so it is unchanged when the template is chosen.
    bool changed;
    Answer saveAnswer;
    // The save dialog's choice, under the save folder; none is Cancel.
    QString savedAs;
    // How many times "Save?" is expected to be asked: 0 for an unchanged map, otherwise once.
    int saveQuestions;
    bool templateOpens;
    // The file that keeps the pupil's map, under the save folder.
    QString keptIn;
};

class SaveFirst : public ChoosingATemplate, public testing::WithParamInterface<SaveFirstCase> {};

TEST_P(SaveFirst, ThenTheTemplateOpensAsAMap)
{
    const SaveFirstCase &c = GetParam();
    // Saving clears mapChanged, and the saved file then serves as keptIn.
    if (!c.changed) {
        ASSERT_TRUE(program.saveMapFile(saves() + u"/mine.mlm"_s, 0xFFFFFF));
        ASSERT_FALSE(program.workingFolder().mapChanged);
    }
    prompts.saveAnswer = c.saveAnswer;
    // Without a name the recorded prompts give no choice, which the save dialog takes as Cancel.
    if (!c.savedAs.isEmpty())
        prompts.choice = app::Prompts::SaveChoice{saves() + u'/' + c.savedAs, app::SaveType::Map};

    choose(0, u"ok_but"_s);
    EXPECT_EQ(prompts.saveQuestions, c.saveQuestions) << c.what;
    if (!c.keptIn.isEmpty()) {
        EXPECT_EQ(ideasIn(saves() + u'/' + c.keptIn), myMap()) << c.what;
    }
    if (c.templateOpens) {
        EXPECT_EQ(ideaTexts(program), volcanoMap()) << c.what;
        EXPECT_FALSE(program.workingFolder().mapChanged) << c.what;
        // The opened template is worked on in the data folder, not in the template's group.
        EXPECT_EQ(program.workingFolder().path, data()) << c.what;
        // Save never offers to write over the template
        EXPECT_TRUE(program.rememberedFileName().isEmpty()) << c.what;
        EXPECT_TRUE(prompts.shown.filter(u"cannot be opened"_s).isEmpty()) << c.what;
        // the template itself is as it was
        EXPECT_EQ(ideasIn(volcano()), volcanoMap()) << c.what;
    } else {
        EXPECT_EQ(ideaTexts(program), myMap()) << c.what;
        EXPECT_TRUE(program.workingFolder().mapChanged) << c.what;
        // Still two files matching n*.txt in the data folder, as the pupil's two ideas left it.
        EXPECT_EQ(QDir(data()).entryList({u"n*.txt"_s}, QDir::Files).size(), 2) << c.what;
    }
}

// Answering "No" still keeps the map, as unsaved.mlm in the save folder; only cancelling the save
// dialog stops the template from opening.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveFirst,
    testing::Values(
        SaveFirstCase{"unchanged map: no question", false, Answer::Yes, QString(), 0, true, u"mine.mlm"_s},
        SaveFirstCase{"Save? Yes, then the save dialog cancelled", true, Answer::Yes, QString(), 1, false, QString()},
        SaveFirstCase{"Save? Yes, and a name", true, Answer::Yes, u"eruption"_s, 1, true, u"eruption.mlm"_s},
        SaveFirstCase{"Save? No: kept as unsaved.mlm", true, Answer::No, QString(), 1, true, u"unsaved.mlm"_s}),
    [](const testing::TestParamInfo<SaveFirstCase> &answer) { return "case" + std::to_string(answer.index); });

TEST_F(ChoosingATemplate, ADamagedTemplateIsRefusedBeforeSaveIsAsked)
{
    // "Broken" sorts before "Volcano", so it is row 0; it is not a map, and the open error is the
    // only message.
    put(group(u"science"_s) + u"/Broken.mlm"_s, "no zip archive");
    // "Broken" comes before "Volcano"
    choose(0, u"ok_but"_s);
    EXPECT_EQ(prompts.saveQuestions, 0);
    EXPECT_EQ(prompts.shown, QStringList({app::Program::openErrorText()}));
    EXPECT_EQ(ideaTexts(program), myMap());
}

// From the start screen's template choice to the template on the page,
// with the program's own dialogs.
TEST_F(TemplatesDialog, TheStartScreensTemplateChoiceOpensTheChosenTemplate)
{
    // Starts as a pupil starts the program, with the start screen shown, and goes through the real
    // dialogs.
    makeMap(group(u"science"_s) + u"/Volcano.mlm"_s, {u"lava"_s, u"ash"_s});
    const std::unique_ptr<app::MainWindow> window = app::startUp(program, QString());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // QPointer becomes null once the start screen is destroyed, which the check after the click
    // relies on.
    QPointer<app::Splash> splash = window->splash();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));

    QString shownName;
    const auto watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
        auto *form = qobject_cast<TemplateForm *>(&dialog);
        if (!form) {
            ADD_FAILURE() << "not the Templates dialog";
            static_cast<QDialog &>(dialog).done(0);
            return;
        }
        shownName = form->rowName(0)->text();
        QTest::mouseClick(form->rowPicture(0), Qt::LeftButton);
        QTest::mouseClick(form->findChild<QAbstractButton *>(u"ok_but"_s), Qt::LeftButton);
    });
    QTest::mouseClick(splash->choiceButton(app::artwork::StartChoice::Template), Qt::LeftButton);
    // Delivers pending deferred deletions, so a start screen closed with deleteLater is really
    // destroyed before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(splash);
    EXPECT_EQ(shownName, u"Volcano");
    EXPECT_EQ(ideaTexts(program), QStringList({u"ash"_s, u"lava"_s}));
    // A template opened from the start screen does not leave the program in shared mode.
    EXPECT_FALSE(program.access().sharedMode);
}

// ---- mindloom's own starter templates -------------------------------------

const QString kAssets = QStringLiteral(MINDLOOM_TEMPLATE_ASSETS);

// What a map holds, apart from the names its copies give it: each idea's
// text, colour, text size and centre (as hundredths of the page), each
// link's ends by their text, colour and arrowhead.
QStringList describe(app::Program &program)
{
    // Slots run from 1 to numideas, and unused ones are skipped. Lines are sorted at the end, so
    // two maps with the same contents compare equal however their slots are numbered.
    QStringList lines;
    const map::Ideas &ideas = program.ideas();
    const QSize page = program.view().pageSize;
    for (int slot = 1; slot <= ideas.numideas(); ++slot) {
        if (!ideas.inUse(slot))
            continue;
        const map::IdeaFrame &f = ideas.idea(slot)->frame;
        const QPoint centre = ideas.ideaCentre(slot);
        // The centre is a percentage of the page, rounded: x 512 on a page 1024 wide gives 50, so
        // the same map reads alike on pages of either size.
        lines << u"idea %1 | back %2 | size %3 | at %4,%5"_s.arg(f.text())
                     .arg(f.backColour)
                     .arg(f.ideaFontSize())
                     .arg(qRound(100.0 * centre.x() / page.width()))
                     .arg(qRound(100.0 * centre.y() / page.height()));
    }
    const map::Links &links = program.links();
    for (int slot = 1; slot <= links.numlinks(); ++slot) {
        const map::Link *l = links.link(slot);
        // Empty slots and links without a name are left out.
        if (!l || l->name.isEmpty())
            continue;
        // A link's ends are tags; each is shown by its idea's text, or "<missing>" when no idea
        // has that tag.
        const auto text = [&](const QString &tag) {
            const map::Idea *idea = ideas.find(tag);
            return idea ? idea->frame.text() : u"<missing>"_s;
        };
        lines << u"link %1 -> %2 | colour %3 | arrow %4 | %5"_s.arg(text(l->end1), text(l->end2))
                     .arg(l->colour)
                     .arg(l->arrowState, l->endsKnown && l->visible ? u"drawn"_s : u"not drawn"_s);
    }
    lines.sort();
    return lines;
}

// The map in the file, as a copy with a page of that size opens it.
struct Opened {
    // Set by openMapFile through the pointer.
    bool opened = false;
    QStringList description;
    // Starts true; one idea off the page makes it false.
    bool onThePage = true;
};

// Another copy in a temporary folder reads the file, and its page size is set before opening, so
// the percentages and the page check use that size.
Opened openTemplate(const QString &path, QSize page = {1024, 600})
{
    QTemporaryDir folder;
    app::Program reader(folder.path());
    reader.readSettingsFile();
    reader.view().pageSize = page;
    reader.workingFolder().localDataFolder = folder.filePath(u"data"_s);
    reader.workingFolder().path = reader.workingFolder().localDataFolder;
    Opened result;
    reader.openMapFile(path, &result.opened);
    result.description = describe(reader);
    for (const map::Idea *idea : reader.ideas().stackedIdeas())
        result.onThePage = result.onThePage && QRectF(QPointF(0, 0), page).contains(idea->rect());
    return result;
}

// Every file under the folder, by its path inside it.
QStringList filesUnder(const QString &root)
{
    // Paths are relative to the root and sorted, so two trees compare by these lists alone.
    QStringList found;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

TEST(StarterTemplates, TwoGroupsOfTemplatesThatOpenAsMapsWithPreviews)
{
    // Exactly these two groups, and each must hold at least two templates with a preview of the
    // rack's size.
    const QStringList groups = storage::templateGroups(kAssets);
    EXPECT_EQ(groups, QStringList({u"older pupils"_s, u"younger pupils"_s}));
    int count = 0;
    for (const QString &group : groups) {
        const QString folder = kAssets + u'/' + group;
        const QStringList files = storage::templateFiles(folder);
        EXPECT_GE(files.size(), 2) << group.toStdString();
        for (const QString &file : files) {
            ++count;
            SCOPED_TRACE(file.toStdString());
            const QImage preview(storage::templatePreviewPath(folder, file));
            EXPECT_EQ(preview.size(), storage::kTemplatePreviewSize);
            // on a small page as on a large one, every idea is on the page
            for (const QSize page : {QSize(1024, 524), QSize(1920, 1004)}) {
                const Opened opened = openTemplate(storage::templatePath(folder, file), page);
                EXPECT_TRUE(opened.opened);
                EXPECT_TRUE(opened.onThePage);
                EXPECT_GE(opened.description.filter(u"idea "_s).size(), 4);
                EXPECT_GE(opened.description.filter(u"link "_s).size(), 4);
                EXPECT_TRUE(opened.description.filter(u"not drawn"_s).isEmpty()) << opened.description.join(u'\n').toStdString();
            }
        }
    }
    // Already follows from two groups of at least two, but it also fails if no template was found
    // at all.
    EXPECT_GE(count, 4);
}

TEST(StarterTemplates, InstalledIntoTheProgramFolderOfTheBuild)
{
    // Only files in the assets are compared; extra installed files are not looked at.
    const QString installed = QStringLiteral(MINDLOOM_INSTALLED_TEMPLATES);
    const QStringList files = filesUnder(kAssets);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        EXPECT_EQ(contents(installed + u'/' + file), contents(kAssets + u'/' + file)) << file.toStdString();
    }
}

TEST(StarterTemplates, AreWhatTheirGeneratorMakes)
{
    QTemporaryDir made;
    QProcess generator;
    // Output and errors go to one channel, so a failure can print all of it.
    generator.setProcessChannelMode(QProcess::MergedChannels);
    generator.start(QStringLiteral(MINDLOOM_MAKETEMPLATES), {made.path()});
    // Waits up to 60000 milliseconds for the generator to finish.
    ASSERT_TRUE(generator.waitForFinished(60000));
    ASSERT_EQ(generator.exitCode(), 0) << generator.readAll().toStdString();

    // the same files: scripts/make-templates.sh was run after the last change
    ASSERT_EQ(filesUnder(made.path()), filesUnder(kAssets));
    // Only the .mlm files are compared, and by what they describe, not byte for byte; other files
    // only need to be there under the same path.
    for (const QString &file : filesUnder(kAssets)) {
        if (!file.endsWith(u".mlm"_s))
            continue;
        SCOPED_TRACE(file.toStdString());
        const Opened fresh = openTemplate(made.path() + u'/' + file);
        const Opened committed = openTemplate(kAssets + u'/' + file);
        ASSERT_TRUE(fresh.opened);
        EXPECT_EQ(committed.description, fresh.description);
    }
}

} // namespace
