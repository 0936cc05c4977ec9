// Picture suggestions: typing an idea's words offers the clipart pictures
// of the word list for the last word, at most three, faded, under the idea;
// taking one puts the picture into the idea as a clipart reference.
#include "app/mainwindow.h"
#include "app/pictureoffers.h"
#include "app/program.h"
#include "app/splash.h"
#include "app/startup.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "edit/mapdocument.h"
#include "view/page.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a small clipart folder and word list in the program's folder, starts the program and
// points its clipart setting there.
class PictureOffersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A small clipart folder and a word list with four dog pictures
        // (the third missing) and a random cat.
        const QString clipart = folder.filePath(u"clipart"_s);
        ASSERT_TRUE(QDir().mkpath(clipart + u"/animals"_s));
        // dog1's fill of red 200 is the colour the fade check samples; every picture is 96 by 48.
        const QList<std::pair<QString, QRgb>> pictures = {{u"dog1"_s, qRgb(200, 0, 0)},
                                                          {u"dog2"_s, qRgb(0, 0, 0)},
                                                          {u"dog4"_s, qRgb(0, 0, 200)},
                                                          {u"dog5"_s, qRgb(0, 200, 0)},
                                                          {u"cat"_s, qRgb(0, 0, 0)}};
        for (const auto &[name, colour] : pictures) {
            QImage picture(96, 48, QImage::Format_RGB32);
            picture.fill(colour);
            ASSERT_TRUE(picture.save(clipart + u"/animals/"_s + name + u".bmp"_s));
        }
        // The first line, 6, matches the six entries after it; dog3 has no file, and the cat entry
        // names a wildcard rather than a file.
        ASSERT_TRUE(common::writeTextFileLines(common::joinPath(folder.path(), u"tagwords.txt"_s),
                                               {u"6"_s, u"cat,animals\\*.bmp"_s, u"dog,animals\\dog1.bmp"_s,
                                                u"dog,animals\\dog2.bmp"_s, u"dog,animals\\dog3.bmp"_s,
                                                u"dog,animals\\dog4.bmp"_s, u"dog,animals\\dog5.bmp"_s}));
        window = app::startUp(program, QString());
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->splash()->close();
        // Set after start-up on the live settings, so offers come from the temporary folder as
        // bitmaps rather than vector pictures.
        program.settings().ClipartLocation = clipart;
        program.settings().useWMFclipart = false;
        offers = window->findChild<app::PictureOffers *>();
        page = window->findChild<view::Page *>();
        ASSERT_TRUE(offers && page);
    }
    // Offer buttons are numbered 1 to 3; each visible one adds 1.
    int shown() const
    {
        int n = 0;
        for (int i = 1; i <= 3; ++i)
            n += offers->offerButton(i)->isVisible();
        return n;
    }
    // A new idea at (300, 200) opens for typing, so keystrokes into the page's text editor become
    // its words.
    void type(const QString &text)
    {
        program.document().createIdea({300, 200});
        QTest::keyClicks(page->textEdit(), text);
    }

    QTemporaryDir folder;
    app::Program program{folder.path()};
    std::unique_ptr<app::MainWindow> window;
    app::PictureOffers *offers = nullptr;
    view::Page *page = nullptr;
};

