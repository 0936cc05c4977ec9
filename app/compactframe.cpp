/*
 * Drives the compact window's frame: a mover that drags the window by the widgets it watches, the
 * title bar with its caption and two picture buttons, edge strips that resize the window, and
 * dividers that move the writing window's edge. Each drag works the same way. A press records the
 * pointer's global position and the geometry at that moment, and each move with a button held sets
 * the geometry from that press state plus the pointer's travel. The release clears the held flag.
 * Strips and dividers signal on release so their owner can lay out again, while resizeByStrip and
 * the divider stop functions decide the final shapes.
 */
#include "app/compactframe.h"

#include "app/artwork.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace app {
namespace {

// The buttons are square; in the 28-high title bar this leaves (28 - 22) / 2 = 3 above and below
// them.
constexpr int kButtonSize = 22;

// Paints the maximise button's picture: a dark-blue rounded square with a white rim and a window
// outline on it.
QPixmap maximisePicture()
{
    QPixmap picture(kButtonSize, kButtonSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0x30, 0x30, 0xA0));
    // The 0.5 offset and the size less one put the 1-wide pen on pixel centres, so the rim lies
    // inside the 22-pixel picture.
    p.drawRoundedRect(QRectF(0.5, 0.5, kButtonSize - 1, kButtonSize - 1), 4, 4);
    // A window's outline with its thick top edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1.5));
    p.drawRect(QRectF(5, 6, 12, 10));
    p.fillRect(QRectF(5, 5, 12, 3), Qt::white);
    return picture;
}

// Gives an empty QSize when the widget has no screen; EdgeStrip passes that on to resizeByStrip as
// the screen size.
QSize screenOf(const QWidget &widget)
{
    const QScreen *screen = widget.screen();
    return screen ? screen->geometry().size() : QSize();
}

} // namespace

WindowMover::WindowMover(QWidget &window, std::function<bool()> mayMove, QObject *parent)
    : QObject(parent), m_window(window), m_mayMove(std::move(mayMove))
{
}

void WindowMover::watch(QWidget *widget)
{
    widget->installEventFilter(this);
}

// Each press asks `mayMove` again, so the rule is checked per press. A move places the window at
// its press-time position plus the pointer's total travel since the press. For example, a press at
// global (100, 50) with the window at (10, 10), then the pointer at (130, 40), puts the window at
// (40, 0).
bool WindowMover::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_moving = m_mayMove();
        m_pressGlobal = mouse->globalPosition().toPoint();
        m_windowAtPress = m_window.pos();
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A move with no button down drags nothing, even if `m_moving` is still set.
        if (m_moving && mouse->buttons() != Qt::NoButton)
            m_window.move(m_windowAtPress + mouse->globalPosition().toPoint() - m_pressGlobal);
        break;
    }
    case QEvent::MouseButtonRelease:
        m_moving = false;
        break;
    default:
        break;
    }
    // The watched widget still sees the events: its buttons act as before.
    return false;
}

// The bar starts hidden until the compact layout shows it. The tooltips set here are the English
// text; Connecting replaces them with translated text.
TitleBar::TitleBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("topBar"));
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("restoreProgLabel"));
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    m_caption->setFont(font);
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(palette);
    m_caption->move(8, 0);
    // The scaling keeps the aspect ratio, so a picture that is not square ends up narrower than 22
    // on one side.
    m_minBut = new PictureButton(artwork::minimiseButton().scaled(kButtonSize, kButtonSize, Qt::KeepAspectRatio,
                                                                  Qt::SmoothTransformation),
                                 this);
    m_minBut->setObjectName(QStringLiteral("MinBut"));
    m_minBut->setToolTip(QStringLiteral("Minimise Window"));
    m_maxBut = new PictureButton(maximisePicture(), this);
    m_maxBut->setObjectName(QStringLiteral("maxBut"));
    m_maxBut->setToolTip(QStringLiteral("Maximise Window"));
    hide();
}

void TitleBar::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    m_caption->adjustSize();
    // Centres the caption vertically: a label 16 high gives (28 - 16) / 2 = 6.
    m_caption->move(8, (kHeight - m_caption->height()) / 2);
}

// The maximise button sits 4 in from the right edge and minimise 3 to its left. For a width of
// 400, maximise is at x 374 and minimise at 349.
void TitleBar::layOut(int width)
{
    setGeometry(0, 0, width, kHeight);
    const int top = (kHeight - kButtonSize) / 2;
    m_maxBut->move(width - kButtonSize - 4, top);
    m_minBut->move(m_maxBut->x() - kButtonSize - 3, top);
}

void TitleBar::paintEvent(QPaintEvent *)
{
    // `topSmoother`: the same highlight as the top toolbar's.
    QPainter p(this);
    artwork::paintBar(p, rect(), 6);
}

