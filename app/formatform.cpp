/*
 * The properties dialog for one idea, built around a preview of the idea's frame. Three
 * overlapping tab pages (picture, text and colour, notes), two drop-down panels over them and the
 * idea's text box all edit that preview through m_preview->change. Within the shown code only
 * ask() hands the preview to the map document, and only after Yes. loadPreview fills every control
 * while m_loading is set, so the controls' change handlers do not write the loaded values back
 * into the preview. askPictureForText runs the same dialog as a picture editor alone, and red
 * notices under the pages hide themselves after three seconds.
 */
#include "app/formatform.h"

#include "app/picturebutton.h"
#include "app/program.h"
#include "app/soundcontrols.h"
#include "common/textsizes.h"
#include "format/styles.h"
#include "formatui/feltpaper.h"
#include "formatui/formatartwork.h"
#include "formatui/picturepage.h"
#include "formatui/previewbox.h"
#include "formatui/stylepanels.h"
#include "storage/pictures.h"
#include "storage/recordformat.h"
#include "whiteboard/iwbkeyboard.h"
#include "whiteboard/keyboardbutton.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>

#include <algorithm>

namespace app {
namespace {

// Fixed layout in pixels: the pages start right under the tab strip at 122 + 30 = 152, and the
// notice sits under the pages at 152 + 248 + 4 = 404.
constexpr QSize kFormSize(600, 505);
constexpr int kTextTop = 48;
constexpr int kTabTop = 122;
constexpr int kTabHeight = 30;
constexpr int kPageTop = kTabTop + kTabHeight;
constexpr int kPageHeight = 248;
constexpr int kMargin = 10;

// The sample of the chosen style, `curShape` with its "abc": a press and
// release on it opens or closes the style palette.
class StyleSample : public QWidget
{
public:
    StyleSample(QWidget *parent, std::function<void()> clicked) : QWidget(parent), m_clicked(std::move(clicked))
    {
        setObjectName(QStringLiteral("curShape"));
        setCursor(Qt::PointingHandCursor);
    }
    void setStyle(const format::Style &style)
    {
        m_style = style;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QFont font(QStringLiteral("Arial"), 14);
        font.setBold(true);
        p.setFont(font);
        formatui::artwork::paintSwatch(p, rect(), m_style.back, m_style.text, m_style.border, QStringLiteral("abc"));
    }
    // The click fires only when the release lands inside the sample, so pressing and dragging off
    // it cancels.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_clicked();
    }

private:
    std::function<void()> m_clicked;
    format::Style m_style;
};

// Makes a bold 10-point Arial caption at `at`; a word measuring 40 pixels wide still gets a
// 120-pixel label.
QLabel *caption(const QString &text, QWidget *parent, QPoint at)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    label->setFont(font);
    label->move(at);
    label->adjustSize();
    // room for a translation longer than the designed word
    label->resize(std::max(label->width(), 120), label->height());
    return label;
}

} // namespace

// Tabs are 150 wide but placed 154 apart by the form, which leaves a 4-pixel gap between them.
FormTab::FormTab(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
    setText(caption);
    QFont font(QStringLiteral("Arial"), 10);
    font.setBold(true);
    setFont(font);
    resize(150, kTabHeight);
}

void FormTab::setRaised(bool raised)
{
    m_raised = raised;
    update();
}

void FormTab::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Pressed, the tab lifts by two pixels; the chosen one stands higher
    // and joins its page.
    const int lift = (isDown() ? 2 : 0) + (m_raised ? 2 : 0);
    // The bottom stays at height() + 0.5 whatever the lift, because the top moves up by `lift` and
    // the height grows by the same amount. With the tab pressed and raised, lift is 4 and the top
    // reaches 0.5.
    const QRectF r(0.5, 4.5 - lift, width() - 1, height() - 4 + lift);
    // The outline runs up the left side, round two 6-pixel corners and down the right side; it is
    // never closed, so the bottom edge is filled but not stroked.
    QPainterPath shape;
    shape.moveTo(r.bottomLeft());
    shape.lineTo(r.left(), r.top() + 6);
    shape.quadTo(r.topLeft(), r.topLeft() + QPointF(6, 0));
    shape.lineTo(r.right() - 6, r.top());
    shape.quadTo(r.topRight(), r.topRight() + QPointF(0, 6));
    shape.lineTo(r.bottomRight());
    p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
    p.setBrush(m_raised ? QColor(0xE8, 0xE8, 0xE8) : QColor(0xA8, 0xA8, 0xB8));
    p.drawPath(shape);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, text());
}

