// The templates folder as the "Templates" dialog reads it: groups, the
// templates of a group and their names and previews, and which template
// each row of the rack shows.
#include "storage/templates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;
using storage::TemplateRack;

namespace {

// Creates a one-byte file, making any missing parent folders first. A failed open is a fatal
// assertion inside a void helper, so it returns only from this helper and the calling test keeps
// running.
void put(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

TEST(TemplateGroups, TheSubfoldersInNameOrder)
{
    QTemporaryDir root;
    const QString templates = root.filePath(u"templates"_s);
    for (const QString &group : {u"younger pupils"_s, u"Older pupils"_s, u"art"_s})
        ASSERT_TRUE(QDir().mkpath(templates + u'/' + group));
    // files beside the groups are no groups
    put(templates + u"/Loose template.mlm"_s);
    put(templates + u"/readme.txt"_s);

    // The expected order puts "art" before "Older pupils", so group names are sorted without
    // regard to letter case; a missing folder or an empty path gives no groups.
    EXPECT_EQ(storage::templateGroups(templates), QStringList({u"art"_s, u"Older pupils"_s, u"younger pupils"_s}));
    EXPECT_EQ(storage::templateGroups(root.filePath(u"nowhere"_s)), QStringList());
    EXPECT_EQ(storage::templateGroups(QString()), QStringList());
}

TEST(TemplateGroups, DisplayNameHasItsFirstLetterInUpperCase)
{
    // Only the first character is raised, an accented one such as "é" included; a leading digit
    // and an empty name are left as they are.
    const std::pair<QString, QString> cases[] = {{u"younger pupils"_s, u"Younger pupils"_s},
                                                 {u"Older pupils"_s, u"Older pupils"_s},
                                                 {u"year 5 and 6"_s, u"Year 5 and 6"_s},
                                                 {u"5 to 7"_s, u"5 to 7"_s},
                                                 {u"élèves"_s, u"Élèves"_s},
                                                 {u"x"_s, u"X"_s},
                                                 {QString(), QString()}};
    for (const auto &[folder, shown] : cases)
        EXPECT_EQ(storage::groupDisplayName(folder), shown) << folder.toStdString();
}

TEST(TemplateFiles, TheMapFilesOfTheFolder)
{
    QTemporaryDir root;
    for (const QString &name : {u"Story planner.mlm"_s, u"Story planner.bmp"_s, u"OLD MAP.MLM"_s, u"notes.txt"_s,
                                u"life cycle.mlm.bak"_s, u"All about me.mlm"_s})
        put(root.filePath(name));
    // a folder that only looks like a map
    ASSERT_TRUE(QDir().mkpath(root.filePath(u"folder.mlm"_s)));

    // "OLD MAP.MLM" is kept, so the ending matches in any letter case; "life cycle.mlm.bak" is
    // not, because the ending must be the last one.
    EXPECT_EQ(storage::templateFiles(root.path()),
              QStringList({u"All about me.mlm"_s, u"OLD MAP.MLM"_s, u"Story planner.mlm"_s}));
    EXPECT_EQ(storage::templateFiles(root.filePath(u"nowhere"_s)), QStringList());
}

TEST(TemplateFiles, DisplayNameIsTheTextBeforeTheLastFullStop)
{
    // The cut is at the last full stop only, so "Mr." and "v1.2" stay; a name that is only ".mlm"
    // leaves nothing.
    const std::pair<QString, QString> cases[] = {{u"Story planner.mlm"_s, u"Story planner"_s},
                                                 {u"OLD MAP.MLM"_s, u"OLD MAP"_s},
                                                 {u"Mr. Lee's map v1.2.mlm"_s, u"Mr. Lee's map v1.2"_s},
                                                 {u".mlm"_s, QString()}};
    for (const auto &[file, shown] : cases)
        EXPECT_EQ(storage::templateDisplayName(file), shown) << file.toStdString();
}

TEST(TemplateFiles, ThePreviewIsTheBitmapOfTheSameName)
{
    QTemporaryDir root;
    const QString folder = root.path();
    for (const QString &name : {u"With picture.mlm"_s, u"With picture.bmp"_s, u"From Windows.mlm"_s,
                                u"From Windows.BMP"_s, u"Without.mlm"_s, u"Without.jpg"_s, u"without.bmp"_s,
                                u"Folder.mlm"_s})
        put(QDir(folder).filePath(name));
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(u"Folder.bmp"_s)));

