// The list window and the player, driven through their own controls.
#include "tests/support/fixtures.h"
#include "tests/videos/writefile.h"
#include "videos/listwindow.h"
#include "videos/playerwindow.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Lets the player's events run until the condition holds; the test fails
// when it does not within the time.
#define WAIT_UNTIL(condition, milliseconds)                                                                            \
    ASSERT_TRUE(QTest::qWaitFor([&] { return (condition); }, (milliseconds))) << #condition

namespace {

using videostest::write;

void copyClip(const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    // On a failed copy the ASSERT returns only from this helper; the test is marked failed but
    // SetUp goes on.
    ASSERT_TRUE(QFile::copy(testsupport::fixturePath(u"moving.webm"_s), to));
}

template <typename T> T *control(const QWidget &window, const QString &name)
{
    // Finds a child by object name; when there is none, it records a failure and returns null.
    T *found = window.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

QString rowTitle(const QWidget &w, int r)
{
    // The list window names its four rows' title labels ActivityTitle0 to ActivityTitle3.
    return control<QLabel>(w, u"ActivityTitle%1"_s.arg(r))->text();
}

QPushButton *rowButton(const QWidget &w, int r)
{
    return control<QPushButton>(w, u"VidBut%1"_s.arg(r));
}

class Viewer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // "Lessons" has five videos, "Shows" two shows; "intro" is the start
        // screen's own
        for (int i = 1; i <= 5; ++i)
            copyClip(folder.filePath(u"Lessons/lesson %1.webm"_s.arg(i)));
        // Only lesson 1 has an information file; lessons 2 to 5 take their base names as titles.
        write(folder.filePath(u"Lessons/lesson 1.cdi"_s), "\"Make your first map\",\"Click the page and type.\"");
        copyClip(folder.filePath(u"Shows/a show.webm"_s));
        copyClip(folder.filePath(u"Shows/b show.webm"_s));
        // This empty file makes Shows a group of shows, so its buttons read "Show".
        write(folder.filePath(u"Shows/notvideos.txt"_s), "");
        // The intro folder is not listed as a group, so the drop-down holds only Lessons and
        // Shows.
        copyClip(folder.filePath(u"intro/1.webm"_s));
    }
    QTemporaryDir folder;
};

TEST_F(Viewer, ListsTheGroupsAndFillsFourRowsWithAScrollBarOnlyForMore)
{
    videos::ListWindow list(folder.path());
    list.show();
    const auto *drop = control<QComboBox>(list, u"YGActivityDrop"_s);
    // Two groups: intro is left out.
    ASSERT_EQ(drop->count(), 2);
    EXPECT_EQ(drop->itemText(0), u"Lessons"_s);
    EXPECT_EQ(drop->itemText(1), u"Shows"_s);

    // the first group is shown at once: four of its five videos
    auto *scroll = control<QScrollBar>(list, u"VScroll1"_s);
    EXPECT_TRUE(scroll->isVisible());
    // Five videos in four rows; at the maximum value of 2, row 0 shows lesson 3 and row 3 is
    // empty.
    EXPECT_EQ(scroll->maximum(), 2);
    // Row 0 takes its title and description from lesson 1.cdi; row 3 falls back to "4. lesson 4".
    EXPECT_EQ(rowTitle(list, 0), u"1. Make your first map"_s);
    EXPECT_EQ(control<QLabel>(list, u"ActivityDesc0"_s)->text(), u"Click the page and type."_s);
    EXPECT_EQ(rowTitle(list, 3), u"4. lesson 4"_s);
    for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(rowButton(list, r)->isVisible());
        EXPECT_EQ(rowButton(list, r)->text(), u"Video"_s);
    }

    // scrolling to the end leaves the last row empty
    scroll->setValue(2);
    EXPECT_EQ(rowTitle(list, 0), u"3. lesson 3"_s);
    EXPECT_EQ(rowTitle(list, 2), u"5. lesson 5"_s);
    EXPECT_EQ(rowTitle(list, 3), QString());
    EXPECT_FALSE(rowButton(list, 3)->isVisible());

    // a group of two: two rows, two empty, no scroll bar, back at the top
    control<QComboBox>(list, u"YGActivityDrop"_s)->setCurrentIndex(1);
    EXPECT_FALSE(scroll->isVisible());
    EXPECT_EQ(scroll->value(), 0);
    EXPECT_EQ(rowTitle(list, 0), u"1. a show"_s);
    EXPECT_EQ(rowTitle(list, 1), u"2. b show"_s);
    // Shows' buttons say "Show" instead of "Video".
    EXPECT_EQ(rowButton(list, 0)->text(), u"Show"_s);
    EXPECT_FALSE(rowButton(list, 2)->isVisible());
    EXPECT_FALSE(rowButton(list, 3)->isVisible());
}

