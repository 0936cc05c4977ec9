/*
 * Builds a white framed panel with a title, the kSwatches colour squares in rows of five, the
 * moved-in line colour button and a picture import button, all placed by one grid rule. Releases
 * on the watched bottom bar reach toggleAt through eventFilter, so watch must run before the panel
 * can open. A chosen square hides the panel and gives its colour, reordered to blue-green-red, to
 * the document. The import button hides the panel and asks for a picture, and importFile either
 * hands the read picture to the document or shows the translated import error.
 */
#include "app/pagebackpanel.h"

#include "app/picturebutton.h"
#include "app/program.h"
#include "app/prompts.h"
#include "storage/pictures.h"

#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace app {
namespace {

constexpr int kSquare = 28;
constexpr int kGap = 6;
constexpr int kTitle = 24;

// A colour square: pressed it sits 2 pixels right and down, released over
// itself it chooses its colour.
class ColourSquare : public QWidget
{
public:
    ColourSquare(unsigned rgb, std::function<void()> chosen, QWidget *parent)
        : QWidget(parent), m_colour(QColor::fromRgb(rgb)), m_chosen(std::move(chosen))
    {
        // Two pixels more than the square each way, so the pressed square, drawn 2 pixels right
        // and down, still fits inside the widget.
        setFixedSize(kSquare + 2, kSquare + 2);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const int off = m_down ? 2 : 0;
        // The white square gets a grey frame so that it shows on the panel.
        p.setPen(m_colour == Qt::white ? QColor(0x80, 0x80, 0x80) : m_colour.darker(140));
        p.setBrush(m_colour);
        // With its one-pixel pen the outline spans kSquare pixels: 0 to 27 at rest and 2 to 29
        // when pressed, the last pixels of the 30-pixel widget.
        p.drawRect(off, off, kSquare - 1, kSquare - 1);
    }
    void mousePressEvent(QMouseEvent *) override
    {
        m_down = true;
        update();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_down = false;
        update();
        // Only a release inside the resting square's 28 by 28 area chooses; a press dragged off
        // before the release only lifts the square again.
        if (QRect(0, 0, kSquare, kSquare).contains(event->position().toPoint()))
            m_chosen();
    }

private:
    QColor m_colour;
    std::function<void()> m_chosen;
    bool m_down = false;
};

QPixmap importPicture()
{
    QPixmap picture(kSquare, kSquare);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1.5));
    p.setBrush(QColor(0xC0, 0xE0, 0xFF));
    p.drawRect(QRectF(2, 6, 24, 18));
    p.setBrush(QColor(0x00, 0x90, 0x00));
    p.drawPolygon(QPolygonF({QPointF(4, 22), QPointF(12, 12), QPointF(18, 18), QPointF(24, 22)}));
    p.setBrush(QColor(0xFF, 0xD0, 0x00));
    p.drawEllipse(QPointF(20, 11), 3, 3);
    return picture;
}

} // namespace

PageBackPanel::PageBackPanel(Program &program, QWidget *lineColBut, QWidget *parent)
    : QFrame(parent), m_program(program)
{
    setObjectName(QStringLiteral("PageBackPD"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto *title = new QLabel(program.language().translateText(QStringLiteral("Page background")), this);
    title->setObjectName(QStringLiteral("PageBackTitle"));
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    title->setFont(font);
    title->move(kGap, 4);
    title->adjustSize();
    const auto place = [](int i) {
        // Cell i of the five-column grid: cell 7 is column 2, row 1, at (74, 64); cell 18, right
        // after square 17, is at (108, 132).
        return QPoint(kGap + (i % 5) * (kSquare + kGap), kTitle + kGap + (i / 5) * (kSquare + kGap));
    };
    for (int i = 0; i < int(kSwatches.size()); ++i) {
        const unsigned rgb = kSwatches[std::size_t(i)];
        auto *square = new ColourSquare(
            rgb,
            [this, rgb] {
                hide();
                // Blue-green-red, as the map keeps colours.
                const map::Colour bgr = map::Colour(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
                m_program.document().setPageColour(bgr);
            },
            this);
        square->setObjectName(QStringLiteral("backColSwatch%1").arg(i));
        square->move(place(i));
        m_swatches[std::size_t(i)] = square;
    }
    // Without a line colour button cell 18 stays empty, and the import button still takes cell 19.
    if (lineColBut) {
        lineColBut->setParent(this);
        lineColBut->move(place(18));
        lineColBut->show();
    }
    auto *import = new PictureButton(importPicture(), this);
    import->setObjectName(QStringLiteral("impBGbut"));
    import->setToolTip(program.language().translateText(QStringLiteral("Import background image")));
    import->move(place(19));
    connect(import, &PictureButton::clicked, this, &PageBackPanel::importPageBackground);
    m_impBGbut = import;
    // Five columns and four rows make 176 by 166 pixels; the fourth row holds squares 15 to 17,
    // the line colour button and the import button.
    resize(kGap + 5 * (kSquare + kGap), kTitle + kGap + 4 * (kSquare + kGap));
    hide();
}

void PageBackPanel::watch(QWidget *bottomBar)
{
    m_bar = bottomBar;
    bottomBar->installEventFilter(this);
}

bool PageBackPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The left button on the bar belongs to the whiteboard tools.
    if (watched == m_bar && event->type() == QEvent::MouseButtonRelease) {
        auto *release = static_cast<QMouseEvent *>(event);
        if (release->button() != Qt::LeftButton) {
            // The panel is a child of parentWidget, so the pointer and the bar's rectangle are
            // both put into that widget's coordinates for toggleAt.
            const QPoint pointer = m_bar->mapTo(parentWidget(), release->position().toPoint());
            toggleAt(pointer, QRect(m_bar->mapTo(parentWidget(), QPoint(0, 0)), m_bar->size()));
            // A non-left release is used up here and never reaches the bar itself.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PageBackPanel::toggleAt(QPoint pointer, const QRect &bar)
{
    if (isVisible()) {
        hide();
        return;
    }
    // Example: a bar from x 0 to 799 and a 176-pixel panel allow lefts from 0 to 624, so a pointer
    // at 700 gives 624; when the bar is narrower than the panel, bar.left() wins.
    const int left = std::max(bar.left(), std::min(pointer.x(), bar.right() + 1 - width()));
    move(left, bar.center().y() - height());
    show();
    raise();
}

QString PageBackPanel::importErrorText()
{
    return QStringLiteral("Sorry! This file cannot be Imported");
}

void PageBackPanel::importPageBackground()
{
    hide();
    QFileDialog dialog(parentWidget(), m_program.language().translateText(QStringLiteral("Import Image")),
                       m_program.settings().saveFolder);
    dialog.setObjectName(QStringLiteral("importBackgroundDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setNameFilters({m_program.language().translateText(QStringLiteral("Pictures")) +
                           QStringLiteral(" (*.bmp *.jpg *.jpeg *.gif *.png *.svg *.wmf)")});
    // Cancel, or accepting with nothing selected, leaves the page background unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    importFile(dialog.selectedFiles().first());
}

bool PageBackPanel::importFile(const QString &path)
{
    const QImage picture = storage::Pictures::readNow(path, storage::kImportedPictureBounds);
    // A picture that cannot be read and one the document refuses give the same message; with no
    // prompts, the false return is the only sign.
    if (!picture.isNull() && m_program.document().importPageBackground(picture))
        return true;
    if (Prompts *prompts = m_program.prompts())
        prompts->infoBox(m_program.language().translateText(importErrorText()));
    return false;
}

} // namespace app
