#include "app/mainwindow.h"

#include "app/pagebackpanel.h"
#include "app/pictureoffers.h"
#include "format/picturerules.h"

#include "common/textsizes.h"

#include "app/artwork.h"
#include "app/ideaformatting.h"
#include "app/layout.h"
#include "app/messagedialogs.h"
#include "app/optionsform.h"
#include "app/picturebutton.h"
#include "app/program.h"
#include "app/sharedialogs.h"
#include "app/splash.h"
#include "app/templatedialog.h"
#include "common/colour.h"
#include "view/pagehost.h"
#include "view/page.h"
#include "platform/printers.h"
#include "settings/translatedialog.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace app {
namespace {

// Where the sign that the map is shared sits on the toolbar.
constexpr int kSharingSignLeft = 280;

using artwork::kDarkBlue;
using artwork::kLightGrey;
const QColor kEdgeGrey(0x80, 0x80, 0x80);

class Toolbar : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        artwork::paintBar(p, rect(), 10);
    }
};

void setBackground(QWidget &widget, const QColor &colour)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QWidget *makeEdgeLine(QWidget *paper, const char *name)
{
    auto *line = new QWidget(paper);
    line->setObjectName(QString::fromLatin1(name));
    setBackground(*line, kEdgeGrey);
    return line;
}

} // namespace

QString diagnosticsCaption(int numideas, int ideaBoxes)
{
    return QStringLiteral("numideas=%1  idea.count=%2").arg(numideas).arg(ideaBoxes);
}

