#pragma once

#include "app/picturebutton.h"
#include "app/windowframe.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace app {

// Moves a window by the pointer's travel while a button is held on the
// widgets it watches (a toolbar, a title bar, its caption). `mayMove`
// says whether a press may move the window now.
class WindowMover : public QObject
{
public:
    WindowMover(QWidget &window, std::function<bool()> mayMove, QObject *parent);
    void watch(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_window;
    std::function<bool()> m_mayMove;
    bool m_moving = false;
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
};

// The compact title bar `topBar`: dark blue, 28 high, the program's name
// and target at the left, "Minimise Window" and "Maximise Window" at the
// right.
class TitleBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 28;
    explicit TitleBar(QWidget *parent);

    void setCaption(const QString &caption);
    void layOut(int width);
    QLabel *caption() const { return m_caption; }
    PictureButton *minimiseButton() const { return m_minBut; }
    PictureButton *maximiseButton() const { return m_maxBut; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_caption = nullptr;
    PictureButton *m_minBut = nullptr;
    PictureButton *m_maxBut = nullptr;
};

// One of the compact window's dark-blue edge strips or corners: dragging
// it sizes the window within the limits of resizeByStrip; the release
// asks for the layout again.
class EdgeStrip : public QWidget
{
    Q_OBJECT

public:
    EdgeStrip(Strip strip, QWidget &window);
    Strip strip() const { return m_strip; }

Q_SIGNALS:
    void resized();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSize screenSize() const;

    Strip m_strip;
    QWidget &m_window;
    bool m_held = false;
    QPoint m_pressGlobal;
    QRect m_windowAtPress;
};

// A divider at the writing window's edge: `vertDivide` on its left edge
// while it stands at the right, `HorzDivide` on its top edge while it is
// below the map. Dragging moves the edge; letting go places it by the
// rules of verticalDividerStop and horizontalDividerStop.
class Divider : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kThickness = 8;
    Divider(Qt::Orientation orientation, QWidget &holder);
    Qt::Orientation orientation() const { return m_orientation; }
    // The size the main window's contents are laid out for, and the top
    // toolbar's height.
    void setArea(QSize inner, int toolbarHeight);
    void layOut();

Q_SIGNALS:
    // Let go where the writing window closes.
    void closeWanted();
    // Let go elsewhere: the holder has its new place.
    void placed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int travel(QMouseEvent *event) const;

    Qt::Orientation m_orientation;
    QWidget &m_holder;
    QSize m_inner;
    int m_toolbarHeight = 0;
    bool m_held = false;
    QPoint m_pressGlobal;
    int m_edgeAtPress = 0;
};

} // namespace app
