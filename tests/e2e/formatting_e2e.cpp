// A pupil right-clicks an idea, gives it the green style and size 24 in
// "Properties" and answers "Yes"; then links a map file to it and opens
// that map from the idea's linked-file button.
#include "tests/e2e/desktopsession.h"

#include "app/program.h"
#include "platform/fonts.h"
#include "storage/recordformat.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageTop = 44;
const QSize kPage(1280, 800 - 44 - 32);

// The idea records of the data folder, by file name.
QMap<QString, storage::IdeaRecord> ideaRecords(const QString &folder)
{
    QMap<QString, storage::IdeaRecord> found;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"n*.txt"_s}, QDir::Files)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        if (const auto record = storage::readIdeaRecord(file.readAll()))
            found.insert(name, *record);
    }
    return found;
}

// How many pixels of the colour lie in the square around the point.
int pixelsOf(const QImage &shot, QPoint centre, QColor colour, int reach = 40)
{
    int n = 0;
    for (int y = centre.y() - reach; y <= centre.y() + reach; ++y) {
        for (int x = centre.x() - reach; x <= centre.x() + reach; ++x)
            n += shot.pixelColor(x, y) == colour ? 1 : 0;
    }
    return n;
}

TEST(Properties, AStyleAndASizeFromTheDialogAndALinkedMapOpened)
{
    testsupport::DesktopSession desktop;
    ASSERT_TRUE(desktop.start());
    QDir().mkpath(desktop.homeFolder() + u"/Documents"_s);
    // the map to link to: one idea, "lava", at a place of its own
    const QString linked = desktop.homeFolder() + u"/volcano.mlm"_s;
    const QPoint lava(900, 500);
    {
        const QString made = desktop.homeFolder() + u"/made"_s;
        QDir().mkpath(made);
        platform::installFontSubstitutions();
        app::Program maker(made);
        maker.readSettingsFile();
        maker.workingFolder().path = made;
        maker.view().pageSize = kPage;
        maker.document().createIdea(lava);
        maker.document().commitTyping(u"lava"_s);
        ASSERT_TRUE(maker.saveMapFile(linked, 16777215));
    }

    ASSERT_TRUE(desktop.startMindloom());
    ASSERT_TRUE(desktop.waitForWindow(u"mindloom"_s)) << desktop.mindloomOutput().toStdString();
    ASSERT_TRUE(desktop.closeStartScreen());
    const QString data = desktop.programFolder() + u"/data"_s;

    const QPoint sun(400, 300);
    desktop.click(sun);
    ASSERT_TRUE(testsupport::isTypingBox(
        desktop.waitForScreen([&](const QImage &s) { return testsupport::isTypingBox(s, sun + QPoint(10, 0)); }),
        sun + QPoint(10, 0)));
    desktop.type(u"sun"_s);
    desktop.key(u"Return"_s);
    ASSERT_TRUE(testsupport::ideaAt(desktop.waitForScreen([&](const QImage &s) { return testsupport::ideaAt(s, sun); }), sun));

    // right-click: "Properties"
    desktop.click(sun, 3);
    std::optional<QRect> form = desktop.waitForWindow(u"Properties"_s);
    ASSERT_TRUE(form) << desktop.mindloomOutput().toStdString();
    desktop.saveScreenshot(u"properties-open"_s);
    const QPoint at = form->topLeft();
    // one idea: the dialog opens on its picture page; the text and colour tab
    desktop.click(at + QPoint(10 + 154 + 75, 122 + 15));
    desktop.settle(200);
    // the style sample opens the palette; style 3 is its second row's right swatch
    desktop.click(at + QPoint(10 + 16 + 45, 152 + 30 + 22));
    desktop.settle(300);
    desktop.click(at + QPoint(140 + 72 + 32, 182 + 34 + 13));
    // the size list, then 24 from it
    desktop.click(at + QPoint(10 + 416 + 40, 152 + 36 + 16));
    desktop.settle(300);
    desktop.type(u"24"_s);
    desktop.key(u"Return"_s);
    desktop.settle(300);
    desktop.saveScreenshot(u"properties-chosen"_s);
    // "Yes"
    desktop.click(at + QPoint(382 + 48, 422 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Properties"_s));

    QMap<QString, storage::IdeaRecord> records = ideaRecords(data);
    ASSERT_EQ(records.size(), 1);
    const storage::IdeaRecord sunRecord = records.first();
    EXPECT_EQ(sunRecord.backColour, 0x00FF00);
    EXPECT_EQ(sunRecord.fontColour, 0);
    EXPECT_TRUE(sunRecord.hasBorder);
    EXPECT_EQ(sunRecord.fontSize, 24);
    const QImage green = desktop.waitForScreen(
        [&](const QImage &s) { return pixelsOf(s, sun, QColor(0x00, 0xFF, 0x00)) > 200; });
    desktop.saveScreenshot(u"properties-green-idea"_s);
    EXPECT_GT(pixelsOf(green, sun, QColor(0x00, 0xFF, 0x00)), 200);

    // the linked map, typed into the notes page's linked-file row
    desktop.click(sun, 3);
    form = desktop.waitForWindow(u"Properties"_s);
    ASSERT_TRUE(form);
    desktop.click(form->topLeft() + QPoint(10 + 308 + 75, 122 + 15));
    desktop.settle(200);
    desktop.click(form->topLeft() + QPoint(10 + 8 + 14, 152 + 176 + 11));
    desktop.settle(200);
    desktop.type(linked);
    desktop.click(form->topLeft() + QPoint(382 + 48, 422 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Properties"_s));
    records = ideaRecords(data);
    ASSERT_EQ(records.size(), 1);
    ASSERT_EQ(records.first().linkedFile, linked);

    // the linked-file button shows against the idea's left edge
    const storage::IdeaRecord r = records.first();
    const QPoint centre(qRound(r.x * kPage.width()), kPageTop + qRound(r.y * kPage.height()));
    desktop.hover(centre + QPoint(3, 0));
    desktop.hover(centre);
    const QPoint button(qRound(r.x * kPage.width() - r.width / 2) - 12, centre.y());
    const QColor chain(0x00, 0x00, 0xC0);
    const QImage shown = desktop.waitForScreen([&](const QImage &s) { return pixelsOf(s, button, chain, 12) > 0; });
    ASSERT_GT(pixelsOf(shown, button, chain, 12), 0) << "no linked-file button beside the idea";
    desktop.saveScreenshot(u"linked-file-button"_s);
    desktop.click(button);
    // "Save?" for the changed map: "No" keeps it as unsaved.mlm
    const std::optional<QRect> question = desktop.waitForWindow(u"Save?"_s);
    ASSERT_TRUE(question) << desktop.mindloomOutput().toStdString();
    desktop.click(question->topLeft() + QPoint(144 + 48, 140 + 36));
    ASSERT_TRUE(desktop.waitForNoWindow(u"Save?"_s));
    ASSERT_TRUE(desktop.waitForWindowCount(u"mindloom"_s, 2));
    ASSERT_TRUE(desktop.answerMessageWithEnter(u"mindloom"_s));

    const QPoint lavaOnScreen = lava + QPoint(0, kPageTop);
    const QImage opened = desktop.waitForScreen([&](const QImage &s) { return testsupport::ideaAt(s, lavaOnScreen); });
    desktop.saveScreenshot(u"linked-map-opened"_s);
    EXPECT_TRUE(testsupport::ideaAt(opened, lavaOnScreen));
    records = ideaRecords(data);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().text, u"lava");
    EXPECT_TRUE(QFile::exists(desktop.homeFolder() + u"/Documents/unsaved.mlm"_s));
}

} // namespace
