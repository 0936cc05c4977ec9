#include "view/page.h"

#include "look/artwork.h"
#include "look/picturebutton.h"
#include "view/viewstate.h"
#include "common/colour.h"
#include "common/numbers.h"
#include "edit/mapdocument.h"
#include "map/ideas.h"
#include "map/links.h"
#include "map/mappainter.h"
#include "view/linepalette.h"
#include "view/pagehost.h"
#include "settings/settings.h"

#include <QApplication>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPaintEvent>

#include <cmath>
#include <functional>
#include <utility>

namespace view {
namespace {

// The red notice strip; a press on it is the pupil's answer to a lasting
// notice, and never reaches the page beneath.
class NoticeStrip : public QWidget
{
public:
    NoticeStrip(QWidget *parent, std::function<void()> pressed) : QWidget(parent), m_pressed(std::move(pressed)) {}

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        m_pressed();
    }

private:
    std::function<void()> m_pressed;
};

} // namespace

using map::Colour;
using map::Idea;
using map::IdeaFrame;
using map::Link;
using map::Links;
using map::arrowheadsSelectable;

namespace {

// Thresholds on squared distances, in page pixels.
constexpr double kClickSq = 16;   // a page click: less than 4 apart
constexpr double kDragSq = 100;   // a page drag: more than 10 away
constexpr double kMovedSq = 5;    // an idea moved

double squared(QPointF d)
{
    return d.x() * d.x() + d.y() * d.y();
}

QPoint rounded(QPointF p)
{
    return {static_cast<int>(common::roundHalfEven(p.x())), static_cast<int>(common::roundHalfEven(p.y()))};
}

// Whether the region covers three quarters or more of the rectangle.
bool coversMostOf(const QRegion &region, const QRect &rect)
{
    qint64 covered = 0;
    for (const QRect &r : region.intersected(rect))
        covered += qint64(r.width()) * r.height();
    return covered * 4 >= qint64(rect.width()) * rect.height() * 3;
}

// The shift state: Shift, Ctrl and Alt all count.
Qt::KeyboardModifiers shiftState(const QInputEvent *event)
{
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

TypingBox::TypingBox(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("TextEdit"));
    setFrame(false);
    setAlignment(Qt::AlignCenter);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, QColor(0xFF, 0xFF, 0xC0));
    palette.setColor(QPalette::Text, Qt::black);
    setPalette(palette);
    setTextMargins(0, 0, 0, 0);
    setCursor(Qt::IBeamCursor);
    hide();
}

void TypingBox::showEvent(QShowEvent *event)
{
    m_shown.start();
    QLineEdit::showEvent(event);
}

void TypingBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The click that opened the box over the pointer is the first half of
    // this double click, not a double click on the box.
    event->accept();
    if (m_shown.isValid() && m_shown.elapsed() < QApplication::doubleClickInterval()) {
        Q_EMIT ideaDoubleClicked();
        return;
    }
    Q_EMIT propertiesWanted();
}

void TypingBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        Q_EMIT propertiesWanted();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

