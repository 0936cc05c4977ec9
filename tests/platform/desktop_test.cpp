// The rules of typing into other programs and choosing their windows.
#include "platform/desktop.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(KeysFor, LeavesOutBracketsAndTypesEverythingElse)
{
    const std::pair<QString, QString> cases[] = {
        {u"(big) dog"_s, u"big dog"_s},
        {u"((x))"_s, u"x"_s},
        // The signs other send-keys notations give a meaning go as they are.
        {u"+^%~{a}[b]"_s, u"+^%~{a}[b]"_s},
        {u"élève à l'école"_s, u"élève à l'école"_s},
        {u"()"_s, u""_s},
    };
    for (const auto &[text, keys] : cases)
        EXPECT_EQ(platform::keysFor(text), keys) << text.toStdString();
}

QStringList titles(const QList<platform::DesktopWindow> &windows)
{
    QStringList t;
    for (const platform::DesktopWindow &w : windows)
        t.append(w.title);
    return t;
}

QList<platform::DesktopWindow> windows(const QStringList &titles)
{
    QList<platform::DesktopWindow> list;
    quint64 id = 1;
    for (const QString &t : titles)
        list.append({id++, t});
    return list;
}

TEST(RunningPrograms, LeavesOutWhatIsNeverATarget)
{
    struct Case {
        QStringList running;
        QStringList kept;
    };
    const Case cases[] = {
        {{u"Control Panel"_s, u"notes.txt - Mousepad"_s, u"MINDLOOM"_s}, {u"notes.txt - Mousepad"_s}},
        // Only the exact names: a document about mindloom is a target.
        {{u"mindloom notes - Writer"_s, u"control panel help"_s}, {u"mindloom notes - Writer"_s, u"control panel help"_s}},
        // Two matching lines in a row both go.
        {{u"a"_s, u"MapFold export"_s, u"clipdeck - help"_s, u"b"_s}, {u"a"_s, u"b"_s}},
        {{u"mapfold"_s, u"Clipdeck"_s}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(platform::keepProgramWindows(windows(c.running))), c.kept) << c.running.join(u'|').toStdString();
}

TEST(ActivatingTheTarget, FindsTheFirstTitleHoldingAllButItsLastCharacter)
{
    const auto running = windows({u"notes.txt - Leafpad"_s, u"*notes.txt - Mousepad"_s, u"notes.txt - Mousepad (2)"_s});
    // An editor that marks a changed file keeps being found.
    EXPECT_EQ(platform::windowWithTitlePart(running, platform::titleToFind(u"notes.txt - Mousepad"_s)), 2u);
    EXPECT_EQ(platform::windowWithTitlePart(running, platform::titleToFind(u"NOTES.TXT - LEAFPAD"_s)), 1u);
    EXPECT_EQ(platform::windowWithTitlePart(running, platform::titleToFind(u"story - Writer"_s)), std::nullopt);
}

TEST(DesktopAccess, WithoutAnX11DisplayEveryCallSaysItCannotWork)
{
    // The tests draw offscreen: there is no X11 display of ours.
    const std::unique_ptr<platform::Desktop> desktop = platform::openDesktop();
    EXPECT_NE(desktop->access(), platform::DesktopAccess::Works);
    EXPECT_TRUE(desktop->programWindows().isEmpty());
    EXPECT_FALSE(desktop->activate(1));
    EXPECT_FALSE(desktop->typeText(u"sun"_s));
    EXPECT_FALSE(desktop->pressKeys(u"ctrl+v"_s));
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_FALSE(desktop->putPictureOnClipboard(picture));
}

} // namespace
