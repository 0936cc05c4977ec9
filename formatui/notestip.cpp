/*
 * Shows a pupil's notes as a bold plain-text label inside a yellow framed panel, placed by
 * format::tipRect from the idea's rectangle. showFor first sizes the label unwrapped, then lets
 * format::tipLabelSize decide whether it is too wide, and only then turns on word wrap. m_owner
 * records which tag the tip shows for. hideTip clears it, so a later showFor for the same tag
 * shows the tip again.
 */
#include "formatui/notestip.h"

#include "format/notestip.h"

#include <QFontMetrics>

#include <algorithm>
#include <QLabel>

namespace formatui {

NotesTip::NotesTip(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("BigToolTipHolder"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xC0));
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setFrameShape(QFrame::Box);
    m_label = new QLabel(this);
    // The pupil's notes, never translated.
    m_label->setObjectName(QStringLiteral("BigToolCapFIXLANG"));
    m_label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    m_label->setFont(font);
    m_label->move(4, 4);
    hide();
}

void NotesTip::showFor(const QString &tag, const QString &text, const QRect &idea, int tipMaxWidth)
{
    // A repeated call for the visible owner's tag leaves the tip as it is, even when the text
    // differs.
    if (tag == m_owner && isVisible())
        return;
    if (text.isEmpty()) {
        hideTip();
        return;
    }
    // Wrap is switched off first so that adjustSize measures the text's natural size, not a size
    // left over from an earlier wrapped text.
    m_label->setWordWrap(false);
    m_label->setText(text);
    m_label->adjustSize();
    const int lineHeight = QFontMetrics(m_label->font()).height();
    QSize size = format::tipLabelSize(m_label->size(), lineHeight, tipMaxWidth);
    if (size != m_label->size()) {
        m_label->setWordWrap(true);
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Lines the notes break themselves, or long words, may need more
        // than the width alone says: the tip never cuts the notes off.
        size.setHeight(std::max(size.height(), m_label->heightForWidth(size.width())));
    }
    m_label->resize(size);
    setGeometry(format::tipRect(size, idea));
    show();
    raise();
    // The owner is set only after the tip is shown, so an empty text never becomes an owner.
    m_owner = tag;
}

void NotesTip::hideTip()
{
    hide();
    m_owner.clear();
}

} // namespace formatui