FormatForm::FormatForm(Program &program, std::function<void(const format::Style &)> rememberStyle, QWidget *parent)
    : DialogFrame(program, kFormSize, parent), m_rememberStyle(std::move(rememberStyle))
{
    setObjectName(QStringLiteral("FormatForm"));
    setWindowTitle(QStringLiteral("Properties"));

    m_preview = new formatui::PreviewBox(this);
    m_preview->move(16, kTextTop);
    // A preview that changes size moves the text box beside it again.
    connect(m_preview, &formatui::PreviewBox::changed, this, &FormatForm::layoutPreview);
    m_textEditor = new QLineEdit(QStringLiteral("My budgie"), this);
    m_textEditor->setObjectName(QStringLiteral("ideaTextEditor"));
    QFont editorFont(QStringLiteral("Arial"));
    editorFont.setPointSizeF(27.75);
    m_textEditor->setFont(editorFont);
    m_textEditor->setMaxLength(int(storage::kFieldBounds.textChars));
    m_textEditor->adjustSize();
    m_textEditor->move(100, kTextTop);
    // textEdited fires for the pupil's typing and not for setText, and m_loading also guards
    // against loadPreview writing the loaded text back.
    connect(m_textEditor, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!m_loading)
            m_preview->change([&](map::IdeaFrame &f) { f.setText(text); });
    });

    m_tabHolder = new QWidget(this);
    m_tabHolder->setObjectName(QStringLiteral("tabHolder"));
    m_tabHolder->setGeometry(kMargin, kTabTop, kFormSize.width() - 2 * kMargin, kTabHeight);
    m_tabHolder->setFocusPolicy(Qt::StrongFocus);
    const std::array<QString, 3> captions = {QStringLiteral("Picture"), QStringLiteral("Text and colour"),
                                             QStringLiteral("Notes")};
    const std::array<const char *, 3> pageNames = {"MyPicHolder", "FontHolder", "NoteHolder"};
    // Each tab is placed 154 pixels further right, and each page frame gets the same rectangle
    // under the strip; the pages overlap, and choosePage shows one at a time.
    for (int page = 0; page < 3; ++page) {
        m_tabs[page] = new FormTab(captions[page], m_tabHolder);
        m_tabs[page]->setObjectName(QStringLiteral("tabOn%1").arg(page));
        m_tabs[page]->move(page * 154, 0);
        connect(m_tabs[page], &QAbstractButton::clicked, this, [this, page] { choosePage(page); });
        auto *holder = new QFrame(this);
        holder->setObjectName(QString::fromLatin1(pageNames[page]));
        holder->setFrameShape(QFrame::StyledPanel);
        holder->setGeometry(kMargin, kPageTop, kFormSize.width() - 2 * kMargin, kPageHeight);
        m_pages[page] = holder;
    }
    // The picture page fills its holder and edits the same preview box as the other pages.
    m_picturePage = new formatui::PicturePage(m_preview, m_pages[PicturePage]);
    m_picturePage->setObjectName(QStringLiteral("picturePage"));
    m_picturePage->setGeometry(0, 0, m_pages[PicturePage]->width(), m_pages[PicturePage]->height());
    auto *paste = new QShortcut(QKeySequence::Paste, this);
    connect(paste, &QShortcut::activated, this, [this] {
        // Pasting reaches the picture only on the picture page and with a single idea.
        if (m_page == PicturePage && !m_several)
            m_picturePage->pasteIntoPicture(QGuiApplication::clipboard()->mimeData());
    });
    buildTextPage(m_pages[TextPage]);
    buildNotesPage(m_pages[NotesPage]);

    m_notice = new QLabel(this);
    // The FIXLANG ending keeps the notice out of the caption resizing at the end of the
    // constructor, so it keeps its 360 by 60 box for word wrapping.
    m_notice->setObjectName(QStringLiteral("formNoticeFIXLANG"));
    QFont noticeFont(QStringLiteral("Arial"), 11);
    noticeFont.setBold(true);
    m_notice->setFont(noticeFont);
    QPalette red = m_notice->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    m_notice->setPalette(red);
    m_notice->setWordWrap(true);
    m_notice->setGeometry(16, kPageTop + kPageHeight + 4, 360, 60);
    m_notice->hide();
    m_noticeTimer.setSingleShot(true);
    // The timer is single-shot; showNotice restarts it, so each new notice gets the full 3000 ms
    // before it hides.
    m_noticeTimer.setInterval(3000);
    connect(&m_noticeTimer, &QTimer::timeout, m_notice, &QWidget::hide);

    // The drop-down panels lie over the pages.
    m_colHolder = new formatui::StylePanel(this);
    connect(m_colHolder, &formatui::StylePanel::styleChosen, this, &FormatForm::chooseStyle);
    m_fontDrop = new formatui::FontPanel(this);
    // The font panel gets the teacher's font list and the translated text it shows beside a font
    // that is missing.
    m_fontDrop->setFonts(program.settings().fontList,
                         program.language().translateText(QStringLiteral("This font is not on this computer.")));
    connect(m_fontDrop, &formatui::FontPanel::fontChosen, this, &FormatForm::chooseFont);
    connect(m_fontDrop, &formatui::FontPanel::missingFontChosen, this, [this] {
        m_fontDrop->hide();
        showNotice(this->program().language().translateText(missingFontNotice()));
    });

    // Bottom-right buttons: No sits 16 pixels from the right edge, and Yes sits 8 pixels to its
    // left, both 10 pixels above the bottom.
    const int buttonTop = kFormSize.height() - AnimatedButton::kSize.height() - 10;
    const int noLeft = kFormSize.width() - 16 - AnimatedButton::kSize.width();
    m_yes = addButton(QStringLiteral("ok_but"), AnimatedButton::Picture::Yes, QStringLiteral("Yes"),
                      {noLeft - 8 - AnimatedButton::kSize.width(), buttonTop});
    addButton(QStringLiteral("cancel_but"), AnimatedButton::Picture::No, QStringLiteral("No"), {noLeft, buttonTop});
    // Without this setting m_iwbBut and m_keyboard stay null; toggleKeyboard returns early in that
    // case.
    if (program.settings().useIWBkeyBd) {
        // At a whiteboard: the on-screen keyboard below the dialog, for the
        // notes on their page and for the idea's text otherwise.
        m_iwbBut = new whiteboard::KeyboardButton(this);
        m_iwbBut->setObjectName(QStringLiteral("IwbBut"));
        m_iwbBut->resize(m_iwbBut->sizeHint());
        m_iwbBut->move(16, buttonTop + (AnimatedButton::kSize.height() - m_iwbBut->height()) / 2);
        connect(m_iwbBut, &whiteboard::KeyboardButton::tapped, this, &FormatForm::toggleKeyboard);
        m_keyboard = new whiteboard::IWBkeyboard(this);
        m_keyboard->hide();
        connect(m_keyboard, &whiteboard::IWBkeyboard::setFocusToReceiveText, this, [this] {
            if (m_page == NotesPage)
                m_notesText->setFocus();
            else
                m_textEditor->setFocus();
        });
        connect(m_keyboard, &whiteboard::IWBkeyboard::closeIWB, this, &FormatForm::toggleKeyboard);
    }
    centreOnScreen();
    finishLoading();
    // Captions take the room their words need in the interface language.
    for (QWidget *page : m_pages) {
        for (QLabel *label : page->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            // Labels named with FIXLANG (the font name box and the notice) and labels showing a
            // picture keep the size they were given.
            if (!label->objectName().endsWith(QLatin1String("FIXLANG")) && label->pixmap().isNull())
                label->adjustSize();
        }
    }
}

