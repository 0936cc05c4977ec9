/*
 * Two pop-up panels for picking a style and a font, both hidden when built. StylePanel paints the
 * sixteen entries of format::stylePalette in a two-column grid. It remembers the swatch pressed,
 * and emits styleChosen only when the release lands on that same swatch. FontPanel holds five
 * labels and a highlight bar that setFonts fills and lays out. An event filter on the labels moves
 * the bar, and on release emits fontChosen or missingFontChosen from the label's stored
 * properties.
 */
#include "formatui/stylepanels.h"

#include "format/styles.h"
#include "formatui/formatartwork.h"
#include "map/ideaframe.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace formatui {

StylePanel::StylePanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("colHolder"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // Two columns and eight rows with a gap on every side: 2*64+3*4 = 140 wide, 8*26+9*4 = 244
    // high.
    resize(2 * kSwatch.width() + 3 * kGap, 8 * kSwatch.height() + 9 * kGap);
    hide();
}

QRect StylePanel::swatchRect(int style) const
{
    // For style 5: column 1, row 2, so x = 4+68 = 72 and y = 4+2*30 = 64.
    const int column = style % 2;
    const int row = style / 2;
    return {kGap + column * (kSwatch.width() + kGap), kGap + row * (kSwatch.height() + kGap), kSwatch.width(),
            kSwatch.height()};
}

int StylePanel::swatchAt(QPoint p) const
{
    for (int style = 0; style < 16; ++style) {
        // Edges included: the rectangle's right and bottom lines too.
        if (swatchRect(style).adjusted(0, 0, 1, 1).contains(p))
            return style;
    }
    // A point in a gap or outside the grid.
    return -1;
}

void StylePanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    p.setFont(font);
    const auto &palette = format::stylePalette();
    for (int style = 0; style < 16; ++style) {
        const format::Style &s = palette[style];
        // Only the swatch held down gets 2 as the last argument; every other swatch gets 0.
        artwork::paintSwatch(p, swatchRect(style), s.back, s.text, s.border, QStringLiteral("abc"),
                             style == m_pressed ? 2 : 0);
    }
}

void StylePanel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = swatchAt(event->position().toPoint());
    update();
}

void StylePanel::mouseReleaseEvent(QMouseEvent *event)
{
    // The press is cleared before the signal, so the swatch repaints unpressed. A press that began
    // off every swatch (-1), or a release over another swatch, chooses nothing.
    const int pressed = std::exchange(m_pressed, -1);
    update();
    if (pressed >= 0 && swatchAt(event->position().toPoint()) == pressed)
        Q_EMIT styleChosen(pressed);
}

FontPanel::FontPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("fontDrop"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    m_highlight = new QWidget(this);
    m_highlight->setObjectName(QStringLiteral("fontSelecta"));
    m_highlight->setAutoFillBackground(true);
    QPalette bar = m_highlight->palette();
    bar.setColor(QPalette::Window, QColor(0xC0, 0xD8, 0xFF));
    m_highlight->setPalette(bar);
    for (int entry = 0; entry < 5; ++entry) {
        auto *label = new QLabel(this);
        // A font's name, never translated.
        label->setObjectName(QStringLiteral("fontNameBox%1FIXLANG").arg(entry));
        // Tracking lets MouseMove reach the filter without a button held.
        label->setMouseTracking(true);
        label->setCursor(Qt::PointingHandCursor);
        // Hover and clicks on the labels are handled in eventFilter.
        label->installEventFilter(this);
        m_labels[entry] = label;
    }
    hide();
}

bool FontPanel::installed(const QString &name)
{
    return map::IdeaFrame::knowsFont(name);
}

void FontPanel::setFonts(const std::array<QString, 5> &names, const QString &missingTip)
{
    // Labels stack from y = 4 with 2 pixels between them. The panel is 16 pixels wider than its
    // widest label, but never under 120.
    int top = 4;
    int widest = 120;
    for (int entry = 0; entry < 5; ++entry) {
        QLabel *label = m_labels[entry];
        const bool known = installed(names[entry]);
        // A font not installed is shown in grey italic Arial with the tip.
        QFont font = known ? QFont(names[entry]) : QFont(QStringLiteral("Arial"));
        font.setPointSizeF(20.25);
        font.setItalic(!known);
        label->setFont(font);
        label->setText(names[entry]);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, known ? Qt::black : Qt::gray);
        label->setPalette(palette);
        // The label keeps its own name and state, for eventFilter to read on a click.
        label->setProperty("installed", known);
        label->setToolTip(known ? QString() : missingTip);
        label->setProperty("fontName", names[entry]);
        label->adjustSize();
        label->move(8, top);
        top += label->height() + 2;
        widest = std::max(widest, label->width() + 16);
    }
    resize(widest, top + 4);
    // The bar starts on the first entry.
    m_highlight->setGeometry(0, m_labels[0]->y() + 1, widest, m_labels[0]->height());
}

bool FontPanel::eventFilter(QObject *watched, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(watched);
    if (!label)
        return false;
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        m_highlight->setGeometry(0, label->y() + 1, width(), label->height());
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const QString name = label->property("fontName").toString();
        if (label->property("installed").toBool())
            Q_EMIT fontChosen(name);
        else
            Q_EMIT missingFontChosen(name);
        // The release is consumed here; any other event goes on to the label.
        return true;
    }
    return false;
}

} // namespace formatui
