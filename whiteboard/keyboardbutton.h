#pragma once

#include <QPoint>
#include <QWidget>

namespace whiteboard {

// The small keyboard picture `minKeyBd` that opens the on-screen keyboard.
// It can be dragged out of the way: a release less than √7 pixels from
// where it was pressed is a tap, anything farther a drag that leaves it
// where it was dropped.
class KeyboardButton : public QWidget
{
    Q_OBJECT

public:
    explicit KeyboardButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint m_pressGlobal;
    QPoint m_pressPosition;
    bool m_pressed = false;
};

} // namespace whiteboard
