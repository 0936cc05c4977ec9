#pragma once

#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace look {

// A picture that acts as a button: pressed, it sits 2 pixels right of and
// below its place; it acts on release, and not at all when the pointer slid
// off it before the release. Sliding back on gives the pressed look again.
class PictureButton : public QWidget
{
    Q_OBJECT

public:
    explicit PictureButton(const QPixmap &picture, QWidget *parent = nullptr);

    bool slidOff() const { return m_slidOff; }
    // A new picture of the same size (an animation's next frame).
    void setPicture(const QPixmap &picture);

    QSize sizeHint() const override;

Q_SIGNALS:
    // At the press, before the pressed look.
    void pressed();
    // At a release over the button that did not slide off.
    void clicked();
    // At every release that followed a press.
    void released();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void pressLook();
    void releaseLook();
    bool isOutside(QPoint p) const;

    QPixmap m_picture;
    QPoint m_restPosition;
    bool m_down = false;
    bool m_slidOff = false;
};

} // namespace look
