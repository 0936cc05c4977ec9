/*
 * Builds the picture page of the properties dialog: felt pens and a drawing surface, four picture
 * buttons, and a clipart browser laid over them. Every change to the picture goes into the
 * PreviewBox through change(). m_state and m_reduced record what the dialog must do with the
 * idea's picture file. Drawing, pasting and importing all end in keepDrawing, which turns the
 * surface into a reduced picture saved under the tag's .bmp path, while clipart keeps the chosen
 * file's path. The constructor calls setContext with an empty context so that default callbacks
 * exist before the dialog supplies its own.
 */
#include "formatui/picturepage.h"

#include "common/colour.h"
#include "common/paths.h"
#include "common/pathtokens.h"
#include "format/picturerules.h"
#include "formatui/feltpaper.h"
#include "formatui/feltpens.h"
#include "formatui/previewbox.h"
#include "look/picturebutton.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QFileDialog>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace formatui {
namespace {

constexpr QSize kButton(40, 40);

// Every button picture starts as a 40 by 40 transparent pixmap with a navy rounded frame and a
// pale blue fill. The lambda then draws its sign over it, starting from the pen and brush set
// here.
QPixmap buttonPicture(const std::function<void(QPainter &)> &draw)
{
    QPixmap picture(kButton);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    p.setBrush(QColor(0xE0, 0xE8, 0xFF));
    p.drawRoundedRect(QRectF(1, 1, kButton.width() - 2, kButton.height() - 2), 6, 6);
    draw(p);
    return picture;
}

// Clipart: a little sun.
QPixmap clipartPicture()
{
    return buttonPicture([](QPainter &p) {
        p.setPen(QPen(QColor(0xE0, 0x90, 0x00), 2));
        p.setBrush(QColor(0xFF, 0xD0, 0x00));
        p.drawEllipse(QPointF(20, 20), 8, 8);
        // Eight rays at 45-degree steps, each drawn along the rotated x axis from 11 to 15 around
        // the centre (20, 20). They begin 3 pixels outside the sun's radius of 8.
        for (int ray = 0; ray < 8; ++ray) {
            p.save();
            p.translate(20, 20);
            p.rotate(ray * 45);
            p.drawLine(QPointF(11, 0), QPointF(15, 0));
            p.restore();
        }
    });
}

// Import: a folder with an arrow coming out of it.
QPixmap importButtonPicture()
{
    return buttonPicture([](QPainter &p) {
        p.setBrush(QColor(0xF0, 0xC0, 0x40));
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1.5));
        p.drawRect(QRectF(8, 18, 24, 14));
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), 3));
        p.drawLine(QPointF(20, 24), QPointF(20, 8));
        p.drawLine(QPointF(14, 14), QPointF(20, 8));
        p.drawLine(QPointF(26, 14), QPointF(20, 8));
    });
}

// Undo: an arrow turning back.
QPixmap undoPicture()
{
    return buttonPicture([](QPainter &p) {
        p.setPen(QPen(QColor(0x00, 0x00, 0x80), 3));
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(12, 18);
        arc.cubicTo(16, 8, 32, 10, 30, 24);
        p.drawPath(arc);
        p.drawLine(QPointF(12, 18), QPointF(10, 10));
        p.drawLine(QPointF(12, 18), QPointF(20, 18));
    });
}

// Remove: a red cross.
QPixmap removeButtonPicture()
{
    return buttonPicture([](QPainter &p) {
        p.setPen(QPen(QColor(0xE0, 0x00, 0x00), 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 12), QPointF(28, 28));
        p.drawLine(QPointF(28, 12), QPointF(12, 28));
    });
}

// Back: an arrow pointing left.
QPixmap backButtonPicture()
{
    return buttonPicture([](QPainter &p) {
        p.setPen(QPen(QColor(0x00, 0x00, 0x80), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 20), QPointF(30, 20));
        p.drawLine(QPointF(10, 20), QPointF(18, 12));
        p.drawLine(QPointF(10, 20), QPointF(18, 28));
    });
}

} // namespace

