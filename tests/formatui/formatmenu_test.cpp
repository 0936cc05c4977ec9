#include "formatui/formatmenu.h"

#include "formatui/stylepanels.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// An entry acts on a release over the entry that was pressed.
TEST(FormatMenu, ActsOnReleaseOverThePressedEntry)
{
    formatui::FormatMenu menu(nullptr);
    menu.show();
    QSignalSpy chosen(&menu, &formatui::FormatMenu::entryChosen);
    for (int entry = 0; entry <= formatui::FormatMenu::kMoreEntry; ++entry)
        QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.entryRect(entry).center());
    ASSERT_EQ(chosen.size(), 7);
    for (int entry = 0; entry <= formatui::FormatMenu::kMoreEntry; ++entry)
        EXPECT_EQ(chosen.at(entry).at(0).toInt(), entry);

    // pressed on entry 1, slid off onto entry 2: nothing
    QTest::mousePress(&menu, Qt::LeftButton, Qt::NoModifier, menu.entryRect(1).center());
    EXPECT_EQ(menu.pressedEntry(), 1);
    QTest::mouseRelease(&menu, Qt::LeftButton, Qt::NoModifier, menu.entryRect(2).center());
    EXPECT_EQ(chosen.size(), 7);
    EXPECT_EQ(menu.pressedEntry(), -1);
}

// A swatch of the style palette counts its edges as its own.
TEST(StylePanel, SwatchesIncludeTheirEdges)
{
    formatui::StylePanel panel(nullptr);
    for (int style = 0; style < 16; ++style) {
        const QRect r = panel.swatchRect(style);
        EXPECT_EQ(panel.swatchAt(r.topLeft()), style);
        EXPECT_EQ(panel.swatchAt(r.bottomRight() + QPoint(1, 1)), style);
    }
    // style 0 top left, style 1 beside it, style 2 below style 0
    EXPECT_LT(panel.swatchRect(0).right(), panel.swatchRect(1).left());
    EXPECT_EQ(panel.swatchRect(2).left(), panel.swatchRect(0).left());
    EXPECT_GT(panel.swatchRect(2).top(), panel.swatchRect(0).bottom());
    EXPECT_EQ(panel.swatchAt({0, 0}), -1);
}

} // namespace
