// The "Share" and "Name?" dialogs driven as a pupil would, from the start
// screen to a shared map with the pupil's name on the window.
#include "app/mainwindow.h"
#include "app/picturebutton.h"
#include "app/program.h"
#include "app/sharedialogs.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/textfile.h"
#include "map/page.h"
#include "tests/support/dialoganswers.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using testsupport::answerNextDialog;

namespace {

const QString kMarkerLine = u"This file is just here to tell mindloom this is a shared mindloom folder."_s;

class ShareDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        QDir().mkpath(root());
        ASSERT_TRUE(common::writeTextFileLines(program.settingsFilePath(), {u"rootSharedFolder="_s + root()}));
        window = app::startUp(program, QString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    QString root() const { return folder.filePath(u"shared"_s); }
    void makeMap(const QString &name)
    {
        QDir().mkpath(root() + u'/' + name);
        ASSERT_TRUE(common::writeTextFileLines(root() + u'/' + name + u"/mindloom.bin"_s, {kMarkerLine}));
    }
    template <typename T> static T *find(QWidget &dialog, const QString &name)
    {
        T *child = dialog.findChild<T *>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
};

TEST_F(ShareDialogs, AMapStartedElsewhereAppearsWhileTheDialogIsOpen)
{
    window->splash()->close();
    app::ShareForm form(program, window.get());
    form.show();
    // nothing to join yet: "New:" is chosen and its field takes the typing
    EXPECT_FALSE(form.joinSelected());
    EXPECT_FALSE(form.findChild<QRadioButton *>(u"joinOption"_s)->isEnabled());
    EXPECT_TRUE(form.nameField()->isEnabled());
    EXPECT_FALSE(form.sharedMaps()->isEnabled());

    // a folder without the marker is no map
    QDir().mkpath(root() + u"/notes"_s);
    makeMap(u"Volcanoes"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.sharedMaps()->count() == 1; }, 2000));
    EXPECT_EQ(form.sharedMaps()->item(0)->text(), u"Volcanoes");
    EXPECT_TRUE(form.findChild<QRadioButton *>(u"joinOption"_s)->isEnabled());

    // a click on the joining description picks that choice
    QTest::mouseClick(form.findChild<QLabel *>(u"joinDescription"_s), Qt::LeftButton);
    EXPECT_TRUE(form.joinSelected());
    EXPECT_FALSE(form.nameField()->isEnabled());

    // "Yes" with no map chosen says so and keeps the dialog
    QString told;
    {
        const auto watcher = answerNextDialog(
            u"ok_but"_s, [&](QWidget &info) { told = info.findChild<QLabel *>(u"infoCap"_s)->text(); });
        QTest::mouseClick(form.findChild<QWidget *>(u"ok_but"_s), Qt::LeftButton);
    }
    EXPECT_EQ(told, u"Select a concept map to work on."_s);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(program.state().sharedMode);
}