PicturePage::PicturePage(PreviewBox *preview, QWidget *parent) : QWidget(parent), m_preview(preview)
{
    m_feltPens = new FeltPens(this);
    m_feltPens->setObjectName(QStringLiteral("FeltPens"));
    m_feltPens->setGeometry(4, 4, 72, 240);
    // The paper gets the pen colour through this lambda rather than as a fixed value, so it
    // follows the pen chosen in FeltPens.
    m_feltPaper = new FeltPaper([this] { return m_feltPens->CurrentPenCol(); }, this);
    m_feltPaper->move(84, 4);
    // A first stroke marks the picture to be saved and offers its removal.
    connect(m_feltPaper, &FeltPaper::drawingStarted, this, [this] {
        m_state = edit::PictureState::SaveMe;
        m_removePicBut->show();
    });
    connect(m_feltPaper, &FeltPaper::drawn, this, &PicturePage::keepDrawing);
    connect(m_feltPaper, &FeltPaper::undoChanged, this, [this](bool can) { m_undoBut->setVisible(can); });

    // The buttons stand in one column to the right of the paper, at x = 84 + kSide + 12, and each
    // row is 48 pixels lower.
    const int buttons = 84 + FeltPaper::kSide + 12;
    const auto button = [&](const QPixmap &picture, const char *name, int row) {
        auto *b = new look::PictureButton(picture, this);
        b->setObjectName(QString::fromLatin1(name));
        b->move(buttons, 4 + row * (kButton.height() + 8));
        return b;
    };
    m_clipArtBut = button(clipartPicture(), "clipArtBut", 0);
    m_importImgBut = button(importButtonPicture(), "importImgBut", 1);
    m_undoBut = button(undoPicture(), "UndoBut", 2);
    m_removePicBut = button(removeButtonPicture(), "removePicBut", 3);
    connect(m_importImgBut, &look::PictureButton::clicked, this, &PicturePage::importPicture);
    connect(m_clipArtBut, &look::PictureButton::clicked, this, &PicturePage::openClipartBrowser);
    connect(m_undoBut, &look::PictureButton::clicked, this, &PicturePage::undoDrawing);
    connect(m_removePicBut, &look::PictureButton::clicked, this, &PicturePage::removePicture);
    m_undoBut->hide();
    m_removePicBut->hide();

    // The browser lies over the drawing surface: three rows of four cells.
    m_clipArtHolder = new QFrame(this);
    m_clipArtHolder->setObjectName(QStringLiteral("ClipArtHolder"));
    m_clipArtHolder->setAutoFillBackground(true);
    QPalette white = m_clipArtHolder->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_clipArtHolder->setPalette(white);
    m_clipArtHolder->setGeometry(4, 0, 400, 248);
    constexpr int kCell = 72;
    for (int i = 0; i < 12; ++i) {
        auto *cell = new QLabel(m_clipArtHolder);
        cell->setObjectName(QStringLiteral("pic%1").arg(i));
        cell->setScaledContents(true);
        cell->setFrameShape(QFrame::Box);
        // Cells are 72 pixels square with 8-pixel gaps, in four columns. Cell 5 is column 1, row
        // 1, at (88, 88).
        cell->setGeometry(8 + (i % 4) * (kCell + 8), 8 + (i / 4) * (kCell + 8), kCell, kCell);
        // Clicks on cells arrive through eventFilter, which turns a release inside a cell into
        // chooseCell.
        cell->installEventFilter(this);
        m_cells[std::size_t(i)] = cell;
    }
    m_vScroll = new QScrollBar(Qt::Vertical, m_clipArtHolder);
    m_vScroll->setObjectName(QStringLiteral("vScroll"));
    m_vScroll->setSingleStep(6);
    m_vScroll->setPageStep(10);
    // The bar stands to the right of the fourth column and spans the three rows: x = 8 + 4*80 =
    // 328, height 3*80 - 8 = 232.
    m_vScroll->setGeometry(8 + 4 * (kCell + 8), 8, 18, 3 * (kCell + 8) - 8);
    // The scroll value is the index of the file shown in the first cell, and fillCells reads it on
    // each change.
    connect(m_vScroll, &QScrollBar::valueChanged, this, &PicturePage::fillCells);
    auto *back = new look::PictureButton(backButtonPicture(), m_clipArtHolder);
    back->setObjectName(QStringLiteral("backBut"));
    back->move(m_vScroll->x() + 24, 8);
    // Back returns from a category's pieces to the category pictures of the clipart folder itself.
    connect(back, &look::PictureButton::clicked, this, [this] {
        m_backBut->hide();
        showFiles(m_context.clipartFolder);
    });
    m_backBut = back;
    auto *exit = new look::PictureButton(removeButtonPicture(), m_clipArtHolder);
    exit->setObjectName(QStringLiteral("textExitBut"));
    exit->move(m_vScroll->x() + 24, 200);
    connect(exit, &look::PictureButton::clicked, m_clipArtHolder, &QWidget::hide);
    m_clipArtHolder->hide();
    // Installs the default callbacks and the button tooltips.
    setContext({});
}

