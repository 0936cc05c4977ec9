/*
 * Builds the felt-pen case, a white widget of fixed size that starts hidden. It has three parts: a
 * private strip class that paints a dark-blue bar and drags its parent, a close picture whose
 * clicks are passed on as closeWanted, and the FeltPens box that fills the rest. penColour
 * converts the pens' current colour value through colourFromBgr.
 */
#include "present/pencase.h"

#include "common/colour.h"
#include "formatui/feltpens.h"
#include "look/picturebutton.h"
#include "present/presartwork.h"

#include <QMouseEvent>
#include <QPainter>

namespace present {
namespace {

// The strip at the case's top: dragging it moves the case with the pointer.
class FeltTopBar : public QWidget
{
public:
    explicit FeltTopBar(QWidget *caseWidget) : QWidget(caseWidget)
    {
        setObjectName(QStringLiteral("FeltTopBar"));
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x00, 0x00, 0x80));
        p.setPen(QColor(0x80, 0x80, 0xC0));
        // With the 14-pixel strip the lines fall at y = 4, 7 and 10. They stop 20 pixels short of
        // the right edge, leaving that corner for the close picture.
        for (int y = 4; y < height() - 3; y += 3)
            p.drawLine(4, y, width() - 20, y);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Global positions are used because the strip moves along with the case: local coordinates
        // would shift under the pointer with every move.
        m_grab = event->globalPosition().toPoint();
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        const QPoint now = event->globalPosition().toPoint();
        QWidget *caseWidget = parentWidget();
        // Moves the case by the pointer's travel since the last event and then takes the new
        // position as the reference.
        caseWidget->move(caseWidget->pos() + now - m_grab);
        m_grab = now;
    }

private:
    QPoint m_grab;
};

} // namespace

FeltTipCase::FeltTipCase(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FeltTipCase"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    resize(kSize);

    m_topBar = new FeltTopBar(this);
    m_topBar->setGeometry(0, 0, kSize.width(), kStripHeight);
    m_close = new look::PictureButton(artwork::closePicture(), this);
    m_close->setObjectName(QStringLiteral("feltExitBut"));
    m_close->setToolTip(QStringLiteral("Put the pens away"));
    // Placed one pixel in from the top-right corner, whatever the picture's width.
    m_close->move(kSize.width() - m_close->width() - 1, 1);
    connect(m_close, &look::PictureButton::clicked, this, &FeltTipCase::closeWanted);
    m_pens = new formatui::FeltPens(this);
    m_pens->setGeometry(0, kStripHeight, kSize.width(), kSize.height() - kStripHeight);
    // Hidden until the caller shows the case.
    hide();
}

QColor FeltTipCase::penColour() const
{
    return common::colourFromBgr(m_pens->CurrentPenCol());
}

} // namespace present