// Builds the colours, font and size controls. The style sample and its drop arrow both toggle the
// style panel, and the font name box and its arrow both toggle the font list, the name box through
// eventFilter.
void FormatForm::buildTextPage(QWidget *page)
{
    caption(QStringLiteral("Colours"), page, {16, 8});
    auto *sample = new StyleSample(page, [this] { toggleStylePanel(); });
    sample->setGeometry(16, 30, 90, 44);
    m_curShape = sample;
    auto *colDrop = new PictureButton(formatui::artwork::dropArrow(), page);
    colDrop->setObjectName(QStringLiteral("ColPDBut"));
    colDrop->move(110, 42);
    connect(colDrop, &PictureButton::clicked, this, &FormatForm::toggleStylePanel);

    caption(QStringLiteral("Font"), page, {150, 8});
    m_fontSelected = new QLabel(page);
    // A font's name, never translated.
    m_fontSelected->setObjectName(QStringLiteral("fontselectedFIXLANG"));
    m_fontSelected->setAutoFillBackground(true);
    QPalette white = m_fontSelected->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_fontSelected->setPalette(white);
    m_fontSelected->setFrameShape(QFrame::Box);
    m_fontSelected->setGeometry(150, 30, 220, 44);
    m_fontSelected->setCursor(Qt::PointingHandCursor);
    m_fontSelected->installEventFilter(this);
    auto *fontDrop = new PictureButton(formatui::artwork::dropArrow(), page);
    fontDrop->setObjectName(QStringLiteral("Command4"));
    fontDrop->move(374, 42);
    connect(fontDrop, &PictureButton::clicked, this, &FormatForm::toggleFontList);

    caption(QStringLiteral("Size"), page, {416, 8});
    m_fontSizeCombo = new QComboBox(page);
    m_fontSizeCombo->setObjectName(QStringLiteral("fontSizeCombo"));
    for (int size : common::kFontSizes)
        m_fontSizeCombo->addItem(QString::number(size));
    m_fontSizeCombo->setGeometry(416, 36, 80, 32);
    // activated fires only on the pupil's choice, not on the setCurrentIndex in loadPreview, so no
    // m_loading check is needed. The size is read back from the item's text, one of
    // common::kFontSizes.
    connect(m_fontSizeCombo, &QComboBox::activated, this, [this](int index) {
        const int size = m_fontSizeCombo->itemText(index).toInt();
        m_preview->change([&](map::IdeaFrame &f) { f.setIdeaFontSize(size); });
    });

    auto *setDefault = new QPushButton(QStringLiteral("Set as default"), page);
    setDefault->setObjectName(QStringLiteral("DefFontDetailsBut"));
    setDefault->setToolTip(QStringLiteral("All new ideas will have these details"));
    setDefault->setAutoDefault(false);
    setDefault->setGeometry(16, 196, 160, 32);
    connect(setDefault, &QPushButton::clicked, this,
            [this] { format::setAsDefault(m_preview->frame(), program().settings()); });
}