MainWindow::MainWindow(Program &program)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      m_program(program),
      m_prompts(std::make_unique<DialogPrompts>(program, this))
{
    setObjectName(QStringLiteral("form1"));
    setWindowTitle(QStringLiteral("mindloom"));
    setWindowIcon(QIcon(artwork::logo(64)));
    m_program.setPrompts(m_prompts.get());

    m_paper = new view::Page(program.document(), program, this);
    m_leftThinLine = makeEdgeLine(m_paper, "LeftThinLine");
    m_thinRightLine = makeEdgeLine(m_paper, "ThinRightLine");

    m_maxToolbar = new Toolbar(this);
    m_maxToolbar->setObjectName(QStringLiteral("MaxToolbar"));
    m_maxExitBut = new PictureButton(artwork::exitButton(), m_maxToolbar);
    m_maxExitBut->setObjectName(QStringLiteral("maxExitBut"));
    m_maxExitBut->setToolTip(QStringLiteral("Exit"));
    m_maxMinBut = new PictureButton(artwork::minimiseButton(), m_maxToolbar);
    m_maxMinBut->setObjectName(QStringLiteral("maxMinBut"));
    m_maxMinBut->setToolTip(QStringLiteral("Minimise"));
    // The map buttons at the toolbar's left.
    const auto mapButton = [this](const QPixmap &picture, const char *name, const QString &tip, int left) {
        auto *button = new PictureButton(picture, m_maxToolbar);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(tip);
        button->move(left, 4);
        connect(button, &PictureButton::pressed, this, &MainWindow::leavePage);
        return button;
    };
    m_newBut = mapButton(artwork::newMapButton(), "newBut", QStringLiteral("New"), 8);
    m_openBut = mapButton(artwork::openMapButton(), "openBut", QStringLiteral("Open"), 48);
    m_saveBut = mapButton(artwork::saveMapButton(), "saveBut", QStringLiteral("Save"), 88);
    // Taking back and doing again the pupil's steps, greyed when there are none.
    edit::MapDocument &document = m_program.document();
    m_undoBut = mapButton(artwork::undoButton(true, false), "undoBut", QStringLiteral("Undo"), 140);
    m_redoBut = mapButton(artwork::undoButton(false, false), "redoBut", QStringLiteral("Redo"), 180);
    connect(m_undoBut, &PictureButton::clicked, this, [this] { m_program.undo(); });
    connect(m_redoBut, &PictureButton::clicked, this, [this] { m_program.redo(); });
    connect(&document.undoStack(), &QUndoStack::canUndoChanged, this, [this](bool can) {
        m_undoBut->setPicture(artwork::undoButton(true, can));
        m_undoBut->setEnabled(can);
    });
    connect(&document.undoStack(), &QUndoStack::canRedoChanged, this, [this](bool can) {
        m_redoBut->setPicture(artwork::undoButton(false, can));
        m_redoBut->setEnabled(can);
    });
    m_undoBut->setEnabled(false);
    m_redoBut->setEnabled(false);
    connect(m_newBut, &PictureButton::clicked, this, &MainWindow::newButton);
    connect(m_openBut, &PictureButton::clicked, this, &MainWindow::openMap);
    connect(m_saveBut, &PictureButton::clicked, this, &MainWindow::saveMap);
    // The sign that the map is shared; pressing it offers to stop sharing.
    m_collabImg = mapButton(artwork::sharingSign(0), "collabImg", QStringLiteral("Sharing"), kSharingSignLeft);
    m_collabImg->hide();
    m_collabAnimation.setInterval(100);
    connect(&m_collabAnimation, &QTimer::timeout, this, [this] {
        m_collabFrame = (m_collabFrame + 1) % artwork::kAnimationFrames;
        m_collabImg->setPicture(artwork::sharingSign(m_collabFrame));
    });
    connect(m_collabImg, &PictureButton::clicked, this, [this] { m_program.askToKeepSharing(true); });
    // Until the page colour panel exists, the colour of new links has its
    // own button beside the map buttons.
    m_lineColBut = mapButton(artwork::lineColourButton(), "lineColBut", QStringLiteral("Change default Line colour"), 232);
    connect(m_lineColBut, &PictureButton::clicked, this, [this] {
        const QPoint at = m_lineColBut->mapTo(this, QPoint(0, 0));
        if (m_pageBackPanel)
            m_pageBackPanel->hide();
        m_paper->openDefaultLineColourPanel(QPoint(at.x(), std::max(0, at.y() - 120)));
    });
    connect(m_maxExitBut, &PictureButton::pressed, this, &MainWindow::leavePage);
    connect(m_maxMinBut, &PictureButton::pressed, this, &MainWindow::leavePage);
    connect(m_maxExitBut, &PictureButton::clicked, this, &MainWindow::exitProgram);
    connect(m_maxMinBut, &PictureButton::clicked, this, &QWidget::showMinimized);

    m_bottombar = new QWidget(this);
    m_bottombar->setObjectName(QStringLiteral("Bottombar"));
    setBackground(*m_bottombar, kLightGrey);
    m_logo = new QLabel(m_bottombar);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setPixmap(artwork::logo(kBottomBarHeight - 4));
    m_logo->move(4, 2);
    m_logo->adjustSize();
    QFont captionFont(QStringLiteral("Arial"), 12);
    captionFont.setBold(true);
    m_nameCap = new QLabel(m_bottombar);
    m_nameCap->setObjectName(QStringLiteral("nameCap"));
    m_nameCap->setFont(captionFont);
    m_nameCap->hide();
    m_showOwnerCheck = new QCheckBox(QStringLiteral("Show author"), m_bottombar);
    m_showOwnerCheck->setObjectName(QStringLiteral("showOwnerCheck"));
    m_showOwnerCheck->setFont(QFont(QStringLiteral("Arial"), 10));
    m_showOwnerCheck->hide();
    connect(m_showOwnerCheck, &QCheckBox::toggled, m_paper, &view::Page::setShowAuthors);
    m_progNameCap = new QLabel(QStringLiteral("mindloom"), m_bottombar);
    m_progNameCap->setObjectName(QStringLiteral("progNameCap"));
    m_progNameCap->setFont(captionFont);
    QPalette captionPalette = m_progNameCap->palette();
    captionPalette.setColor(QPalette::WindowText, kDarkBlue);
    m_progNameCap->setPalette(captionPalette);
    m_nameCap->setPalette(captionPalette);

    m_formatting = new IdeaFormatting(m_program, *this, *m_paper, *m_maxToolbar);

    // The page's colour and background picture, with the colour of new links.
    m_pageBackPanel = new PageBackPanel(m_program, m_lineColBut, this);
    m_pageBackPanel->watch(m_bottombar);
    m_pictureOffers = new PictureOffers(m_program, *m_paper, this);
    m_paper->setBackgroundFit([](QSizeF picture, QSizeF page) {
        return format::fitOnSurface(picture, page, format::FitRule::Page);
    });

    // The writing window's text sizes; the writing window shows the list.
    m_fontSizeDrop = new QComboBox(this);
    m_fontSizeDrop->setObjectName(QStringLiteral("fontSizeDrop"));
    for (int size : common::kFontSizes)
        m_fontSizeDrop->addItem(QString::number(size));
    m_fontSizeDrop->hide();

    QApplication::instance()->installEventFilter(this);

    m_program.onSharingChanged([this] { showSharing(); });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { m_program.keepMapAtSessionEnd(); });

    m_errorInfoTimer.setInterval(250);
    connect(&m_errorInfoTimer, &QTimer::timeout, this, &MainWindow::showDiagnostics);

    // The buttons' tips and captions in the interface language.
    settings::translateDialog(*this, m_program.language());
}