TEST_F(PictureOffersTest, TypingOffersAtMostThreeAndTakingOneGivesTheIdeaItsClipart)
{
    ASSERT_TRUE(program.view().autoPicturesOn);
    // The last word, do, matches no entry, so nothing is offered until the g completes dog.
    type(u"my big do"_s);
    EXPECT_EQ(shown(), 0);
    QTest::keyClicks(page->textEdit(), u"g"_s);
    ASSERT_EQ(shown(), 3);
    // The missing picture is passed over; the fourth entry takes its place.
    EXPECT_EQ(offers->offerReference(1), u"animals\\dog1.bmp");
    EXPECT_EQ(offers->offerReference(2), u"animals\\dog2.bmp");
    // Offers keep word-list order: dog1, dog2, then dog4 standing in for dog3, with dog5 left
    // beyond the three.
    EXPECT_EQ(offers->offerReference(3), u"animals\\dog4.bmp");
    // Faded: every channel at least C0, and side by side below the idea.
    const QImage faded = offers->offerButton(1)->pixmap().toImage();
    // dog1 is qRgb(200, 0, 0): its red 200 is C8 and stays, while its zero green and blue come up
    // to C0.
    EXPECT_EQ(faded.pixel(2, 2), qRgb(0xC8, 0xC0, 0xC0));
    EXPECT_EQ(offers->offerButton(2)->x() - offers->offerButton(1)->x(), 48 + 4);
    // A blank after the word offers nothing new and leaves the offers.
    QTest::keyClicks(page->textEdit(), u" "_s);
    EXPECT_EQ(shown(), 3);

    QTest::mouseClick(offers->offerButton(3), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(shown(), 0);
    const edit::MapDocument &document = program.document();
    const map::Idea *idea = document.ideas().find(document.editing().current);
    ASSERT_TRUE(idea);
    // The blank typed after dog stays in the idea's text.
    EXPECT_EQ(idea->frame.text(), u"my big dog ");
    EXPECT_TRUE(idea->frame.hasPicture());
    // The stored reference gains a CLIP lead and forward slashes in place of the word list's
    // backslashes.
    EXPECT_EQ(idea->frame.picRelFileName, u"CLIPanimals/dog4.bmp");
    EXPECT_EQ(QSize(idea->frame.picWidth(), idea->frame.picHeight()), QSize(96, 48));
    // The idea's saved record, decoded to text, carries the same reference.
    const QString record = common::decodeText(*document.ideaBytes(idea->tag));
    EXPECT_TRUE(record.contains(u"CLIPanimals/dog4.bmp"_s)) << record.toStdString();

    // One undo takes the picture away again.
    program.document().undo();
    EXPECT_FALSE(document.ideas().find(idea->tag)->frame.hasPicture());
}

TEST_F(PictureOffersTest, WithVectorClipartTheIdeaTakesTheVectorPictureOrNothing)
{
    // With vector clipart on, a taken offer uses the .svg of the same name beside the bitmap, if
    // there is one.
    program.settings().useWMFclipart = true;
    QImage picture(30, 60, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // No vector picture beside dog1: nothing; an .svg beside dog2 serves.
    const QString svg = program.settings().ClipartLocation + u"/animals/dog2.svg"_s;
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="60"><rect width="30" height="60" fill="blue"/></svg>)");
    file.close();
    type(u"dog"_s);
    QTest::mouseClick(offers->offerButton(1), Qt::LeftButton, {}, {10, 10});
    EXPECT_EQ(shown(), 0);
    // dog1 has no .svg, so taking it hides the offers and leaves the idea being typed without a
    // picture.
    EXPECT_FALSE(program.document().ideas().find(program.document().editing().typing.tag)->frame.hasPicture());
    // The text becomes dogs dog, whose last word brings the offers back.
    QTest::keyClicks(page->textEdit(), u"s dog"_s);
    QTest::mouseClick(offers->offerButton(2), Qt::LeftButton, {}, {10, 10});
    const map::Idea *idea = program.document().ideas().find(program.document().editing().current);
    ASSERT_TRUE(idea);
    EXPECT_EQ(idea->frame.picRelFileName, u"CLIPanimals/dog2.svg");
    // The 30 by 60 drawing comes in as 24 by 48, the same 1:2 shape at 48 high, where a bitmap
    // keeps its own 96 by 48.
    EXPECT_EQ(QSize(idea->frame.picWidth(), idea->frame.picHeight()), QSize(24, 48));
}

TEST_F(PictureOffersTest, ARandomEntryOffersAPictureOfItsFolder)
{
    // The only cat entry names animals\*.bmp, so its one offer is some real .bmp file of that
    // folder.
    type(u"a cat"_s);
    ASSERT_EQ(shown(), 1);
    const QString reference = offers->offerReference(1);
    EXPECT_TRUE(reference.startsWith(u"animals\\"_s)) << reference.toStdString();
    EXPECT_TRUE(reference.endsWith(u".bmp"_s));
    EXPECT_FALSE(reference.contains(u'*'));
}

TEST_F(PictureOffersTest, NoWordListNoOffersAndPanelsClosingHideThem)
{
    type(u"dog"_s);
    ASSERT_EQ(shown(), 3);
    // Closing the page's panels hides the offers too.
    page->closePanels(QString());
    EXPECT_EQ(shown(), 0);
    program.view().autoPicturesOn = false;
    QTest::keyClicks(page->textEdit(), u"s dog"_s);
    EXPECT_EQ(shown(), 0);
}

} // namespace