void FormatForm::buildNotesPage(QWidget *page)
{
    m_notesText = new QPlainTextEdit(QStringLiteral("Type notes about your idea here.\n"), page);
    m_notesText->setObjectName(QStringLiteral("notesText"));
    m_notesText->setGeometry(8, 8, page->width() - 16, 150);
    m_notesText->setFont(QFont(QStringLiteral("Arial"), 12));
    connect(m_notesText->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { keepNotesWithinLimit(position, added); });
    connect(m_notesText, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_preview->change([&](map::IdeaFrame &f) { f.notes = m_notesText->toPlainText(); });
    });

    m_askLinkFileBut = new PictureButton(formatui::artwork::linkFileToggle(false), page);
    m_askLinkFileBut->setObjectName(QStringLiteral("askLinkFileBut"));
    m_askLinkFileBut->setToolTip(QStringLiteral("Link to a file"));
    m_askLinkFileBut->move(8, 176);
    connect(m_askLinkFileBut, &PictureButton::clicked, this, &FormatForm::toggleLinkRow);

    m_linkToHolder = new QWidget(page);
    m_linkToHolder->setObjectName(QStringLiteral("LinkToHolder"));
    // The link row sits to the right of its toggle button and starts hidden; toggleLinkRow opens
    // and closes it.
    m_linkToHolder->setGeometry(44, 172, page->width() - 52, 30);
    m_linkFileText = new QLineEdit(m_linkToHolder);
    m_linkFileText->setObjectName(QStringLiteral("LinkFileText"));
    m_linkFileText->setGeometry(0, 1, m_linkToHolder->width() - 48, 28);
    // A record keeps a path whole or not at all: no longer than it holds,
    // and without the quotes and control characters it cannot hold.
    m_linkFileText->setMaxLength(int(storage::kFieldBounds.pathChars));
    m_linkFileText->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"\\x00-\\x1f]*")), m_linkFileText));
    connect(m_linkFileText, &QLineEdit::textChanged, this, [this](const QString &path) {
        if (!m_loading)
            m_preview->change([&](map::IdeaFrame &f) { f.linkedFile = path; });
    });
    auto *browse = new QPushButton(QStringLiteral("..."), m_linkToHolder);
    browse->setObjectName(QStringLiteral("Command2"));
    browse->setToolTip(QStringLiteral("Browse for file"));
    browse->setAutoDefault(false);
    browse->setGeometry(m_linkToHolder->width() - 44, 0, 44, 30);
    connect(browse, &QPushButton::clicked, this, &FormatForm::browseForLinkedFile);
    m_linkToHolder->hide();

    // Sound recording and playback for the idea sits at the foot of the notes page.
    m_soundControls = new SoundControls(program().sound(), program().settings(), page);
    m_soundControls->move(0, 208);
}

