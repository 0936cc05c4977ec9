/*
 * Shows one group of help videos at a time in a fixed window of kRows rows that scroll together.
 * Choosing a group in the drop-down lists its video files. The scroll bar's value is the index of
 * the video in the top row, and every change of it refills all rows through fillRow, which asks
 * videoRow for each row's text, preview and path. Each row's button keeps that path in m_paths,
 * and openRow hands it to a single PlayerWindow made on first use, hiding this window until the
 * player reports it has closed. The window has no frame, so mouse events on its title bar are
 * filtered to drag it.
 */
#include "videos/listwindow.h"

#include "common/paths.h"
#include "settings/language.h"
#include "settings/translatedialog.h"
#include "videos/library.h"
#include "videos/playerwindow.h"
#include "videos/windowlook.h"

#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

namespace videos {
namespace {

constexpr QSize kWindowSize(640, 520);
constexpr QSize kPreviewSize(120, 90);
// Rows start below the group drop-down, which sits 14 pixels under the title bar and is 28 high.
constexpr int kRowTop = kBarHeight + 56;
constexpr int kRowHeight = 104;
// An arrow click and a click on the track both move three rows.
constexpr int kScrollStep = 3;

} // namespace

ListWindow::ListWindow(const QString &videosFolder, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), m_folder(videosFolder)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("clipdeck"));
    setFixedSize(kWindowSize);
    setAutoFillBackground(true);
    QPalette light = palette();
    light.setColor(QPalette::Window, QColor(0xf2, 0xf4, 0xfa));
    setPalette(light);

    const TitleBar title = makeTitleBar(this, QStringLiteral("exitBut"), QStringLiteral("Exit"));
    m_titleBar = title.bar;
    m_titleBar->setGeometry(0, 0, kWindowSize.width(), kBarHeight);
    // Both the bar and its caption are watched, so a drag that starts on the caption text also
    // moves the window.
    m_titleBar->installEventFilter(this);
    title.caption->installEventFilter(this);
    connect(title.button, &QPushButton::clicked, this, &QWidget::close);

    m_groupDrop = new QComboBox(this);
    m_groupDrop->setObjectName(QStringLiteral("YGActivityDrop"));
    m_groupDrop->setToolTip(QStringLiteral("Choose a group of videos"));
    // Its items are folder names; only its tooltip is translated.
    m_groupDrop->setProperty(settings::kImageControlProperty, true);
    m_groupDrop->setGeometry(16, kBarHeight + 14, 300, 28);

    // The buttons' captions, kept here so that the language file reaches them.
    m_videoCap = new QLabel(QStringLiteral("Video"), this);
    m_videoCap->setObjectName(QStringLiteral("VideoCap"));
    m_videoCap->hide();
    m_showCap = new QLabel(QStringLiteral("Show"), this);
    m_showCap->setObjectName(QStringLiteral("ShowCap"));
    m_showCap->hide();

    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 1);
    for (int r = 0; r < kRows; ++r) {
        const int top = kRowTop + r * kRowHeight;
        const QString n = QString::number(r);
        auto *preview = new QLabel(this);
        preview->setObjectName(QStringLiteral("ActPrevPic") + n);
        preview->setGeometry(16, top, kPreviewSize.width(), kPreviewSize.height());
        preview->setAlignment(Qt::AlignCenter);
        m_previews[r] = preview;

        auto *rowTitle = new QLabel(this);
        rowTitle->setObjectName(QStringLiteral("ActivityTitle") + n);
        rowTitle->setGeometry(148, top, 340, 24);
        rowTitle->setFont(titleFont);
        // Plain text, so a title read from an information file is never taken as rich text.
        rowTitle->setTextFormat(Qt::PlainText);
        m_titles[r] = rowTitle;

        auto *description = new QLabel(this);
        description->setObjectName(QStringLiteral("ActivityDesc") + n);
        description->setGeometry(148, top + 26, 340, 64);
        description->setWordWrap(true);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        description->setTextFormat(Qt::PlainText);
        m_descriptions[r] = description;

        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("VidBut") + n);
        button->setGeometry(500, top + 20, 100, 48);
        button->setIconSize(QSize(32, 32));
        // A button opens its row position r, not a fixed video; openRow looks up whatever path
        // fillRow last stored for that row.
        connect(button, &QPushButton::clicked, this, [this, r] { openRow(r); });
        m_buttons[r] = button;
    }

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("VScroll1"));
    m_scroll->setGeometry(kWindowSize.width() - 24, kRowTop, 18, kRows * kRowHeight - 14);
    m_scroll->setSingleStep(kScrollStep);
    m_scroll->setPageStep(kScrollStep);
    // Any change of the top row's index refills every row.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { fillRows(); });

    // Takes the focus after each filling, so that no row looks chosen.
    m_focusSink = new QPushButton(this);
    m_focusSink->setObjectName(QStringLiteral("focusSinkFIXLANG"));
    m_focusSink->setGeometry(-100, -100, 10, 10);

    // The hidden captions are translated here, before any row is filled, and fillRow later copies
    // their text onto the buttons.
    settings::translateDialog(*this,
                              settings::Language::fromFile(common::joinPath(m_folder, QStringLiteral("Form1.txt"))));

    m_groups = groupNames(m_folder);
    m_groupDrop->addItems(m_groups);
    // This is connected only after addItems, so filling the list does not already call
    // chooseGroup. The first group is then chosen directly, or -1 clears everything when there are
    // no groups.
    connect(m_groupDrop, &QComboBox::currentIndexChanged, this, &ListWindow::chooseGroup);
    chooseGroup(m_groups.isEmpty() ? -1 : 0);
}