TEST_F(Viewer, TheLanguageFilesTranslateEachWindow)
{
    // Form1.txt translates the list window and videoForm.txt the player; each line is a quoted
    // English text and its quoted translation, and these bytes are UTF-8.
    write(folder.filePath(u"Form1.txt"_s),
          "\"Video\",\"Vid\xc3\xa9o\"\r\n\"Exit\",\"Quitter\"\r\n\"Show\",\"Spectacle\"\r\n");
    write(folder.filePath(u"videoForm.txt"_s), "\"Close video\",\"Fermer la vid\xc3\xa9o\"\r\n");
    videos::ListWindow list(folder.path());
    list.show();
    EXPECT_EQ(rowButton(list, 0)->text(), u"Vid\u00e9o"_s);
    EXPECT_EQ(control<QPushButton>(list, u"exitBut"_s)->text(), u"Quitter"_s);
    // The button of group 1, Shows, takes the translation of "Show".
    list.chooseGroup(1);
    EXPECT_EQ(rowButton(list, 0)->text(), u"Spectacle"_s);
    QTest::mouseClick(rowButton(list, 0), Qt::LeftButton);
    ASSERT_NE(list.player(), nullptr);
    // The player window is made by the first button click and picks up its own language file.
    EXPECT_EQ(control<QPushButton>(*list.player(), u"closeBut"_s)->text(), u"Fermer la vid\u00e9o"_s);
}

// Every caption and tooltip the windows show, with the control's name.
QStringList shownTexts(const QWidget &window)
{
    // The window title comes first. Controls named ...FIXLANG or Activity... are skipped, since
    // the rows hold video titles and descriptions from the files, not designed texts.
    QStringList texts{window.windowTitle()};
    const QList<QWidget *> controls = window.findChildren<QWidget *>();
    for (const QWidget *w : controls) {
        if (w->objectName().endsWith(u"FIXLANG") || w->objectName().startsWith(u"Activity"))
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(w))
            texts << label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(w))
            texts << button->text();
        texts << w->toolTip();
    }
    // Empty captions and tooltips are dropped, so only texts a translation could miss remain.
    texts.removeAll(QString());
    return texts;
}

TEST_F(Viewer, TheFrenchLanguageFilesTranslateEveryTextOfBothWindows)
{
    // what the windows show without language files
    QStringList designed;
    QStringList designedPlayer;
    {
        // The untranslated windows are built in their own scope and destroyed before the language
        // files are copied in.
        videos::ListWindow list(folder.path());
        list.show();
        designed = shownTexts(list);
        QTest::mouseClick(rowButton(list, 0), Qt::LeftButton);
        designedPlayer = shownTexts(*list.player());
        list.chooseGroup(1);
        // The "Show" caption appears only after switching to Shows, so it is added by hand.
        designed << rowButton(list, 0)->text();
    }
    for (const QString &window : {u"Form1.txt"_s, u"videoForm.txt"_s})
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(MINDLOOM_SOURCE_DIR "/assets/lang/fr/") + window, folder.filePath(window)));
    videos::ListWindow list(folder.path());
    list.show();
    QStringList shown = shownTexts(list);
    QTest::mouseClick(rowButton(list, 0), Qt::LeftButton);
    const QStringList shownPlayer = shownTexts(*list.player());
    list.chooseGroup(1);
    shown << rowButton(list, 0)->text();

    // the program's name is the same in every language
    for (const QString &text : std::as_const(designed)) {
        // A text counts as untranslated if it still appears anywhere among the shown texts, so a
        // translation equal to the English text fails too.
        if (text != u"clipdeck") {
            EXPECT_FALSE(shown.contains(text)) << "untranslated in the list: " << text.toStdString();
        }
    }
    for (const QString &text : std::as_const(designedPlayer))
        EXPECT_FALSE(shownPlayer.contains(text)) << "untranslated in the player: " << text.toStdString();
    EXPECT_TRUE(shown.contains(u"Quitter"_s));
    EXPECT_TRUE(shownPlayer.contains(u"Fermer la vid\u00e9o"_s));
}

