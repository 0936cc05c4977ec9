#pragma once

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <functional>

class QPointingDevice;
class QWidget;

namespace whiteboard {

// A whiteboard pen or a finger has one button. On the widgets it watches, a
// left press held still for 600 ms acts as the right button's press and
// release at that point (the idea's properties, the line palette, the page
// background menu), and the left release that ends the hold does nothing.
// It cares only for the presses of devices `applies` accepts.
class LongPress : public QObject
{
    Q_OBJECT

public:
    static constexpr int kHoldMilliseconds = 600;

    LongPress(std::function<bool(const QPointingDevice *)> applies, QObject *parent = nullptr);

    void watch(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void held();

    std::function<bool(const QPointingDevice *)> m_applies;
    QTimer m_timer;
    QPointer<QWidget> m_widget;
    QPointF m_local;
    QPointF m_global;
    const QPointingDevice *m_device = nullptr;
    // The hold has acted: what is left of the gesture is not the widget's.
    bool m_swallowing = false;
    bool m_sending = false;
};

} // namespace whiteboard
