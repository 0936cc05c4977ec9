/*
 * Builds the drop-down Connect panel and the small pictures used by its entries and its button.
 * Entries live in one vector that orderOf keeps sorted. Each change goes through entry(number) and
 * then either fitEntries, when the size may change, or update, when only the look changes.
 * Drawing, hit testing and entryRect all walk shownEntries, so hidden entries take no line;
 * entryAt maps a point back to an index into m_entries. A press records that index in m_pressed,
 * moves keep m_pressedOn current for the 2-pixel pressed look, and a release on the same entry
 * runs a copy of its action.
 */
#include "app/connectmenu.h"

#include "app/artwork.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace app {
namespace {

// Each line is 32 pixels tall and holds a 24-pixel icon, so an icon sits (32 − 24) / 2 = 4 pixels
// below its line's top. kMargin pads the panel's top and bottom and spaces the icon from the
// caption.
constexpr int kLineHeight = 32;
constexpr int kIconSize = 24;
constexpr int kMargin = 6;
// The narrowest the panel gets, even with no entries or only short captions.
constexpr int kMinWidth = 180;

QFont menuFont()
{
    return QFont(QStringLiteral("Arial"), 11);
}

// Where an entry stands: "Connect to" comes right after "My next program...".
double orderOf(int number)
{
    // ConnectToEntry is 100 but sorts as 4.5, which places it between NextProgramEntry (4) and
    // ExportEntry (5). Every other number sorts as itself.
    return number == ConnectMenu::ConnectToEntry ? int(ConnectMenu::NextProgramEntry) + 0.5 : number;
}

} // namespace

// The panel starts hidden and empty, so fitEntries sizes it to the 180-pixel minimum by 12 pixels
// (two margins, no lines). Autofill paints the white Window colour as the panel's ground.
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
    // The new entry goes before the first entry whose order is strictly greater, so the vector
    // stays sorted. A number already present lands after the existing entry, and entry() then
    // finds only the earlier one.
    const auto at =
        std::ranges::find_if(m_entries, [number](const MenuEntry &e) { return orderOf(e.number) > orderOf(number); });
    MenuEntry entry;
    entry.number = number;
    entry.icon = icon;
    entry.caption = caption;
    entry.action = std::move(action);
    m_entries.insert(at, std::move(entry));
    fitEntries();
}

void ConnectMenu::fitEntries()
{
    const QFontMetrics metrics(font());
    int width = kMinWidth;
    const std::vector<const MenuEntry *> shown = shownEntries();
    for (const MenuEntry *entry : shown)
        width = std::max(width, kMargin * 3 + kIconSize + metrics.horizontalAdvance(entry->caption) + kMargin * 3);
    // Height counts only shown entries: five of them give 6·2 + 32·5 = 172.
    resize(width, kMargin * 2 + kLineHeight * int(shown.size()));
    update();
}

std::vector<const ConnectMenu::MenuEntry *> ConnectMenu::shownEntries() const
{
    // These are pointers into m_entries and stay valid only until the vector next changes, so
    // every caller uses them straight away.
    std::vector<const MenuEntry *> shown;
    for (const MenuEntry &entry : m_entries) {
        if (entry.shown)
            shown.push_back(&entry);
    }
    return shown;
}

ConnectMenu::MenuEntry *ConnectMenu::entry(int number)
{
    // Returns the first match by number, or null when there is none; each setter below then does
    // nothing.
    const auto it = std::ranges::find_if(m_entries, [number](const MenuEntry &e) { return e.number == number; });
    return it == m_entries.end() ? nullptr : &*it;
}

const ConnectMenu::MenuEntry *ConnectMenu::entry(int number) const
{
    const auto it = std::ranges::find_if(m_entries, [number](const MenuEntry &e) { return e.number == number; });
    return it == m_entries.end() ? nullptr : &*it;
}

void ConnectMenu::setEntryLook(int number, const QPixmap &icon, const QString &caption, bool greyed)
{
    if (MenuEntry *e = entry(number)) {
        e->icon = icon;
        e->caption = caption;
        e->greyed = greyed;
        // A new caption can need a different width, so the size is recomputed here.
        // setEntryEnabled and setEntryArrow only repaint.
        fitEntries();
    }
}

