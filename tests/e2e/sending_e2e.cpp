// A pupil sends ideas into a real text editor: "My next program..." waits
// for the editor's window, the main window becomes a small, partly
// transparent window above the others, and each click on an idea types it
// into the editor. Once the editor has closed, a click types nothing
// anywhere and the pupil is told.
#include "tests/e2e/desktopsession.h"

#include "app/program.h"
#include "look/artwork.h"
#include "platform/fonts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kToolbar = 44;
constexpr QSize kScreen(1280, 800);
// The compact window's title bar and edge strips.
constexpr int kTitleBar = 28;
constexpr int kStrip = 6;

struct MapIdea {
    QString text;
    QPoint at;
    QSize picture;
};

// Ideas near the page's top left; the compact page shows them at the same
// share of its size, far enough apart still.
const MapIdea kIdeas[] = {
    {u"sun"_s, {80, 60}, {}},
    {u"(big) dog"_s, {330, 60}, {}},
    {u"moon"_s, {580, 60}, {}},
    {u"kite"_s, {150, 200}, {40, 30}},
};
// The page of the whole window, below the toolbar and above the bottom bar.
constexpr QSize kFullPage(kScreen.width(), kScreen.height() - kToolbar - 32);

class Sending : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(desktop.start(kScreen));
        const QString made = desktop.homeFolder() + u"/made"_s;
        QDir().mkpath(made);
        map = desktop.homeFolder() + u"/sky.mlm"_s;
        {
            platform::installFontSubstitutions();
            app::Program maker(made);
            maker.readSettingsFile();
            maker.workingFolder().path = made;
            maker.view().pageSize = kFullPage;
            for (const MapIdea &idea : kIdeas) {
                maker.document().createIdea(idea.at);
                maker.document().commitTyping(idea.text);
                if (idea.picture.isValid()) {
                    // A clipart picture: the program finds it in its clipart folder.
                    QImage picture(idea.picture, QImage::Format_RGB32);
                    picture.fill(Qt::red);
                    QDir().mkpath(desktop.programFolder() + u"/clipart"_s);
                    ASSERT_TRUE(picture.save(desktop.programFolder() + u"/clipart/kite.png"_s));
                    const QString tag = maker.document().editing().current;
                    maker.document().setIdeaPicture(tag, picture, u"CLIPkite.png"_s, idea.picture);
                }
            }
            ASSERT_TRUE(maker.saveMapFile(map, 16777215));
        }
        ASSERT_TRUE(desktop.startMindloom({map}));
        // A machine busy with other work can be slow to show it.
        const std::optional<QRect> found = desktop.waitForWindow(u"mindloom"_s, 30000);
        ASSERT_TRUE(found) << desktop.mindloomOutput().toStdString();
        full = *found;
    }
    void TearDown() override
    {
        for (QProcess *editor : {&editor1, &editor2}) {
            if (editor->state() != QProcess::NotRunning) {
                editor->kill();
                editor->waitForFinished(3000);
            }
        }
    }

    // The editor on an empty file of the session's home folder.
    void startEditor(QProcess &editor, const QString &file)
    {
        QFile(desktop.homeFolder() + u'/' + file).open(QIODevice::WriteOnly);
        editor.setProcessEnvironment(desktop.sessionEnvironment());
        editor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        editor.setStandardOutputFile(QProcess::nullDevice());
        editor.start(u"mousepad"_s, {u"--disable-server"_s, desktop.homeFolder() + u'/' + file});
        ASSERT_TRUE(editor.waitForStarted());
    }
    QString tool(const QString &program, const QStringList &arguments)
    {
        QProcess p;
        p.setProcessEnvironment(desktop.sessionEnvironment());
        p.start(program, arguments);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    QByteArray clipboardPng()
    {
        QProcess p;
        p.setProcessEnvironment(desktop.sessionEnvironment());
        p.start(u"xclip"_s, {u"-selection"_s, u"clipboard"_s, u"-t"_s, u"image/png"_s, u"-o"_s});
        p.waitForFinished(10000);
        return p.readAllStandardOutput();
    }
    // "Connect", then "My next program...", the menu's fifth line.
    void chooseMyNextProgram()
    {
        const int exitLeft = full.right() + 1 - look::artwork::exitButton().width() - 4;
        const int minimiseLeft = exitLeft - look::artwork::minimiseButton().width() - 3;
        desktop.click({minimiseLeft - 8 - 18, full.top() + 4 + 18});
        desktop.settle(300);
        desktop.click({full.right() - 4 - 90, full.top() + kToolbar + 6 + 4 * 32 + 16});
    }
    // Where the compact page shows the idea: at its share of the page,
    // inside the title bar and the edge strips.
    QPoint ideaInCompact(const QRect &compact, const MapIdea &idea) const
    {
        const QSize page(compact.width() - 2 * kStrip, compact.height() - kTitleBar - kStrip);
        return compact.topLeft() + QPoint(kStrip, kTitleBar) +
               QPoint(idea.at.x() * page.width() / kFullPage.width(), idea.at.y() * page.height() / kFullPage.height());
    }
    // The editor names its window after the file's full path.
    QString editorTitle(const QString &file) const { return desktop.homeFolder() + u'/' + file + u" - Mousepad"_s; }
    QString readFile(const QString &file) const
    {
        QFile f(desktop.homeFolder() + u'/' + file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : u"(missing)"_s;
    }
    // Saves the editor's file with its own keys, once its window is active.
    void saveEditor(const QString &title)
    {
        tool(u"xdotool"_s, {u"search"_s, u"--name"_s, title, u"windowactivate"_s, u"--sync"_s});
        desktop.key(u"ctrl+s"_s);
        desktop.settle(800);
    }

    testsupport::DesktopSession desktop;
    QString map;
    QRect full;
    QProcess editor1;
    QProcess editor2;
};

TEST_F(Sending, IdeasClickedAreTypedIntoTheNextProgramInOrder)
{
    chooseMyNextProgram();
    // Waiting: the window is compact already, its caption counting dots.
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom - waiting."_s, 5000)) << desktop.mindloomOutput().toStdString();
    startEditor(editor1, u"notes.txt"_s);
    const QString caption = u"mindloom > "_s + editorTitle(u"notes.txt"_s);
    const std::optional<QRect> compact = desktop.waitForWindow(caption, 15000);
    ASSERT_TRUE(compact) << desktop.mindloomOutput().toStdString();
    // A quarter of the screen in, half the screen wide and high.
    EXPECT_EQ(*compact, QRect(kScreen.width() / 4, 0, kScreen.width() / 2, kScreen.height() / 2));

    // Above the others, with the opacity asked: 15 % transparent is 217 of 255.
    const QString props = tool(u"xprop"_s, {u"-name"_s, caption, u"_NET_WM_STATE"_s, u"_NET_WM_WINDOW_OPACITY"_s});
    EXPECT_TRUE(props.contains(u"_NET_WM_STATE_ABOVE"_s)) << props.toStdString();
    const quint32 opacity = quint32(qRound64(217 / 255.0 * 0xffffffffu));
    EXPECT_TRUE(props.contains(u"= %1"_s.arg(opacity))) << props.toStdString() << " wanted " << opacity;

    desktop.settle(500);
    for (const MapIdea &idea : {kIdeas[0], kIdeas[1], kIdeas[2]}) {
        desktop.click(ideaInCompact(*compact, idea));
        desktop.settle(600);
    }
    desktop.saveScreenshot(u"sending-typed"_s);
    saveEditor(editorTitle(u"notes.txt"_s));
    EXPECT_EQ(readFile(u"notes.txt"_s), u"sun big dog moon "_s);

    // "Maximise Window" at the title bar's right brings the whole window back.
    desktop.click({compact->right() - 4 - 11, compact->top() + kTitleBar / 2});
    const std::optional<QRect> back = desktop.waitForWindow(u"mindloom"_s, 5000);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, full);
    EXPECT_FALSE(tool(u"xprop"_s, {u"-name"_s, u"mindloom"_s, u"_NET_WM_STATE"_s}).contains(u"_NET_WM_STATE_ABOVE"_s));
}

