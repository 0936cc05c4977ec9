// A pupil watches a help video: the start screen's "Help videos" starts
// clipdeck from the videos folder, which lists the recorded lessons; the
// first lesson plays full-screen and its position knob moves along.
#include "tests/e2e/desktopsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The share of the picture's pixels that the screen shows at `at`, each
// colour channel within a small tolerance.
double shownShare(const QImage &shot, const QImage &picture, QPoint at)
{
    int same = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor a = shot.pixelColor(at + QPoint(x, y));
            const QColor b = picture.pixelColor(x, y);
            same += std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
                            std::abs(a.blue() - b.blue()) < 24
                        ? 1
                        : 0;
        }
    }
    return double(same) / (picture.width() * picture.height());
}

// A classroom computer may have a sound server, none at all (muted, no
// sound device), or not even the runtime folder where one would be looked
// for; the lesson shows at the first press on each. A damaged lesson says so
// where the movie would be.
enum class Sound { Server, NoServer, NoRuntimeFolder };
struct Machine {
    const char *name;
    Sound sound;
    bool damaged;
};

class HelpVideos : public ::testing::TestWithParam<Machine>
{
};

INSTANTIATE_TEST_SUITE_P(Sound, HelpVideos,
                         ::testing::Values(Machine{"silentSink", Sound::Server, false},
                                           Machine{"noSoundServer", Sound::NoServer, false},
                                           Machine{"noRuntimeFolder", Sound::NoRuntimeFolder, false},
                                           Machine{"damagedLesson", Sound::NoServer, true}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_P(HelpVideos, FromTheStartScreenToALessonPlayingFullScreen)
{
    const Machine &setup = GetParam();
    testsupport::DesktopSession desktop;
    const QSize screen(1280, 800);
    ASSERT_TRUE(desktop.start(screen));
    if (setup.sound == Sound::Server) {
        ASSERT_TRUE(desktop.startSoundServer());
    }
    if (setup.sound == Sound::NoRuntimeFolder)
        desktop.dropRuntimeFolder();
    // the viewer and the recorded lessons, as the build puts them beside
    // the program
    const QString videos = desktop.programFolder() + u"/videos"_s;
    ASSERT_TRUE(testsupport::copyFolder(QStringLiteral(MINDLOOM_VIDEOS), videos));
    const QString group = videos + u"/Getting started"_s;
    ASSERT_TRUE(QFile::exists(group + u"/1 first map.webm"_s));
    if (setup.damaged) {
        // the header of a real lesson, then noise
        QFile lesson(group + u"/1 first map.webm"_s);
        ASSERT_TRUE(lesson.open(QIODevice::ReadWrite));
        QByteArray bytes = lesson.readAll();
        for (qsizetype i = 200; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 7919) & 0xff);
        lesson.seek(0);
        lesson.write(bytes);
    }

    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    const std::optional<QRect> start = desktop.waitForStartScreen();
    ASSERT_TRUE(start);
    // "Help videos", the lowest of the five
    desktop.click(start->topLeft() + QPoint(424 + 100, 344 + 28));
    const std::optional<QRect> list = desktop.waitForWindow(u"clipdeck"_s);
    ASSERT_TRUE(list) << desktop.mindloomOutput().toStdString();

    // the first group's lessons, each with its recorded preview: the rows'
    // pictures (120 x 90) lie at 16, 88 and 104 pixels apart
    const QImage firstPreview(group + u"/1 first map.bmp"_s);
    const QImage secondPreview(group + u"/2 join ideas.bmp"_s);
    ASSERT_FALSE(firstPreview.isNull());
    const auto listed = [&](const QImage &shot) {
        return shownShare(shot, firstPreview, list->topLeft() + QPoint(16, 88)) > 0.9 &&
               shownShare(shot, secondPreview, list->topLeft() + QPoint(16, 88 + 104)) > 0.9;
    };
    const QImage listShot = desktop.waitForScreen(listed);
    desktop.saveScreenshot(u"helpvideos-list"_s);
    ASSERT_TRUE(listed(listShot));

    // the first row's "Video" button
    desktop.click(list->topLeft() + QPoint(500 + 50, 88 + 20 + 24));
    const std::optional<QRect> player = desktop.waitForWindow(u"mindloom videos"_s);
    ASSERT_TRUE(player);
    EXPECT_EQ(*player, QRect(QPoint(0, 0), screen));

    // the movie, 800 x 600 in the middle, moves, and so does the knob on
    // the bar below it
    const QRect movie(QPoint((screen.width() - 800) / 2, (screen.height() - 600) / 2), QSize(800, 600));
    const QRect knobTrack(movie.left() + 60, movie.bottom() + 1, movie.width() - 60 - 16, 28);
    // the lesson shows: the page's white fills much of the movie's middle row
    const auto showing = [&](const QImage &shot) {
        int light = 0;
        for (int x = movie.left(); x < movie.right(); x += 4) {
            const QColor c = shot.pixelColor(x, movie.center().y());
            light += (c.red() > 220 && c.green() > 220 && c.blue() > 220) ? 1 : 0;
        }
        return light > 100;
    };
    if (setup.damaged) {
        // the message in white letters where the movie would be, and nothing
        // else of a movie
        const auto told = [&](const QImage &shot) {
            int letters = 0;
            for (int y = movie.top(); y < movie.bottom(); y += 2) {
                for (int x = movie.left(); x < movie.right(); x += 2) {
                    const QColor c = shot.pixelColor(x, y);
                    letters += (c.red() > 200 && c.green() > 200 && c.blue() > 200) ? 1 : 0;
                }
            }
            return letters > 50 && letters < 5000;
        };
        const QImage shot = desktop.waitForScreen(told, 30000);
        desktop.saveScreenshot(u"helpvideos-damaged"_s);
        EXPECT_TRUE(told(shot)) << "no message where the movie would be";
        return;
    }
    // the first press alone starts it, however busy the machine
    const QImage first = desktop.waitForScreen(showing, 30000);
    ASSERT_TRUE(showing(first)) << "no lesson in the player";
    const auto moved = [&](const QImage &shot) {
        return shot.copy(movie) != first.copy(movie) && shot.copy(knobTrack) != first.copy(knobTrack);
    };
    const QImage later = desktop.waitForScreen(moved, 30000);
    desktop.saveScreenshot(u"helpvideos-player-"_s + QString::fromLatin1(setup.name));
    EXPECT_NE(first.copy(movie), later.copy(movie)) << "the movie does not move";
    EXPECT_NE(first.copy(knobTrack), later.copy(knobTrack)) << "the knob does not move";

    // "Close video" at the bar's right end brings the list back; "Exit" ends
    // the viewer
    desktop.click({screen.width() - 40, 16});
    ASSERT_TRUE(desktop.waitForNoWindow(u"mindloom videos"_s));
    const std::optional<QRect> again = desktop.waitForWindow(u"clipdeck"_s);
    ASSERT_TRUE(again);
    desktop.click(again->topLeft() + QPoint(again->width() - 30, 16));
    EXPECT_TRUE(desktop.waitForNoWindow(u"clipdeck"_s));
}

} // namespace