QString FormatForm::notesFullNotice()
{
    return QStringLiteral("Notes can hold 65535 characters: the rest was left out.");
}

QString FormatForm::missingFontNotice()
{
    return QStringLiteral("This font is not on this computer.");
}

const map::IdeaFrame &FormatForm::preview() const
{
    return m_preview->frame();
}

Answer FormatForm::ask()
{
    const edit::MapDocument &document = program().document();
    // Works on the document's current idea; with no current idea the dialog never opens and
    // Dismissed is returned.
    const map::Idea *idea = document.ideas().find(document.editing().current);
    if (!idea)
        return Answer::Dismissed;
    // Two or more selected ideas hide the picture and notes tabs, disable the text box and open on
    // the text page.
    m_several = document.editing().numsel() >= 2;
    // Several ideas take the format alone: their words are not offered.
    m_tabs[NotesPage]->setVisible(!m_several);
    m_tabs[PicturePage]->setVisible(!m_several);
    m_textEditor->setEnabled(!m_several);
    m_picturePage->setContext(pictureContext(idea->tag));
    loadPreview(idea->frame);
    if (!m_several)
        m_soundControls->loadDialogSound(SoundNotes::soundFile(program().workingFolder().path, idea->tag));
    choosePage(m_several ? TextPage : PicturePage);
    exec();
    if (answerGiven() == Answer::Yes) {
        edit::SoundChange sound;
        if (!m_several && m_soundControls->saveMe())
            sound.save = [this](const QString &path) { return m_soundControls->saveDialogSound(path); };
        program().document().applyIdeaProperties(
            preview(), m_several ? edit::PictureChange{} : m_picturePage->pictureChange(), sound);
        m_rememberStyle(format::styleOf(preview()));
    }
    // Nothing recorded or played in the dialog outlives it.
    program().sound().closeAllSound();
    return answerGiven();
}

// Toggles on the dialog's height: at the designed height the keyboard is hidden, so it is shown
// and the dialog grows by IWBkeyboard::kHeight. Otherwise the keyboard is hidden and the height
// goes back.
void FormatForm::toggleKeyboard()
{
    if (!m_keyboard)
        return;
    const bool show = height() == kFormSize.height();
    m_keyboard->setVisible(show);
    if (show) {
        // The keyboard is centred across the dialog, just below the designed form area.
        m_keyboard->move((width() - whiteboard::IWBkeyboard::kWidth) / 2, kFormSize.height());
        m_keyboard->raise();
    }
    setFixedHeight(kFormSize.height() + (show ? whiteboard::IWBkeyboard::kHeight : 0));
    // Centred up and down on the screen either way.
    if (const QScreen *shown = screen())
        move(x(), shown->availableGeometry().center().y() - height() / 2);
}

// Picture files and pasted bytes are read within kImportedPictureBounds. The translate and message
// callbacks capture this dialog, so the context must not outlive it.
formatui::PicturePage::Context FormatForm::pictureContext(const QString &tag)
{
    const settings::Settings &s = program().settings();
    return {program().workingFolder().path, s.ClipartLocation, tag, s.saveFolder, s.AllowImportPics,
            [](const QString &path) { return storage::Pictures::readNow(path, storage::kImportedPictureBounds); },
            [](const QByteArray &bytes, const QString &suffix) {
                return storage::Pictures::decodeNow(bytes, suffix, storage::kImportedPictureBounds);
            },
            [this](const QString &text) { return program().language().translateText(text); },
            [this](const QString &text) { tellInstead(text); }, [this](const QString &text) { showNotice(text); },
            s.useWMFclipart};
}

