// The writing window beside the map, driven as a pupil drives it.
#include "app/mainwindow.h"

#include "app/formatform.h"
#include "app/layout.h"
#include "app/picturebutton.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "formatui/feltpaper.h"
#include "formatui/picturepage.h"
#include "formatui/previewbox.h"
#include "text/richtext.h"
#include "text/rtfpictures.h"
#include "view/page.h"
#include "writing/richtextbox.h"
#include "writing/writingwindow.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"
#include "tests/support/pupilanswers.h"
#include "tests/support/typing.h"
#include "tests/app/startwindow.h"

#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test calls start() first, which fills window and writing. open() and the helpers below
// dereference writing, so they only work after start().
class Writing : public testing::Test
{
protected:
    void start(const QStringList &settings = {})
    {
        ASSERT_NO_FATAL_FAILURE(testsupport::startWindow(program, window, settings));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        writing = window->writingWindow();
    }
    void open()
    {
        QTest::mouseClick(window->textButton(), Qt::LeftButton);
        ASSERT_TRUE(writing->isVisible());
    }
    writing::RichTextBox *text() const { return writing->text(); }
    void typeText(const QString &words)
    {
        text()->setFocus();
        QTest::keyClicks(text(), words);
    }
    void selectAll()
    {
        text()->selectAll();
        // The toolbar is synced here so its controls reflect the whole text before a test reads or
        // clicks them.
        writing->syncToolbarToSelection();
    }
    QTextCursor selection() const { return text()->textCursor(); }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    writing::WritingWindow *writing = nullptr;
};

TEST_F(Writing, OpensBesideTheMapAndClosesAgain)
{
    start();
    EXPECT_FALSE(writing->isVisible());
    // Reports whether the ideas bin is drawn. It grabs the page and returns true as soon as any
    // pixel inside the bin's rectangle differs from the pixel at (2, 2), which is taken as the
    // plain page.
    const auto binShows = [&] {
        const QImage page = window->paper()->grab().toImage();
        const QRect bin = window->paper()->ideasBin();
        for (int y = bin.top(); y <= bin.bottom(); ++y)
            for (int x = bin.left(); x <= bin.right(); ++x)
                if (page.pixel(x, y) != page.pixel(2, 2))
                    return true;
        return false;
    };
    EXPECT_TRUE(binShows());
    open();
    // While ideas go into the text there is no bin to drop them in.
    EXPECT_FALSE(binShows());
    const int w = program.view().layoutWidth;
    const int h = program.view().layoutHeight;
    EXPECT_TRUE(program.view().connectedMode);
    EXPECT_EQ(program.view().sendTarget, u"internal"_s);
    EXPECT_FALSE(window->textButton()->isVisible());
    // The window takes the right half of the layout. With a layout 1001 wide it starts at 500 and
    // is 501 wide, so w - w / 2 gives it the odd pixel. It runs from below the toolbar to 32
    // pixels above the layout's bottom.
    EXPECT_EQ(writing->geometry(), QRect(w / 2, app::kToolbarHeight, w - w / 2, h - app::kToolbarHeight - 32));
    // The page is the window less the text, and keeps its full height.
    EXPECT_EQ(window->paper()->geometry(), QRect(0, app::kToolbarHeight, w - writing->width(), h - app::kToolbarHeight - 32));
    EXPECT_EQ(text()->geometry(), QRect(6, 40, writing->width() - 12, writing->height() - 40));
    EXPECT_EQ(text()->lineWrapColumnOrWidth(), writing->width() - 12 - 28);

    typeText(u"kept"_s);
    QTest::mouseClick(writing->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(writing->isVisible());
    // Closing undoes both things that opening set: connected mode goes off, and the send target,
    // "internal" while the window was open, becomes empty.
    EXPECT_FALSE(program.view().connectedMode);
    EXPECT_TRUE(program.view().sendTarget.isEmpty());
    EXPECT_EQ(window->paper()->width(), w);
    EXPECT_TRUE(binShows());
    // Closing keeps the text; a double click on the page closes it too.
    open();
    EXPECT_EQ(text::plainText(program.writingText()), u"kept"_s);
    QTest::mouseDClick(window->paper(), Qt::LeftButton, {}, QPoint(40, 300));
    EXPECT_FALSE(writing->isVisible());
}

// An idea the writing window would cover moves to the same share of the
// narrower page, where a click reaches it, and comes back when the window
// closes; its record never changes.
TEST_F(Writing, IdeasUnderItMoveWithinReachAndBack)
{
    start();
    const int wide = window->paper()->width();
    // The idea is typed 60 pixels short of the page's right edge, where the writing window in the
    // right half will cover it.
    const int slot = testsupport::typeIdea(program.document(), {wide - 60.0, 300.0}, u"far"_s);
    ASSERT_GT(slot, 0);
    const QPointF before = program.ideas().idea(slot)->rect().center();
    // The idea's record file, named by its tag, is read now so the end of the test can show that
    // opening and closing never rewrote it.
    QFile record(QDir(program.workingFolder().localDataFolder).filePath(program.ideas().idea(slot)->tag + u".txt"_s));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray recorded = record.readAll();
    record.close();

    open();
    const QRectF narrow = program.ideas().idea(slot)->rect();
    EXPECT_TRUE(QRectF(window->paper()->rect()).contains(narrow));
    // The centre keeps its share of the width. For example, an idea centred at 940 on a page 1000
    // wide moves to 470 when the page narrows to 500.
    EXPECT_NEAR(narrow.center().x(), before.x() * window->paper()->width() / wide, 1e-6);
    QTest::mouseClick(window->paper(), Qt::LeftButton, {}, narrow.center().toPoint());
    // The click types the idea's text, followed by a space, into the writing text rather than
    // picking up the idea.
    EXPECT_EQ(text::plainText(program.writingText()), u"far "_s);

    QTest::mouseClick(writing->closeButton(), Qt::LeftButton);
    EXPECT_NEAR(program.ideas().idea(slot)->rect().center().x(), before.x(), 1e-6);
    EXPECT_NEAR(program.ideas().idea(slot)->rect().center().y(), before.y(), 1e-6);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.readAll(), recorded);
}

