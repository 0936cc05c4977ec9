/*
 * Checks the message boxes shown by app::DialogPrompts: yes/no, OK/cancel, info, save and exit
 * questions. Each test arms a watcher from the test support code before calling a prompt. The
 * watcher acts on the next dialog that opens: it looks at widgets found by object name, presses a
 * key or clicks a named button. The prompt returns only once the dialog is answered, so its Answer
 * and the values captured inside the watcher's callback are checked after the call. Each test gets
 * a fresh Program rooted in a temporary folder, and a lang.txt written there is read by
 * loadLanguage.
 */
#include "app/messagedialogs.h"

#include "app/program.h"
#include "common/textfile.h"
#include "tests/support/dialoganswers.h"
#include "tests/support/printers.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using testsupport::answerNextDialog;
using view::Answer;

namespace {

// Members are built in declaration order, so the temporary folder exists before Program takes its
// path, and Program exists before the prompts that refer to it.
class MessageDialogs : public testing::Test
{
protected:
    QTemporaryDir folder;
    app::Program program{folder.path()};
    app::DialogPrompts prompts{program, nullptr};
};

// An absent or invisible button reads as "<hidden>", so one string records both which buttons a
// dialog shows and their captions.
QString caption(QWidget &dialog, const QString &name)
{
    auto *button = dialog.findChild<QAbstractButton *>(name);
    return button && button->isVisible() ? button->text() : u"<hidden>"_s;
}

// okCancel picks askOkCancel over askYesNo; button is the object name clicked; answer is what the
// prompt must return.
struct AnswerCase {
    bool okCancel;
    QString button;
    Answer answer;
};

class AskQuestion : public MessageDialogs, public testing::WithParamInterface<AnswerCase> {};

TEST_P(AskQuestion, ButtonGivesTheAnswer)
{
    const AnswerCase &c = GetParam();
    // The watcher is armed before the prompt because the prompt does not return until its dialog
    // has been answered.
    const auto watcher = answerNextDialog(c.button);
    const QString text = u"Delete this idea?"_s;
    const Answer answer = c.okCancel ? prompts.askOkCancel(text) : prompts.askYesNo(text);
    EXPECT_EQ(answer, c.answer);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AskQuestion,
                         testing::Values(AnswerCase{false, u"YesBut"_s, Answer::Yes},
                                         AnswerCase{false, u"cancel_but"_s, Answer::No},
                                         AnswerCase{true, u"YesBut"_s, Answer::Yes},
                                         AnswerCase{true, u"cancel_but"_s, Answer::No}));

// Each prompt sits in its own block with its own watcher. Asking OK/cancel, then yes/no, then an
// info box shows that captions set for one kind of question are not carried into the next.
TEST_F(MessageDialogs, EachQuestionStartsFromTheDesignedCaptions)
{
    QStringList seen;
    auto look = [&](QWidget &d) {
        seen << caption(d, u"YesBut"_s) + u'/' + caption(d, u"cancel_but"_s) + u'/' + caption(d, u"ok_but"_s);
    };
    {
        const auto watcher = answerNextDialog(u"YesBut"_s, look);
        prompts.askOkCancel(u"Print?"_s);
    }
    {
        const auto watcher = answerNextDialog(u"cancel_but"_s, look);
        prompts.askYesNo(u"Delete?"_s);
    }
    {
        const auto watcher = answerNextDialog(u"ok_but"_s, look);
        prompts.infoBox(u"No more ideas"_s);
    }
    EXPECT_EQ(seen, QStringList({u"OK/Cancel/<hidden>"_s, u"Yes/No/<hidden>"_s, u"<hidden>/<hidden>/OK"_s}));
}

TEST_F(MessageDialogs, EnterAnswersTheDefaultAndEscapeDoesNotClose)
{
    {
        // Return answers Yes here, so the dialog is already closed when the watcher would click
        // cancel_but.
        const auto watcher = testsupport::pressKeyInNextDialog(Qt::Key_Return, u"cancel_but"_s);
        EXPECT_EQ(prompts.askYesNo(u"Save?"_s), Answer::Yes);
    }
    {
        // where Yes would lose the map, Enter keeps it
        const auto watcher = testsupport::pressKeyInNextDialog(Qt::Key_Return, u"YesBut"_s);
        // askYesNoSafely makes No the default, so Return gives No even though YesBut is the button
        // the watcher would click.
        EXPECT_EQ(prompts.askYesNoSafely(u"Leave anyway and lose it?"_s), Answer::No);
    }
    {
        // Escape leaves the question open, so the test's click answers it.
        const auto watcher = testsupport::pressKeyInNextDialog(Qt::Key_Escape, u"cancel_but"_s);
        EXPECT_EQ(prompts.askYesNo(u"Save?"_s), Answer::No);
    }
    {
        // Stays null unless the dialog is still visible after close(). The later YesBut click then
        // gives the answer.
        QWidget *closed = nullptr;
        const auto watcher = answerNextDialog(u"YesBut"_s, [&](QWidget &d) {
            d.close();
            closed = d.isVisible() ? &d : nullptr;
        });
        EXPECT_EQ(prompts.askYesNo(u"Save?"_s), Answer::Yes);
        EXPECT_NE(closed, nullptr);
    }
}

TEST_F(MessageDialogs, InfoWindowLayout)
{
    // The message repeats a 42-character sentence 20 times, far more than the label can show.
    const QString longText = QString(u"A very long message that goes on and on. "_s).repeated(20);
    const auto watcher = answerNextDialog(u"ok_but"_s, [&](QWidget &d) {
        EXPECT_EQ(d.size(), QSize(348, 322));
        auto *label = d.findChild<QLabel *>(u"infoCap"_s);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), longText);
        EXPECT_TRUE(label->wordWrap());
        // the label keeps its size; what does not fit is not shown
        EXPECT_EQ(label->geometry(), QRect(20, 48, 309, 169));
        // A plain info box hides both the large text field and the check box.
        EXPECT_FALSE(d.findChild<QPlainTextEdit *>(u"bigMessage"_s)->isVisible());
        EXPECT_FALSE(d.findChild<QCheckBox *>(u"infoChk"_s)->isVisible());
        auto *ok = d.findChild<QPushButton *>(u"ok_but"_s);
        EXPECT_EQ(ok->geometry(), QRect(124, 220, 97, 73));
        EXPECT_TRUE(ok->isDefault());
    });
    prompts.infoBox(longText);
}