QString PicturePage::noClipartText()
{
    return QStringLiteral("No clipart has been installed.");
}

QString PicturePage::badClipartText()
{
    return QStringLiteral("This piece of clipart cannot be used.");
}

void PicturePage::openClipartBrowser()
{
    const QDir clipart(m_context.clipartFolder);
    // The browser needs at least one category subfolder. With no folder set, a missing folder, or
    // no subfolders, only the red notice appears (when one is set) and nothing opens.
    if (m_context.clipartFolder.isEmpty() || !clipart.exists()
        || clipart.entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) {
        if (m_context.redNotice)
            m_context.redNotice(m_context.translate(noClipartText()));
        return;
    }
    // The clipart button toggles, so a second press while the browser shows closes it.
    if (m_clipArtHolder->isVisible()) {
        m_clipArtHolder->hide();
        return;
    }
    m_backBut->hide();
    showFiles(m_context.clipartFolder);
    m_clipArtHolder->show();
    m_clipArtHolder->raise();
}

void PicturePage::showFiles(const QString &folder)
{
    m_folder = folder;
    // Only .bmp files are listed, sorted by name with case ignored. In the clipart folder these
    // are the category pictures; in a subfolder they are the pieces.
    m_files = QDir(folder).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The blocker stops setValue(0) from calling fillCells, so the cells are filled once, below,
    // from the new list.
    const QSignalBlocker quiet(m_vScroll);
    // The bar shows only when there are more files than the 12 cells. Its range runs to the last
    // file index, so 20 files give 0 to 19.
    m_vScroll->setVisible(m_files.size() > 12);
    m_vScroll->setRange(0, std::max(0, int(m_files.size()) - 1));
    m_vScroll->setValue(0);
    fillCells();
}

void PicturePage::fillCells()
{
    // The cells hold categories exactly when the open folder is the clipart folder itself. The
    // kind property tells chooseCell which it is.
    const bool categories = m_folder == m_context.clipartFolder;
    for (int i = 0; i < 12; ++i) {
        QLabel *cell = m_cells[std::size_t(i)];
        // Cell i shows file value + i. Past the end of the list the cell is emptied, so its kind
        // is empty and a release on it does nothing.
        const int file = m_vScroll->value() + i;
        if (file < m_files.size()) {
            const QImage picture = m_context.readPicture(QDir(m_folder).filePath(m_files.at(file)));
            cell->setPixmap(QPixmap::fromImage(picture));
            cell->setProperty("kind", categories ? QStringLiteral("cat") : QStringLiteral("pic"));
            cell->setToolTip(QFileInfo(m_files.at(file)).completeBaseName());
        } else {
            cell->clear();
            cell->setProperty("kind", QString());
            cell->setToolTip(QString());
        }
    }
}

void PicturePage::chooseCell(int i)
{
    const QString kind = m_cells[std::size_t(i)]->property("kind").toString();
    // k is the same file index that fillCells used for this cell.
    const int k = m_vScroll->value() + i;
    if (kind == QLatin1String("cat")) {
        // Category k is the k-th subfolder, in the same case-ignoring name order as the category
        // pictures. A k beyond the subfolders does nothing.
        const QStringList folders = QDir(m_context.clipartFolder)
                                        .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        if (k >= folders.size())
            return;
        m_backBut->show();
        showFiles(QDir(m_context.clipartFolder).filePath(folders.at(k)));
    } else if (kind == QLatin1String("pic")) {
        // The browser stays open when the piece cannot be used.
        if (chooseClipart(k))
            m_clipArtHolder->hide();
    }
}