std::optional<QImage> FormatForm::askPictureForText(const QImage &selected)
{
    // The picture page alone, on an idea of no map: nothing of the map
    // changes, and "Yes" gives the drawing to the text.
    m_tabs[TextPage]->setVisible(false);
    m_tabs[NotesPage]->setVisible(false);
    // An empty tag and an empty frame: the picture page works on no idea of the map.
    m_picturePage->setContext(pictureContext(QString()));
    loadPreview(map::IdeaFrame());
    // No idea to show or name: only the drawing.
    m_preview->hide();
    m_textEditor->hide();
    // The picture selected in the text is taken as a pasted one.
    if (!selected.isNull()) {
        QMimeData pasted;
        pasted.setImageData(selected);
        m_picturePage->pasteIntoPicture(&pasted);
    }
    choosePage(PicturePage);
    exec();
    const edit::PictureState made = m_picturePage->state();
    // A Yes that leaves the page in any other state, such as no picture made, gives nothing back,
    // the same as No.
    if (answerGiven() != Answer::Yes || (made != edit::PictureState::SaveMe && made != edit::PictureState::Clipart))
        return std::nullopt;
    return m_picturePage->feltPaper()->surface();
}

// Every control is set while m_loading is true, so the notes and link handlers, which react to
// setText, leave the preview alone.
void FormatForm::loadPreview(const map::IdeaFrame &idea)
{
    m_loading = true;
    m_notesText->setPlainText(idea.notes);
    m_preview->setFrame(idea);
    m_fontSelected->setText(idea.ideaFontName());
    QFont shown(idea.ideaFontName());
    shown.setPointSizeF(15.75);
    m_fontSelected->setFont(shown);
    // findText gives -1 for a size missing from the list, and the combo then shows no size.
    m_fontSizeCombo->setCurrentIndex(m_fontSizeCombo->findText(QString::number(idea.ideaFontSize())));
    m_linkFileText->setText(idea.linkedFile);
    // The link button's tooltip shows the linked path, or the invitation to link when there is
    // none.
    m_askLinkFileBut->setToolTip(idea.linkedFile.isEmpty() ? QStringLiteral("Link to a file") : idea.linkedFile);
    showCurrentStyle();
    m_picturePage->loadPicturePage(idea);
    layoutPreview();
    m_textEditor->setText(idea.text());
    m_loading = false;
}

// The text box starts 20 pixels right of the preview and is at least 80 wide; a preview 64 wide at
// x 16 puts it at 100, where the constructor placed it.
void FormatForm::layoutPreview()
{
    const int left = m_preview->x() + m_preview->width() + 20;
    m_textEditor->setGeometry(left, m_textEditor->y(), std::max(80, width() - 6 - left), m_textEditor->height());
    // The preview is then centred up and down on the text box.
    m_preview->move(m_preview->x(), m_textEditor->y() + m_textEditor->height() / 2 - m_preview->height() / 2);
    showCurrentStyle();
}

void FormatForm::showCurrentStyle()
{
    // m_curShape is only ever the StyleSample made in buildTextPage, which this cast relies on.
    static_cast<StyleSample *>(m_curShape)->setStyle(format::styleOf(preview()));
}

void FormatForm::choosePage(int page)
{
    // Changing pages closes both drop-down panels.
    m_colHolder->hide();
    m_fontDrop->hide();
    m_page = page;
    for (int p = 0; p < 3; ++p) {
        m_tabs[p]->setRaised(p == page);
        m_pages[p]->setVisible(p == page);
    }
    // Raised last, the chosen tab draws over its neighbours.
    m_tabs[page]->raise();
    // Return makes new lines in the notes; on the other pages it answers Yes.
    m_yes->setDefault(page != NotesPage);
    m_yes->setAutoDefault(page != NotesPage);
    if (page == NotesPage) {
        m_notesText->setFocus();
        // On the notes page the cursor goes to the end of the notes, ready for more.
        m_notesText->moveCursor(QTextCursor::End);
    }
}

void FormatForm::toggleStylePanel()
{
    m_fontDrop->hide();
    if (m_colHolder->isVisible()) {
        m_colHolder->hide();
        return;
    }
    // The panel opens 24 pixels right of the sample's right edge, level with its top. With the
    // sample at (16, 30) and 90 wide on a page at (10, 152), that is (140, 182) in the form.
    const QPoint below = m_curShape->mapTo(this, QPoint(m_curShape->width() + 24, 0));
    m_colHolder->move(below);
    m_colHolder->show();
    m_colHolder->raise();
}

void FormatForm::chooseStyle(int style)
{
    // The style number indexes the palette through at(), which checks the index.
    const format::Style &chosen = format::stylePalette().at(style);
    // The border's own colour and width are never the dialog's to change.
    m_preview->change([&](map::IdeaFrame &f) { format::applyStyle(f, chosen); });
    m_colHolder->hide();
}