ListWindow::~ListWindow() = default;

void ListWindow::chooseGroup(int index)
{
    if (index >= 0 && index < m_groups.size()) {
        m_groupDrop->setCurrentIndex(index);
        m_groupFolder = common::joinPath(m_folder, m_groups[index]);
        m_videos = videoFiles(m_groupFolder);
        m_shows = holdsShows(m_groupFolder);
    } else {
        m_groupFolder.clear();
        m_videos.clear();
        m_shows = false;
    }
    // With 6 videos and 4 rows, extra is 3, and at value 3 the rows show videos 3 to 5 with the
    // fourth row empty. A group of 3 or fewer videos gets no scroll bar.
    const int extra = static_cast<int>(m_videos.size()) - (kRows - 1);
    m_scroll->setVisible(extra > 0);
    m_scroll->setMaximum(std::max(extra, 0));
    // Scrolling to the top refills the rows only when it moves.
    const QSignalBlocker quiet(m_scroll);
    m_scroll->setValue(0);
    // This is called directly, so the rows are refilled exactly once, whether or not the value
    // changed.
    fillRows();
}

void ListWindow::fillRows()
{
    for (int r = 0; r < kRows; ++r)
        fillRow(r);
    m_focusSink->setFocus();
}

void ListWindow::fillRow(int r)
{
    const int n = m_scroll->value() + r;
    QPushButton *button = m_buttons[r];
    // A row past the last video is blanked and its path emptied, so openRow ignores its button.
    if (n >= m_videos.size()) {
        m_titles[r]->clear();
        m_descriptions[r]->clear();
        m_previews[r]->clear();
        m_paths[r].clear();
        button->hide();
        return;
    }
    const VideoRow row = videoRow(m_groupFolder, m_videos[n], n);
    m_titles[r]->setText(row.title);
    m_descriptions[r]->setText(row.description);
    QPixmap preview;
    if (!row.preview.isEmpty()) {
        // A damaged picture simply shows nothing.
        QImageReader reader(row.preview);
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (!image.isNull())
            preview = QPixmap::fromImage(image.scaled(kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    m_previews[r]->setPixmap(preview);
    m_paths[r] = row.video;
    // The captions come from the hidden labels, so they follow the translation; shows and videos
    // differ only in caption and picture.
    button->setText(m_shows ? m_showCap->text() : m_videoCap->text());
    button->setIcon(buttonPicture(m_shows ? ButtonPicture::Show : ButtonPicture::Video, 32));
    // A listed file that has since gone keeps its text and preview but gets no button.
    button->setVisible(!row.video.isEmpty());
}

void ListWindow::openRow(int row)
{
    if (row < 0 || row >= kRows || m_paths[row].isEmpty())
        return;
    // The player is made once and kept; its closed signal brings this window back in front.
    if (!m_player) {
        m_player = new PlayerWindow(m_folder, this);
        connect(m_player, &PlayerWindow::closed, this, [this] {
            show();
            raise();
            activateWindow();
        });
    }
    hide();
    // Shows play without the player's controls; videos get them.
    m_player->openMovie(m_paths[row], !m_shows);
}

bool ListWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The window is moved by dragging its title bar.
    const QEvent::Type type = event->type();
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (mouse && (watched == m_titleBar || watched->parent() == m_titleBar)) {
        const auto *pointer = static_cast<QMouseEvent *>(event);
        const QPoint at = pointer->globalPosition().toPoint();
        // Only the left button starts a drag; the offset keeps the grabbed point under the pointer
        // while the window moves.
        if (type == QEvent::MouseButtonPress && pointer->button() == Qt::LeftButton) {
            m_dragging = true;
            m_dragOffset = at - frameGeometry().topLeft();
        } else if (type == QEvent::MouseMove && m_dragging) {
            move(at - m_dragOffset);
        } else if (type == QEvent::MouseButtonRelease) {
            // A release of any button ends the drag.
            m_dragging = false;
        }
    }
    // The events are passed on, not swallowed, so the bar and caption still receive them.
    return QWidget::eventFilter(watched, event);
}

} // namespace videos
