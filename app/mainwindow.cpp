#include "app/mainwindow.h"

#include "app/artwork.h"
#include "app/compactframe.h"
#include "app/connecting.h"
#include "app/connectmenu.h"
#include "app/formatform.h"
#include "app/ideaformatting.h"
#include "app/layout.h"
#include "app/messagedialogs.h"
#include "app/optionsform.h"
#include "app/pagebackpanel.h"
#include "app/picturebutton.h"
#include "app/pictureoffers.h"
#include "app/printform.h"
#include "app/program.h"
#include "app/sharedialogs.h"
#include "app/splash.h"
#include "app/templatedialog.h"
#include "app/webresearch.h"
#include "app/whiteboardtools.h"
#include "common/colour.h"
#include "format/picturerules.h"
#include "platform/desktop.h"
#include "platform/printers.h"
#include "present/presentation.h"
#include "present/prestoolbar.h"
#include "settings/translatedialog.h"
#include "view/page.h"
#include "view/pagehost.h"
#include "writing/richtextbox.h"
#include "writing/writingwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace app {
namespace {

// Where the sign that the map is shared sits on the toolbar.
constexpr int kSharingSignLeft = 280;
constexpr int kPrintButtonLeft = 328;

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
    m_printBut = mapButton(artwork::printButton(), "printBut", QStringLiteral("Print"), kPrintButtonLeft);
    connect(m_printBut, &PictureButton::clicked, this, &MainWindow::printMap);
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

