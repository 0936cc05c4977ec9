#pragma once

#include <QFrame>

#include <array>
#include <functional>

namespace app {

class Program;

// "Page background" (`PageBackPD`): eighteen colour squares, the default
// line colour button and the import button. A release of any button but the
// left one on the bottom bar opens and closes it there.
class PageBackPanel : public QFrame
{
    Q_OBJECT

public:
    // The squares' colours as RGB, row by row, five to a row.
    static constexpr std::array<unsigned, 18> kSwatches = {
        0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x0000C0, 0xFFC0C0, 0xFFE0C0, 0xFFFFC0, 0xC0FFC0,
        0xC0C0FF, 0xFFC0FF, 0xFFC080, 0xFFFF80, 0x80FF80, 0x8080FF, 0xE0E0E0, 0xFFFFFF, 0x000000};

    // `lineColBut` moves into the panel, after the last square.
    PageBackPanel(Program &program, QWidget *lineColBut, QWidget *parent);

    // openPageBackgroundPanel: left edge at the pointer, kept within the
    // bar, bottom edge at the bar's middle; shown or hidden.
    void toggleAt(QPoint pointer, const QRect &bar);
    // Watches the bar for the releases that open the panel.
    void watch(QWidget *bottomBar);
    QWidget *swatch(int i) const { return m_swatches.at(std::size_t(i)); }
    QWidget *importButton() const { return m_impBGbut; }

    // importPageBackground with the file chosen; false, with the message,
    // when it cannot be used.
    bool importFile(const QString &path);
    static QString importErrorText();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void importPageBackground();

    Program &m_program;
    QWidget *m_bar = nullptr;
    std::array<QWidget *, 18> m_swatches = {};
    QWidget *m_impBGbut = nullptr;
};

} // namespace app
