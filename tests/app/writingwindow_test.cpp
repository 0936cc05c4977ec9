// The writing window beside the map, driven as a pupil drives it.
#include "app/mainwindow.h"

#include "app/layout.h"
#include "app/picturebutton.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "text/richtext.h"
#include "view/page.h"
#include "writing/richtextbox.h"
#include "writing/writingwindow.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"
#include "tests/support/typing.h"

#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Writing : public testing::Test
{
protected:
    void start(const QStringList &settings = {})
    {
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), settings));
        window = app::startUp(program, QString());
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->splash()->close();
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
    open();
    const int w = program.view().layoutWidth;
    const int h = program.view().layoutHeight;
    EXPECT_TRUE(program.view().connectedMode);
    EXPECT_EQ(program.view().sendTarget, u"internal"_s);
    EXPECT_FALSE(window->textButton()->isVisible());
    EXPECT_EQ(writing->geometry(), QRect(w / 2, app::kToolbarHeight, w - w / 2, h - app::kToolbarHeight - 32));
    // The page is the window less the text, and keeps its full height.
    EXPECT_EQ(window->paper()->geometry(), QRect(0, app::kToolbarHeight, w - writing->width(), h - app::kToolbarHeight - 32));
    EXPECT_EQ(text()->geometry(), QRect(6, 40, writing->width() - 12, writing->height() - 40));
    EXPECT_EQ(text()->lineWrapColumnOrWidth(), writing->width() - 12 - 28);

    typeText(u"kept"_s);
    QTest::mouseClick(writing->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(writing->isVisible());
    EXPECT_FALSE(program.view().connectedMode);
    EXPECT_TRUE(program.view().sendTarget.isEmpty());
    EXPECT_EQ(window->paper()->width(), w);
    // Closing keeps the text; a double click on the page closes it too.
    open();
    EXPECT_EQ(text::plainText(program.writingText()), u"kept"_s);
    QTest::mouseDClick(window->paper(), Qt::LeftButton, {}, QPoint(40, 300));
    EXPECT_FALSE(writing->isVisible());
}

// While the map is shared the pupil is asked first; keeping on sharing
// keeps the writing window closed.
TEST_F(Writing, SharingGoesOnWithoutIt)
{
    start();
    program.access().sharedMode = true;
    QString asked;
    {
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
            const int holderTop = top + (h - top - 32) / 2;
            EXPECT_EQ(writing->geometry(), QRect(0, holderTop, w, h - holderTop - 32));
            // The page keeps the whole width and lies partly behind the text.
            EXPECT_EQ(window->paper()->width(), w);
        }
        window.reset();
    }
}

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
    QTest::mouseClick(writing->underlineCheck(), Qt::LeftButton);
    QTest::keyClicks(text(), u"!"_s);
    QTextCursor typed(&program.writingText());
    typed.setPosition(10);
    typed.setPosition(11, QTextCursor::KeepAnchor);
    EXPECT_EQ(text::selUnderline(typed), true);
}

TEST_F(Writing, WithoutFormatButtonsOnlyNameSizeAndColourShow)
{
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
    QStringList sorted = fonts;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(fonts, sorted);
}

TEST_F(Writing, ClickingAnIdeaTypesItsTextAtTheCaret)
{
    start();
    const int slot = testsupport::typeIdea(program.document(), {150, 150}, u"text"_s);
    ASSERT_GT(slot, 0);
    const QPoint centre = program.ideas().ideaCentre(slot);
    open();
    typeText(u"abcd"_s);
    QTextCursor caret = selection();
    caret.setPosition(2);
    text()->setTextCursor(caret);
    QTest::mouseClick(window->paper(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(text::plainText(program.writingText()), u"abtext cd"_s);
    EXPECT_TRUE(text()->hasFocus());
    // The idea itself stays as it was, neither moved nor opened for typing.
    EXPECT_FALSE(program.document().editing().typing.open);
    EXPECT_EQ(program.ideas().ideaCentre(slot), centre);
}

TEST_F(Writing, DroppedTextBecomesAnIdeaOfItsFirstWords)
{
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
    EXPECT_EQ(program.ideas().idea(1)->frame.text(), u"one two three"_s);
    EXPECT_TRUE(program.ideas().pointInIdea(QPointF(200, 200), 1));
    // One step: undone whole.
    program.undo();
    EXPECT_FALSE(program.ideas().inUse(1));
}

} // namespace