// Rows of the picture that hold text, counted as bands of dark pixels: one
// band for each line with something written on it.
int inkBands(const QImage &image)
{
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        // Scanning a row stops at its first dark pixel (grey below 96).
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 96;
        // A band is counted only where an inked row follows a blank one, so a line of text many
        // pixels tall counts once. "Saved.", a blank line and "Keep?" give 2.
        bands += ink && !inBand ? 1 : 0;
        inBand = ink;
    }
    return bands;
}

struct LineBreakCase {
    QString message;
    QStringList lines;
};

// gtest uses this to name each parameter in its output. CR and LF are escaped on a copy so the
// message prints on one line.
void PrintTo(const LineBreakCase &c, std::ostream *os)
{
    QString shown = c.message;
    *os << shown.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s).toStdString();
}

class MessageLineBreaks : public MessageDialogs, public testing::WithParamInterface<LineBreakCase> {};

// Messages are put together with carriage returns; every box shows a CR, a
// CR LF or an LF as a line break, never as a blank.
TEST_P(MessageLineBreaks, EachBreakStartsANewLine)
{
    QString shown;
    int bands = 0;
    const auto watcher = answerNextDialog(u"YesBut"_s, [&](QWidget &d) {
        auto *label = d.findChild<QLabel *>(u"infoCap"_s);
        shown = label->text();
        bands = inkBands(label->grab().toImage());
    });
    prompts.askYesNo(GetParam().message);
    EXPECT_EQ(shown.split(u'\n'), GetParam().lines);
    // Empty lines show no ink, so for {"Saved.", "", "Keep?"} the expected band count is 3 - 1 =
    // 2.
    EXPECT_EQ(bands, GetParam().lines.size() - GetParam().lines.count(QString()));
}

// A double CR and a double CR LF both give a blank middle line. A CR after a trailing space keeps
// the space on the first line.
INSTANTIATE_TEST_SUITE_P(Breaks, MessageLineBreaks,
                         testing::Values(LineBreakCase{u"Saved.\r\rKeep?"_s, {u"Saved."_s, QString(), u"Keep?"_s}},
                                         LineBreakCase{u"Saved.\r\n\r\nKeep?"_s, {u"Saved."_s, QString(), u"Keep?"_s}},
                                         LineBreakCase{u"Saved.\nKeep?"_s, {u"Saved."_s, u"Keep?"_s}},
                                         LineBreakCase{u"Saved as: \r/tmp/maps"_s, {u"Saved as: "_s, u"/tmp/maps"_s}}));

TEST_F(MessageDialogs, PicturesStepEveryTenthOfASecond)
{
    const auto watcher = answerNextDialog(u"YesBut"_s, [](QWidget &d) {
        auto *yes = d.findChild<app::AnimatedButton *>(u"YesBut"_s);
        auto *no = d.findChild<app::AnimatedButton *>(u"cancel_but"_s);
        const int first = yes->frame();
        // Waits up to 3000 ms for the Yes picture to move on three frames in a cycle of eight,
        // e.g. from 6 to (6+3)%8 = 1. The No picture must then be on the same frame.
        EXPECT_TRUE(QTest::qWaitFor([&] { return yes->frame() == (first + 3) % 8; }, 3000));
        EXPECT_EQ(no->frame(), yes->frame());
    });
    prompts.askYesNo(u"Exit?"_s);
}