bool PicturePage::chooseClipart(int k)
{
    // A k out of range returns false without any notice.
    if (k < 0 || k >= m_files.size())
        return false;
    QString path = QDir(m_folder).filePath(m_files.at(k));
    // The vector picture beside the preview; an .svg serves where no .wmf is.
    if (m_context.useWMFclipart) {
        // The last three characters of the .bmp path are replaced. The .wmf is used when it exists
        // or when no .svg does; otherwise the .svg is used. For example, sun.bmp becomes sun.svg
        // only when sun.wmf is missing and sun.svg exists.
        const QString wmf = path.chopped(3) + QStringLiteral("wmf");
        const QString svg = path.chopped(3) + QStringLiteral("svg");
        path = QFileInfo(wmf).isFile() || !QFileInfo(svg).isFile() ? wmf : svg;
    }
    // A missing file gives a null image and takes the same path as one that cannot be read.
    const QImage picture = QFileInfo(path).isFile() ? m_context.readPicture(path) : QImage();
    if (picture.isNull()) {
        if (m_context.redNotice)
            m_context.redNotice(m_context.translate(badClipartText()));
        return false;
    }
    m_currentPath = path;
    // The path is stored as a token relative to the clipart or working folder, the same form that
    // loadPicturePage turns back into a path.
    const QString token = common::toPathToken(path, m_context.clipartFolder, m_context.workingFolder);
    // clipartSize scales the picture's size against the preview's current width.
    const QSize size = format::clipartSize(picture.size(), m_preview->frame().width());
    m_preview->change([&](map::IdeaFrame &f) {
        f.picture = picture;
        f.setHasPicture(true);
        f.picRelFileName = token;
        f.setPicSize(size.width(), size.height());
    });
    // The surface is cleared to the preview's back colour before the piece is drawn, so no earlier
    // drawing remains under it.
    m_feltPaper->clear(m_preview->frame().backColour);
    m_feltPaper->drawPicture(picture);
    // Clipart keeps its own file, so no reduced picture is left to save.
    m_reduced = QImage();
    m_state = edit::PictureState::Clipart;
    m_removePicBut->show();
    return true;
}

void PicturePage::setContext(Context context)
{
    m_context = std::move(context);
    // Missing callbacks get defaults: text unchanged, a plain QImage loaded from the path, and
    // QImage::fromData for clipboard bytes. tell and redNotice stay empty and are checked before
    // each use.
    if (!m_context.translate)
        m_context.translate = [](const QString &text) { return text; };
    if (!m_context.readPicture)
        m_context.readPicture = [](const QString &path) { return QImage(path); };
    if (!m_context.decodePicture)
        m_context.decodePicture = [](const QByteArray &bytes, const QString &) { return QImage::fromData(bytes); };
    m_clipArtBut->setToolTip(m_context.translate(QStringLiteral("Add Clipart")));
    m_importImgBut->setToolTip(m_context.translate(QStringLiteral("Import images")));
    m_undoBut->setToolTip(m_context.translate(QStringLiteral("Undo")));
    m_removePicBut->setToolTip(m_context.translate(QStringLiteral("Remove the picture")));
    m_importImgBut->setVisible(m_context.allowImport);
}

QString PicturePage::importErrorText()
{
    return QStringLiteral("Sorry! This file cannot be Imported");
}

void PicturePage::loadPicturePage(const map::IdeaFrame &idea)
{
    // Loading resets the page: nothing to save, an empty surface in the idea's back colour, and no
    // current path unless the idea has a picture with a file token.
    m_state = edit::PictureState::Untouched;
    m_reduced = QImage();
    m_feltPaper->clear(idea.backColour);
    m_currentPath.clear();
    if (idea.hasPicture() && !idea.picRelFileName.isEmpty()) {
        m_currentPath = common::fromPathToken(idea.picRelFileName, m_context.clipartFolder, m_context.workingFolder);
        // A token beginning with CLIP, in any case, draws the picture as it is. Any other picture
        // is stretched to the surface's size.
        if (idea.picRelFileName.startsWith(QLatin1String("CLIP"), Qt::CaseInsensitive)) {
            m_feltPaper->drawPicture(idea.picture);
        } else {
            // The idea's own small picture fills the whole square.
            QImage whole = idea.picture.scaled(m_feltPaper->size());
            m_feltPaper->drawPicture(whole);
        }
    }
    m_removePicBut->setVisible(!m_currentPath.isEmpty());
    // The click that opened the dialog is still going on.
    m_feltPaper->setEnabled(false);
    // The application-wide filter sees the next release anywhere. eventFilter then enables the
    // surface and removes itself.
    qApp->installEventFilter(this);
}

