#pragma once

#include "common/colour.h"

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

namespace formatui {

// The square drawing surface of the picture page: felt pens set a dot where
// they press and draw lines while a button is held (15 pixels wide for the
// left button, 4 for any other), a double click floods the area just beside
// its dot, and one step can be taken back. The colour is asked of the pen
// box at each press.
class FeltPaper : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 240;
    static constexpr int kWidePen = 15;
    static constexpr int kThinPen = 4;

    FeltPaper(std::function<common::Colour()> penColour, QWidget *parent);

    const QImage &surface() const { return m_surface; }
    // Cleared to the colour (blue-green-red), with nothing to take back.
    void clear(common::Colour colour);
    // A picture drawn over what is there, fitted to the square.
    void drawPicture(const QImage &picture);
    // Back to the copy taken at the last press or double click.
    void undoDrawing();
    bool canUndo() const { return m_canUndo; }

Q_SIGNALS:
    // Something was drawn: a pen's press, or a double click's fill.
    void drawingStarted();
    // A release ended a drawing: the surface is worth reducing.
    void drawn();
    void undoChanged(bool canUndo);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void keepForUndo();
    QColor penQColor() const;

    std::function<common::Colour()> m_penColour;
    QImage m_surface;
    QImage m_undoPic;
    bool m_canUndo = false;
    QPoint m_last;
    int m_penWidth = kWidePen;
    bool m_drawing = false;
};

} // namespace formatui
