/*
 * Holds its own IdeaFrame and paints it. Every change, setFrame included, goes through change(),
 * which resizes the widget to the frame (at least 1 by 1), repaints and emits changed.
 */
#include "formatui/previewbox.h"

#include <QPainter>

#include <algorithm>

namespace formatui {

PreviewBox::PreviewBox(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("prevIdea"));
    resize(m_frame.width(), m_frame.height());
}

void PreviewBox::setFrame(const map::IdeaFrame &frame)
{
    change([&](map::IdeaFrame &f) { f = frame; });
}

void PreviewBox::change(const std::function<void(map::IdeaFrame &)> &change)
{
    change(m_frame);
    resize(std::max(m_frame.width(), 1), std::max(m_frame.height(), 1));
    update();
    Q_EMIT changed();
}

void PreviewBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_frame.paint(p);
}

} // namespace formatui
