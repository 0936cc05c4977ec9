/*
 * Builds the "Print" dialog: a printer heading, two rows of picture and check box for the map and
 * the text, and Yes and No buttons, with the dialog's height chosen in twips by withText. m_choice
 * holds the answer. Each box click and each left release on a row's picture changes it through
 * setMap or setText, and showChoice then copies it back into both boxes.
 */
#include "app/printform.h"

#include "app/layout.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <tuple>
#include <utility>

namespace app {
namespace {

constexpr int kWidth = 260;
// Heights in twips, as the dialog was designed: with and without the choice.
constexpr int kHeightWithChoice = 5460;
constexpr int kHeightMapOnly = 3510;

// A printer with a sheet coming out of it.
QPixmap printerPicture()
{
    QPixmap picture(72, 72);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x50), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(20, 6, 32, 26));
    p.setBrush(QColor(0x90, 0x90, 0xa0));
    p.drawRoundedRect(QRectF(6, 28, 60, 26), 5, 5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(18, 46, 36, 20));
    p.setPen(QPen(QColor(0x30, 0x90, 0xe0), 1.5));
    // Three lines on the sheet, at y 52, 56 and 60.
    for (double y = 52; y < 64; y += 4)
        p.drawLine(QPointF(22, y), QPointF(50, y));
    return picture;
}

// Two ideas joined, for the map; lines of writing, for the text.
QPixmap choicePicture(bool map)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x50), 1));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 2.5, 25, 27));
    if (map) {
        p.setPen(QPen(QColor(0x00, 0x00, 0xC0), 2));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(0xFF, 0xFF, 0x80));
        p.drawRoundedRect(QRectF(5, 6, 12, 8), 3, 3);
        p.setBrush(QColor(0x80, 0xFF, 0x80));
        p.drawRoundedRect(QRectF(15, 18, 12, 8), 3, 3);
    } else {
        p.setPen(QPen(QColor(0x30, 0x60, 0xa0), 1.5));
        // Five lines, at y 8, 12, 16, 20 and 24.
        for (double y = 8; y < 27; y += 4)
            p.drawLine(QPointF(7, y), QPointF(25, y));
    }
    return picture;
}

} // namespace

PrintForm::PrintForm(Program &program, bool withText, QWidget *mainWindow)
    : DialogFrame(program, {kWidth, (withText ? kHeightWithChoice : kHeightMapOnly) / kTwipsPerPixel}, mainWindow)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print"));

    addHead(QStringLiteral("printPic"), printerPicture(), QStringLiteral("printCap"), QStringLiteral("Print"),
            {100, 44, 144, 72});

    m_printOps = new QWidget(this);
    m_printOps->setObjectName(QStringLiteral("printOps"));
    // A 220 by 128 pixel area at (20, 132); the two rows sit 16 and 72 pixels down inside it.
    m_printOps->setGeometry(20, 132, kWidth - 40, 128);
    const QFont choiceFont(QStringLiteral("Arial"), 14);
    const auto addChoice = [&](const char *name, const char *pictureName, const QString &caption, bool map, int top) {
        auto *pic = new QLabel(m_printOps);
        pic->setObjectName(QString::fromLatin1(pictureName));
        pic->setPixmap(choicePicture(map));
        pic->setGeometry(0, top, 32, 32);
        // Clicks on the picture reach eventFilter below.
        pic->installEventFilter(this);
        auto *check = new QCheckBox(caption, m_printOps);
        check->setObjectName(QString::fromLatin1(name));
        check->setFont(choiceFont);
        check->setGeometry(40, top, kWidth - 80, 32);
        return std::pair{pic, check};
    };
    std::tie(m_mapPic, m_mapCheck) = addChoice("mapCheck", "mapPic", QStringLiteral("Concept map"), true, 16);
    std::tie(m_textPic, m_textCheck) = addChoice("textCheck", "textPic", QStringLiteral("Text"), false, 72);
    // The map starts ticked; the text starts ticked only when it can be printed.
    m_choice = output::PrintChoice{true, withText};
    // Hidden without text, and the buttons then stand at 140 instead of 272.
    m_printOps->setVisible(withText);
    showChoice();
    connect(m_mapCheck, &QCheckBox::clicked, this, [this](bool ticked) {
        // clicked comes only from the user, not from setChecked, so showChoice does not loop back
        // here; the box ends up showing what m_choice kept, which may differ from the click.
        m_choice.setMap(ticked);
        showChoice();
    });
    connect(m_textCheck, &QCheckBox::clicked, this, [this](bool ticked) {
        m_choice.setText(ticked);
        showChoice();
    });

    const int buttonsTop = withText ? 272 : 140;
    AnimatedButton *yes = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"),
                                    {20, buttonsTop});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {144, buttonsTop});
    // Return and the first focus both answer Yes.
    yes->setDefault(true);
    yes->setFocus();

    if (mainWindow)
        centreOn(mainWindow->frameGeometry());
    else
        centreOnScreen();
    finishLoading();
}

bool PrintForm::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a box's picture toggles the box, with the same rule.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_mapPic) {
            m_choice.setMap(!m_choice.map);
            showChoice();
            return true;
        }
        if (watched == m_textPic) {
            m_choice.setText(!m_choice.text);
            showChoice();
            return true;
        }
    }
    return DialogFrame::eventFilter(watched, event);
}

void PrintForm::showChoice()
{
    m_mapCheck->setChecked(m_choice.map);
    m_textCheck->setChecked(m_choice.text);
}

} // namespace app
