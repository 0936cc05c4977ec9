// mindloom installed as a school's IT installs it: the tree that
// `cmake --install` makes under a temporary DESTDIR (or an unpacked package
// named by MINDLOOM_INSTALLED_TREE) is started with no program folder given.
// It finds its templates, its help videos and clipdeck relative to where it
// lies, keeps the pupil's map in the pupil's own data folder, and leaves the
// installed tree exactly as it was.
#include "tests/e2e/desktopsession.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Every file and folder under the tree with its size and time, one a line.
std::string snapshot(const QString &tree)
{
    std::map<QString, QString> entries;
    QDirIterator it(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        entries[info.filePath()] = QString::number(info.size()) + u' ' +
                                   info.lastModified().toString(Qt::ISODateWithMs);
    }
    QString lines;
    for (const auto &[path, what] : entries)
        lines += path + u' ' + what + u'\n';
    return lines.toStdString();
}

class InstalledCopy : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString given = qEnvironmentVariable("MINDLOOM_INSTALLED_TREE");
        if (!given.isEmpty()) {
            tree = given;
            return;
        }
        staging = std::make_unique<QTemporaryDir>();
        QProcess install;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DESTDIR"_s, staging->path());
        install.setProcessEnvironment(env);
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(MINDLOOM_CMAKE),
                      {u"--install"_s, QStringLiteral(MINDLOOM_BUILD_DIR), u"--prefix"_s, u"/usr"_s});
        installed = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit &&
                    install.exitCode() == 0;
        installLog = QString::fromLocal8Bit(install.readAll());
        tree = staging->path();
    }
    static void TearDownTestSuite() { staging.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(tree.isEmpty() == false && (installed || staging == nullptr)) << installLog.toStdString();
        before = snapshot(tree);
        ASSERT_TRUE(desktop.start());
        desktop.useInstalledProgram(tree + u"/usr/bin/mindloom"_s);
    }
    void TearDown() override
    {
        // not a file made, changed or removed under the installed tree
        if (!before.empty()) {
            EXPECT_EQ(snapshot(tree), before);
        }
    }

    QString pupilData() const { return desktop.homeFolder() + u"/.local/share/mindloom/data"_s; }

    static inline std::unique_ptr<QTemporaryDir> staging;
    static inline QString tree;
    static inline bool installed = false;
    static inline QString installLog;

    testsupport::DesktopSession desktop;
    std::string before;
};

TEST_F(InstalledCopy, EveryFileInItsPlace)
{
    QFile list(QStringLiteral(MINDLOOM_INSTALLED_FILES));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    int files = 0;
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (line.isEmpty())
            continue;
        ++files;
        EXPECT_TRUE(QFileInfo(tree + u'/' + line).isFile()) << line.toStdString();
    }
    EXPECT_GT(files, 10);
    for (const QString &program : {u"usr/bin/mindloom"_s, u"usr/lib/mindloom/clipdeck"_s, u"usr/lib/mindloom/mapfold"_s})
        EXPECT_TRUE(QFileInfo(tree + u'/' + program).isExecutable()) << program.toStdString();
}

TEST_F(InstalledCopy, StartsFromATemplateIntoThePupilsOwnFolder)
{
    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    const std::optional<QRect> start = desktop.waitForStartScreen();
    ASSERT_TRUE(start) << desktop.mindloomOutput().toStdString();
    // "Start from a template", the second of the five; the first row of the
    // Templates dialog, then "Yes"
    desktop.click(start->topLeft() + QPoint(424 + 100, 140 + 28));
    const std::optional<QRect> dialog = desktop.waitForWindow(u"Templates"_s);
    ASSERT_TRUE(dialog) << desktop.mindloomOutput().toStdString();
    desktop.click(dialog->topLeft() + QPoint(20 + 10 + 48, 84 + 6 + 36));
    desktop.click(dialog->topLeft() + QPoint(113 + 48, 420 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Templates"_s));

    const QSize page(1280, 800 - 44 - 32);
    const QPoint middle(page.width() / 2, 44 + page.height() / 2);
    const QImage shot = desktop.waitForScreen([&](const QImage &s) { return testsupport::ideaAt(s, middle, 40); });
    desktop.saveScreenshot(u"installed-template"_s);
    EXPECT_TRUE(testsupport::ideaAt(shot, middle, 40));
    // the template's 7 ideas and 6 links, in the pupil's own data folder
    const QDir data(pupilData());
    EXPECT_EQ(data.entryList({u"n*.txt"_s}, QDir::Files).size(), 7) << data.path().toStdString();
    EXPECT_EQ(data.entryList({u"c*.txt"_s}, QDir::Files).size(), 6);
}

TEST_F(InstalledCopy, OpensAMapGivenToIt)
{
    const QString map = desktop.homeFolder() + u"/Cause and effect.mlm"_s;
    ASSERT_TRUE(QFile::copy(tree + u"/usr/share/mindloom/templates/older pupils/Cause and effect.mlm"_s, map));
    ASSERT_TRUE(desktop.startMindloom({map}));
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    const QSize page(1280, 800 - 44 - 32);
    const QPoint middle(page.width() / 2, 44 + page.height() / 2);
    // a busy machine unpacks and draws a moment later
    const QImage shot = desktop.waitForScreen([&](const QImage &s) { return testsupport::ideaAt(s, middle, 40); }, 15000);
    EXPECT_TRUE(testsupport::ideaAt(shot, middle, 40)) << desktop.mindloomOutput().toStdString();
    const auto records = [&] { return QDir(pupilData()).entryList({u"n*.txt"_s}, QDir::Files).size(); };
    for (QDeadlineTimer wait(10000); records() < 7 && !wait.hasExpired();)
        QThread::msleep(100);
    EXPECT_EQ(records(), 7);
}

TEST_F(InstalledCopy, FindsClipdeckAndTheHelpVideos)
{
    ASSERT_TRUE(desktop.startMindloom());
    const std::optional<QRect> start = desktop.waitForStartScreen();
    ASSERT_TRUE(start) << desktop.mindloomOutput().toStdString();
    // "Help videos", the lowest of the five
    desktop.click(start->topLeft() + QPoint(424 + 100, 344 + 28));
    const std::optional<QRect> list = desktop.waitForWindow(u"clipdeck"_s);
    ASSERT_TRUE(list) << desktop.mindloomOutput().toStdString();
    // the first lesson's preview in the list's first row (120 x 90 at 16, 88)
    const QImage preview(tree + u"/usr/share/mindloom/videos/Getting started/1 first map.bmp"_s);
    ASSERT_FALSE(preview.isNull());
    const auto listed = [&](const QImage &shot) {
        int same = 0;
        for (int y = 0; y < preview.height(); ++y)
            for (int x = 0; x < preview.width(); ++x)
                same += qGray(shot.pixel(list->topLeft() + QPoint(16 + x, 88 + y))) / 24 ==
                                qGray(preview.pixel(x, y)) / 24
                            ? 1
                            : 0;
        return same > preview.width() * preview.height() * 8 / 10;
    };
    EXPECT_TRUE(listed(desktop.waitForScreen(listed)));
    desktop.saveScreenshot(u"installed-clipdeck"_s);
}

} // namespace