bool PicturePage::eventFilter(QObject *watched, QEvent *event)
{
    // A release inside a cell is consumed here and returns at once.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 12; ++i) {
            if (watched == m_cells[std::size_t(i)]
                && m_cells[std::size_t(i)]->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                chooseCell(i);
                return true;
            }
        }
    }
    // Any other release while the surface is disabled ends the wait that loadPicturePage began.
    // The event still goes on to its target.
    if (event->type() == QEvent::MouseButtonRelease && !m_feltPaper->isEnabled()) {
        m_feltPaper->setEnabled(true);
        qApp->removeEventFilter(this);
    }
    return QWidget::eventFilter(watched, event);
}

void PicturePage::keepDrawing()
{
    // Each change rebuilds the reduced picture from the whole surface. It points the preview at
    // the tag's .bmp in the working folder, sized kReducedSide square.
    m_reduced = format::makeReducedPicture(m_feltPaper->surface());
    m_currentPath = common::joinPath(m_context.workingFolder, m_context.tag + QStringLiteral(".bmp"));
    const QString token = common::toPathToken(m_currentPath, m_context.clipartFolder, m_context.workingFolder);
    m_preview->change([&](map::IdeaFrame &f) {
        f.picture = m_reduced;
        f.setHasPicture(true);
        f.picRelFileName = token;
        f.setPicSize(format::kReducedSide, format::kReducedSide);
    });
}

void PicturePage::takePicture(const QImage &picture)
{
    m_feltPaper->drawPicture(picture);
    // A pasted or imported picture counts as drawing: it is marked to be saved and goes to the
    // preview as a reduced picture.
    m_state = edit::PictureState::SaveMe;
    m_removePicBut->show();
    keepDrawing();
}

bool PicturePage::pasteIntoPicture(const QMimeData *clipboard)
{
    if (!clipboard)
        return false;
    QImage picture;
    // Bytes of a known format go through the bounded loader; anything else
    // Qt has made a picture of already.
    for (const auto &[mime, suffix] : {std::pair{"image/png", "png"}, std::pair{"image/bmp", "bmp"},
                                       std::pair{"image/jpeg", "jpg"}, std::pair{"image/gif", "gif"}}) {
        if (clipboard->hasFormat(QString::fromLatin1(mime))) {
            picture = m_context.decodePicture(clipboard->data(QString::fromLatin1(mime)), QString::fromLatin1(suffix));
            break;
        }
    }
    if (picture.isNull() && clipboard->hasImage())
        picture = qvariant_cast<QImage>(clipboard->imageData());
    if (picture.isNull())
        return false;
    takePicture(picture);
    return true;
}

void PicturePage::importPicture()
{
    QFileDialog dialog(this, m_context.translate(QStringLiteral("Import Image")), m_context.saveFolder);
    dialog.setObjectName(QStringLiteral("importDialog"));
    // Uses Qt's own dialog, which opens only existing files. The filter shows the translated label
    // followed by the picture kinds.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setNameFilters({m_context.translate(QStringLiteral("Pictures")) +
                           QStringLiteral(" (*.bmp *.jpg *.jpeg *.gif *.png *.svg *.wmf)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    importPictureFile(dialog.selectedFiles().first());
}

bool PicturePage::importPictureFile(const QString &path)
{
    // On failure the surface and state stay as they were, and tell shows the message when it is
    // set.
    const QImage picture = m_context.readPicture(path);
    if (picture.isNull()) {
        if (m_context.tell)
            m_context.tell(m_context.translate(importErrorText()));
        return false;
    }
    takePicture(picture);
    return true;
}

void PicturePage::removePicture()
{
    m_removePicBut->hide();
    // Clears the preview's picture and size along with the surface, and marks the file for
    // deletion. m_reduced is emptied, so pictureChange carries no image.
    m_preview->change([](map::IdeaFrame &f) {
        f.picture = QImage();
        f.setHasPicture(false);
        f.setPicSize(0, 0);
    });
    m_feltPaper->clear(m_preview->frame().backColour);
    m_reduced = QImage();
    m_state = edit::PictureState::DeleteMe;
}

void PicturePage::undoDrawing()
{
    m_feltPaper->undoDrawing();
    // After the paper undoes a step, the reduced picture and the preview are rebuilt from what
    // remains on the surface.
    keepDrawing();
}

} // namespace formatui