Page::Page(edit::MapDocument &document, PageHost &host, QWidget *parent)
    : QWidget(parent), m_document(document), m_ideas(document.ideas()), m_links(document.links()), m_host(host)
{
    setObjectName(QStringLiteral("Paper"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);

    m_textEdit = new TypingBox(this);
    connect(m_textEdit, &QLineEdit::textEdited, this, &Page::onTextEdited);
    connect(m_textEdit, &QLineEdit::returnPressed, this, &Page::commitTyping);
    connect(m_textEdit, &TypingBox::propertiesWanted, this, &Page::typingPropertiesWanted);
    connect(m_textEdit, &TypingBox::ideaDoubleClicked, this, [this] {
        const QString tag = m_document.editing().typing.tag;
        if (!m_document.editing().typing.isNewIdea)
            ideaDoubleClick(tag);
    });

    m_addLinkCursor = look::artwork::addLinkCursor();
    m_lockedCursor = look::artwork::lockedCursor();
    m_binLidOn = look::artwork::binLidOn();
    m_binLidOffPicture = look::artwork::binLidOff();
    m_bin.setSize(m_binLidOn.size());

    m_biggerBut = new look::PictureButton(look::artwork::textSizeButton(true), this);
    m_biggerBut->setObjectName(QStringLiteral("MakeTextBiggerBut"));
    m_biggerBut->setToolTip(QStringLiteral("Make text bigger"));
    m_smallerBut = new look::PictureButton(look::artwork::textSizeButton(false), this);
    m_smallerBut->setObjectName(QStringLiteral("MakeTextSmallerBut"));
    m_smallerBut->setToolTip(QStringLiteral("Make text smaller"));
    for (look::PictureButton *button : {m_biggerBut, m_smallerBut})
        connect(button, &look::PictureButton::pressed, this, &Page::textSizePressed);
    // These act at every release, also after the pointer slid off.
    connect(m_biggerBut, &look::PictureButton::released, this, [this] { textSizeReleased(true); });
    connect(m_smallerBut, &look::PictureButton::released, this, [this] { textSizeReleased(false); });

    m_redMessHolder = new NoticeStrip(this, [this] {
        m_lastingNotice.clear();
        m_noMoreIdeasTimer.stop();
        m_redMessHolder->hide();
    });
    m_redMessHolder->setObjectName(QStringLiteral("RedMessHolder"));
    m_redMessHolder->setAutoFillBackground(true);
    m_redMessHolder->move(4, 4);
    m_noMoreIdeas = new QLabel(m_redMessHolder);
    m_noMoreIdeas->setObjectName(QStringLiteral("NoMoreIdeas"));
    QPalette red = m_noMoreIdeas->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    m_noMoreIdeas->setPalette(red);
    QFont noticeFont(QStringLiteral("Arial"), 12);
    noticeFont.setBold(true);
    m_noMoreIdeas->setFont(noticeFont);
    m_redMessHolder->hide();
    m_noMoreIdeasTimer.setObjectName(QStringLiteral("NoMoreIdeasTimer"));
    m_noMoreIdeasTimer.setInterval(3000);
    m_noMoreIdeasTimer.setSingleShot(true);
    // A lasting notice comes back once a passing one has been read.
    connect(&m_noMoreIdeasTimer, &QTimer::timeout, this, [this] {
        if (m_lastingNotice.isEmpty())
            m_redMessHolder->hide();
        else
            putNotice(m_lastingNotice);
    });
    m_pictureMaker.setInterval(0);
    connect(&m_pictureMaker, &QTimer::timeout, this, &Page::makeSomePictures);


    connect(&m_document, &edit::MapDocument::changed, this, &Page::onChanged);
    connect(&m_document, &edit::MapDocument::redNotice, this, &Page::showRedNotice);
    connect(&m_document, &edit::MapDocument::lastingNotice, this, &Page::showLastingNotice);
    connect(&m_document, &edit::MapDocument::pageColourChanged, this,
            [this](Colour colour) { setPageColour(common::colourFromBgr(colour)); });
    connect(&m_document, &edit::MapDocument::pageBackgroundChanged, this, [this](const QImage &picture) {
        m_background = picture;
        m_backgroundShown = QPixmap();
        update();
    });

    // The panels drop down over the whole window, not only the page.
    QWidget *panels = parent ? parent : this;
    m_palette = new LinePalette(panels);
    connect(m_palette, &LinePalette::colourChosen, this, [this](Colour colour) {
        m_document.recolourLink(m_document.editing().selectedLink, colour);
        m_document.clearLinkSelection();
    });
    connect(m_palette, &LinePalette::arrowStateChosen, this, [this](int state) {
        m_document.setArrowState(m_document.editing().selectedLink, state);
        m_document.clearLinkSelection();
    });
    m_defaultLinePanel = new DefaultLineColourPanel(panels);
    connect(m_defaultLinePanel, &DefaultLineColourPanel::colourChosen, this,
            [this](Colour colour) { m_host.settings().defaultLineColour = colour; });
}

void Page::openDefaultLineColourPanel(QPoint windowPoint)
{
    closePanels(m_defaultLinePanel->objectName());
    m_defaultLinePanel->move(windowPoint);
    m_defaultLinePanel->show();
    m_defaultLinePanel->raise();
}

void Page::openLinePalette(QPointF point)
{
    const Link *link = m_links.find(m_document.editing().selectedLink);
    if (!link)
        return;
    const QPoint topLeft = mapTo(m_palette->parentWidget(), point.toPoint()) - QPoint(8, 8);
    m_palette->open(topLeft, arrowheadsSelectable(m_host.settings().ArrowHeadsVisible),
                    static_cast<int>(common::numberAtStart(link->arrowState)), link->line, link->colour);
}

void Page::setBackgroundFit(std::function<QRectF(QSizeF, QSizeF)> fit)
{
    m_backgroundFit = std::move(fit);
    m_backgroundShown = QPixmap();
    update();
}

void Page::setPageColour(const QColor &colour)
{
    m_pageColour = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
    update();
}

void Page::layOutControls()
{
    update(m_bin);
    m_bin.moveTopLeft(QPoint(width() - m_bin.width() - 8, height() - m_bin.height() - 8));
    update(m_bin);
    m_biggerBut->move(2, height() - 2 - m_biggerBut->height());
    m_smallerBut->move(m_biggerBut->x() + m_biggerBut->width() + 2, m_biggerBut->y());
}

void Page::setBinShown(bool shown)
{
    m_binShown = shown;
    update(m_bin);
}

void Page::resizeEvent(QResizeEvent *)
{
    layOutControls();
}

QString firstWords(const QString &text, int most)
{
    QString cut;
    int words = 1;
    for (const QChar c : text) {
        if (c == u' ')
            ++words;
        if (words > most)
            break;
        cut += c;
    }
    return cut;
}

void Page::dropTextAsIdea(const QString &text, QPointF at)
{
    const QString cut = firstWords(text, m_host.settings().maxDroppedWords);
    if (cut.trimmed().isEmpty())
        return;
    closePanels(QString());
    commitTyping();
    m_document.deselectAll();
    m_document.beginStep();
    m_document.createIdea(at);
    if (m_document.editing().typing.open && m_document.editing().typing.isNewIdea)
        m_document.commitTyping(cut);
    m_document.endStep();
}

void Page::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void Page::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void Page::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    dropTextAsIdea(event->mimeData()->text(), event->position());
}

void Page::closePanels(const QString &keep)
{
    for (QWidget *panel : {static_cast<QWidget *>(m_palette), static_cast<QWidget *>(m_defaultLinePanel)}) {
        if (panel->objectName() != keep)
            panel->hide();
    }
    Q_EMIT panelsClosing(keep);
    m_document.clearLinkSelection();
}

void Page::showRedNotice(const QString &text)
{
    putNotice(text);
    QApplication::beep();
    m_noMoreIdeasTimer.start();
}

void Page::showLastingNotice(const QString &text)
{
    m_lastingNotice = text;
    putNotice(text);
    QApplication::beep();
    m_noMoreIdeasTimer.stop();
}

