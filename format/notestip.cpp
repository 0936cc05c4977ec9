#include "format/notestip.h"

namespace format {

QSize tipLabelSize(QSize natural, int lineHeight, int tipMaxWidth)
{
    if (tipMaxWidth <= 0 || natural.width() <= tipMaxWidth)
        return natural;
    // One more line than the whole widths the text fills, so that the last
    // part always has a line of its own.
    const int lines = natural.width() / tipMaxWidth + 1;
    return {tipMaxWidth, lines * lineHeight};
}

QRect tipRect(QSize label, const QRect &idea)
{
    const QSize size = label + QSize(8, 8);
    const int centre = idea.left() + idea.width() / 2;
    return {QPoint(centre - size.width() / 2, idea.top() + idea.height() - 1), size};
}

} // namespace format