TEST_F(Viewer, AShowPlaysWithoutTheControlBarAndClosingComesBackToTheList)
{
    videos::ListWindow list(folder.path());
    list.show();
    list.chooseGroup(1);
    // Row 1 of Shows is "b show"; clicking it hides the list and shows the player.
    QTest::mouseClick(rowButton(list, 1), Qt::LeftButton);
    videos::PlayerWindow *player = list.player();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->isVisible());
    EXPECT_FALSE(list.isVisible());
    // Shows play without the control bar.
    EXPECT_FALSE(control<QWidget>(*player, u"controlBar"_s)->isVisible());
    WAIT_UNTIL(player->isPlaying(), 5000);

    QTest::mouseClick(control<QPushButton>(*player, u"closeBut"_s), Qt::LeftButton);
    EXPECT_FALSE(player->isVisible());
    EXPECT_TRUE(list.isVisible());
    // Closing stops playback as well as hiding the player.
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(Viewer, AVideoPlaysToItsEndAndRestsThereWhileTheKnobFollows)
{
    videos::ListWindow list(folder.path());
    list.show();
    QTest::mouseClick(rowButton(list, 0), Qt::LeftButton);
    videos::PlayerWindow *player = list.player();
    ASSERT_NE(player, nullptr);
    // Lessons, unlike shows, have the control bar.
    ASSERT_TRUE(control<QWidget>(*player, u"controlBar"_s)->isVisible());
    auto *knob = control<QSlider>(*player, u"positionSlider"_s);
    WAIT_UNTIL(player->isPlaying(), 5000);
    // 100 frames at 25 a second
    WAIT_UNTIL(player->totalFrames() == 100, 5000);
    // full-screen, with the movie in the middle
    EXPECT_TRUE(player->isFullScreen());
    EXPECT_EQ(player->movieRect().center(), player->rect().center());
    // Qt's offscreen screen is 800 pixels wide at 96 dots an inch: a small
    // screen, on which the movie is 600 x 450
    ASSERT_EQ(player->screen()->geometry().width(), 800);
    ASSERT_EQ(player->screen()->logicalDotsPerInchX(), 96.0);
    // On this 800-pixel-wide, 96-dpi screen the movie area is 600 x 450, centred in the
    // full-screen window.
    EXPECT_EQ(player->movieRect().size(), QSize(600, 450));

    // the knob follows the movie while it plays
    WAIT_UNTIL(knob->value() > 0 && knob->value() < 100 && player->isPlaying(), 5000);
    const int early = knob->value();
    WAIT_UNTIL(knob->value() > early && knob->value() < 100 && player->isPlaying(), 5000);
    // and at the end the movie rests on its last frames instead of looping
    WAIT_UNTIL(!player->isPlaying(), 10000);
    // At the end playback stops on frame 98, the knob shows 98 out of 100, and no message is set.
    WAIT_UNTIL(player->currentFrame() == 98, 5000);
    EXPECT_EQ(knob->value(), 98);
    EXPECT_EQ(knob->maximum(), 100);
    EXPECT_TRUE(player->message().isEmpty());
    // After another 300 ms it is still stopped, so it did not loop back to the start.
    QTest::qWait(300);
    EXPECT_FALSE(player->isPlaying());

    // stop and play from the control bar
    player->goToFrame(0);
    QTest::mouseClick(control<QPushButton>(*player, u"playBut"_s), Qt::LeftButton);
    WAIT_UNTIL(player->isPlaying(), 5000);
    WAIT_UNTIL(player->currentFrame() > 5, 5000);
    QTest::mouseClick(control<QPushButton>(*player, u"stopBut"_s), Qt::LeftButton);
    EXPECT_FALSE(player->isPlaying());
    // Stop leaves the position where it was: the knob matches the frame, and the frame has not
    // moved 300 ms later.
    const int stoppedAt = player->currentFrame();
    EXPECT_EQ(knob->value(), stoppedAt);
    QTest::qWait(300);
    EXPECT_EQ(player->currentFrame(), stoppedAt);
    QTest::mouseClick(control<QPushButton>(*player, u"playBut"_s), Qt::LeftButton);
    WAIT_UNTIL(player->isPlaying(), 5000);
    // Play resumes from the stopped frame, not from frame 0.
    WAIT_UNTIL(player->currentFrame() > stoppedAt, 5000);
}