void Page::putNotice(const QString &text)
{
    m_noMoreIdeas->setText(m_host.translated(text));
    m_noMoreIdeas->adjustSize();
    m_redMessHolder->resize(m_noMoreIdeas->size());
    m_redMessHolder->setToolTip(text == m_lastingNotice
                                    ? m_host.translated(QStringLiteral("Click here once you have read this."))
                                    : QString());
    m_redMessHolder->show();
    m_redMessHolder->raise();
}

// ---- drawing ---------------------------------------------------------------

const QPixmap &Page::ideaPicture(const Idea &idea)
{
    Painted &painted = m_painted[idea.tag];
    if (painted.picture.isNull()) {
        const IdeaFrame &frame = idea.frame;
        // As sharp as the screen, as the box drawn straight on the page is.
        const qreal ratio = devicePixelRatioF();
        const QSize size(std::max(frame.width(), 1), std::max(frame.height(), 1));
        painted.picture = QPixmap((QSizeF(size) * ratio).toSize());
        painted.picture.setDevicePixelRatio(ratio);
        painted.picture.fill(Qt::transparent);
        QPainter p(&painted.picture);
        paintBox(p, idea);
    }
    return painted.picture;
}

void Page::paintBox(QPainter &painter, const Idea &idea) const
{
    idea.frame.paint(painter);
    // A selected box carries its outline in its picture, so that dragging a
    // selection only moves pictures; above it, other boxes cover it.
    const auto outline = m_document.editing().selected.constFind(idea.tag);
    if (outline != m_document.editing().selected.cend())
        map::paintSelectionOutline(painter, idea.frame, *outline);
}

void Page::makeSomePictures()
{
    // A few at a time, so that a press or a key is never kept waiting; one
    // sweep over the ideas, so that a picture that cannot be made is not
    // tried for ever.
    constexpr int kPicturesAtATime = 20;
    const auto ideas = m_ideas.stackedIdeas();
    int made = 0;
    for (; m_nextPicture < qsizetype(ideas.size()); ++m_nextPicture) {
        const Idea &idea = *ideas[m_nextPicture];
        if (!m_painted.value(idea.tag).picture.isNull())
            continue;
        if (made++ == kPicturesAtATime)
            return;
        ideaPicture(idea);
    }
    m_pictureMaker.stop();
}

bool Page::hasIdeaPicture(const QString &tag) const
{
    return !m_painted.value(tag).picture.isNull();
}

QString Page::ideaTip(const QString &tag) const
{
    const Idea *idea = m_ideas.find(tag);
    if (!idea)
        return {};
    if (!m_showAuthors)
        return idea->frame.notes;
    return idea->frame.notes + QStringLiteral(" (") + idea->frame.owner + QStringLiteral(") ");
}

