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
    enum Entry { ExportEntry = 5, PresentEntry = 6 };

    explicit ConnectMenu(QWidget *parent);

    // Adds the entry at its place by number; the menu grows to hold it.
    void addEntry(int number, const QPixmap &icon, const QString &caption, std::function<void()> action);
    // The entry's line in the menu; an empty rectangle for none.
    QRect entryRect(int number) const;
    int entryCount() const { return int(m_entries.size()); }

protected:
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
    };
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

} // namespace app
