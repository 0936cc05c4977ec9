// "Print": what it offers, the rule of its two boxes, and the print
// button on a computer without printers.
#include "app/printform.h"

#include "app/mainwindow.h"
#include "app/picturebutton.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh Program rooted in its own temporary folder, and the folder is removed
// when the test ends.
class PrintDialog : public testing::Test
{
protected:
    QTemporaryDir folder;
    // Built after folder because members are constructed in declaration order, so the folder
    // exists before Program takes its path.
    app::Program program{folder.path()};
};

TEST_F(PrintDialog, OffersTheTextOnlyWhenThereIsText)
{
    struct Case {
        bool withText;
        int height;
        int buttonsTop;
        bool choiceShown;
        bool textTicked;
    };
    // With text, the form is 364 high, its buttons sit at 272, the map/text choice shows and both
    // boxes start ticked. Without text, it shrinks to 234, the buttons rise to 140, the choice is
    // hidden and only the map is ticked.
    for (const Case c : {Case{true, 364, 272, true, true}, Case{false, 234, 140, false, false}}) {
        app::PrintForm form(program, c.withText, nullptr);
        form.show();
        EXPECT_EQ(form.height(), c.height) << c.withText;
        EXPECT_EQ(form.findChild<QPushButton *>(u"ok_but"_s)->y(), c.buttonsTop) << c.withText;
        EXPECT_EQ(form.findChild<QPushButton *>(u"cancel_but"_s)->y(), c.buttonsTop) << c.withText;
        EXPECT_EQ(form.printOps()->isVisible(), c.choiceShown) << c.withText;
        EXPECT_TRUE(form.mapCheck()->isChecked()) << c.withText;
        EXPECT_EQ(form.textCheck()->isChecked(), c.textTicked) << c.withText;
    }
}

// Clicked as a pupil clicks: on the box, or on the picture beside it.
TEST_F(PrintDialog, NeverLetsBothBoxesBeEmpty)
{
    app::PrintForm form(program, true, nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Presses at (8, 8) inside the widget, near its top-left corner, where a pupil aims, rather
    // than at its centre.
    const auto click = [](QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, 8)); };
    const auto ticks = [&] { return std::pair{form.mapCheck()->isChecked(), form.textCheck()->isChecked()}; };

    // From both ticked, unticking the map leaves just the text.
    click(form.mapCheck());
    EXPECT_EQ(ticks(), std::pair(false, true));
    // unticking the text now would leave nothing: the map comes back
    click(form.textCheck());
    EXPECT_EQ(ticks(), std::pair(true, false));
    // The pictures toggle their boxes as the boxes do. This unticks the map, and because the text
    // was empty it is ticked back.
    click(form.mapPicture());
    EXPECT_EQ(ticks(), std::pair(false, true));
    click(form.textPicture());
    EXPECT_EQ(ticks(), std::pair(true, false));
    // The text's picture ticks the text while the map stays ticked, so both are ticked when OK is
    // pressed.
    click(form.textPicture());
    EXPECT_EQ(ticks(), std::pair(true, true));

    QTest::mouseClick(form.findChild<QPushButton *>(u"ok_but"_s), Qt::LeftButton);
    EXPECT_EQ(form.answerGiven(), view::Answer::Yes);
    EXPECT_TRUE(form.choice().map);
    EXPECT_TRUE(form.choice().text);
}

// This test's environment names a print server that is not there.
TEST_F(PrintDialog, WithoutPrintersThePrintButtonSaysSo)
{
    const std::unique_ptr<app::MainWindow> window = app::startUp(program, QString());
    ASSERT_TRUE(window);
    window->splash()->close();
    QString told;
    bool printAsked = false;
    // answerNextDialog presses ok_but on the next dialog after running the callback on it.
    // printAsked is true only if that dialog is the print form, and told keeps its infoCap caption
    // if it has one.
    const auto watcher = testsupport::answerNextDialog(u"ok_but"_s, [&](QWidget &dialog) {
        printAsked = dialog.objectName() == u"frmPrint";
        if (auto *caption = dialog.findChild<QLabel *>(u"infoCap"_s))
            told = caption->text();
    });
    QTest::mouseClick(window->printButton(), Qt::LeftButton, {}, QPoint(10, 10));
    // With no printer, the print form never opens; a message with the no-printer text comes up in
    // its place.
    EXPECT_FALSE(printAsked);
    EXPECT_EQ(told, app::Program::noPrinterText());
}

} // namespace