void FormatForm::toggleFontList()
{
    // Opening the font list closes the style panel, as the style panel closes the font list.
    m_colHolder->hide();
    if (m_fontDrop->isVisible()) {
        m_fontDrop->hide();
        return;
    }
    // The list hangs just under the name box: (150, 30 + 44) on the page, or (160, 226) in the
    // form.
    m_fontDrop->move(m_fontSelected->mapTo(this, QPoint(0, m_fontSelected->height())));
    m_fontDrop->show();
    m_fontDrop->raise();
}

void FormatForm::chooseFont(const QString &name)
{
    m_fontSelected->setText(name);
    QFont shown(name);
    shown.setPointSizeF(15.75);
    m_fontSelected->setFont(shown);
    m_fontDrop->hide();
    m_preview->change([&](map::IdeaFrame &f) { f.setIdeaFontName(name); });
}

void FormatForm::toggleLinkRow()
{
    // Closing the row moves focus to the tab strip, so it does not stay on the hidden field.
    const bool open = !m_linkToHolder->isVisible();
    m_linkToHolder->setVisible(open);
    m_askLinkFileBut->setPicture(formatui::artwork::linkFileToggle(open));
    if (open)
        m_linkFileText->setFocus();
    else
        m_tabHolder->setFocus();
}

void FormatForm::browseForLinkedFile()
{
    // A non-native, read-only picker for one existing file, starting in the teacher's save folder.
    QFileDialog dialog(this, program().language().translateText(QStringLiteral("Link to file")),
                       program().settings().saveFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({program().language().translateText(QStringLiteral("All files (*)"))});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // A path the record could not keep whole would be lost on reading.
    static const QRegularExpression kept(QStringLiteral("^[^\"\\x00-\\x1f]*$"));
    // The path is turned away with the program's open-error text when it is longer than pathChars
    // or holds a quote or control character.
    if (path.size() > storage::kFieldBounds.pathChars || !kept.match(path).hasMatch()) {
        tellInstead(program().language().translateText(Program::openErrorText()));
        return;
    }
    setLinkedFile(path);
}

void FormatForm::setLinkedFile(const QString &path)
{
    m_linkFileText->setText(path);
    m_askLinkFileBut->setToolTip(path);
    m_preview->change([&](map::IdeaFrame &f) { f.linkedFile = path; });
}

// Cuts the last insertion back to kMostNotes characters. For example, 65530 characters plus a
// 10-character paste at position 100 gives an excess of 5, end 110 and start max(100, 105) = 105,
// so the last 5 pasted characters go. Text before the insertion is never cut.
void FormatForm::keepNotesWithinLimit(int position, int added)
{
    QTextDocument *notes = m_notesText->document();
    // characterCount() counts the paragraph end that the text does not have.
    const int excess = notes->characterCount() - 1 - kMostNotes;
    if (excess <= 0)
        return;
    // What came in last is cut back from its end, so the start of a paste
    // stays and nothing typed before it goes.
    const int end = position + added;
    int start = std::max(position, end - excess);
    // When the cut would start on the second half of a surrogate pair, it starts one earlier so no
    // half character is left; the notes then end one under the limit.
    if (start > 0 && notes->characterAt(start).isLowSurrogate())
        --start;
    QTextCursor cursor(notes);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    // The pupil is told in the interface language why the text was shortened.
    showNotice(program().language().translateText(notesFullNotice()));
}

void FormatForm::showNotice(const QString &text)
{
    m_notice->setText(text);
    m_notice->show();
    m_notice->raise();
    m_noticeTimer.start();
}

bool FormatForm::eventFilter(QObject *watched, QEvent *event)
{
    // The chosen font's name opens and closes the list, as its drop button does.
    if (watched == m_fontSelected && event->type() == QEvent::MouseButtonRelease) {
        toggleFontList();
        // Returning true consumes the release, so the label does not handle it further.
        return true;
    }
    return DialogFrame::eventFilter(watched, event);
}

void FormatForm::showEvent(QShowEvent *event)
{
    DialogFrame::showEvent(event);
    // Once the dialog shows, typing goes into the idea's text.
    QTimer::singleShot(0, this, [this] {
        if (m_page != NotesPage && m_textEditor->isEnabled()) {
            m_textEditor->setFocus();
            // end(false) moves the cursor to the end of the text without selecting it.
            m_textEditor->end(false);
        }
    });
}

} // namespace app
