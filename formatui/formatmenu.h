#pragma once

#include "format/styles.h"

#include <QFrame>

namespace formatui {

// The quick format menu `FormatMenu`: the six styles used last, each a
// rounded swatch with a letter "A" in its text colour, and below them a
// seventh item that opens the properties dialog. Entries act on release
// over the entry pressed.
class FormatMenu : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kMoreEntry = 6;

    explicit FormatMenu(QWidget *parent);

    format::RecentStyles &recentStyles() { return m_recent; }
    const format::RecentStyles &recentStyles() const { return m_recent; }
    // Puts the style on top, unless it is among the six already.
    void rememberRecentStyle(const format::Style &style);

    QRect entryRect(int entry) const;
    int entryAt(QPoint p) const;
    int pressedEntry() const { return m_pressed; }

Q_SIGNALS:
    void entryChosen(int entry);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    format::RecentStyles m_recent;
    QPixmap m_more;
    int m_pressed = -1;
};

} // namespace formatui
