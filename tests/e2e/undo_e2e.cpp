// A pupil types three ideas, drags one, bins another, then takes the steps
// back with Ctrl+Z and does them again with Ctrl+Y.
#include "tests/e2e/desktopsession.h"

#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::isTypingBox;

// The undo ideas sit close together: look only 50 pixels either side.
bool ideaAt(const QImage &shot, QPoint centre)
{
    return testsupport::ideaAt(shot, centre, 50);
}

// Every record in the data folder, byte for byte.
QMap<QString, QByteArray> records(const QString &folder)
{
    QMap<QString, QByteArray> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"*.txt"_s}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            found.insert(name, file.readAll());
    }
    return found;
}

int count(const QMap<QString, QByteArray> &records, QChar letter)
{
    int n = 0;
    for (const QString &name : records.keys())
        n += name.startsWith(letter) ? 1 : 0;
    return n;
}

TEST(UndoRedo, StepsComeBackAndGoAgainAsThePupilAsks)
{
    testsupport::DesktopSession desktop;
    const std::optional<QRect> window = desktop.startOnEmptyPage();
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();
    const QString data = desktop.programFolder() + u"/data"_s;

    // three ideas; the second and third are near enough to get links
    const QPoint sun(300, 250), cloud(420, 290), rain(420, 420);
    for (const auto &[at, word] : {std::pair{sun, u"sun"_s}, {cloud, u"cloud"_s}, {rain, u"rain"_s}}) {
        desktop.click(at);
        ASSERT_TRUE(isTypingBox(desktop.waitForScreen([&](const QImage &s) { return isTypingBox(s, at + QPoint(20, 0)); }),
                                at + QPoint(20, 0)));
        desktop.type(word);
        desktop.key(u"Return"_s);
        ASSERT_TRUE(ideaAt(desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, at); }), at));
    }
    const QMap<QString, QByteArray> typed = records(data);
    ASSERT_EQ(count(typed, u'n'), 3);
    ASSERT_EQ(count(typed, u'c'), 2);

    // drag the sun to the right, then bin the rain
    const QPoint sunMoved(700, 200);
    desktop.drag(sun, sunMoved);
    ASSERT_TRUE(ideaAt(desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, sunMoved) && !ideaAt(s, sun); }),
                       sunMoved));
    const QPoint bin(window->right() - 8 - 28, window->bottom() - 32 - 8 - 32);
    desktop.drag(rain, bin);
    ASSERT_FALSE(ideaAt(desktop.waitForScreen([&](const QImage &s) { return !ideaAt(s, rain); }), rain));
    const QMap<QString, QByteArray> binned = records(data);
    ASSERT_EQ(count(binned, u'n'), 2);

    // two steps back: the rain and its link return, then the sun goes home
    desktop.key(u"ctrl+z"_s);
    desktop.key(u"ctrl+z"_s);
    const QImage back = desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, rain) && ideaAt(s, sun); });
    desktop.saveScreenshot(u"undo-two-steps"_s);
    EXPECT_TRUE(ideaAt(back, rain));
    EXPECT_TRUE(ideaAt(back, sun));
    EXPECT_FALSE(ideaAt(back, sunMoved));
    EXPECT_EQ(records(data), typed);

    // a third: the rain, the last idea typed, goes with its link
    desktop.key(u"ctrl+z"_s);
    EXPECT_FALSE(ideaAt(desktop.waitForScreen([&](const QImage &s) { return !ideaAt(s, rain); }), rain));
    const QMap<QString, QByteArray> two = records(data);
    EXPECT_EQ(count(two, u'n'), 2);
    EXPECT_EQ(count(two, u'c'), 1);

    // three steps again: the state after the bin
    for (int i = 0; i < 3; ++i)
        desktop.key(u"ctrl+y"_s);
    const QImage again = desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, sunMoved) && !ideaAt(s, rain); });
    desktop.saveScreenshot(u"undo-redone"_s);
    EXPECT_TRUE(ideaAt(again, sunMoved));
    EXPECT_FALSE(ideaAt(again, rain));
    EXPECT_EQ(records(data), binned);
}

} // namespace
