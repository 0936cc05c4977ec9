/*
 * Builds the navy presentation bar, with its white bold caption, the stop button and the minimise
 * button; the bar starts hidden. layOut sizes the bar and centres each child vertically in it.
 */
#include "present/prestoolbar.h"

#include "look/picturebutton.h"
#include "look/artwork.h"
#include "present/presartwork.h"

#include <QLabel>

namespace present {

PresToolbar::PresToolbar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PresToolbar"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    // Without auto-fill the palette's Window colour would not be painted behind the children.
    setAutoFillBackground(true);

    m_caption = new QLabel(QStringLiteral("mindloom"), this);
    m_caption->setObjectName(QStringLiteral("presProgNameFIXLANG"));
    QFont captionFont(QStringLiteral("Arial"), 12);
    captionFont.setBold(true);
    m_caption->setFont(captionFont);
    m_caption->adjustSize();

    m_stop = new look::PictureButton(artwork::stopPicture(), this);
    m_stop->setObjectName(QStringLiteral("stopPresBut"));
    m_stop->setToolTip(QStringLiteral("Stop presenting"));
    m_minimise = new look::PictureButton(look::artwork::minimiseButton(), this);
    m_minimise->setObjectName(QStringLiteral("presMinBut"));
    m_minimise->setToolTip(QStringLiteral("Minimise Window"));
    hide();
}

void PresToolbar::layOut(int width, int height)
{
    resize(width, height);
    // The caption sits 8 pixels from the left and the minimise button 3 pixels from the right. The
    // stop button is centred: in a bar 800 wide, a stop button 40 wide goes at x 380.
    m_caption->move(8, (height - m_caption->height()) / 2);
    m_stop->move(width / 2 - m_stop->width() / 2, (height - m_stop->height()) / 2);
    m_minimise->move(width - m_minimise->width() - 3, (height - m_minimise->height()) / 2);
}

} // namespace present
