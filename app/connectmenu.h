#pragma once

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace app {

// The "Connect" menu `ConnectPD`: a white panel that drops down below the
// "Connect" button, one entry a line, each an icon and a caption that act
// alike. An entry acts on release, and not when the pointer slid off it.
// Entries keep their order by number, so each feature adds its own line
// wherever it stands in the menu.
class ConnectMenu : public QWidget
{
    Q_OBJECT

public:
    // The numbers of the entries, top to bottom.
    enum Entry {
        HeadingEntry = 0,
        ProgramEntry1 = 1,
        ProgramEntry2 = 2,
        ProgramEntry3 = 3,
        NextProgramEntry = 4,
        ExportEntry = 5,
        PresentEntry = 6,
        // "Web research", or "Maximise" while the browser stands beside the map.
        WebResearchEntry = 7,
        // "Connect to", between "My next program..." and the exports.
        ConnectToEntry = 100,
    };

    explicit ConnectMenu(QWidget *parent);

    // Adds the entry at its place by number; the menu grows to hold it.
    void addEntry(int number, const QPixmap &icon, const QString &caption, std::function<void()> action);
    // The entry's line in the menu; an empty rectangle for none.
    QRect entryRect(int number) const;
    int entryCount() const { return int(m_entries.size()); }
    // A new caption and icon for an entry; a greyed caption is light grey.
    void setEntryLook(int number, const QPixmap &icon, const QString &caption, bool greyed);
    // A disabled entry does nothing and says why in its tooltip.
    void setEntryEnabled(int number, bool enabled, const QString &whyNot = {});
    bool entryEnabled(int number) const;
    // A hidden entry takes no line; an entry with an arrow opens more.
    void setEntryShown(int number, bool shown);
    void setEntryArrow(int number, bool arrow);
    QString entryCaption(int number) const;
    // Its program is missing (a disabled entry is drawn grey too).
    bool entryGreyed(int number) const;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct MenuEntry {
        int number = 0;
        QPixmap icon;
        QString caption;
        std::function<void()> action;
        bool greyed = false;
        bool enabled = true;
        bool shown = true;
        bool arrow = false;
        QString whyNot;
    };
    // The entries that take a line, top to bottom.
    std::vector<const MenuEntry *> shownEntries() const;
    MenuEntry *entry(int number);
    const MenuEntry *entry(int number) const;
    int entryAt(QPoint point) const;
    void fitEntries();

    std::vector<MenuEntry> m_entries;
    // The entry pressed and whether the pointer is still on it.
    int m_pressed = -1;
    bool m_pressedOn = false;
};

// The picture of the "Connect" button `link2but`.
QPixmap connectButtonPicture();
// The icon of "Present my ideas".
QPixmap presentIcon();
// The icon of "Export to pagewright".
QPixmap exportIcon();
// A plain program window: the icon of a program without one of its own,
// and the ground of the icons drawn on a window.
QPixmap windowIcon();
// The icon of "Web research": a globe.
QPixmap webResearchIcon();
// The icon of "Maximise": a window filling a screen.
QPixmap maximiseIcon();

} // namespace app
