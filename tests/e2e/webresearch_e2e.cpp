// Web research with a real browser: the desktop's browser (Chromium, named
// the desktop's choice for web pages) opens the teacher's page and is placed
// in the right half of the screen, the map squeezed into the left half;
// "Maximise" gives the map its whole screen back with every idea where it
// was and every record as it was.
#include "tests/e2e/desktopsession.h"

#include "common/textfile.h"
#include "storage/recordformat.h"
#include "tests/support/files.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize kScreen(1280, 800);
constexpr int kToolbar = 44;
constexpr int kBottomBar = 32;
const QString kPageTitle = u"Trees for research"_s;

class WebResearch : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.start(kScreen));
        home = desktop.homeFolder();
        ASSERT_NO_FATAL_FAILURE(makeBrowserTheDesktops());
        ASSERT_NO_FATAL_FAILURE(testsupport::writeFile(home + u"/trees.html"_s,
                                                       "<html><head><title>Trees for research</title></head>"
                                                       "<body style=\"background:#22aa88\"><h1>Trees</h1>"
                                                       "<p>Oak, ash and beech.</p></body></html>"));
        ASSERT_TRUE(common::writeTextFileLines(desktop.programFolder() + u"/mindloom.ini"_s,
                                               {u"WebPageToOpen=file://"_s + home + u"/trees.html"_s}));
    }
    void TearDown() override
    {
        // The browser is left open by the program; the test closes it.
        bool ok = false;
        const qint64 pid = QString::fromLatin1(testsupport::fileBytes(home + u"/browser.pid"_s)).trimmed().toLongLong(&ok);
        if (ok && pid > 1)
            ::kill(pid_t(pid), SIGTERM);
        QProcess::execute(u"pkill"_s, {u"-KILL"_s, u"-f"_s, u"--"_s, u"--user-data-dir="_s + home + u"/browser-profile"_s});
    }

    // A wrapper that starts Chromium as tests can run it (as root it needs
    // --no-sandbox), named the desktop's program for web pages.
    void makeBrowserTheDesktops()
    {
        const QString wrapper = home + u"/browser"_s;
        const QByteArray script = "#!/bin/sh\necho $$ > '" + home.toUtf8() + "/browser.pid'\n"
                                  "exec chromium --no-sandbox --user-data-dir='" + home.toUtf8() + "/browser-profile' "
                                  "--no-first-run --no-default-browser-check --disable-gpu --password-store=basic "
                                  "--disable-features=Translate \"$@\"\n";
        ASSERT_NO_FATAL_FAILURE(testsupport::writeFile(wrapper, script));
        ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_NO_FATAL_FAILURE(testsupport::writeFile(
            home + u"/.local/share/applications/testbrowser.desktop"_s,
            "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" + wrapper.toUtf8()
                + " %u\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n"));
        ASSERT_NO_FATAL_FAILURE(testsupport::writeFile(home + u"/.config/mimeapps.list"_s,
                                                       "[Default Applications]\ntext/html=testbrowser.desktop\n"
                                                       "x-scheme-handler/http=testbrowser.desktop\n"
                                                       "x-scheme-handler/https=testbrowser.desktop\n"));
    }

    // Every file of the data folder and what it holds.
    QMap<QString, QByteArray> dataFolder() const
    {
        QMap<QString, QByteArray> files;
        const QDir data(desktop.programFolder() + u"/data"_s);
        for (const QString &name : data.entryList(QDir::Files))
            files.insert(name, testsupport::fileBytes(data.filePath(name)));
        return files;
    }
    int ideaRecords() const
    {
        int count = 0;
        for (const QByteArray &bytes : dataFolder())
            count += storage::readIdeaRecord(bytes).has_value() ? 1 : 0;
        return count;
    }

    // The window's place once it is at `want`, or where it was last seen.
    std::optional<QRect> waitForPlace(const QString &title, const QRect &want, int milliseconds)
    {
        std::optional<QRect> seen;
        const QDeadlineTimer deadline(milliseconds);
        do {
            seen = desktop.waitForWindow(title, 1000);
            if (seen == want)
                break;
            desktop.settle(250);
        } while (!deadline.hasExpired());
        return seen;
    }

    testsupport::DesktopSession desktop;
    QString home;
};