void ConnectMenu::setEntryEnabled(int number, bool enabled, const QString &whyNot)
{
    if (MenuEntry *e = entry(number)) {
        e->enabled = enabled;
        // The reason is dropped on enabling, so an enabled entry never shows a tooltip.
        e->whyNot = enabled ? QString() : whyNot;
        update();
    }
}

bool ConnectMenu::entryEnabled(int number) const
{
    const MenuEntry *e = entry(number);
    // An unknown number reads as disabled and not greyed, and entryCaption gives it an empty
    // caption.
    return e && e->enabled;
}

void ConnectMenu::setEntryShown(int number, bool shown)
{
    if (MenuEntry *e = entry(number)) {
        // A hidden entry stays in m_entries and keeps its place; only the line count and the size
        // change.
        e->shown = shown;
        fitEntries();
    }
}

void ConnectMenu::setEntryArrow(int number, bool arrow)
{
    if (MenuEntry *e = entry(number)) {
        e->arrow = arrow;
        update();
    }
}

QString ConnectMenu::entryCaption(int number) const
{
    const MenuEntry *e = entry(number);
    return e ? e->caption : QString();
}

bool ConnectMenu::entryGreyed(int number) const
{
    const MenuEntry *e = entry(number);
    return e && e->greyed;
}

QRect ConnectMenu::entryRect(int number) const
{
    const std::vector<const MenuEntry *> shown = shownEntries();
    // The rectangle spans the full width at the entry's shown line; the third shown line, for
    // example, starts at y = 6 + 2·32 = 70 and is 32 high. Hidden and unknown entries give an
    // empty rectangle.
    for (int i = 0; i < int(shown.size()); ++i) {
        if (shown[i]->number == number)
            return {0, kMargin + i * kLineHeight, width(), kLineHeight};
    }
    return {};
}

int ConnectMenu::entryAt(QPoint point) const
{
    // Points left, right or above the top margin miss here. A point in the bottom margin is caught
    // below by the line count.
    if (point.x() < 0 || point.x() >= width() || point.y() < kMargin)
        return -1;
    // For example, y = 75 gives (75 − 6) / 32 = 2, the third shown line.
    const int line = (point.y() - kMargin) / kLineHeight;
    const std::vector<const MenuEntry *> shown = shownEntries();
    if (line >= int(shown.size()))
        return -1;
    // The result is the entry's index in m_entries, not its shown line, so hidden entries before
    // it are counted. The tooltip and the press handling index m_entries with it.
    return int(shown[line] - m_entries.data());
}

bool ConnectMenu::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = entryAt(help->pos());
        // Tooltip text comes only from whyNot, which is set only for disabled entries; anywhere
        // else an open tooltip is hidden. The event is always consumed.
        if (index >= 0 && !m_entries[index].whyNot.isEmpty())
            QToolTip::showText(help->globalPos(), m_entries[index].whyNot, this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void ConnectMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(0x80, 0x80, 0x80));
    // Shrinking the rectangle by one pixel keeps the grey border's right and bottom edges inside
    // the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const std::vector<const MenuEntry *> shown = shownEntries();
    for (int i = 0; i < int(shown.size()); ++i) {
        const MenuEntry &entry = *shown[i];
        // The pressed look: 2 pixels right of and below its place.
        const bool pressed = m_pressed >= 0 && &m_entries[m_pressed] == &entry && m_pressedOn;
        const int shift = pressed ? 2 : 0;
        const int top = kMargin + i * kLineHeight + shift;
        if (!entry.icon.isNull())
            p.drawPixmap(QRect(kMargin + shift, top + (kLineHeight - kIconSize) / 2, kIconSize, kIconSize), entry.icon);
        // Greyed and disabled entries share the light grey caption; the icon is drawn unchanged
        // either way.
        p.setPen(entry.greyed || !entry.enabled ? QColor(0xC0, 0xC0, 0xC0) : QColor(Qt::black));
        // The caption box starts after a margin, the icon and a margin, at x = 36, and ends one
        // margin short of the right edge.
        p.drawText(QRect(kMargin * 2 + kIconSize + shift, top, width() - kIconSize - kMargin * 3, kLineHeight),
                   Qt::AlignVCenter | Qt::AlignLeft, entry.caption);
        if (entry.arrow) {
            // `SubMenuArrow`: a small black triangle at the line's right.
            const int x = width() - kMargin * 2 + shift;
            const int y = top + kLineHeight / 2;
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygon({QPoint(x - 5, y - 5), QPoint(x, y), QPoint(x - 5, y + 5)}));
            p.setBrush(Qt::NoBrush);
        }
    }
}

