/*
 * Drives the felt-pen drawing surface, the picture page and its clipart browser with synthetic
 * mouse events and with pictures written to a temporary folder. FeltPaper asks a callback for its
 * pen colour, so a test can change the pen field between strokes and see the new colour drawn.
 * PicturePage is given a Context (folders, tag, callbacks for messages) and then loaded with an
 * idea. It edits the frame held by the PreviewBox. Each test checks the resulting PictureState,
 * the reduced picture, the preview frame and the felt paper's surface.
 */
#include "format/picturerules.h"
#include "formatui/feltpaper.h"
#include "formatui/feltpens.h"
#include "formatui/picturepage.h"
#include "formatui/previewbox.h"
#include "look/picturebutton.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using formatui::FeltPaper;

// Pixels as QImage::pixel returns them, in opaque ARGB. kRed is what a pen of 0x0000FF is expected
// to leave on the surface.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kRed = 0xFFFF0000;

// The felt-pen colours are blue-green-red, as our files hold them.
class FeltPaperTest : public testing::Test
{
protected:
    // The paper's lambda captures this and returns whatever pen holds when it is called, so
    // assigning pen mid-test changes later strokes.
    common::Colour pen = 0x0000FF; // red
    FeltPaper paper{[this] { return pen; }, nullptr};
};

TEST_F(FeltPaperTest, PensAreWideOnTheLeftButtonAndThinOnAnyOther)
{
    // Each case pairs a button with the pen width it should give, taken from FeltPaper's own
    // constants.
    const struct {
        Qt::MouseButton button;
        int width;
    } cases[] = {{Qt::LeftButton, FeltPaper::kWidePen}, {Qt::RightButton, FeltPaper::kThinPen}};
    for (const auto &c : cases) {
        // Each case starts from white, so the previous case's dot is not counted.
        paper.clear(0xFFFFFF);
        QTest::mousePress(&paper, c.button, {}, {100, 100});
        QTest::mouseRelease(&paper, c.button, {}, {100, 100});
        // Counts red pixels along row 100 across a 40-pixel window centred on the dot. A count
        // within one pixel of the pen width passes, allowing for rounding at the dot's edges.
        int across = 0;
        for (int x = 80; x < 120; ++x)
            across += paper.surface().pixel(x, 100) == kRed;
        EXPECT_NEAR(across, c.width, 1) << c.width;
    }
}

TEST_F(FeltPaperTest, DrawsLinesAndTakesOneStepBack)
{
    paper.clear(0xFFFFFF);
    QTest::mousePress(&paper, Qt::LeftButton, {}, {20, 120});
    // Built by hand so that the move carries the left button as held, which makes it part of the
    // stroke begun by the press.
    QMouseEvent move(QEvent::MouseMove, QPointF(220, 120), paper.mapToGlobal(QPointF(220, 120)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&paper, &move);
    QTest::mouseRelease(&paper, Qt::LeftButton, {}, {220, 120});
    // x = 120 lies halfway between the press at 20 and the move to 220, so only a drawn line can
    // colour it.
    EXPECT_EQ(paper.surface().pixel(120, 120), kRed) << "the line between press and move";
    EXPECT_TRUE(paper.canUndo());
    // Undo removes the whole stroke, its starting point included, and leaves nothing further to
    // undo.
    paper.undoDrawing();
    EXPECT_EQ(paper.surface().pixel(20, 120), kWhite);
    EXPECT_FALSE(paper.canUndo()) << "only one step is kept";
}

TEST_F(FeltPaperTest, ADoubleClickFloodsTheAreaBesideItsDot)
{
    // A closed black square; the double click is made inside it.
    paper.clear(0xFFFFFF);
    // Pen 0 draws black, and the right button gives the thin pen for the outline.
    pen = 0;
    QTest::mousePress(&paper, Qt::RightButton, {}, {50, 50});
    // The four moves trace a closed square with corners at 50 and 150, ending where the press
    // began.
    for (QPoint to : {QPoint(150, 50), QPoint(150, 150), QPoint(50, 150), QPoint(50, 50)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), paper.mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(&paper, &move);
    }
    QTest::mouseRelease(&paper, Qt::RightButton, {}, {50, 50});
    // The pen goes back to red before the double click, so the flood is red and the black outline
    // stays distinguishable.
    pen = 0x0000FF;
    QTest::mouseMove(&paper, {100, 100});
    QTest::mouseDClick(&paper, Qt::LeftButton, {}, {100, 100});
    // (140,140) is inside the outline and gets filled. (200,200) is outside it and stays white, so
    // the fill stops at the black edge.
    EXPECT_EQ(paper.surface().pixel(140, 140), kRed) << "inside the square";
    EXPECT_EQ(paper.surface().pixel(200, 200), kWhite) << "outside it";
}

// Each test starts from an idea reading "dog", loaded into a page whose working folder is a fresh
// temporary directory and whose tag is n42. Texts sent through tell are collected in told.
class PicturePageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        map::IdeaFrame idea;
        idea.setText(u"dog"_s);
        // setContext is called before loadPicturePage here, and the preview holds the frame that
        // the page edits.
        preview.setFrame(idea);
        formatui::PicturePage::Context context;
        context.workingFolder = dir.path();
        context.tag = u"n42"_s;
        context.allowImport = true;
        context.tell = [this](const QString &text) { told << text; };
        page.setContext(context);
        page.loadPicturePage(idea);
    }
    // QImage::save picks the format from the file suffix. A failed save marks the test failed
    // without stopping it, and the full path is returned.
    QString writePicture(const QString &name, const QImage &image)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Declaration order matters: the widgets come after window and are destroyed before it, and a
    // destroyed QObject child leaves its parent, so nothing is deleted twice.
    QTemporaryDir dir;
    QWidget window;
    formatui::PreviewBox preview{&window};
    formatui::PicturePage page{&preview, &window};
    QStringList told;
};