// While the map is shared the pupil is asked first; keeping on sharing
// keeps the writing window closed.
TEST_F(Writing, SharingGoesOnWithoutIt)
{
    start();
    program.access().sharedMode = true;
    QString asked;
    {
        // Answers the next dialog with the button named YesBut and copies its infoCap label into
        // asked. The watcher lives only for this block, so it covers just the one click.
        const auto watcher = testsupport::answerNextDialog(u"YesBut"_s, [&asked](QWidget &dialog) {
            if (auto *caption = dialog.findChild<QLabel *>(u"infoCap"_s))
                asked = caption->text();
        });
        QTest::mouseClick(window->textButton(), Qt::LeftButton);
    }
    EXPECT_TRUE(asked.startsWith(u"You cannot use this feature while you are sharing ideas."_s)) << asked.toStdString();
    EXPECT_FALSE(writing->isVisible());
    EXPECT_FALSE(program.view().connectedMode);
    EXPECT_TRUE(program.access().sharedMode);
}

TEST_F(Writing, PlacedAsTheTeacherSays)
{
    const struct {
        const char *position;
        bool right;
    } cases[] = {{"right", true}, {"RIGHT", true}, {"Right", true}, {"bottom", false}, {"rights", false}};
    // An empty setting is read as the default, "right"; the name alone says
    // below.
    EXPECT_FALSE(writing::WritingWindow::placesRight(QString()));
    // Matching ignores case but needs the whole word: RIGHT and Right place the window on the
    // right, while rights places it below.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        start({u"DefaultRTBpos="_s + QString::fromLatin1(c.position)});
        open();
        const int w = program.view().layoutWidth;
        const int h = program.view().layoutHeight;
        const int top = app::kToolbarHeight;
        if (c.right) {
            EXPECT_EQ(writing->x(), w / 2);
            EXPECT_EQ(window->paper()->width(), w - w / 2);
        } else {
            // Below the map, the window's top sits halfway down the space between the toolbar and
            // the 32 pixels at the bottom. With a 44-pixel toolbar and h of 800, the top is 44 +
            // 724 / 2 = 406 and the height is 800 - 406 - 32 = 362.
            const int holderTop = top + (h - top - 32) / 2;
            EXPECT_EQ(writing->geometry(), QRect(0, holderTop, w, h - holderTop - 32));
            // The page keeps the whole width and lies partly behind the text.
            EXPECT_EQ(window->paper()->width(), w);
        }
        // Destroying the window before the next case lets start() build a new one that reads the
        // next setting.
        window.reset();
    }
}