void ConnectMenu::mousePressEvent(QMouseEvent *event)
{
    m_pressed = entryAt(event->position().toPoint());
    // Disabled entries and entries without an action cannot be pressed, so they never get the
    // pressed look and never act.
    if (m_pressed >= 0 && (!m_entries[m_pressed].enabled || !m_entries[m_pressed].action))
        m_pressed = -1;
    m_pressedOn = m_pressed >= 0;
    update();
}

void ConnectMenu::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed < 0)
        return;
    // Sliding off the entry clears the pressed look and sliding back restores it; the widget
    // repaints only when that changes.
    const bool on = entryAt(event->position().toPoint()) == m_pressed;
    if (on != m_pressedOn) {
        m_pressedOn = on;
        update();
    }
}

void ConnectMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // The press state is cleared before the action runs, so the menu repaints unpressed whatever
    // the action does. A release away from the pressed entry, or without a press, does nothing.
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
    // The 0.5 offset puts the 1-pixel white outline on pixel centres, which gives a crisp
    // antialiased edge inside the 36-pixel square.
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
    // Both rings are 14 wide, at x = 6 and x = 16, so they overlap by 4 pixels; the yellow one is
    // drawn last and lies on top.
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
    // The three lines are drawn first, so the filled ellipses drawn afterwards cover their inner
    // ends at (12, 12).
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
    // These two strokes close the fold: the outline cuts the corner from (15, 1) to (20, 6), and
    // these lines complete the small triangle.
    p.drawLine(15, 1, 15, 6);
    p.drawLine(15, 6, 20, 6);
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    // Three text lines, at y = 10, 14 and 18.
    for (int y = 10; y <= 18; y += 4)
        p.drawLine(7, y, 17, y);
    return picture;
}

QPixmap webResearchIcon()
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF globe(2, 2, 20, 20);
    p.setPen(QPen(QColor(0x00, 0x50, 0x20), 1.2));
    p.setBrush(QColor(0x7f, 0xc8, 0xf0));
    p.drawEllipse(globe);
    // The lines of longitude and latitude.
    p.setBrush(Qt::NoBrush);
    // A 9-wide ellipse starting at x = 7.5 is centred on x = 12, the globe's own centre.
    p.drawEllipse(QRectF(7.5, 2, 9, 20));
    p.drawLine(QPointF(12, 2), QPointF(12, 22));
    p.drawLine(QPointF(2, 12), QPointF(22, 12));
    p.drawLine(QPointF(4, 7), QPointF(20, 7));
    p.drawLine(QPointF(4, 17), QPointF(20, 17));
    return picture;
}

QPixmap windowIcon()
{
    QPixmap picture(24, 24);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    // The outline runs from (2, 3) to (21, 20). The bar fills the inner 18 pixels of width over
    // rows 4 to 7, without antialiasing, so its edges stay sharp.
    p.drawRect(2, 3, 19, 17);
    p.fillRect(3, 4, 18, 4, artwork::kDarkBlue);
    return picture;
}

QPixmap maximiseIcon()
{
    // The arrows are drawn on a fresh windowIcon, so both icons share the same window shape.
    QPixmap picture = windowIcon();
    QPainter p(&picture);
    // Arrows out to the corners: the window takes the whole screen.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x00, 0x80, 0x00), 1.6));
    // One diagonal from (8, 11) to (15, 17), with two short strokes at each end that form
    // arrowheads.
    p.drawLine(QPointF(8, 11), QPointF(15, 17));
    p.drawLine(QPointF(8, 11), QPointF(11, 11));
    p.drawLine(QPointF(8, 11), QPointF(8, 14));
    p.drawLine(QPointF(15, 17), QPointF(12, 17));
    p.drawLine(QPointF(15, 17), QPointF(15, 14));
    return picture;
}

} // namespace app
