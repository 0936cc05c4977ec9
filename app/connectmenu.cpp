#include "app/connectmenu.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace app {
namespace {

constexpr int kLineHeight = 32;
constexpr int kIconSize = 24;
constexpr int kMargin = 6;
constexpr int kMinWidth = 180;

QFont menuFont()
{
    return QFont(QStringLiteral("Arial"), 11);
}

} // namespace

ConnectMenu::ConnectMenu(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectPD"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setFont(menuFont());
    setCursor(Qt::PointingHandCursor);
    fitEntries();
    hide();
}

void ConnectMenu::addEntry(int number, const QPixmap &icon, const QString &caption, std::function<void()> action)
{
    const auto at = std::ranges::find_if(m_entries, [number](const MenuEntry &e) { return e.number > number; });
    m_entries.insert(at, MenuEntry{number, icon, caption, std::move(action)});
    fitEntries();
}

void ConnectMenu::fitEntries()
{
    const QFontMetrics metrics(font());
    int width = kMinWidth;
    for (const MenuEntry &entry : m_entries)
        width = std::max(width, kMargin * 3 + kIconSize + metrics.horizontalAdvance(entry.caption) + kMargin);
    resize(width, kMargin * 2 + kLineHeight * int(m_entries.size()));
    update();
}

QRect ConnectMenu::entryRect(int number) const
{
    for (int i = 0; i < int(m_entries.size()); ++i) {
        if (m_entries[i].number == number)
            return {0, kMargin + i * kLineHeight, width(), kLineHeight};
    }
    return {};
}

int ConnectMenu::entryAt(QPoint point) const
{
    if (point.x() < 0 || point.x() >= width() || point.y() < kMargin)
        return -1;
    const int index = (point.y() - kMargin) / kLineHeight;
    return index < int(m_entries.size()) ? index : -1;
}

void ConnectMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const MenuEntry &entry = m_entries[i];
        // The pressed look: 2 pixels right of and below its place.
        const int shift = i == m_pressed && m_pressedOn ? 2 : 0;
        const int top = kMargin + i * kLineHeight + shift;
        p.drawPixmap(QRect(kMargin + shift, top + (kLineHeight - kIconSize) / 2, kIconSize, kIconSize), entry.icon);
        p.drawText(QRect(kMargin * 2 + kIconSize + shift, top, width() - kIconSize - kMargin * 3, kLineHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, entry.caption);
    }
}

void ConnectMenu::mousePressEvent(QMouseEvent *event)
{
    m_pressed = entryAt(event->position().toPoint());
    m_pressedOn = m_pressed >= 0;
    update();
}

void ConnectMenu::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed < 0)
        return;
    const bool on = entryAt(event->position().toPoint()) == m_pressed;
    if (on != m_pressedOn) {
        m_pressedOn = on;
        update();
    }
}

void ConnectMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = std::exchange(m_pressed, -1);
    m_pressedOn = false;
    update();
    if (pressed < 0 || entryAt(event->position().toPoint()) != pressed)
        return;
    // The action may add entries or close the window: keep a copy.
    const std::function<void()> action = m_entries[pressed].action;
    if (action)
        action();
}

QPixmap connectButtonPicture()
{
    QPixmap picture(36, 36);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(0x30, 0x30, 0xA0));
    p.drawRoundedRect(QRectF(0.5, 0.5, 35, 35), 6, 6);
    // Two linked rings.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(QRectF(6, 11, 14, 14));
    p.setPen(QPen(QColor(0xFF, 0xD0, 0x40), 3));
    p.drawEllipse(QRectF(16, 11, 14, 14));
    return picture;
}

QPixmap presentIcon()
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    p.drawLine(QPointF(12, 12), QPointF(4, 5));
    p.drawLine(QPointF(12, 12), QPointF(20, 6));
    p.drawLine(QPointF(12, 12), QPointF(12, 21));
    p.setBrush(QColor(0xFF, 0xFF, 0xC0));
    p.drawEllipse(QRectF(7, 8, 10, 8));
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawEllipse(QRectF(1, 2, 6, 6));
    return picture;
}

QPixmap exportIcon()
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    // A page with a turned corner and lines of text.
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(4, 1), QPoint(15, 1), QPoint(20, 6), QPoint(20, 22), QPoint(4, 22)}));
    p.drawLine(15, 1, 15, 6);
    p.drawLine(15, 6, 20, 6);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    for (int y = 10; y <= 18; y += 4)
        p.drawLine(7, y, 17, y);
    return picture;
}

} // namespace app