void Page::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), m_pageColour);
    const ViewState &state = m_host.view();
    if (!m_background.isNull() && m_backgroundFit) {
        // Scaled once for each size of the page.
        const QRect placed = m_backgroundFit(m_background.size(), size()).toRect();
        if (m_backgroundShown.isNull() || placed != m_backgroundRect) {
            m_backgroundRect = placed;
            m_backgroundShown = QPixmap::fromImage(
                m_background.scaled(placed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        p.drawPixmap(m_backgroundRect.topLeft(), m_backgroundShown);
    }
    // The bin goes while the map is presented or sends its ideas elsewhere,
    // and in the compact window.
    if (!state.presentationMode && !state.connectedMode && m_binShown)
        p.drawPixmap(m_bin.topLeft(), m_binLidOff ? m_binLidOffPicture : m_binLidOn);

    // The felt pens draw on the page itself, under the links and ideas.
    for (const Stroke &stroke : m_strokes) {
        p.setPen(QPen(stroke.colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (stroke.points.size() == 1)
            p.drawPoint(stroke.points.first());
        else
            p.drawPolyline(stroke.points);
    }

    // Links lie under the ideas; while presenting, only those between two
    // revealed ideas show.
    if (!state.presentationMode) {
        map::paintLinks(p, m_links, event->region());
    } else {
        for (int slot = 1; slot <= m_links.numlinks(); ++slot) {
            const Link *link = m_links.link(slot);
            if (link && ideaShown(link->end1) && ideaShown(link->end2)
                && event->region().intersects(map::linkArea(*link)))
                map::paintLink(p, *link);
        }
    }
    // The drag line of a new link lies under the ideas too, as the link will.
    if (m_dragLineShown) {
        p.setPen(QPen(QColor(0x00, 0x00, 0xC0), 2, m_dragLineSolid ? Qt::SolidLine : Qt::DotLine));
        p.drawLine(m_dragLine);
    }
    // Most of the page at once, as when the window first shows, is drawn
    // straight from the ideas, which is quicker than making their pictures
    // first; the pictures are made once the page shows. (Widgets lying over
    // the page's edges keep even a whole page's repaint from covering all
    // of it.)
    const bool mostOfThePage = coversMostOf(event->region(), rect());
    bool drawnStraight = false;
    for (const Idea *idea : m_ideas.stackedIdeas()) {
        if (!ideaShown(idea->tag))
            continue;
        const QRect rect = idea->rect().toAlignedRect();
        Painted &painted = m_painted[idea->tag];
        painted.rect = QRect(rounded(idea->rect().topLeft()), rect.size());
        if (!event->region().intersects(painted.rect))
            continue;
        if (mostOfThePage && painted.picture.isNull()) {
            // Within the box, as its picture holds it.
            p.save();
            p.translate(painted.rect.topLeft());
            p.setClipRect(0, 0, idea->frame.width(), idea->frame.height(), Qt::IntersectClip);
            paintBox(p, *idea);
            p.restore();
            drawnStraight = true;
        } else {
            p.drawPixmap(painted.rect.topLeft(), ideaPicture(*idea));
        }
    }
    if (drawnStraight) {
        m_nextPicture = 0;
        m_pictureMaker.start();
    }
    if (const Link *selected = m_links.find(m_document.editing().selectedLink))
        map::paintLinkSelection(p, *selected, handleRect(1), handleRect(2));
    if (m_rubberBandShown) {
        p.setPen(QPen(QColor(0x00, 0x00, 0xFF), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_rubberBand);
    }
}

QRect Page::linkArea(const QString &name) const
{
    const Link *link = m_links.find(name);
    return link ? map::linkArea(*link) : QRect();
}

QRectF Page::handleRect(int end) const
{
    const QPointF centre = m_document.editing().handleCentre(end);
    return {centre - QPointF(Links::kHandleSize.width() / 2, Links::kHandleSize.height() / 2), Links::kHandleSize};
}

void Page::onChanged(map::Change change, const QString &tagOrName)
{
    switch (change) {
    case map::Change::Idea:
        onIdeaChanged(tagOrName);
        break;
    case map::Change::IdeaMoved:
        onIdeaMoved(tagOrName);
        break;
    case map::Change::Typing:
        onTypingChanged();
        break;
    case map::Change::Selection:
        // The box's picture holds its outline.
        onIdeaChanged(tagOrName);
        break;
    case map::Change::Link:
        onLinkChanged(tagOrName);
        break;
    case map::Change::LinkSelection:
        onLinkSelectionChanged();
        break;
    }
}

void Page::onLinkChanged(const QString &name)
{
    if (name.isEmpty())
        return;
    update(m_linkAreas.value(name));
    if (m_links.find(name)) {
        const QRect area = linkArea(name);
        m_linkAreas.insert(name, area);
        update(area);
    } else {
        m_linkAreas.remove(name);
    }
}

void Page::onLinkSelectionChanged()
{
    update(m_selectionArea);
    const QString name = m_document.editing().selectedLink;
    m_selectionArea = !name.isEmpty() ? linkArea(name)
                                            .united(handleRect(1).toAlignedRect())
                                            .united(handleRect(2).toAlignedRect())
                                            .adjusted(-2, -2, 2, 2)
                                      : QRect();
    update(m_selectionArea);
}

void Page::setDragLine(QPointF from, QPointF to, bool shown, bool solid)
{
    const QRect before = QRectF(m_dragLine.p1(), m_dragLine.p2()).normalized().toAlignedRect().adjusted(-3, -3, 3, 3);
    if (m_dragLineShown)
        update(before);
    m_dragLine = QLineF(from, to);
    m_dragLineShown = shown;
    m_dragLineSolid = solid;
    if (shown)
        update(QRectF(from, to).normalized().toAlignedRect().adjusted(-3, -3, 3, 3));
}

void Page::updateLinkPointer(QPointF point)
{
    const QString near = m_links.tagNear(point);
    m_ideaUnderPointer = near;
    if (near.isEmpty()) {
        setCursor(m_dragLineShown ? m_addLinkCursor : QCursor(Qt::ArrowCursor));
        return;
    }
    if (m_ideas.numideas() < 2)
        return;
    const edit::Typing &typing = m_document.editing().typing;
    if (typing.open && m_textEdit->text().isEmpty() && near == m_document.editing().current)
        setCursor(Qt::ArrowCursor);
    else
        setCursor(m_addLinkCursor);
}

void Page::startLinkDrag(QPointF point)
{
    m_ideaUnderPointer.clear();
    const QString near = m_document.editing().numsel() < 2 ? m_links.tagNear(point) : QString();
    if (near.isEmpty()) {
        setDragLine({}, {}, false, false);
        return;
    }
    m_ideaUnderPointer = near;
    setDragLine(m_ideas.ideaCentre(near), point, m_dragLineShown, false);
}

void Page::onIdeaChanged(const QString &tag)
{
    if (tag.isEmpty())
        return;
    update(m_painted.value(tag).rect);
    const Idea *idea = m_ideas.find(tag);
    if (!idea || !idea->visible) {
        m_painted.remove(tag);
        return;
    }
    Painted &painted = m_painted[tag];
    painted.picture = QPixmap();
    painted.rect = idea->rect().toAlignedRect();
    update(painted.rect.adjusted(-1, -1, 1, 1));
}

void Page::onIdeaMoved(const QString &tag)
{
    const Idea *idea = m_ideas.find(tag);
    if (!idea)
        return;
    Painted &painted = m_painted[tag];
    update(painted.rect);
    painted.rect = QRect(rounded(idea->rect().topLeft()), painted.rect.size());
    update(painted.rect);
}

void Page::setRubberBand(const QRectF &rect, bool shown)
{
    if (m_rubberBandShown)
        update(m_rubberBand.toAlignedRect().adjusted(-1, -1, 2, 2));
    m_rubberBand = rect;
    m_rubberBandShown = shown;
    if (shown)
        update(rect.toAlignedRect().adjusted(-1, -1, 2, 2));
}

// ---- typing ----------------------------------------------------------------

void Page::onTypingChanged()
{
    const edit::Typing &typing = m_document.editing().typing;
    const Idea *idea = m_ideas.find(typing.tag);
    if (!typing.open || !idea) {
        // Keys go back to the page, not into a hidden box.
        if (m_textEdit->hasFocus())
            setFocus();
        m_textEdit->hide();
        m_textEdit->clear();
        m_typedText.clear();
        return;
    }
    const IdeaFrame &frame = idea->frame;
    QFont font(frame.ideaFontName());
    font.setPointSize(frame.ideaFontSize());
    m_textEdit->setFont(font);
    const int height = frame.hasPicture() ? frame.height() - 6 - frame.picHeight() : frame.height() - 14;
    m_textEdit->setGeometry(static_cast<int>(idea->left) + 2, static_cast<int>(idea->top) + 6, frame.width() - 4,
                            height);
    m_textEdit->setText(frame.text());
    m_textEdit->show();
    m_textEdit->raise();
    m_textEdit->setFocus();
    m_textEdit->end(false);
    // An idea's text is never cut by opening it, even when a bigger text
    // size has made it wider than typing would let it grow.
    m_typedText = frame.text();
    fitTypingBox(m_typedText);
}

namespace {

// Typed text is measured in Arial at the idea's size, whatever its own font.
QFontMetrics typingMetrics(const Idea &idea)
{
    QFont measuring(QStringLiteral("Arial"));
    measuring.setPointSize(idea.frame.ideaFontSize());
    return QFontMetrics(measuring);
}

} // namespace

QString Page::ideaFullNotice()
{
    return QStringLiteral("This idea is full. Start a new idea for more words.");
}

void Page::onTextEdited(const QString &typed)
{
    // Measured in Arial at the idea's size: a letter goes in while the text
    // before it, followed by a "w", is no wider than half the window. Once one
    // letter is refused every later one is too, so the text ends where typing
    // stopped instead of keeping whichever narrow letters still squeeze in.
    const Idea *idea = m_ideas.find(m_document.editing().typing.tag);
    if (!idea)
        return;
    const QFontMetrics metrics = typingMetrics(*idea);
    const int half = m_host.view().layoutWidth / 2;
    // What the change put in: the part of `typed` between what it kept of
    // the start and of the end of the text before.
    const QString &before = m_typedText;
    qsizetype head = 0;
    while (head < before.size() && head < typed.size() && before[head] == typed[head])
        ++head;
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < typed.size() - head
           && before[before.size() - 1 - tail] == typed[typed.size() - 1 - tail])
        ++tail;
    // Never between the halves of one character.
    if (head > 0 && typed[head - 1].isHighSurrogate())
        --head;
    const QString added = typed.mid(head, typed.size() - head - tail);
    QString text = typed.left(head) + typed.right(tail);
    qsizetype caret = head;
    bool refused = false;
    for (qsizetype at = 0; at < added.size();) {
        const qsizetype length = added[at].isHighSurrogate() && at + 1 < added.size() ? 2 : 1;
        if (metrics.horizontalAdvance(text + u'w') > half) {
            refused = true;
            break;
        }
        text.insert(caret, added.mid(at, length));
        caret += length;
        at += length;
    }
    if (text != typed) {
        m_textEdit->setText(text);
        m_textEdit->setCursorPosition(static_cast<int>(caret));
    }
    m_typedText = text;
    if (refused)
        showRedNotice(ideaFullNotice());
    fitTypingBox(text);
    Q_EMIT typedTextChanged(text);
}

void Page::fitTypingBox(const QString &text)
{
    const Idea *idea = m_ideas.find(m_document.editing().typing.tag);
    if (!idea)
        return;
    const int w = std::max(typingMetrics(*idea).horizontalAdvance(text + u'w'), static_cast<int>(m_host.view().minIdeaWidth));
    // The box grows to the right, but never past the page's right edge: there
    // it grows to the left, so that the pupil sees what is typed.
    const int left = std::max(0, std::min(static_cast<int>(idea->left) + 2, width() - w));
    m_textEdit->setGeometry(left, m_textEdit->y(), w, m_textEdit->height());
}

// ---- the pointer -----------------------------------------------------------

void Page::commitTyping()
{
    if (!m_document.editing().typing.open)
        return;
    // The typed idea is a step of its own, before the gesture that commits
    // it (which has changed nothing yet).
    // Asked before the step begins: nothing another pupil changes while
    // the question is open becomes part of it.
    const bool inGesture = std::exchange(m_stepOpen, false);
    if (inGesture)
        m_document.endStep();
    const QString text = m_textEdit->text();
    edit::EmptyText whenEmpty = edit::EmptyText::Delete;
    if (m_document.emptyTextLosesMore(text) && m_host.askYesNo(QStringLiteral("Delete this idea?")) != Answer::Yes)
        whenEmpty = edit::EmptyText::KeepBlank;
    m_document.commitTyping(text, whenEmpty);
    Q_EMIT typingCommitted();
    if (inGesture) {
        m_document.beginStep();
        m_stepOpen = true;
    }
}

void Page::mousePressEvent(QMouseEvent *event)
{
    // With the felt pens out, a press on the bare page sets a dot where a
    // stroke starts, and does nothing else.
    if (m_penColour && shownTagAt(event->position()).isEmpty()) {
        m_target = Target::Pen;
        m_strokes.push_back({m_penColour(), QPolygonF{event->position()}});
        update(QRectF(event->position() - QPointF(3, 3), QSizeF(6, 6)).toAlignedRect());
        return;
    }
    // A press and its release are one step; a release that never came (a
    // question asked meanwhile took it) ends the step at the next press.
    if (std::exchange(m_stepOpen, false))
        m_document.endStep();
    m_document.beginStep();
    m_stepOpen = true;
    if (!m_document.editing().selectedLink.isEmpty()) {
        for (int end : {1, 2}) {
            if (handleRect(end).contains(event->position())) {
                m_target = Target::Handle;
                handlePress(end, event);
                return;
            }
        }
    }
    const QString tag = shownTagAt(event->position());
    if (!tag.isEmpty()) {
        m_target = Target::Idea;
        m_pressedIdea = tag;
        ideaPress(tag, event);
    } else {
        m_target = Target::Page;
        pagePress(event);
    }
    // A question asked during the press took its release: the step ends
    // here, before anything else can happen.
    if (QGuiApplication::mouseButtons() == Qt::NoButton && std::exchange(m_stepOpen, false))
        m_document.endStep();
}

void Page::mouseMoveEvent(QMouseEvent *event)
{
    if (m_target == Target::Pen) {
        Q_EMIT pointerOffIdeas();
        if (event->buttons() != Qt::NoButton && !m_strokes.empty()) {
            QPolygonF &points = m_strokes.back().points;
            const QPointF from = points.last();
            points.append(event->position());
            update(QRectF(from, event->position()).normalized().toAlignedRect().adjusted(-3, -3, 3, 3));
        }
        return;
    }
    if (event->buttons() != Qt::NoButton && m_target != Target::None) {
        if (m_target == Target::Handle)
            m_document.dragLinkEnd(m_handleEnd, event->position() - m_grabOffset + QPointF(6, 6));
        else if (m_target == Target::Idea)
            ideaMove(m_pressedIdea, event);
        else
            pageMove(event);
        return;
    }
    if (!m_document.editing().selectedLink.isEmpty()
        && (handleRect(1).contains(event->position()) || handleRect(2).contains(event->position()))) {
        setCursor(Qt::SizeAllCursor);
        return;
    }
    const QString tag = shownTagAt(event->position());
    if (!tag.isEmpty())
        ideaMove(tag, event);
    else
        pageMove(event);
}

void Page::mouseReleaseEvent(QMouseEvent *event)
{
    finishGesture(event);
    if (std::exchange(m_stepOpen, false))
        m_document.endStep();
}

void Page::finishGesture(QMouseEvent *event)
{
    const Target target = m_target;
    m_target = Target::None;
    if (target == Target::Idea) {
        ideaRelease(m_pressedIdea, event);
    } else if (target == Target::Page) {
        pageRelease(event);
    } else if (target == Target::Handle) {
        // Both ends go back onto idea centres.
        m_document.finishLinkEndDrag();
        m_host.followPoll();
    }
}

void Page::handlePress(int end, QMouseEvent *event)
{
    m_handleEnd = end;
    m_grabOffset = event->position() - handleRect(end).topLeft();
    m_host.holdPoll();
}

void Page::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The release that follows a double click belongs to it.
    m_target = Target::None;
    const QString tag = shownTagAt(event->position());
    const ViewState &state = m_host.view();
    if (!tag.isEmpty()) {
        ideaDoubleClick(tag);
        return;
    }
    if (state.connectedMode)
        Q_EMIT bareDoubleClick();
    if (!state.connectedMode && !state.presentationMode) {
        closePanels(QString());
        commitTyping();
    }
}

void Page::ideaDoubleClick(const QString &tag)
{
    const ViewState &state = m_host.view();
    if (m_document.mayEditIdea(tag) && !state.connectedMode && !state.presentationMode)
        Q_EMIT propertiesWanted(tag);
}

void Page::typingPropertiesWanted()
{
    if (m_textEdit->text().isEmpty())
        m_textEdit->setText(QStringLiteral(" "));
    m_typedText = m_textEdit->text();
    Q_EMIT propertiesWanted(m_document.editing().typing.tag);
}

void Page::pagePress(QMouseEvent *event)
{
    const ViewState &state = m_host.view();
    if (state.connectedMode || state.presentationMode)
        return;
    closePanels(QString());
    commitTyping();
    m_document.deselectAll();
    closeBinLid();
    m_pressPoint = rounded(event->position());
    // A pen cannot hover, so the link zone is looked for at the press.
    if (state.noHoverInput)
        startLinkDrag(m_pressPoint);
    m_linkSource = m_ideaUnderPointer;
    m_host.holdPoll();
}

void Page::pageMove(QMouseEvent *event)
{
    Q_EMIT pointerOffIdeas();
    const ViewState &state = m_host.view();
    if (state.connectedMode || state.presentationMode)
        return;
    const QPointF p = event->position();
    updateLinkPointer(p);
    if (event->buttons() == Qt::NoButton) {
        startLinkDrag(p);
        return;
    }
    if (m_target != Target::Page)
        return;
    if (squared(p - m_pressPoint) <= kDragSq) {
        if (m_rubberBandShown)
            setRubberBand({}, false);
        if (m_dragLineShown)
            setDragLine({}, {}, false, false);
        return;
    }
    if (!m_linkSource.isEmpty()) {
        // Solid over an idea it would link to; dotted elsewhere, and over an
        // idea already linked to the start (or the start itself).
        const QString target = m_links.tagNear(p);
        const bool solid = !target.isEmpty() && target != m_linkSource && !m_links.linked(target, m_linkSource);
        setDragLine(m_ideas.ideaCentre(m_linkSource), p, true, solid);
        return;
    }
    const QRectF band(std::min(p.x(), m_pressPoint.x()), std::min(p.y(), m_pressPoint.y()),
                      std::abs(p.x() - m_pressPoint.x()), std::abs(p.y() - m_pressPoint.y()));
    setRubberBand(band, true);
    // In a shared map without multiple selection the rectangle selects nothing.
    if (!m_document.sharedAndSingleSelect())
        m_document.selectInRect(band);
}

void Page::pageRelease(QMouseEvent *event)
{
    const ViewState &state = m_host.view();
    if (state.connectedMode || state.presentationMode)
        return;
    const QPointF p = event->position();
    if (squared(p - m_pressPoint) < kClickSq) {
        const QString link = m_links.nameAt(p);
        if (link.isEmpty()) {
            m_document.createIdea(p);
        } else if (!m_document.mayEditLink(link)) {
            showRedNotice(QStringLiteral("This line was created by someone else!"));
        } else {
            m_document.selectLink(link);
            if (event->button() != Qt::LeftButton && m_host.settings().AllowLineColour2Change)
                openLinePalette(p);
        }
    }
    if (m_dragLineShown) {
        // End 1 is the idea where the drag ended, end 2 where it began.
        const QString target = m_links.tagNear(p);
        if (!target.isEmpty() && target != m_linkSource && !m_links.linked(target, m_linkSource))
            m_document.addLink(target, m_linkSource);
    }
    setRubberBand({}, false);
    setDragLine({}, {}, false, false);
    m_linkSource.clear();
    if (m_document.editing().numsel() == 1)
        m_document.currentFromSelection();
    m_host.followPoll();
}

void Page::ideaPress(const QString &tag, QMouseEvent *event)
{
    const ViewState &state = m_host.view();
    if (state.presentationMode)
        return;
    m_host.holdPoll();
    if (state.connectedMode) {
        return;
    }
    closePanels(QString());
    commitTyping();
    // The commit may have removed an empty new idea under the pointer.
    if (!m_ideas.inUse(tag)) {
        m_target = Target::None;
        return;
    }

    closeBinLid();
    const bool shift = shiftState(event) != Qt::NoModifier;
    const bool replace = !shift || m_document.sharedAndSingleSelect();
    const Idea *idea = m_ideas.find(tag);
    const edit::EditingState &editing = m_document.editing();
    if (editing.numsel() > 1) {
        if (replace && !editing.isSelected(tag))
            m_document.deselectAll();
    } else if (replace) {
        m_document.deselectAll();
    }

    if (m_document.mayEditIdea(tag)) {
        if (state.noHoverInput)
            setCursor(Qt::ArrowCursor);
        m_document.setCurrent(tag, !shift && editing.numsel() < 2);
        // Where in the box it was pressed: the box keeps that spot under the
        // pointer while it is dragged.
        m_pressPoint = event->position() - QPointF(idea->left, idea->top);
        m_pickedUpAt = QPointF(idea->left, idea->top);
        m_document.bringToFront(tag);
    } else if (state.noHoverInput) {
        setCursor(m_lockedCursor);
    }
    setDragLine({}, {}, false, false);
}

void Page::ideaMove(const QString &tag, QMouseEvent *event)
{
    const ViewState &state = m_host.view();
    if (tag != m_document.editing().current && tag != m_lastHoveredIdea) {
        m_lastHoveredIdea = tag;
        m_document.bringToFront(tag);
    }
    if (state.presentationMode) {
        Q_EMIT pointerOverIdea(tag);
        return;
    }
    const Qt::MouseButtons buttons = event->buttons();
    if (buttons == Qt::NoButton) {
        // A selected box shows that it can be moved.
        if (!m_document.mayEditIdea(tag))
            setCursor(m_lockedCursor);
        else
            setCursor(m_document.editing().isSelected(tag) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        Q_EMIT pointerOverIdea(tag);
        return;
    }
    if (m_rubberBandShown || m_target != Target::Idea)
        return;
    if (!m_document.mayEditIdea(tag) || state.connectedMode || !m_ideas.inUse(tag))
        return;

    const Idea *idea = m_ideas.find(tag);
    const QPointF inBox = event->position() - QPointF(idea->left, idea->top);
    const double dx = inBox.x() - m_pressPoint.x();
    const double dy = inBox.y() - m_pressPoint.y();
    // A group moves with any button, a single idea with the left one only.
    const bool group = m_document.editing().numsel() > 1;
    if (!group && buttons != Qt::LeftButton)
        return;
    m_document.dragIdeas(tag, QPointF(dx, dy), group);
    Q_EMIT pointerOffIdeas();
    updateBinLid(tag);
}

void Page::ideaRelease(const QString &tag, QMouseEvent *event)
{
    const ViewState &state = m_host.view();
    if (state.connectedMode) {
        m_host.followPoll();
        if (event->button() == Qt::LeftButton && m_ideas.inUse(tag))
            Q_EMIT ideaSent(tag);
        else if (m_ideas.inUse(tag))
            Q_EMIT ideaSoundWanted(tag);
        return;
    }
    if (!state.presentationMode && m_document.mayEditIdea(tag) && m_ideas.inUse(tag)) {
        const Idea *idea = m_ideas.find(tag);
        const QPoint at = rounded(QPointF(idea->left, idea->top));
        if (squared(at - rounded(m_pickedUpAt)) >= kMovedSq) {
            m_document.finishDrag(tag, m_document.editing().numsel() >= 2, size());
        } else if (event->button() != Qt::LeftButton) {
            // Other buttons are for the idea's properties, never for typing.
            Q_EMIT propertiesWanted(tag);
        } else if (shiftState(event) != Qt::NoModifier) {
            m_document.toggleSelected(tag);
        } else {
            m_document.editIdeaText(tag);
        }
        if (m_binLidOff) {
            // An idea the bin cannot take (its record cannot be deleted while
            // the shared folder is away) goes back to where it was picked up,
            // rather than lying on the bin and being written there later.
            const QPointF back = m_pickedUpAt - QPointF(idea->left, idea->top);
            QStringList dropped = m_document.editing().selected.keys();
            if (!dropped.contains(tag))
                dropped.append(tag);
            deleteSelected();
            for (const QString &left : std::as_const(dropped)) {
                if (const Idea *stays = m_ideas.find(left); stays && m_ideas.inUse(left))
                    m_document.moveIdea(left, QPointF(stays->left, stays->top) + back);
            }
        }
    }
    if (m_ideas.inUse(tag) && ideaShown(tag) && state.noHoverInput) {
        // Without hovering, the release shows what hovering would have.
        Q_EMIT pointerOverIdea(tag);
        QApplication::beep();
    }
    m_host.followPoll();
}

// ---- the bin ---------------------------------------------------------------

void Page::updateBinLid(const QString &tag)
{
    const QPointF centre(m_bin.left() + m_bin.width() / 2, m_bin.top() + m_bin.height() / 2);
    const bool over = m_ideas.pointInIdea(centre, tag);
    if (over && !m_binLidOff) {
        m_binLidOff = true;
        update(m_bin);
    } else if (!over && m_binLidOff) {
        closeBinLid();
    }
}

void Page::closeBinLid()
{
    m_binLidOff = false;
    update(m_bin);
}

void Page::deleteSelected()
{
    m_document.deleteSelectedIdeas();
    closeBinLid();
    m_host.tidyIfDue();
}

// ---- keys and buttons ------------------------------------------------------

bool Page::windowKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = shiftState(event);
    const ViewState &state = m_host.view();
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier) && event->key() == Qt::Key_Z && !state.presentationMode
        && !state.connectedMode)
        return undoKey(false);
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        return event->key() == Qt::Key_O;
    }
    if (state.presentationMode || state.connectedMode)
        return false;
    bool used = false;
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_A) {
        closePanels(QString());
        // The idea being typed is committed first, as any other way of
        // leaving the typing box commits it.
        if (!m_document.sharedAndSingleSelect())
            commitTyping();
        m_document.selectAll();
        used = true;
    }
    const edit::EditingState &editing = m_document.editing();
    if (event->key() == Qt::Key_Escape && editing.typing.open) {
        commitTyping();
        return true;
    }
    if (mods == Qt::ControlModifier && (event->key() == Qt::Key_Z || event->key() == Qt::Key_Y))
        return undoKey(event->key() == Qt::Key_Z);
    if (event->key() == Qt::Key_Delete) {
        if (!editing.selectedLink.isEmpty()) {
            QApplication::beep();
            m_document.deleteLink(editing.selectedLink);
            m_host.tidyIfDue();
            return true;
        }
        if (editing.typing.open || editing.numsel() < 1)
            return false;
        const int n = editing.numsel();
        const QString question = QStringLiteral("Delete the %1 selected idea%2?").arg(n).arg(n >= 2 ? QStringLiteral("s") : QString());
        // Asked before the step begins: nothing another pupil changes while
        // the question is open becomes part of it.
        if (m_host.askYesNo(question) == Answer::Yes)
            deleteSelected();
        return true;
    }
    if (event->key() == Qt::Key_A && !editing.selectedLink.isEmpty()) {
        if (m_document.toggleArrowhead()) {
            QApplication::beep();
            return true;
        }
    }
    return used;
}

