#pragma once

#include "map/ideaframe.h"

#include <QWidget>

#include <functional>

namespace formatui {

// The properties dialog's preview `prevIdea`: an idea box of its own that
// every control of the dialog changes, never the idea itself. It is as big
// as the box it shows.
class PreviewBox : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewBox(QWidget *parent);

    const map::IdeaFrame &frame() const { return m_frame; }
    void setFrame(const map::IdeaFrame &frame);
    void change(const std::function<void(map::IdeaFrame &)> &change);

Q_SIGNALS:
    // The box changed, and perhaps its size: it wants laying out again.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    map::IdeaFrame m_frame;
};

} // namespace formatui