MainWindow::~MainWindow()
{
    QApplication::instance()->removeEventFilter(this);
    m_program.setPrompts(nullptr);
    m_program.onSharingChanged({});
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != this)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool optionsKey = key->key() == Qt::Key_O
        && (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
            == (Qt::ShiftModifier | Qt::ControlModifier);
    const bool used = m_paper->windowKey(key);
    if (optionsKey)
        openTeacherOptions();
    return used;
}

void MainWindow::openTeacherOptions()
{
    if (!m_program.teacherMayChangeSettings())
        return;
    if (!m_optform)
        m_optform = new OptionsForm(m_program, platform::installedPrinterNames(), this);
    if (const std::optional<settings::Settings> chosen = m_optform->ask(m_program.settings()))
        m_program.applyTeacherOptions(*chosen);
}

OptionsForm *MainWindow::teacherOptions() const
{
    return m_optform;
}

void MainWindow::showPageColour(qint32 bgr)
{
    m_program.document().showPageColour(bgr);
    // drawPageBackground: whatever map came, with its background picture.
    m_program.document().showPageBackground();
}

void MainWindow::showSplash()
{
    if (m_splash && m_splash->isVisible())
        return;
    // A fresh start screen each time: the introduction plays from its start.
    auto *splash = new Splash(m_program, this);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    connect(splash, &Splash::chosen, this, &MainWindow::startChosen);
    m_splash = splash;
    splash->show();
}

Splash *MainWindow::splash() const
{
    return m_splash;
}

void MainWindow::newButton()
{
    // A map that could not be saved stays on the page.
    if (!m_program.mayReplaceMap())
        return;
    showSplash();
}

bool MainWindow::mayLeaveSharedMap()
{
    return !m_program.access().sharedMode || m_program.askToKeepSharing(true);
}

void MainWindow::openMap()
{
    if (mayLeaveSharedMap())
        openChosenMap();
}

void MainWindow::openChosenMap()
{
    if (const std::optional<qint32> colour = m_program.showOpenDialog())
        showPageColour(*colour);
    showSharing();
}

void MainWindow::saveMap()
{
    if (mayLeaveSharedMap())
        m_program.showSaveDialog();
}

void MainWindow::showTemplates()
{
    QString chosen;
    {
        TemplateForm form(m_program, this);
        if (form.exec() == QDialog::Accepted && form.answerGiven() == Answer::Yes)
            chosen = form.chosenTemplate();
    }
    if (chosen.isEmpty())
        return;
    // As the open choice does: the template leaves sharing; a changed map
    // is offered "Save?" first, and cancelling keeps it.
    if (const std::optional<qint32> colour = m_program.openTemplate(chosen))
        showPageColour(*colour);
    showSharing();
}

void MainWindow::showShareDialog()
{
    ShareForm form(m_program, this);
    // Joining and naming announce themselves to showSharing().
    if (form.exec() == QDialog::Accepted && form.answerGiven() == Answer::Yes)
        m_program.askPupilName();
}

void MainWindow::showSharing()
{
    m_collabImg->setVisible(m_program.access().sharedMode);
    if (m_program.access().sharedMode)
        m_collabAnimation.start();
    else
        m_collabAnimation.stop();
    m_nameCap->setVisible(m_program.access().sharedMode);
    m_nameCap->setText(m_program.access().userName.isEmpty() ? m_program.translated(QStringLiteral("Name"))
                                                             : m_program.access().userName);
    m_nameCap->adjustSize();
    const bool teacher = m_program.access().sharedMode && m_program.isTeacher();
    if (!teacher)
        m_showOwnerCheck->setChecked(false);
    m_showOwnerCheck->setVisible(teacher);
    layOutBottomBar();
    m_program.followPoll();
}