TEST_F(MessageDialogs, DialogsAndTheirMessagesUseTheLanguageFile)
{
    // Each line of lang.txt is a quoted pair: the English text, then its translation. Both the
    // captions and the question are looked up.
    ASSERT_TRUE(common::writeTextFileLines(folder.filePath(u"lang.txt"_s),
                                           {u"\"Yes\",\"Oui\""_s, u"\"No\",\"Non\""_s, u"\"Exit?\",\"Quitter ?\""_s}));
    program.loadLanguage();
    QStringList seen;
    const auto watcher = answerNextDialog(u"cancel_but"_s, [&](QWidget &d) {
        seen << caption(d, u"YesBut"_s) << caption(d, u"cancel_but"_s) << d.findChild<QLabel *>(u"infoCap"_s)->text();
    });
    EXPECT_EQ(prompts.askYesNo(u"Exit?"_s), Answer::No);
    EXPECT_EQ(seen, QStringList({u"Oui"_s, u"Non"_s, u"Quitter ?"_s}));
}

// A long translation of a question, or a long message, is shown whole:
// the text shrinks until all of it fits the box it is written in.
TEST_F(MessageDialogs, LongTextsFitTheirBox)
{
    const QString save = u"Voulez-vous enregistrer votre carte conceptuelle avant de partir ?"_s;
    const QString exit = u"Voulez-vous vraiment quitter le programme maintenant ?"_s;
    ASSERT_TRUE(common::writeTextFileLines(folder.filePath(u"lang.txt"_s),
                                           {u"\"Save?\",\""_s + save + u'"', u"\"Exit?\",\""_s + exit + u'"'}));
    program.loadLanguage();
    const QString reason = u"The map could not be opened: ( Failure - /home/pupil/Documents/Concept maps/Year 5/"
                           u"Rivers of the world and the seas they run into.mlm - Permission denied ) Ask your "
                           u"teacher to look at the folder."_s;
    // label is the object name of the caption label to measure, text is what it must show, and ask
    // opens the dialog.
    struct Case {
        QString label;
        QString text;
        std::function<void()> ask;
    };
    const Case cases[] = {{u"saveCap"_s, save, [&] { prompts.askSave(); }},
                          {u"exitCap"_s, exit, [&] { prompts.askExit(); }},
                          {u"infoCap"_s, reason, [&] { prompts.infoBox(reason); }}};
    for (const Case &c : cases) {
        QString shown;
        QRect box;
        QRect needed;
        const auto watcher = answerNextDialog(u"ok_but"_s, [&](QWidget &d) {
            auto *label = d.findChild<QLabel *>(c.label);
            shown = label->text();
            box = label->contentsRect();
            const int wrap = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
            // The rectangle the text needs inside the label's content area, using the label's own
            // alignment and word wrap. If the box contains it, no part of the text is cut off.
            needed = QFontMetrics(label->font()).boundingRect(box, int(label->alignment()) | wrap, shown);
        });
        c.ask();
        EXPECT_EQ(shown, c.text) << c.label.toStdString();
        EXPECT_TRUE(box.contains(needed)) << c.label.toStdString() << " needs " << needed.width() << "x"
                                          << needed.height() << " in " << box.width() << "x" << box.height();
    }
}

TEST_F(MessageDialogs, SaveOfferKeys)
{
    // Return and Y answer Yes and Escape answers No. With N the save offer reports Dismissed
    // rather than No.
    const std::tuple<int, Answer> cases[] = {{Qt::Key_Return, Answer::Yes},
                                             {Qt::Key_Y, Answer::Yes},
                                             {Qt::Key_Escape, Answer::No},
                                             {Qt::Key_N, Answer::Dismissed}};
    for (const auto &[key, answer] : cases) {
        const auto watcher = testsupport::pressKeyInNextDialog(key, u"cancel_but"_s);
        EXPECT_EQ(prompts.askSave(), answer) << key;
    }
}

TEST_F(MessageDialogs, TitleBarDragsTheDialog)
{
    QPoint moved;
    QPoint before;
    const auto watcher = answerNextDialog(u"YesBut"_s, [&](QWidget &d) {
        auto *bar = d.findChild<QWidget *>(u"topBar"_s);
        before = d.pos();
        // Presses at (100,10) on the title bar, then moves to (130,30) with the left button held,
        // an offset of (30,20).
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(100, 10));
        // Sent straight to the bar with a global position mapped from the bar, so the bar sees a
        // move with the left button held.
        QMouseEvent move(QEvent::MouseMove, QPointF(130, 30), bar->mapToGlobal(QPointF(130, 30)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        // The position is read before the release, so the dialog must follow the pointer during
        // the drag, not only when the button is let go.
        moved = d.pos();
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(130, 30));
    });
    prompts.askYesNo(u"Move me?"_s);
    EXPECT_EQ(moved - before, QPoint(30, 20));
}

} // namespace
