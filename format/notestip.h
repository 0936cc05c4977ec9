#pragma once

#include <QRect>
#include <QSize>

namespace format {

// The notes tip's label: its natural size when it shows its text on one
// line, and the height of one line. A label wider than `tipMaxWidth` is
// made that wide, with as many lines as its text needs to wrap.
QSize tipLabelSize(QSize natural, int lineHeight, int tipMaxWidth);

// The tip around a label of that size for the idea's box: 4 pixels of
// margin each side, its top one pixel above the box's bottom edge, centred
// across the box.
QRect tipRect(QSize label, const QRect &idea);

} // namespace format