void MainWindow::startChosen(artwork::StartChoice choice)
{
    using Choice = artwork::StartChoice;
    switch (choice) {
    case Choice::NewMap:
        // A changed map (one brought back at start-up, say) is offered
        // "Save?" first; kept, it stays on the page.
        m_program.newMap();
        m_program.followPoll();
        break;
    case Choice::OpenMap:
        // The map opened leaves sharing; cancelling keeps the map as it is,
        // shared or not.
        openChosenMap();
        break;
    case Choice::Share:
        // Starting or joining a shared map replaces this one: a changed map
        // is offered "Save?" before the choice, and kept, it stays.
        if (m_program.mayReplaceMap())
            showShareDialog();
        break;
    case Choice::Template:
        showTemplates();
        break;
    case Choice::HelpVideos:
        break;
    }
}

void MainWindow::leavePage()
{
    m_paper->closePanels(QString());
    m_paper->commitTyping();
    m_program.document().deselectAll();
}

void MainWindow::applySettings()
{
    const settings::Settings &s = m_program.settings();
    showPageColour(s.defaultPageColour);
    if (m_program.warnMode())
        m_errorInfoTimer.start();
    else
        m_errorInfoTimer.stop();
}

void MainWindow::layOut()
{
    const settings::Settings &s = m_program.settings();
    const WindowPlacement placement =
        placeMainWindow(screen()->geometry(), screen()->availableGeometry(), s.RunMaximised, s.useIWBstring);
    m_leftThinLine->setVisible(placement.edgeLines);
    m_thinRightLine->setVisible(placement.edgeLines);
    setGeometry(placement.geometry);
    setWindowState(placement.maximised ? Qt::WindowMaximized : Qt::WindowNoState);
    const int w = placement.layoutWidth;
    const int h = placement.layoutHeight;
    m_program.view().layoutWidth = static_cast<qint16>(w);
    m_program.view().layoutHeight = static_cast<qint16>(h);

    m_maxToolbar->setGeometry(0, 0, w, kToolbarHeight);
    m_maxExitBut->move(w - m_maxExitBut->width() - 4, 4);
    m_maxMinBut->move(m_maxExitBut->x() - m_maxMinBut->width() - 3, 4);

    const int pageTop = kToolbarHeight;
    m_paper->setGeometry(0, pageTop, w, h - pageTop - kBottomBarHeight);
    m_program.view().pageSize = m_paper->size();
    m_leftThinLine->setGeometry(0, 0, 1, m_paper->height());
    m_thinRightLine->setGeometry(m_paper->width() - 1, 0, 1, m_paper->height());

    m_progNameCap->adjustSize();
    m_progNameCap->move(w - m_progNameCap->width() - 4, (kBottomBarHeight - m_progNameCap->height()) / 2);
    layOutBottomBar();

    m_program.view().connectedWindowRect = connectedWindowRect(screen()->size());

    m_bottombar->setGeometry(0, h - kBottomBarHeight, w, kBottomBarHeight);
}

void MainWindow::layOutBottomBar()
{
    m_nameCap->move(m_logo->width() + 8, (kBottomBarHeight - m_nameCap->height()) / 2);
    m_showOwnerCheck->adjustSize();
    m_showOwnerCheck->move(m_nameCap->x() + m_nameCap->width() + 16,
                           (kBottomBarHeight - m_showOwnerCheck->height()) / 2);
}

void MainWindow::showDiagnostics()
{
    const map::Ideas &ideas = m_program.ideas();
    m_progNameCap->setText(diagnosticsCaption(ideas.numideas(), ideas.loadedCount()));
    m_progNameCap->adjustSize();
    m_progNameCap->move(m_program.view().layoutWidth - m_progNameCap->width() - 4, m_progNameCap->y());
}

void MainWindow::exitProgram()
{
    if (m_exiting)
        return;
    m_exiting = true;
    const bool ended = m_program.exitProgram();
    m_exiting = false;
    if (ended)
        Q_EMIT programEnded();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The desktop session is ending: nothing is asked, and the map is in the
    // data folder already or was kept as it began to end.
    if (qApp->isSavingSession()) {
        event->accept();
        return;
    }
    // The window manager's close (Alt+F4, a panel's close button) leaves the
    // way the exit button does, once the close event is over.
    event->ignore();
    QMetaObject::invokeMethod(this, &MainWindow::exitProgram, Qt::QueuedConnection);
}

} // namespace app