TEST_F(Sending, APictureGoesThroughTheClipboardAndAClosedProgramGetsNothing)
{
    chooseMyNextProgram();
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom - waiting."_s, 5000)) << desktop.mindloomOutput().toStdString();
    startEditor(editor1, u"notes.txt"_s);
    const QString caption = u"mindloom > "_s + editorTitle(u"notes.txt"_s);
    const std::optional<QRect> compact = desktop.waitForWindow(caption, 15000);
    ASSERT_TRUE(compact) << desktop.mindloomOutput().toStdString();
    desktop.settle(500);

    // The kite's picture is on the clipboard as a PNG of its size.
    desktop.click(ideaInCompact(*compact, kIdeas[3]));
    desktop.settle(800);
    const QImage pasted = QImage::fromData(clipboardPng(), "PNG");
    ASSERT_FALSE(pasted.isNull());
    EXPECT_EQ(pasted.size(), kIdeas[3].picture);

    // The editor closes; another window has the focus, as a chat or a
    // terminal would.
    editor1.kill();
    editor1.waitForFinished(3000);
    startEditor(editor2, u"other.txt"_s);
    ASSERT_TRUE(desktop.waitForWindow(editorTitle(u"other.txt"_s), 10000));
    desktop.settle(500);
    desktop.click(ideaInCompact(*compact, kIdeas[0]));
    // The notice, titled with the program's name while the compact window
    // still carries the target's.
    const std::optional<QRect> notice = desktop.waitForWindow(u"mindloom"_s, 5000);
    ASSERT_TRUE(notice);
    desktop.saveScreenshot(u"sending-gone"_s);
    // Its OK button (a key could repeat into the editor once it closes);
    // then the whole window comes back.
    desktop.click(notice->topLeft() + QPoint(124 + 48, 220 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(caption, 5000));
    saveEditor(editorTitle(u"other.txt"_s));
    EXPECT_EQ(readFile(u"other.txt"_s), QString());
}

} // namespace