TEST_F(PicturePageTest, AnImportedPictureBecomesTheIdeasOwnReducedPicture)
{
    // A 2:1 picture. After import the reduced copy is still 48x48.
    QImage wide(200, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(page.importPictureFile(writePicture(u"wide.png"_s, wide)));
    EXPECT_EQ(page.state(), edit::PictureState::SaveMe);
    EXPECT_EQ(page.pictureChange().reduced.size(), QSize(48, 48));
    EXPECT_TRUE(preview.frame().hasPicture());
    // The working copy is named from the context's tag, so tag n42 gives WORKn42.bmp.
    EXPECT_EQ(preview.frame().picRelFileName, u"WORKn42.bmp"_s);
    // Wide: across the whole square, centred from top to bottom.
    EXPECT_EQ(page.feltPaper()->surface().pixel(120, 120), kRed);
    EXPECT_EQ(page.feltPaper()->surface().pixel(120, 10), kWhite);
    // Once there is a picture the remove button shows. An empty told means no error message was
    // sent.
    EXPECT_TRUE(page.removePicBut()->isVisibleTo(&window));
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(PicturePageTest, ABrokenFileIsRefusedWithAMessageAndChangesNothing)
{
    // A file that begins with the BMP signature but holds no bitmap.
    QFile broken(dir.filePath(u"broken.bmp"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("BM this is no bitmap");
    broken.close();
    const QImage before = page.feltPaper()->surface();
    // The failed import sends exactly one message and leaves the state, the surface and the
    // preview as they were.
    EXPECT_FALSE(page.importPictureFile(broken.fileName()));
    EXPECT_EQ(told, QStringList{formatui::PicturePage::importErrorText()});
    EXPECT_EQ(page.state(), edit::PictureState::Untouched);
    EXPECT_EQ(page.feltPaper()->surface(), before);
    EXPECT_FALSE(preview.frame().hasPicture());
}

TEST_F(PicturePageTest, PastingAndRemovingChangeTheState)
{
    // Mime data with no image is refused and does not touch the state.
    QMimeData empty;
    EXPECT_FALSE(page.pasteIntoPicture(&empty));
    EXPECT_EQ(page.state(), edit::PictureState::Untouched);

    QImage square(30, 30, QImage::Format_RGB32);
    square.fill(Qt::red);
    // The PNG is encoded in memory and offered under the image/png type, as the clipboard would
    // offer it.
    QByteArray png;
    QBuffer buffer(&png);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(square.save(&buffer, "PNG"));
    QMimeData clipboard;
    clipboard.setData(u"image/png"_s, png);
    EXPECT_TRUE(page.pasteIntoPicture(&clipboard));
    EXPECT_EQ(page.state(), edit::PictureState::SaveMe);
    // The 30x30 square is scaled into the 48x48 reduced picture, so its centre pixel is red.
    EXPECT_EQ(page.pictureChange().reduced.pixel(24, 24), kRed);

    // Removing marks the picture for deletion, clears it from the preview and hides the remove
    // button.
    page.removePicture();
    EXPECT_EQ(page.state(), edit::PictureState::DeleteMe);
    EXPECT_FALSE(preview.frame().hasPicture());
    EXPECT_FALSE(page.removePicBut()->isVisibleTo(&window));
}

TEST_F(PicturePageTest, TheSurfaceIgnoresTheClickThatOpenedTheDialog)
{
    window.show();
    // The paper starts disabled, and only a mouse release on the window enables it. The release of
    // the click that opened the dialog therefore draws nothing.
    EXPECT_FALSE(page.feltPaper()->isEnabled());
    QTest::mouseRelease(&window, Qt::LeftButton, {}, {1, 1});
    EXPECT_TRUE(page.feltPaper()->isEnabled());
}

} // namespace

namespace {

// A clipart folder: two categories, the first with thirteen pieces and the
// second with twelve, one of them twice as wide as high.
class ClipartBrowser : public testing::Test
{
protected:
    void SetUp() override
    {
        // Layout: clipart/animals.bmp and clipart/toys.bmp beside folders of the same names,
        // holding files p10 upward.
        const QString root = dir.filePath(u"clipart"_s);
        QImage small(16, 16, QImage::Format_RGB32);
        small.fill(Qt::gray);
        for (const auto &[category, count] : {std::pair{u"animals"_s, 13}, std::pair{u"toys"_s, 12}}) {
            ASSERT_TRUE(QDir().mkpath(root + u'/' + category));
            ASSERT_TRUE(small.save(root + u'/' + category + u".bmp"_s));
            // Names count from p10, so the 13 animals run to p22 and the 12 toys to p21.
            for (int i = 0; i < count; ++i)
                ASSERT_TRUE(small.save(root + u'/' + category + u"/p"_s + QString::number(10 + i) + u".bmp"_s));
        }
        QImage wide(96, 48, QImage::Format_RGB32);
        wide.fill(Qt::red);
        // Overwrites toys/p10 with a 96x48 red picture, so the first toy has a shape and colour of
        // its own.
        ASSERT_TRUE(wide.save(root + u"/toys/p10.bmp"_s));
        map::IdeaFrame idea;
        idea.setText(u"a kite"_s);
        preview.setFrame(idea);
        // context is a member so that a test can change one field and call setContext again. The
        // work subfolder is not created here.
        context.workingFolder = dir.filePath(u"work"_s);
        context.clipartFolder = root;
        context.tag = u"n7"_s;
        // Red notices are collected in notices, just as told collects messages in the other
        // fixture.
        context.redNotice = [this](const QString &text) { notices << text; };
        page.setContext(context);
        page.loadPicturePage(idea);
    }
    void openCategory(int k)
    {
        // In the category view a cell index chooses a category. A failed ASSERT here returns from
        // this helper only, and the calling test keeps running.
        page.openClipartBrowser();
        ASSERT_TRUE(page.clipArtHolder()->isVisibleTo(&window));
        page.chooseCell(k);
    }

    QTemporaryDir dir;
    QWidget window;
    formatui::PreviewBox preview{&window};
    formatui::PicturePage page{&preview, &window};
    formatui::PicturePage::Context context;
    QStringList notices;
};

TEST_F(ClipartBrowser, AScrollBarOnlyBeyondTwelvePieces)
{
    openCategory(0);
    // A cell's tooltip is the piece's file name without its extension.
    EXPECT_EQ(page.clipartCell(0)->toolTip(), u"p10");
    EXPECT_TRUE(page.clipartScroll()->isVisibleTo(&window));
    EXPECT_EQ(page.clipartScroll()->maximum(), 12);
    // At scroll value 1, cell 11 shows the thirteenth piece, p22, so each step shifts the cells by
    // one piece.
    page.clipartScroll()->setValue(1);
    EXPECT_EQ(page.clipartCell(11)->toolTip(), u"p22");
    // Hidden first, so the visibility check in openCategory really tests the reopening.
    page.clipArtHolder()->hide();
    openCategory(1);
    // Twelve toys fit without a scroll bar.
    EXPECT_FALSE(page.clipartScroll()->isVisibleTo(&window));
}

TEST_F(ClipartBrowser, APieceIsReferredToAtTheClipartSize)
{
    openCategory(1);
    // Choosing a piece closes the browser. The preview then refers to it as CLIP plus its path
    // inside the clipart folder.
    page.chooseCell(0);
    EXPECT_FALSE(page.clipArtHolder()->isVisibleTo(&window));
    EXPECT_EQ(page.state(), edit::PictureState::Clipart);
    EXPECT_EQ(preview.frame().picRelFileName, u"CLIPtoys/p10.bmp");
    // The expected size comes from format::clipartSize for the 96x48 picture and the frame's
    // width.
    const QSize expected = format::clipartSize({96, 48}, preview.frame().width());
    EXPECT_EQ(QSize(preview.frame().picWidth(), preview.frame().picHeight()), expected);
    EXPECT_EQ(page.feltPaper()->surface().pixel(120, 120), kRed);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ClipartBrowser, AMissingVectorPictureOrLibraryIsTold)
{
    // With useWMFclipart on, choosing the same bitmap piece is refused with the bad-clipart
    // notice, and the state and preview are left as they were.
    context.useWMFclipart = true;
    page.setContext(context);
    openCategory(1);
    page.chooseCell(0);
    EXPECT_EQ(notices, QStringList{formatui::PicturePage::badClipartText()});
    EXPECT_EQ(page.state(), edit::PictureState::Untouched);
    EXPECT_FALSE(preview.frame().hasPicture());

    // A clipart folder that does not exist makes opening the browser send the no-clipart notice
    // and leaves the holder hidden.
    context.clipartFolder = dir.filePath(u"nowhere"_s);
    page.setContext(context);
    page.clipArtHolder()->hide();
    page.openClipartBrowser();
    EXPECT_EQ(notices.last(), formatui::PicturePage::noClipartText());
    EXPECT_FALSE(page.clipArtHolder()->isVisibleTo(&window));
}

} // namespace
