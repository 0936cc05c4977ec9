#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace videos {

class PlayerWindow;

// The list of help videos: a drop-down list of the groups and four rows,
// each a preview picture, a title, a description and a button that plays
// the video, with a scroll bar when a group has more than fit.
class ListWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRows = 4;

    // `videosFolder` is the folder that holds clipdeck, its language files
    // and the groups.
    explicit ListWindow(const QString &videosFolder, QWidget *parent = nullptr);
    ~ListWindow() override;

    QStringList groups() const { return m_groups; }
    void chooseGroup(int index);
    // The group's video files, in order.
    QStringList videos() const { return m_videos; }

    // Plays the video behind a row's button.
    void openRow(int row);
    PlayerWindow *player() const { return m_player; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillRows();
    void fillRow(int row);

    QString m_folder;
    QStringList m_groups;
    QString m_groupFolder;
    QStringList m_videos;
    bool m_shows = false;
    QPoint m_dragOffset;
    bool m_dragging = false;

    QWidget *m_titleBar;
    QComboBox *m_groupDrop;
    QLabel *m_videoCap;
    QLabel *m_showCap;
    QScrollBar *m_scroll;
    QPushButton *m_focusSink;
    std::array<QLabel *, kRows> m_previews{};
    std::array<QLabel *, kRows> m_titles{};
    std::array<QLabel *, kRows> m_descriptions{};
    std::array<QPushButton *, kRows> m_buttons{};
    std::array<QString, kRows> m_paths;
    PlayerWindow *m_player = nullptr;
};

} // namespace videos