TEST_F(Viewer, DraggingTheKnobMovesTheMovieAndPlayGoesOnAfterwards)
{
    videos::ListWindow list(folder.path());
    list.show();
    QTest::mouseClick(rowButton(list, 0), Qt::LeftButton);
    videos::PlayerWindow *player = list.player();
    auto *knob = control<QSlider>(*player, u"positionSlider"_s);
    WAIT_UNTIL(player->totalFrames() == 100, 5000);
    WAIT_UNTIL(player->isPlaying(), 5000);
    // Stop, go to frame 0 and stop again, so the drag starts from a stopped movie at the start.
    QTest::mouseClick(control<QPushButton>(*player, u"stopBut"_s), Qt::LeftButton);
    player->goToFrame(0);
    QTest::mouseClick(control<QPushButton>(*player, u"stopBut"_s), Qt::LeftButton);
    WAIT_UNTIL(knob->value() == 0, 5000);

    // press the knob at the track's start, drag it to the middle, let go
    const int y = knob->height() / 2;
    QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(4, y));
    EXPECT_TRUE(knob->isSliderDown());
    QTest::mouseMove(knob, QPoint(knob->width() / 4, y));
    QTest::mouseMove(knob, QPoint(knob->width() / 2, y));
    QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(knob->width() / 2, y));
    // Half the track is about frame 50 of 100; four frames either way allow for where the press
    // lands and for the slider's margins.
    WAIT_UNTIL(std::abs(player->currentFrame() - 50) <= 4, 5000);
    // it was stopped, so it stays stopped
    EXPECT_FALSE(player->isPlaying());
}

TEST(ViewerFailures, DamagedMissingAndNonVideoFilesGetAMessage)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"text", "This is not a video.\r\n"},
        {"empty", ""},
        {"damaged",
         [] {
             QFile clip(testsupport::fixturePath(u"moving.webm"_s));
             clip.open(QIODevice::ReadOnly);
             QByteArray bytes = clip.readAll();
             // the header survives, the clusters are noise
             for (qsizetype i = 200; i < bytes.size(); ++i)
                 bytes[i] = static_cast<char>((i * 7919) & 0xff);
             return bytes;
         }()},
        {"a picture",
         [] {
             // A valid PNG image given a .webm name.
             QImage picture(32, 32, QImage::Format_RGB32);
             picture.fill(Qt::blue);
             QByteArray bytes;
             QBuffer buffer(&bytes);
             buffer.open(QIODevice::WriteOnly);
             picture.save(&buffer, "PNG");
             return bytes;
         }()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        // Each case gets its own folder, with the bad file as the only lesson.
        write(folder.filePath(u"Lessons/bad.webm"_s), c.bytes);
        videos::ListWindow list(folder.path());
        list.show();
        QTest::mouseClick(rowButton(list, 0), Qt::LeftButton);
        videos::PlayerWindow *player = list.player();
        ASSERT_NE(player, nullptr);
        // Up to 30 seconds are allowed for the player to give up on the file and set its message.
        WAIT_UNTIL(!player->message().isEmpty(), 30000);
        EXPECT_EQ(player->message(), u"Sorry. This video cannot be played."_s);
        // on a real display the movie has a window of its own that would
        // cover the message
        EXPECT_FALSE(control<QVideoWidget>(*player, u"flashPlayer"_s)->isVisible());
        EXPECT_FALSE(player->isPlaying());
        // the controls do nothing harmful, and the pupil gets back to the list
        QTest::mouseClick(control<QPushButton>(*player, u"playBut"_s), Qt::LeftButton);
        EXPECT_FALSE(player->isPlaying());
        QTest::mouseClick(control<QPushButton>(*player, u"closeBut"_s), Qt::LeftButton);
        EXPECT_TRUE(list.isVisible());
    }

    // a video that went away after the list was filled; the good lesson
    // beside it still plays in the same player afterwards
    QTemporaryDir folder;
    write(folder.filePath(u"Lessons/a gone.webm"_s), "x");
    copyClip(folder.filePath(u"Lessons/b good.webm"_s));
    videos::ListWindow list(folder.path());
    list.show();
    // The file is removed after the list has been filled, so the row and its button are already
    // there.
    ASSERT_TRUE(QFile::remove(folder.filePath(u"Lessons/a gone.webm"_s)));
    QTest::mouseClick(rowButton(list, 0), Qt::LeftButton);
    videos::PlayerWindow *player = list.player();
    ASSERT_NE(player, nullptr);
    // The message is checked without waiting: a missing file is reported at once when the button
    // is clicked.
    EXPECT_EQ(player->message(), u"Sorry. This video cannot be played."_s);
    QTest::mouseClick(control<QPushButton>(*player, u"closeBut"_s), Qt::LeftButton);
    QTest::mouseClick(rowButton(list, 1), Qt::LeftButton);
    // The second click uses the same player window that showed the failure.
    ASSERT_EQ(list.player(), player);
    WAIT_UNTIL(player->isPlaying() && player->currentFrame() > 5, 30000);
    // After the failure, the video widget is visible again and the message is cleared.
    EXPECT_TRUE(control<QVideoWidget>(*player, u"flashPlayer"_s)->isVisible());
    EXPECT_TRUE(player->message().isEmpty());
}

} // namespace