    EXPECT_EQ(storage::templatePreviewPath(folder, u"With picture.mlm"_s), folder + u"/With picture.bmp"_s);
    // The ".BMP" ending is found in another letter case, and the path returned keeps the case the
    // file has on disk.
    EXPECT_EQ(storage::templatePreviewPath(folder, u"From Windows.mlm"_s), folder + u"/From Windows.BMP"_s);
    // the name itself must match in letter case; a folder is no picture
    EXPECT_EQ(storage::templatePreviewPath(folder, u"Without.mlm"_s), QString());
    EXPECT_EQ(storage::templatePreviewPath(folder, u"Folder.mlm"_s), QString());
    // A folder given with its trailing slash still gives one slash before the file name.
    EXPECT_EQ(storage::templatePath(folder + u'/', u"Without.mlm"_s), folder + u"/Without.mlm"_s);
}

// Which template each of the four rows shows, and the scroll bar, for a
// number of templates and a scroll position.
struct RackCase {
    // Number of templates, scroll position, whether the scroll bar should show, its expected
    // maximum, and the template index each row shows, empty where the row shows none.
    int templates;
    int position;
    bool scrollBarShown;
    int maximum;
    std::vector<std::optional<int>> rows;
};

class TemplateRackRows : public testing::TestWithParam<RackCase> {};

TEST_P(TemplateRackRows, RowsShowTheTemplatesFromTheScrollPosition)
{
    const RackCase &c = GetParam();
    // The cases show the bar from four templates on, with a maximum of the count less three: 4
    // gives 1, 5 gives 2, 9 gives 6. Below four the maximum is 0.
    EXPECT_EQ(TemplateRack::scrollBarShown(c.templates), c.scrollBarShown);
    EXPECT_EQ(TemplateRack::scrollMaximum(c.templates), c.maximum);
    EXPECT_EQ(TemplateRack::kPageStep, 3);
    std::vector<std::optional<int>> rows;
    // Row r shows template position + r when that is below the count; with 9 templates at position
    // 6 the rows show 6, 7, 8 and then nothing.
    for (int row = 0; row < TemplateRack::kRows; ++row)
        rows.push_back(TemplateRack::templateAt(c.templates, c.position, row));
    EXPECT_EQ(rows, c.rows);
    // Rows outside 0 to kRows − 1 show nothing.
    EXPECT_EQ(TemplateRack::templateAt(c.templates, c.position, 4), std::nullopt);
    EXPECT_EQ(TemplateRack::templateAt(c.templates, c.position, -1), std::nullopt);
}

constexpr std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Counts, TemplateRackRows,
    testing::Values(RackCase{0, 0, false, 0, {none, none, none, none}},
                    RackCase{1, 0, false, 0, {0, none, none, none}},
                    RackCase{3, 0, false, 0, {0, 1, 2, none}},
                    RackCase{4, 0, true, 1, {0, 1, 2, 3}},
                    RackCase{4, 1, true, 1, {1, 2, 3, none}},
                    RackCase{5, 0, true, 2, {0, 1, 2, 3}},
                    RackCase{5, 1, true, 2, {1, 2, 3, 4}},
                    RackCase{5, 2, true, 2, {2, 3, 4, none}},
                    RackCase{9, 6, true, 6, {6, 7, 8, none}}),
    [](const testing::TestParamInfo<RackCase> &rack) {
        // Names each case by count and position, such as "5_at_2"; no pair repeats, so the names
        // stay unique.
        return std::to_string(rack.param.templates) + "_at_" + std::to_string(rack.param.position);
    });

} // namespace
