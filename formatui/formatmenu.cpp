/*
 * Lays out and draws the quick format menu as a grid. Entries 0 to 5 are swatches of the
 * remembered styles, in three columns and two rows. Entry kMoreEntry is the picture centred in the
 * third row. entryRect is the one source of geometry: the constructor uses it to size the frame,
 * painting uses it to place entries, and entryAt uses it for hit tests. A press stores the entry
 * under the mouse in m_pressed, which draws that entry shifted by two pixels. The release clears
 * it and emits entryChosen only when it ends over the same entry.
 */
#include "formatui/formatmenu.h"

#include "formatui/formatartwork.h"

#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace formatui {
namespace {

constexpr QSize kSwatch{40, 30};
constexpr int kGap = 6;

} // namespace

FormatMenu::FormatMenu(QWidget *parent) : QFrame(parent), m_more(artwork::moreFormats())
{
    setObjectName(QStringLiteral("FormatMenu"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    setPalette(palette);
    const QRect more = entryRect(kMoreEntry);
    // The width holds three swatches with a gap before, between and after them: 3*40 + 4*6 = 144.
    // The height reaches just past the bottom of the more-entry plus one gap, so it follows the
    // pixmap's height.
    resize(3 * kSwatch.width() + 4 * kGap, more.bottom() + 1 + kGap);
    hide();
}

void FormatMenu::rememberRecentStyle(const format::Style &style)
{
    // Repaints only when remember returns true.
    if (m_recent.remember(style))
        update();
}

QRect FormatMenu::entryRect(int entry) const
{
    if (entry == kMoreEntry) {
        // The more-entry is centred within the width of the three swatch columns and placed in the
        // third row. With a gap of 6 and a swatch height of 30, its top is 6 + 2*36 = 78.
        const int width = 3 * kSwatch.width() + 2 * kGap;
        return {kGap + (width - m_more.width()) / 2, kGap + 2 * (kSwatch.height() + kGap), m_more.width(),
                m_more.height()};
    }
    // Entries fill rows of three from left to right. Entry 4 is column 1, row 1, at (6 + 46, 6 +
    // 36) = (52, 42).
    return {kGap + (entry % 3) * (kSwatch.width() + kGap), kGap + (entry / 3) * (kSwatch.height() + kGap),
            kSwatch.width(), kSwatch.height()};
}

int FormatMenu::entryAt(QPoint p) const
{
    // Every entry is tested, including kMoreEntry. A point in a gap or on the frame edge gives -1.
    for (int entry = 0; entry <= kMoreEntry; ++entry) {
        if (entryRect(entry).contains(p))
            return entry;
    }
    return -1;
}

void FormatMenu::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    QFont font(QStringLiteral("Arial"), 14);
    font.setBold(true);
    p.setFont(font);
    // A pressed swatch gets an offset of 2 passed to paintSwatch.
    for (int entry = 0; entry < format::RecentStyles::kCount; ++entry) {
        const format::Style &s = m_recent.at(entry);
        artwork::paintSwatch(p, entryRect(entry), s.back, s.text, s.border, QStringLiteral("A"),
                             entry == m_pressed ? 2 : 0);
    }
    const int shift = m_pressed == kMoreEntry ? 2 : 0;
    p.drawPixmap(entryRect(kMoreEntry).topLeft() + QPoint(shift, shift), m_more);
}

void FormatMenu::mousePressEvent(QMouseEvent *event)
{
    m_pressed = entryAt(event->position().toPoint());
    update();
}

void FormatMenu::mouseReleaseEvent(QMouseEvent *event)
{
    // std::exchange clears the press before anything is decided, so the highlight goes away on
    // every release. A press that began outside every entry never emits.
    const int pressed = std::exchange(m_pressed, -1);
    update();
    if (pressed >= 0 && entryAt(event->position().toPoint()) == pressed)
        Q_EMIT entryChosen(pressed);
}

} // namespace formatui