EdgeStrip::EdgeStrip(Strip strip, QWidget &window) : QWidget(&window), m_strip(strip), m_window(window)
{
    // Indexed by Strip's numeric value, so the order of this list must follow Strip's numbering.
    static constexpr const char *kNames[] = {"LHside", "RHside", "bottomSide", "BotLeft", "BotRight"};
    setObjectName(QString::fromLatin1(kNames[static_cast<int>(strip)]));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, artwork::kDarkBlue);
    setPalette(palette);
    setAutoFillBackground(true);
    switch (strip) {
    case Strip::Left:
    case Strip::Right:
        setCursor(Qt::SizeHorCursor);
        break;
    case Strip::Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case Strip::BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case Strip::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    }
    hide();
}

QSize EdgeStrip::screenSize() const
{
    return screenOf(m_window);
}

void EdgeStrip::mousePressEvent(QMouseEvent *event)
{
    m_held = true;
    m_pressGlobal = event->globalPosition().toPoint();
    // The press-time geometry is kept, so each move hands resizeByStrip the same starting
    // rectangle plus the total travel, not the last move's result.
    m_windowAtPress = m_window.geometry();
}

void EdgeStrip::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_held || event->buttons() == Qt::NoButton)
        return;
    const QPoint travel = event->globalPosition().toPoint() - m_pressGlobal;
    m_window.setGeometry(resizeByStrip(m_strip, m_windowAtPress, travel, screenSize()));
}

void EdgeStrip::mouseReleaseEvent(QMouseEvent *)
{
    // std::exchange both reads and clears the flag. A release without a press on this strip emits
    // nothing.
    if (!std::exchange(m_held, false))
        return;
    Q_EMIT resized();
}

// Holder is the parent, so the divider's geometry is in the holder's coordinates.
Divider::Divider(Qt::Orientation orientation, QWidget &holder)
    : QWidget(&holder), m_orientation(orientation), m_holder(holder)
{
    setObjectName(orientation == Qt::Vertical ? QStringLiteral("vertDivide") : QStringLiteral("HorzDivide"));
    setCursor(orientation == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    QPalette palette = this->palette();
    // The holder's own grey: the divider is its edge.
    palette.setColor(QPalette::Window, artwork::kLightGrey);
    setPalette(palette);
    setAutoFillBackground(true);
}

void Divider::setArea(QSize inner, int toolbarHeight)
{
    m_inner = inner;
    m_toolbarHeight = toolbarHeight;
}

// Sits at the holder's own top-left, `kThickness` thick and spanning its full height or width.
// raise keeps it above the holder's other children.
void Divider::layOut()
{
    if (m_orientation == Qt::Vertical)
        setGeometry(0, 0, kThickness, m_holder.height());
    else
        setGeometry(0, 0, m_holder.width(), kThickness);
    raise();
}

int Divider::travel(QMouseEvent *event) const
{
    const QPoint moved = event->globalPosition().toPoint() - m_pressGlobal;
    return m_orientation == Qt::Vertical ? moved.x() : moved.y();
}

void Divider::mousePressEvent(QMouseEvent *event)
{
    m_held = true;
    m_pressGlobal = event->globalPosition().toPoint();
    // Records the holder's left edge for a vertical divider or its top edge for a horizontal one,
    // in its parent's coordinates.
    m_edgeAtPress = m_orientation == Qt::Vertical ? m_holder.x() : m_holder.y();
}

void Divider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_held || event->buttons() == Qt::NoButton)
        return;
    const int edge = m_edgeAtPress + travel(event);
    if (m_orientation == Qt::Vertical) {
        // The holder keeps its right side at the area's width. With an inner width of 800, an edge
        // dragged to 900 becomes left 800 and width 0.
        const int left = std::clamp(edge, 0, m_inner.width());
        m_holder.setGeometry(left, m_holder.y(), m_inner.width() - left, m_holder.height());
    } else {
        // The bottom stays fixed at 32 above the inner height, and the top is clamped between the
        // toolbar and that bottom; std::max covers a bottom above the toolbar. With inner height
        // 600 and toolbar 40, an edge at 10 gives top 40 and height 528.
        const int bottom = m_inner.height() - 32;
        const int top = std::clamp(edge, m_toolbarHeight, std::max(m_toolbarHeight, bottom));
        m_holder.setGeometry(m_holder.x(), top, m_holder.width(), bottom - top);
    }
    // Re-laid out on each move so the divider follows the holder's new height or width.
    layOut();
}

void Divider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!std::exchange(m_held, false))
        return;
    // The release uses the same total travel as the moves. When the stop closes, the holder is
    // left where the last move put it, and neither layOut nor `placed` runs.
    const int edge = m_edgeAtPress + travel(event);
    if (m_orientation == Qt::Vertical) {
        const DividerStop stop = verticalDividerStop(edge, m_inner.width());
        if (stop.closes) {
            Q_EMIT closeWanted();
            return;
        }
        m_holder.setGeometry(stop.edge, m_holder.y(), m_inner.width() - stop.edge, m_holder.height());
    } else {
        const DividerStop stop = horizontalDividerStop(edge, m_inner.height(), m_toolbarHeight);
        if (stop.closes) {
            Q_EMIT closeWanted();
            return;
        }
        // Keeps the same fixed bottom as the live drag.
        m_holder.setGeometry(m_holder.x(), stop.edge, m_holder.width(), m_inner.height() - 32 - stop.edge);
    }
    layOut();
    Q_EMIT placed();
}

} // namespace app