TEST_F(ShareDialogs, FromTheStartScreenToASharedMapWithAName)
{
    makeMap(u"Rivers"_s);
    std::unique_ptr<QTimer> nameWatcher;
    bool emptyNameKeptOpen = false;
    const auto shareWatcher = answerNextDialog(u"ok_but"_s, [&](QWidget &share) {
        // New: "Weather"
        QTest::mouseClick(find<QLabel>(share, u"newDescription"_s), Qt::LeftButton);
        QTest::keyClicks(find<QLineEdit>(share, u"newMapName"_s), u"Weather"_s);
        nameWatcher = answerNextDialog(u"ok_but"_s, [&](QWidget &name) {
            auto *field = find<QLineEdit>(name, u"nameField"_s);
            EXPECT_EQ(field->text(), u"Name");
            field->clear();
            QTest::mouseClick(find<QWidget>(name, u"ok_but"_s), Qt::LeftButton);
            emptyNameKeptOpen = name.isVisible();
            QTest::keyClicks(field, u"Ann"_s);
        });
    });
    QTest::mouseClick(window->splash()->choiceButton(app::artwork::StartChoice::Share), Qt::LeftButton);

    EXPECT_TRUE(emptyNameKeptOpen);
    EXPECT_TRUE(program.state().sharedMode);
    EXPECT_EQ(program.state().workingFolder, root() + u"/Weather"_s);
    EXPECT_EQ(program.state().userName, u"Ann");
    EXPECT_TRUE(window->sharingSign()->isVisible());
    EXPECT_TRUE(window->nameCaption()->isVisible());
    EXPECT_EQ(window->nameCaption()->text(), u"Ann");
    EXPECT_FALSE(window->showOwnerCheck()->isVisible());
    EXPECT_TRUE(window->paper()->nodeRefreshTimer().isActive());

    // The sign offers to stop sharing; "No" leaves the map to the others.
    std::unique_ptr<QTimer> okWatcher;
    const auto keepWatcher = answerNextDialog(u"cancel_but"_s, [&](QWidget &) {
        okWatcher = answerNextDialog(u"ok_but"_s);
    });
    QTest::mouseClick(window->sharingSign(), Qt::LeftButton);
    EXPECT_FALSE(program.state().sharedMode);
    EXPECT_FALSE(window->sharingSign()->isVisible());
    EXPECT_FALSE(window->nameCaption()->isVisible());
    EXPECT_FALSE(window->paper()->nodeRefreshTimer().isActive());
    // the name stays for the rest of the run
    EXPECT_EQ(program.state().userName, u"Ann");
}

TEST_F(ShareDialogs, TheTeacherSeesTheAuthorBox)
{
    window->splash()->close();
    ASSERT_EQ(program.startSharedMap(u"Stars"_s), app::Program::NewSharedMap::Started);
    program.setPupilName(u"Teacher"_s);
    EXPECT_TRUE(window->showOwnerCheck()->isVisible());
    window->showOwnerCheck()->setChecked(true);
    EXPECT_TRUE(window->paper()->showAuthors());

    // an idea's tip names its author
    program.ideas().createIdea({120, 120});
    program.ideas().setTypedText(u"sun"_s);
    program.ideas().commitIdeaText();
    EXPECT_EQ(window->paper()->ideaTip(program.ideas().numideas()), u" (Teacher) "_s);

    // another name unticks and hides it
    program.setPupilName(u"Ann"_s);
    EXPECT_FALSE(window->showOwnerCheck()->isVisible());
    EXPECT_FALSE(window->showOwnerCheck()->isChecked());
    EXPECT_TRUE(window->paper()->ideaTip(program.ideas().numideas()).isEmpty());
}

TEST(JoinMarker, OnTheCommandLineJoinsTheMapWithThePollRunning)
{
    QTemporaryDir folder;
    const QString map = folder.filePath(u"shared/Birds"_s);
    QDir().mkpath(map);
    for (const QString &marker : {u"mindloom.bin"_s, u"join in.mlm"_s})
        ASSERT_TRUE(common::writeTextFileLines(map + u'/' + marker, {kMarkerLine}));
    app::Program program(folder.path());
    const auto watcher = answerNextDialog(u"ok_but"_s, [](QWidget &name) {
        auto *field = name.findChild<QLineEdit *>(u"nameField"_s);
        field->setText(u"Eve"_s);
    });
    const auto window = app::startUp(program, u"\""_s + map + u"/join in.mlm\""_s);
    EXPECT_FALSE(window->splash());
    EXPECT_TRUE(program.state().sharedMode);
    EXPECT_EQ(program.state().workingFolder, map);
    EXPECT_EQ(program.state().userName, u"Eve");
    EXPECT_TRUE(window->sharingSign()->isVisible());
    EXPECT_TRUE(window->paper()->nodeRefreshTimer().isActive());
}

} // namespace