    // The writing window, closed; its button opens it.
    m_writing = new writing::WritingWindow(
        program.writingText(), [this](const QString &text) { return m_program.language().translateText(text); }, this);
    connect(m_writing, &writing::WritingWindow::closeRequested, this, &MainWindow::hideWritingWindow);
    // Pictures of the page taken while the writing window is open show its
    // text beside the map, as the pupil sees them.
    // Its picture button opens the properties dialog's picture page, for
    // a picture of the text's own.
    m_writing->setPictureEditor([this](const QImage &selected) {
        FormatForm editor(m_program, [](const format::Style &) {}, this);
        return editor.askPictureForText(selected);
    });
    m_program.setTextBesidePicture([this] {
        return m_writing->isVisible() ? m_writing->text()->grab().toImage() : QImage();
    });
    m_showRTBbut = mapButton(writing::WritingWindow::buttonPicture(true), "showRTBbut",
                             m_program.language().translateText(QStringLiteral("Text")), 330);
    connect(m_showRTBbut, &PictureButton::clicked, this, &MainWindow::showWritingWindow);
    connect(m_paper, &view::Page::ideaSent, this, [this](const QString &tag) {
        const map::Idea *idea = m_program.ideas().find(tag);
        if (!idea || !m_writing->isVisible())
            return;
        QImage picture;
        if (idea->frame.hasPicture() && !idea->frame.picture.isNull())
            picture = idea->frame.picture.scaled(std::max(idea->frame.picWidth(), 1), std::max(idea->frame.picHeight(), 1),
                                                 Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_writing->text()->typeIdea(idea->frame.text(), picture);
    });
    connect(m_paper, &view::Page::bareDoubleClick, this, [this] {
        if (m_writing->isVisible())
            hideWritingWindow();
    });
    // The "Connect" button and its menu; presenting the map is one entry.
    m_link2but = new PictureButton(connectButtonPicture(), m_maxToolbar);
    m_link2but->setObjectName(QStringLiteral("link2but"));
    m_link2but->setToolTip(QStringLiteral("Connect"));
    // Its press leaves the page as every toolbar button's does, but keeps
    // the menu as it is, so that the release can toggle it.
    connect(m_link2but, &PictureButton::pressed, this, [this] {
        m_paper->closePanels(m_connectPD->objectName());
        m_paper->commitTyping();
        m_program.document().deselectAll();
    });
    connect(m_link2but, &PictureButton::clicked, this, &MainWindow::openConnectMenu);
    m_connectPD = new ConnectMenu(this);
    m_connectPD->addEntry(ConnectMenu::ExportEntry, exportIcon(),
                          m_program.translated(QStringLiteral("Export to pagewright")), [this] {
                              m_connectPD->hide();
                              m_webResearch->closeWebResearch();
                              // It asks for an idea to start from itself.
                              m_program.exportToPagewrightAsk();
                          });
    m_connectPD->addEntry(ConnectMenu::PresentEntry, presentIcon(),
                          m_program.translated(QStringLiteral("Present my ideas")), [this] { startPresentation(); });
    connect(m_paper, &view::Page::panelsClosing, this, [this](const QString &keep) {
        if (keep != m_connectPD->objectName())
            m_connectPD->hide();
    });
    m_presentation = new present::Presentation(program.document(), *m_paper, program, program.changePoll());
    m_presToolbar = new present::PresToolbar(this);
    connect(m_presToolbar->stopButton(), &PictureButton::clicked, m_presentation,
            &present::Presentation::stopPresentation);
    connect(m_presToolbar->minimiseButton(), &PictureButton::clicked, this, &QWidget::showMinimized);
    connect(m_presentation, &present::Presentation::started, this, [this] {
        m_maxToolbar->hide();
        m_presToolbar->show();
        m_presToolbar->raise();
        m_whiteboard->setPresenting(true);
    });
    connect(m_presentation, &present::Presentation::stopped, this, [this] {
        m_presToolbar->hide();
        m_maxToolbar->show();
        m_whiteboard->setPresenting(false);
    });

    // Sending ideas to other programs, in a compact window beside them.
    m_connecting = new Connecting(*this, program, platform::openDesktop());
    m_webResearch = new WebResearch(*this, program, m_connecting->link().desktop());
    connect(m_webResearch->maximiseButton(), &PictureButton::pressed, this, &MainWindow::leavePage);
    // The top toolbar moves a window narrower than the screen.
    m_toolbarMover = new WindowMover(
        *this, [this] { return toolbarMovesWindow(width(), screen()->geometry().width()); }, this);
    m_toolbarMover->watch(m_maxToolbar);
    // The writing window's edges: dragged, they share the window between
    // map and text; let go far enough, they close the text.
    m_vertDivide = new Divider(Qt::Vertical, *m_writing);
    m_horzDivide = new Divider(Qt::Horizontal, *m_writing);
    for (Divider *divider : {m_vertDivide, m_horzDivide}) {
        connect(divider, &Divider::closeWanted, this, [this] {
            hideWritingWindow();
            // It opens again at the right.
            m_writing->placeTextRight(QSize(m_program.view().layoutWidth, m_program.view().layoutHeight),
                                      kToolbarHeight);
            placeDividers(true);
        });
        connect(divider, &Divider::placed, this, [this] {
            m_writing->fitTextArea();
            fitPageBesideText();
        });
    }

    // The page's colour and background picture, with the colour of new links.
    m_pageBackPanel = new PageBackPanel(m_program, m_lineColBut, this);
    m_pageBackPanel->watch(m_bottombar);
    m_pictureOffers = new PictureOffers(m_program, *m_paper, this);
    // After the page background panel: its long press sees the bar first.
    m_whiteboard = new WhiteboardTools(m_program, *this, *m_paper, *m_writing, *m_bottombar);
    m_paper->setBackgroundFit([](QSizeF picture, QSizeF page) {
        return format::fitOnSurface(picture, page, format::FitRule::Page);
    });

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
    m_program.setTextBesidePicture(nullptr);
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
    // Any key puts the felt pens away.
    if (m_presentation->penCaseOpen())
        m_presentation->closePenCase();
    const bool used = m_paper->windowKey(key);
    if (optionsKey && m_connecting->programConnected())
        m_connecting->disconnect();
    if (optionsKey) {
        if (m_writing->isVisible())
            hideWritingWindow();
        m_presentation->stopPresentation();
        QApplication::beep();
        openTeacherOptions();
    }
    return used;
}

void MainWindow::openTeacherOptions()
{
    if (!m_program.teacherMayChangeSettings())
        return;
    if (!m_optform)
        m_optform = new OptionsForm(m_program, platform::installedPrinterNames(), this);
    if (const std::optional<settings::Settings> chosen = m_optform->ask(m_program.settings())) {
        m_program.applyTeacherOptions(*chosen);
        applyWritingSettings();
        m_connecting->refreshProgramEntries();
        m_whiteboard->applyWhiteboardLayout();
    }
}

OptionsForm *MainWindow::teacherOptions() const
{
    return m_optform;
}

void MainWindow::openConnectMenu()
{
    if (m_program.access().sharedMode && !m_program.askToKeepSharing(false))
        return;
    m_connecting->openConnectMenu();
}

void MainWindow::startPresentation()
{
    m_connectPD->hide();
    if (!m_presentation->startPresentation())
        m_prompts->infoBox(QStringLiteral("Click an idea to start from."));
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
    if (m_writing->isVisible())
        hideWritingWindow();
    showSplash();
}

bool MainWindow::mayLeaveSharedMap()
{
    return !m_program.access().sharedMode || m_program.askToKeepSharing(true);
}

void MainWindow::openMap()
{
    if (!mayLeaveSharedMap())
        return;
    if (m_writing->isVisible())
        hideWritingWindow();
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

void MainWindow::printMap()
{
    if (platform::installedPrinterNames().isEmpty()) {
        m_prompts->infoBox(m_program.language().translateText(Program::noPrinterText()));
        return;
    }
    // With the writing window open its text may be printed too, alone or
    // beside the map as the pupil sees it.
    const bool withText = m_writing->isVisible();
    PrintForm form(m_program, withText, this);
    if (form.exec() != QDialog::Accepted || form.answerGiven() != Answer::Yes)
        return;
    if (withText)
        m_program.print(form.choice(), &m_program.writingText(), m_program.textBesidePicture());
    else
        m_program.print(form.choice());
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
    applyWritingSettings();
    m_connecting->refreshProgramEntries();
    if (m_program.warnMode())
        m_errorInfoTimer.start();
    else
        m_errorInfoTimer.stop();
    m_whiteboard->applyWhiteboardLayout();
}

void MainWindow::layOut()
{
    const settings::Settings &s = m_program.settings();
    const WindowPlacement placement =
        placeMainWindow(screen()->geometry(), screen()->availableGeometry(), s.RunMaximised, s.useIWBstring);
    m_leftThinLine->setVisible(placement.edgeLines);
    m_thinRightLine->setVisible(placement.edgeLines);
    // A maximised window let go of takes back the size it had before: it
    // is let go of first, and then given its new size.
    if (placement.maximised) {
        setGeometry(placement.geometry);
        setWindowState(Qt::WindowMaximized);
    } else {
        setWindowState(Qt::WindowNoState);
        setGeometry(placement.geometry);
    }
    layOutContents(placement.layoutWidth, placement.layoutHeight);
}

void MainWindow::whiteboardWindow()
{
    const QRect whole = screen()->geometry();
    m_leftThinLine->hide();
    m_thinRightLine->hide();
    setWindowState(Qt::WindowNoState);
    setGeometry(whole);
    layOutContents(whole.width(), whole.height());
}

void MainWindow::layOutContents(int w, int h)
{
    m_program.view().layoutWidth = static_cast<qint16>(w);
    m_program.view().layoutHeight = static_cast<qint16>(h);

    m_maxToolbar->setGeometry(0, 0, w, kToolbarHeight);
    m_maxExitBut->move(w - m_maxExitBut->width() - 4, 4);
    m_maxMinBut->move(m_maxExitBut->x() - m_maxMinBut->width() - 3, 4);
    m_link2but->move(m_maxMinBut->x() - 8 - m_link2but->width(), 4);
    if (m_webResearch)
        m_webResearch->placeButtons();
    // The text button in the middle, the format button to its left. In a
    // narrow window (beside a browser) they stand right of the print
    // button, while there is room for them before the buttons at the right.
    const int middle = w / 2 - m_showRTBbut->width() / 2;
    const int clearOfPrint =
        m_printBut->x() + m_printBut->width() + 8 + m_formatting->formatButton()->width() + 16;
    const int roomUpTo = std::min(m_link2but->x(), m_maxMinBut->x()) - 8;
    m_showRTBbut->move(middle < clearOfPrint && clearOfPrint + m_showRTBbut->width() <= roomUpTo ? clearOfPrint : middle,
                       4);
    m_formatting->placeBeside(m_showRTBbut->x());
    m_connectPD->move(w - m_connectPD->width() - 4, kToolbarHeight);
    m_presToolbar->move(0, 0);
    m_presToolbar->layOut(w, kToolbarHeight);

    const int pageTop = kToolbarHeight;
    placePage({0, pageTop, w, h - pageTop - kBottomBarHeight});
    m_leftThinLine->setGeometry(0, 0, 1, m_paper->height());
    m_thinRightLine->setGeometry(m_paper->width() - 1, 0, 1, m_paper->height());

    m_progNameCap->adjustSize();
    m_progNameCap->move(w - m_progNameCap->width() - 4, (kBottomBarHeight - m_progNameCap->height()) / 2);
    layOutBottomBar();

    // The compact window keeps the place the pupil gave it.
    if (m_program.view().connectedWindowRect.isEmpty())
        m_program.view().connectedWindowRect = connectedWindowRect(screen()->size());

    m_bottombar->setGeometry(0, h - kBottomBarHeight, w, kBottomBarHeight);
    placeTextDefault();
    if (m_writing->isVisible())
        fitPageBesideText();
    m_whiteboard->layOut(w, pageTop, m_paper->height());
}

void MainWindow::applyWritingSettings()
{
    const settings::Settings &s = m_program.settings();
    m_writing->fillFontList(s.AllowAllFontsInWP, QStringList(s.fontList.begin(), s.fontList.end()));
    m_writing->applyFormatButtonSetting(s.AllowFormatButs);
    // The text starts in the first of the teacher's fonts, at 12 points.
    QFont font = m_program.writingText().defaultFont();
    if (!s.fontList[0].isEmpty())
        font.setFamilies({s.fontList[0]});
    font.setPointSize(12);
    m_program.writingText().setDefaultFont(font);
    if (m_program.view().layoutWidth > 0)
        placeTextDefault();
}

void MainWindow::placeTextDefault()
{
    const QSize area(m_program.view().layoutWidth, m_program.view().layoutHeight);
    const bool right = writing::WritingWindow::placesRight(m_program.settings().DefaultRTBpos);
    if (right)
        m_writing->placeTextRight(area, kToolbarHeight);
    else
        m_writing->placeTextBelow(area, kToolbarHeight);
    placeDividers(right);
    m_showRTBbut->setPicture(writing::WritingWindow::buttonPicture(right));
}

void MainWindow::placeDividers(bool right)
{
    if (!m_vertDivide)
        return;
    const QSize area(m_program.view().layoutWidth, m_program.view().layoutHeight);
    for (Divider *divider : {m_vertDivide, m_horzDivide}) {
        divider->setArea(area, kToolbarHeight);
        divider->setVisible((divider == m_vertDivide) == right);
        divider->layOut();
    }
}

void MainWindow::showWritingWindow()
{
    // Sharing goes on unless the pupil leaves the shared map.
    if (m_program.access().sharedMode && !m_program.askToKeepSharing(false))
        return;
    showSharing();
    m_program.view().connectedMode = true;
    m_program.view().sendTarget = QStringLiteral("internal");
    m_writing->show();
    m_writing->raise();
    m_writing->text()->setFocus();
    m_writing->toolbar()->show();
    m_showRTBbut->hide();
    m_link2but->hide();
    m_writing->text()->allowTextSelect(m_program.settings().allowTextSelect);
    m_writing->syncToolbarToSelection();
    fitPageBesideText();
    m_whiteboard->raiseKeyboard();
}

void MainWindow::hideWritingWindow()
{
    m_writing->hide();
    m_program.view().connectedMode = false;
    m_program.view().sendTarget.clear();
    m_showRTBbut->show();
    // Beside the browser the toolbar has "Maximise" in its place.
    m_link2but->setVisible(!m_webResearch->isOpen());
    fitPageWithoutText();
}

void MainWindow::fitPageBesideText()
{
    const int w = m_program.view().layoutWidth;
    const int h = m_program.view().layoutHeight;
    const int top = kToolbarHeight;
    int pageWidth = w - m_writing->width();
    int pageHeight = h - m_writing->height() - kBottomBarHeight - m_maxToolbar->height();
    // With the text at the side the page keeps its full height; with the
    // text below, its full width, partly behind the text.
    if (w / 4 > pageWidth)
        pageWidth = w;
    if (h / 4 > pageHeight)
        pageHeight = h - top - kBottomBarHeight;
    placePage({0, top, pageWidth, pageHeight});
    m_writing->raise();
}

void MainWindow::fitPageWithoutText()
{
    const int w = m_program.view().layoutWidth;
    const int h = m_program.view().layoutHeight;
    placePage({0, kToolbarHeight, w, h - kToolbarHeight - kBottomBarHeight});
}

void MainWindow::placePage(const QRect &geometry)
{
    m_paper->setGeometry(geometry);
    const QSize before = m_program.view().pageSize;
    m_program.view().pageSize = m_paper->size();
    m_program.document().fitIdeasToPage(before, m_program.view().pageSize);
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
