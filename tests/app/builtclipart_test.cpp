// The starter clipart as the build makes it beside the program: a pupil who
// types "my big dog" in a new idea is offered a dog, and taking the offer
// puts the dog's vector picture into the idea.
#include "app/mainwindow.h"
#include "app/pictureoffers.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "edit/mapdocument.h"
#include "view/page.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(StarterClipart, MyBigDogOffersADogWhoseVectorPictureGoesIntoTheIdea)
{
    // A fresh program folder with the built word list and clipart, and the
    // default settings (clipart beside the program, vector clipart).
    QTemporaryDir folder;
    const QString built = QStringLiteral(MINDLOOM_PROGRAM_FOLDER);
    ASSERT_TRUE(QFile::copy(built + u"/tagwords.txt"_s, folder.filePath(u"tagwords.txt"_s)));
    ASSERT_TRUE(QFile::link(built + u"/clipart"_s, folder.filePath(u"clipart"_s)));
    app::Program program{folder.path()};
    const std::unique_ptr<app::MainWindow> window = app::startUp(program, QString());
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->splash()->close();
    ASSERT_TRUE(program.view().autoPicturesOn);
    auto *offers = window->findChild<app::PictureOffers *>();
    auto *page = window->findChild<view::Page *>();
    ASSERT_TRUE(offers && page);

    program.document().createIdea({300, 200});
    QTest::keyClicks(page->textEdit(), u"my big dog"_s);
    QLabel *offer = offers->offerButton(1);
    ASSERT_TRUE(offer->isVisible());
    const QString reference = offers->offerReference(1);
    EXPECT_TRUE(reference.startsWith(u"animals\\"_s) && reference.endsWith(u".bmp"_s)) << reference.toStdString();

    QTest::mouseClick(offer, Qt::LeftButton, {}, {10, 10});
    const edit::MapDocument &document = program.document();
    const map::Idea *idea = document.ideas().find(document.editing().current);
    ASSERT_TRUE(idea);
    EXPECT_EQ(idea->frame.text(), u"my big dog");
    EXPECT_TRUE(idea->frame.hasPicture());
    QString vector = reference;
    vector.replace(u'\\', u'/').chop(3);
    EXPECT_EQ(idea->frame.picRelFileName, u"CLIP"_s + vector + u"svg"_s);
    EXPECT_EQ(idea->frame.picHeight(), 48);
}

} // namespace
