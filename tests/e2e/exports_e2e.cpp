// A pupil saves the map as a picture through the save dialog's file type,
// on a real desktop: the picture is written and shows the map.
#include "tests/e2e/desktopsession.h"

#include "tests/support/printers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::ideaAt;
using testsupport::isTypingBox;

constexpr int kPageTop = 44;

TEST(Exports, APictureSavedThroughTheSaveDialogShowsTheMap)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start()) << "no X server or window manager";
    const QString documents = desktop.homeFolder() + u"/Documents"_s;
    QDir().mkpath(documents);
    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen()) << desktop.mindloomOutput().toStdString();

    const QPoint volcano(300, 300);
    desktop.click(volcano);
    ASSERT_TRUE(isTypingBox(desktop.waitForScreen([&](const QImage &s) { return isTypingBox(s, volcano + QPoint(20, 0)); }),
                            volcano + QPoint(20, 0)));
    desktop.type(u"volcano"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(ideaAt(desktop.waitForScreen([&](const QImage &s) { return ideaAt(s, volcano); }), volcano));

    desktop.click({88 + 18, 4 + 18}); // Save
    const std::optional<QRect> dialog = desktop.waitForWindow(u"Save"_s);
    ASSERT_TRUE(dialog) << "no save dialog";
    desktop.type(u"volcano"_s);
    // from the name to the list of file types, then "Export as picture
    // (*.png)", the sixth type
    desktop.key(u"Tab"_s);
    for (int i = 0; i < 5; ++i)
        desktop.key(u"Down"_s);
    QThread::msleep(300);
    desktop.saveScreenshot(u"exports-png-chosen"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(desktop.waitForNoWindow(u"Save"_s));

    const QString picture = documents + u"/volcano.png"_s;
    for (QDeadlineTimer wait(10000); !QFile::exists(picture) && !wait.hasExpired();)
        QThread::msleep(50);
    ASSERT_TRUE(QFile::exists(picture)) << QDir(documents).entryList(QDir::Files).join(u", "_s).toStdString();
    const QImage written(picture);
    ASSERT_FALSE(written.isNull());
    // the page less 2 each way, the idea where it is on the page
    EXPECT_EQ(written.width(), 1280 - 2);
    EXPECT_EQ(written.height(), 800 - kPageTop - 32 - 2);
    EXPECT_TRUE(ideaAt(written, volcano - QPoint(2, kPageTop + 2)));
    EXPECT_FALSE(ideaAt(written, {900, 300}));
}

} // namespace