// Something is drawn (a box's outline, its text) in this part of the shot.
bool drawnAround(const QImage &shot, QPoint centre)
{
    for (int y = centre.y() - 8; y <= centre.y() + 8; ++y)
        for (int x = centre.x() - 20; x <= centre.x() + 20; ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                return true;
    return false;
}

// The same page in both shots. A box drawn again in the same place may have
// its rounded corners a shade lighter or darker (drawn whole rather than
// in part); a box a pixel away differs by far more.
bool samePage(const QImage &a, const QImage &b, const QRect &page)
{
    for (int y = page.top(); y <= page.bottom(); ++y)
        for (int x = page.left(); x <= page.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 4 || std::abs(qGreen(p) - qGreen(q)) > 4 || std::abs(qBlue(p) - qBlue(q)) > 4)
                return false;
        }
    return true;
}

TEST_F(WebResearch, TheBrowserStandsBesideTheSqueezedMap)
{
    const std::optional<QRect> window = desktop.startOnEmptyPage();
    ASSERT_TRUE(window) << desktop.mindloomOutput().toStdString();
    ASSERT_EQ(window->size(), kScreen);
    const QPoint ideas[] = {{1000, 200}, {600, 450}, {200, 650}};
    const QString words[] = {u"oak"_s, u"ash"_s, u"beech"_s};
    for (int i = 0; i < 3; ++i) {
        desktop.click(ideas[i]);
        desktop.settle(300);
        desktop.type(words[i]);
        desktop.key(u"Return"_s);
        desktop.settle(300);
    }
    const QDeadlineTimer written(15000);
    while (ideaRecords() < 3 && !written.hasExpired())
        desktop.settle(200);
    ASSERT_EQ(ideaRecords(), 3);
    const QMap<QString, QByteArray> records = dataFolder();
    const QImage before = desktop.screenshot();

    // "Connect", then "Web research": the menu's eighth line.
    const int w = kScreen.width();
    desktop.click({w - 105, 22});
    desktop.settle(500);
    desktop.click({w - 100, kToolbar + 6 + 7 * 32 + 16});

    // The browser in the right half as big as the map's window, before the
    // placing gives up; the map in the left half.
    const QRect half(0, 0, w / 2, kScreen.height() - kBottomBar);
    const std::optional<QRect> browser = waitForPlace(kPageTitle + u" - Chromium"_s, half.translated(w / 2, 0), 40000);
    const std::optional<QRect> map = desktop.waitForWindow(u"mindloom"_s);
    desktop.saveScreenshot(u"webresearch-beside"_s);
    ASSERT_TRUE(browser) << "no browser window";
    EXPECT_EQ(*browser, half.translated(w / 2, 0));
    ASSERT_TRUE(map);
    EXPECT_EQ(*map, half);

    // Each idea at half its distance from the page's left edge, at its share
    // of the shorter page's height; none left where it stood.
    const double fullPage = kScreen.height() - kToolbar - kBottomBar;
    const double halfPage = half.height() - kToolbar - kBottomBar;
    const QImage beside = desktop.waitForScreen([&](const QImage &shot) {
        return drawnAround(shot, {ideas[2].x() / 2, kToolbar + qRound((ideas[2].y() - kToolbar) * halfPage / fullPage)});
    });
    for (const QPoint &idea : ideas) {
        const QPoint squeezed(idea.x() / 2, kToolbar + qRound((idea.y() - kToolbar) * halfPage / fullPage));
        EXPECT_TRUE(drawnAround(beside, squeezed)) << idea.x() << "," << idea.y();
        if (idea.x() < w / 2) {
            EXPECT_FALSE(drawnAround(beside, idea)) << idea.x() << "," << idea.y();
        }
    }
    // The browser shows the page (its green), not the map.
    EXPECT_EQ(beside.pixelColor(w * 3 / 4, 600), QColor(0x22, 0xaa, 0x88));

    // "Maximise", where the minimise button was.
    desktop.click({w / 2 - 40 - 39 + 18, 22});
    const std::optional<QRect> whole = waitForPlace(u"mindloom"_s, QRect(QPoint(0, 0), kScreen), 10000);
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, QRect(QPoint(0, 0), kScreen));
    const QRect page(0, kToolbar, w, kScreen.height() - kToolbar - kBottomBar);
    const QImage after = desktop.waitForScreen([&](const QImage &shot) { return samePage(shot, before, page); });
    desktop.saveScreenshot(u"webresearch-maximised"_s);
    EXPECT_TRUE(samePage(after, before, page)) << "every idea back where it was";
    EXPECT_EQ(dataFolder(), records);
}

} // namespace
