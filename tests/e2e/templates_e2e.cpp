// A pupil starts from one of mindloom's own templates: the start screen's
// template choice, the "Templates" dialog, a row and "Yes", and the
// template's ideas on the page.
#include "tests/e2e/desktopsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(Templates, FromTheStartScreenToATemplateOnThePage)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());
    // the starter templates, as the build installs them beside the program
    ASSERT_TRUE(testsupport::copyFolder(QStringLiteral(MINDLOOM_INSTALLED_TEMPLATES), desktop.programFolder() + u"/templates"_s));

    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    const std::optional<QRect> start = desktop.waitForStartScreen();
    ASSERT_TRUE(start);
    // "Start from a template", the second of the five
    desktop.click(start->topLeft() + QPoint(424 + 100, 140 + 28));
    ASSERT_TRUE(desktop.waitForNoWindow(u"mindloom - start"_s));
    const std::optional<QRect> dialog = desktop.waitForWindow(u"Templates"_s);
    ASSERT_TRUE(dialog) << desktop.mindloomOutput().toStdString();
    desktop.saveScreenshot(u"templates-dialog"_s);

    // "Older pupils" comes first, and "Cause and effect" first in it: the
    // first row's picture (the rack at 20, 84; the picture at 10, 6 in it,
    // 96 x 72), then "Yes"
    desktop.click(dialog->topLeft() + QPoint(20 + 10 + 48, 84 + 6 + 36));
    desktop.click(dialog->topLeft() + QPoint(113 + 48, 420 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Templates"_s));

    // its ideas where the template has them, as fractions of the page below
    // the toolbar: "What happened?" in the middle, three causes at the left
    // and three effects at the right
    const QSize page(1280, 800 - 44 - 32);
    const auto at = [&](double x, double y) { return QPoint(qRound(x * page.width()), 44 + qRound(y * page.height())); };
    const QList<QPoint> ideas = {at(0.50, 0.50), at(0.15, 0.22), at(0.15, 0.50), at(0.15, 0.78),
                                 at(0.85, 0.22), at(0.85, 0.50), at(0.85, 0.78)};
    const auto allShown = [&](const QImage &shot) {
        return std::all_of(ideas.begin(), ideas.end(), [&](QPoint p) { return testsupport::ideaAt(shot, p, 40); });
    };
    const QImage shot = desktop.waitForScreen(allShown);
    desktop.saveScreenshot(u"template-opened"_s);
    for (const QPoint &p : ideas)
        EXPECT_TRUE(testsupport::ideaAt(shot, p, 40)) << p.x() << "," << p.y();
    // and no idea between them
    EXPECT_FALSE(testsupport::ideaAt(shot, at(0.5, 0.15), 40));

    // the template was unpacked into the program's data folder: 7 ideas and
    // 6 links
    const QDir data(desktop.programFolder() + u"/data"_s);
    EXPECT_EQ(data.entryList({u"n*.txt"_s}, QDir::Files).size(), 7);
    EXPECT_EQ(data.entryList({u"c*.txt"_s}, QDir::Files).size(), 6);
}

} // namespace