// The size box clamps to the range 8 through 96, in both its own text and the selection's size: 4
// becomes 8, 200 becomes 96, and 22.5 keeps its fraction.
TEST_F(Writing, SizeBoxTakesSizesFrom8To96)
{
    start();
    open();
    typeText(u"words"_s);
    const struct {
        const char *typed;
        const char *shown;
        double size;
    } cases[] = {{"4", "8", 8}, {"200", "96", 96}, {"14", "14", 14}, {"22.5", "22.5", 22.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        selectAll();
        QLineEdit *box = writing->fontSizeDrop()->lineEdit();
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(writing->fontSizeDrop()->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(text::selFontSize(selection()), c.size);
        EXPECT_TRUE(text()->hasFocus());
    }
}

TEST_F(Writing, ToolbarFollowsTheSelectionAndLeavesMixedValues)
{
    start();
    open();
    QComboBox *fonts = writing->fontNameDrop();
    ASSERT_GE(fonts->findText(u"Liberation Serif"_s), 0);
    ASSERT_GE(fonts->findText(u"Liberation Mono"_s), 0);
    typeText(u"serif mono"_s);
    // Positions 0 to 5 hold "serif", set bold and serif, and positions 6 to 10 hold "mono". The
    // space at position 5 keeps its own format.
    QTextCursor first(&program.writingText());
    first.setPosition(0);
    first.setPosition(5, QTextCursor::KeepAnchor);
    text::setSelFontName(first, u"Liberation Serif"_s);
    text::setSelBold(first, true);
    QTextCursor second(&program.writingText());
    second.setPosition(6);
    second.setPosition(10, QTextCursor::KeepAnchor);
    text::setSelFontName(second, u"Liberation Mono"_s);

    text()->setTextCursor(first);
    writing->syncToolbarToSelection();
    EXPECT_EQ(fonts->currentText(), u"Liberation Serif"_s);
    EXPECT_TRUE(writing->boldCheck()->isChecked());
    // Two fonts and two weights: the list and B stay as they were.
    selectAll();
    EXPECT_EQ(fonts->currentText(), u"Liberation Serif"_s);
    EXPECT_TRUE(writing->boldCheck()->isChecked());
    text()->setTextCursor(second);
    writing->syncToolbarToSelection();
    EXPECT_EQ(fonts->currentText(), u"Liberation Mono"_s);
    EXPECT_FALSE(writing->boldCheck()->isChecked());

    // The buttons apply to the selection, and to what is typed next.
    selectAll();
    QTest::mouseClick(writing->italicCheck(), Qt::LeftButton);
    QTest::mouseClick(writing->alignButton(2), Qt::LeftButton);
    EXPECT_EQ(text::selItalic(selection()), true);
    EXPECT_EQ(text::selAlignment(selection()), 2);
    QTextCursor end = selection();
    end.movePosition(QTextCursor::End);
    text()->setTextCursor(end);
    // Underline is clicked with nothing selected, so the check reads the "!" typed after it. That
    // "!" lands at position 10, after the ten characters of "serif mono".
    QTest::mouseClick(writing->underlineCheck(), Qt::LeftButton);
    QTest::keyClicks(text(), u"!"_s);
    QTextCursor typed(&program.writingText());
    typed.setPosition(10);
    typed.setPosition(11, QTextCursor::KeepAnchor);
    EXPECT_EQ(text::selUnderline(typed), true);
}

TEST_F(Writing, WithoutFormatButtonsOnlyNameSizeAndColourShow)
{
    // AllowFormatButs=False hides the style, picture, bullet and alignment buttons.
    // AllowAllFontsInWP=False leaves out fonts not named in the font0 and font1 entries, such as
    // Liberation Mono.
    start({u"AllowFormatButs=False"_s, u"AllowAllFontsInWP=False"_s, u"font0=Liberation Serif"_s,
           u"font1=Comic Sans MS"_s});
    open();
    EXPECT_TRUE(writing->fontNameDrop()->isVisible());
    EXPECT_TRUE(writing->fontSizeDrop()->isVisible());
    EXPECT_TRUE(writing->colourBlock()->isVisible());
    for (QWidget *button : {static_cast<QWidget *>(writing->boldCheck()), static_cast<QWidget *>(writing->italicCheck()),
                            static_cast<QWidget *>(writing->underlineCheck()),
                            static_cast<QWidget *>(writing->pictureButton()),
                            static_cast<QWidget *>(writing->bulletButton()), static_cast<QWidget *>(writing->alignButton(0)),
                            static_cast<QWidget *>(writing->alignButton(1)), static_cast<QWidget *>(writing->alignButton(2))})
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
    // Only the teacher's fonts, sorted.
    QStringList fonts;
    for (int i = 0; i < writing->fontNameDrop()->count(); ++i)
        fonts << writing->fontNameDrop()->itemText(i);
    EXPECT_TRUE(fonts.contains(u"Liberation Serif"_s));
    EXPECT_TRUE(fonts.contains(u"Comic Sans MS"_s));
    EXPECT_FALSE(fonts.contains(u"Liberation Mono"_s));
    // The list must already be in case-insensitive order, so sorting a copy leaves it unchanged.
    QStringList sorted = fonts;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(fonts, sorted);
}

TEST_F(Writing, ClickingAnIdeaTypesItsTextAtTheCaret)
{
    start();
    const int slot = testsupport::typeIdea(program.document(), {150, 150}, u"text"_s);
    ASSERT_GT(slot, 0);
    open();
    const QPoint centre = program.ideas().ideaCentre(slot);
    typeText(u"abcd"_s);
    QTextCursor caret = selection();
    // The caret goes between b and c, so the click's text lands there: "ab", then "text" and a
    // space, then "cd".
    caret.setPosition(2);
    text()->setTextCursor(caret);
    QTest::mouseClick(window->paper(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(text::plainText(program.writingText()), u"abtext cd"_s);
    EXPECT_TRUE(text()->hasFocus());
    // The idea itself stays as it was, neither moved nor opened for typing.
    EXPECT_FALSE(program.document().editing().typing.open);
    EXPECT_EQ(program.ideas().ideaCentre(slot), centre);
}

// A picture of the page saved while the writing window is open shows the
// text beside the map, as printing does; closed, the map alone.
TEST_F(Writing, PicturesOfThePageCarryTheTextWhileItIsOpen)
{
    // Answers every save dialog with the choice the test sets, so the file's name and type come
    // from the test. All other answers come from PupilAnswers, which is given the name Ann.
    struct ChoosesPicture : testsupport::PupilAnswers
    {
        using PupilAnswers::PupilAnswers;
        std::optional<SaveChoice> chooseSaveFile(const QString &, const QString &, bool) override { return choice; }
        SaveChoice choice;
    } prompts(u"Ann"_s);
    start({u"SaveDir="_s + folder.path(), u"UseStandardFileDiBoxes=True"_s});
    program.setPrompts(&prompts);
    ASSERT_GT(testsupport::typeIdea(program.document(), {150, 150}, u"sun"_s), 0);
    // Saves the page as a PNG in folder under the given name, through the program's save dialog,
    // and loads the file back. A null image means nothing was written.
    const auto saved = [&](const QString &name) {
        prompts.choice = {folder.filePath(name), app::SaveType::Png};
        program.showSaveDialog();
        return QImage(folder.filePath(name));
    };

    const QImage alone = saved(u"alone.png"_s);
    ASSERT_FALSE(alone.isNull());
    // With the writing window closed, the picture is the page alone, 2 pixels narrower than the
    // page widget.
    EXPECT_EQ(alone.width(), window->paper()->width() - 2);

    open();
    typeText(u"The sun is hot."_s);
    // no blinking caret to tell the two pictures apart
    text()->clearFocus();
    const QImage beside = saved(u"beside.png"_s);
    ASSERT_FALSE(beside.isNull());
    const QImage textPicture = text()->grab().toImage();
    // the page as the pupil sees it beside the text
    const int pageWidth = window->paper()->width();
    // With the window open, the picture is the page's width less 2, with the text box's picture
    // joined on its right.
    EXPECT_EQ(beside.width(), pageWidth - 2 + textPicture.width());
    // A band 40 pixels high at the picture's right matches the text box's grab starting from its
    // third row. So the text sits 2 pixels higher in the saved picture than on screen.
    EXPECT_EQ(beside.copy(pageWidth - 2, 0, textPicture.width(), 40),
              textPicture.convertToFormat(beside.format()).copy(0, 2, textPicture.width(), 40));
    // The prompts object is local to this test while program outlives it, so the program is left
    // with no prompts before that object goes.
    program.setPrompts(nullptr);
}

// The picture button opens the picture page alone: a dot drawn there goes
// into the text at the caret; a picture selected in the text is the one
// the page starts from, and "No" leaves the text as it was. The map is
// never touched.
TEST_F(Writing, PicturesForTheTextAreMadeOnThePicturePage)
{
    start();
    open();
    typeText(u"ab"_s);
    // Collects every picture in the writing text. It walks each fragment of each block and decodes
    // those with an image format through pictureOf.
    const auto pictures = [&] {
        QList<QImage> found;
        for (QTextBlock block = program.writingText().begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    found.append(text::pictureOf(program.writingText(), it.fragment().charFormat().toImageFormat()));
        return found;
    };
    // Clicks the picture button and handles the dialog it opens. It checks that the dialog is the
    // format form showing the picture page, with the text and notes tabs, idea editor and preview
    // hidden. It then lets draw act on the form and clicks the button named by answer.
    const auto pictureButton = [&](const QString &answer, const std::function<void(app::FormatForm &)> &draw) {
        bool pageAlone = false;
        const auto watcher = testsupport::whenDialogOpens([&](QWidget &dialog) {
            auto *form = qobject_cast<app::FormatForm *>(&dialog);
            ASSERT_TRUE(form);
            pageAlone = form->page() == app::FormatForm::PicturePage && !form->tab(app::FormatForm::TextPage)->isVisible() &&
                        !form->tab(app::FormatForm::NotesPage)->isVisible() && !form->ideaTextEditor()->isVisible() &&
                        !form->previewBox()->isVisible();
            // the release of the press that opened it
            QTest::mouseRelease(form, Qt::LeftButton, {}, {1, 1});
            if (draw)
                draw(*form);
            QTest::mouseClick(form->findChild<QWidget *>(answer), Qt::LeftButton);
        });
        QTest::mouseClick(writing->pictureButton(), Qt::LeftButton);
        EXPECT_TRUE(pageAlone);
    };
    // Draws a dot with one press and release at (60, 60) on the picture page's felt paper.
    const auto dot = [](app::FormatForm &form) {
        QWidget *paper = form.picturePage()->feltPaper();
        QTest::mousePress(paper, Qt::LeftButton, {}, {60, 60});
        QTest::mouseRelease(paper, Qt::LeftButton, {}, {60, 60});
    };
    // Records the map's undo count before any picture, so the end of the test can show the picture
    // page added no step to the map.
    const int steps = program.document().undoStack().count();

    pictureButton(u"ok_but"_s, dot);
    ASSERT_EQ(pictures().size(), 1);
    const QImage drawn = pictures().first();
    EXPECT_NE(drawn.pixel(60, 60), drawn.pixel(2, 2)) << "the dot is in the text's picture";
    // Three characters: "ab" plus the one character the picture takes in the text.
    EXPECT_EQ(text::plainText(program.writingText()).size(), 3);

    // the picture selected, changed, and put back in its place
    QTextCursor picture = selection();
    // Positions 2 to 3 hold the picture inserted after "ab".
    picture.setPosition(2);
    picture.setPosition(3, QTextCursor::KeepAnchor);
    text()->setTextCursor(picture);
    pictureButton(u"ok_but"_s, [](app::FormatForm &form) {
        QWidget *paper = form.picturePage()->feltPaper();
        QTest::mousePress(paper, Qt::LeftButton, {}, {20, 20});
        QTest::mouseRelease(paper, Qt::LeftButton, {}, {20, 20});
    });
    ASSERT_EQ(pictures().size(), 1);
    EXPECT_NE(pictures().first().pixel(60, 60), pictures().first().pixel(2, 2)) << "the first dot is kept";
    // Both dots in one picture show that the page started from the selected picture rather than a
    // blank one.
    EXPECT_NE(pictures().first().pixel(20, 20), pictures().first().pixel(2, 2)) << "the second dot is added";

    const QList<QImage> before = pictures();
    pictureButton(u"cancel_but"_s, dot);
    EXPECT_EQ(pictures(), before);
    EXPECT_EQ(program.document().undoStack().count(), steps);
    // Although a dot was drawn first, Cancel leaves the pictures, the undo count and the working
    // folder's lack of .bmp files as they were.
    EXPECT_TRUE(QDir(program.workingFolder().path).entryList({u"*.bmp"_s}).isEmpty());
}

TEST_F(Writing, DroppedTextBecomesAnIdeaOfItsFirstWords)
{
    // firstWords keeps at most the given number of words, with the text between them as it stands,
    // so a double space survives.
    EXPECT_EQ(view::firstWords(u"one two three four five"_s, 3), u"one two three"_s);
    EXPECT_EQ(view::firstWords(u"one two"_s, 3), u"one two"_s);
    EXPECT_EQ(view::firstWords(u"one  two three"_s, 3), u"one  two"_s);
    start();
    QMimeData data;
    data.setText(u"one two three four five"_s);
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->paper(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->paper(), &drop);
    ASSERT_EQ(program.ideas().numideas(), 1);
    // The dropped idea is in slot 1, holds the first three words, and covers the drop point.
    EXPECT_EQ(program.ideas().idea(1)->frame.text(), u"one two three"_s);
    EXPECT_TRUE(program.ideas().pointInIdea(QPointF(200, 200), 1));
    // One step: undone whole.
    program.undo();
    EXPECT_FALSE(program.ideas().inUse(1));
}

} // namespace