bool Page::undoKey(bool undo)
{
    // In the typing box and any other text control the keys keep their own
    // meaning; on the page they take back or do again the pupil's steps.
    const QWidget *focus = QApplication::focusWidget();
    if (m_document.editing().typing.open || (focus && focus != this && focus != window()))
        return false;
    closePanels(QString());
    if (undo)
        m_host.undo();
    else
        m_host.redo();
    return true;
}

void Page::textSizePressed()
{
    closePanels(QString());
    const edit::Typing typing = m_document.editing().typing;
    if (!typing.open)
        return;
    commitTyping();
    // The typed idea takes the size change.
    if (m_ideas.inUse(typing.tag))
        m_document.setCurrent(typing.tag, true);
}

void Page::textSizeReleased(bool bigger)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_document.resizeText(bigger);
    Q_EMIT textSizesChanged();
    QApplication::restoreOverrideCursor();
}

// ---- presenting and the felt pens ------------------------------------------

bool Page::ideaShown(const QString &tag) const
{
    const ViewState &state = m_host.view();
    return !state.presentationMode || state.shownTags.contains(tag);
}

QString Page::shownTagAt(QPointF point) const
{
    if (!m_host.view().presentationMode)
        return m_ideas.tagAt(point);
    // A hidden idea lying over a shown one is not there.
    const std::vector<int> &stacking = m_ideas.stacking();
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        const Idea *idea = m_ideas.idea(*it);
        if (idea && idea->visible && ideaShown(idea->tag) && idea->rect().contains(point))
            return idea->tag;
    }
    return {};
}

void Page::shownIdeasChanged()
{
    update();
}

void Page::takeOutPens(std::function<QColor()> penColour)
{
    m_penColour = std::move(penColour);
}

void Page::putAwayPens()
{
    m_penColour = nullptr;
    if (m_target == Target::Pen)
        m_target = Target::None;
    m_strokes.clear();
    update();
}

} // namespace view
