#pragma once

#include <QFrame>
#include <QStringList>

#include <array>

class QLabel;

namespace formatui {

// The style palette `colHolder`: the sixteen styles as rounded swatches
// with "abc" in their text colours, two to a row. A press gives a swatch
// the pressed look; a release over it, edges included, chooses it.
class StylePanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr QSize kSwatch{64, 26};
    static constexpr int kGap = 4;

    explicit StylePanel(QWidget *parent);

    QRect swatchRect(int style) const;
    // The swatch under the point, edges included; -1 for none.
    int swatchAt(QPoint p) const;
    int pressedSwatch() const { return m_pressed; }

Q_SIGNALS:
    void styleChosen(int style);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_pressed = -1;
};

// The font list `fontDrop`: the teacher's five fonts one below the other,
// each written in its own face; a bar follows the pointer, and a click
// chooses the font. A font this computer does not have is shown greyed in
// its stead and says so when chosen.
class FontPanel : public QFrame
{
    Q_OBJECT

public:
    explicit FontPanel(QWidget *parent);

    void setFonts(const std::array<QString, 5> &names, const QString &missingTip);
    QLabel *fontLabel(int entry) const { return m_labels.at(entry); }
    QWidget *highlight() const { return m_highlight; }
    static bool installed(const QString &name);

Q_SIGNALS:
    void fontChosen(const QString &name);
    // A font that is not installed was clicked.
    void missingFontChosen(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::array<QLabel *, 5> m_labels = {};
    QWidget *m_highlight = nullptr;
};

} // namespace formatui
