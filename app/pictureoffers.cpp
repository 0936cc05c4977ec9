/*
 * Shows up to format::kMostOffers faded clipart pictures in a row under the idea being typed, and
 * puts the clicked one into that idea. The offer labels are made once over the window and start
 * hidden, and the tag word list beside the program is read once, in the constructor. Each
 * typed-text change of three or more characters, with automatic pictures on, runs
 * offerPicturesFor, which fills labels from the first through makeOffer. A release over a label
 * runs takeOffer, and committed typing or closing panels hides every label.
 */
#include "app/pictureoffers.h"

#include "app/program.h"
#include "common/paths.h"
#include "common/pathtokens.h"
#include "format/picturerules.h"
#include "storage/pictures.h"
#include "storage/plainfile.h"
#include "storage/recordformat.h"
#include "view/page.h"

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace app {
namespace {

// Side in pixels of each offer label and of the picture composeOffer makes for it.
constexpr int kOfferSide = 48;
// Room for the longest list of words with long picture paths.
constexpr qint64 kMostWordListBytes = 8 * 1024 * 1024;

// A stored reference may use either separator.
QString underClipart(const QString &clipart, const QString &reference)
{
    QString relative = reference;
    // Example: a reference a\b.bmp is joined under the clipart folder as a/b.bmp.
    relative.replace(u'\\', u'/');
    return common::joinPath(clipart, relative);
}

} // namespace

QImage composeOffer(const QImage &picture)
{
    QImage offer(kOfferSide, kOfferSide, QImage::Format_RGB32);
    // White first, so transparent parts of the picture come out white; the picture is stretched
    // over the whole square without keeping its shape.
    offer.fill(Qt::white);
    {
        QPainter p(&offer);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(offer.rect(), picture);
    }
    // The first painter has ended before fadeWithGrey changes the pixels; the "?" is painted
    // afterwards, so it is not faded.
    format::fadeWithGrey(offer);
    QPainter p(&offer);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(offer.rect(), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("?"));
    return offer;
}

PictureOffers::PictureOffers(Program &program, view::Page &page, QWidget *window)
    : QObject(window), m_program(program), m_page(page), m_window(window)
{
    for (int n = 1; n <= format::kMostOffers; ++n) {
        auto *button = new QLabel(window);
        button->setObjectName(QStringLiteral("possPicBut%1").arg(n));
        button->setFixedSize(kOfferSide, kOfferSide);
        button->setScaledContents(true);
        button->setCursor(Qt::ArrowCursor);
        button->installEventFilter(this);
        button->hide();
        // Label n is kept at index n-1 and is named possPicBut followed by n.
        m_buttons[std::size_t(n - 1)] = button;
    }
    // The word list beside the program, read once per run.
    const storage::PlainFile list =
        storage::readPlainFile(common::joinPath(program.programFolder(), QStringLiteral("tagwords.txt")),
                               kMostWordListBytes, true);
    if (list.result == storage::PlainFile::Read)
        loadTagWords(list.bytes);
    connect(&page, &view::Page::typedTextChanged, this, [this](const QString &text) {
        // Text of three characters or more; shorter text leaves the offers as they are.
        if (m_program.view().autoPicturesOn && text.size() > 2)
            offerPicturesFor(text);
    });
    connect(&page, &view::Page::typingCommitted, this, &PictureOffers::hideOffers);
    connect(&page, &view::Page::panelsClosing, this, &PictureOffers::hideOffers);
}

void PictureOffers::loadTagWords(const QByteArray &bytes)
{
    m_words = format::loadTagWords(bytes);
}

QString PictureOffers::offerReference(int n) const
{
    // Reads the property makeOffer sets; a label that was never offered gives an empty string.
    return offerButton(n)->property("reference").toString();
}

void PictureOffers::offerPicturesFor(const QString &text)
{
    const edit::MapDocument &document = m_program.document();
    const QString tag = document.editing().typing.open ? document.editing().typing.tag : document.editing().current;
    const map::Idea *idea = document.ideas().find(tag);
    const QStringList references = format::picturesFor(m_words, text, idea ? idea->frame.picRelFileName : QString());
    // Earlier offers stay until new ones take their places.
    m_count = 0;
    for (const QString &reference : references) {
        // A reference whose picture cannot be offered takes no label: if the first of four fails,
        // the other three fill labels 1 to 3.
        if (m_count == format::kMostOffers)
            break;
        if (makeOffer(m_count + 1, reference))
            ++m_count;
    }
}

bool PictureOffers::makeOffer(int n, QString reference)
{
    const QString clipart = m_program.settings().ClipartLocation;
    if (reference.contains(u'*')) {
        // A picture of the folder, each equally likely, every time.
        const QString folder = reference.chopped(6);
        const QStringList files =
            QDir(underClipart(clipart, folder)).entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            return false;
        // generateDouble stays below 1, so with 5 files a value of 0.83 gives 4; the min only
        // guards the top end.
        const int pick = int(m_program.random().generateDouble() * files.size());
        // The concrete file is stored as the reference, so takeOffer fetches the same picture the
        // label shows.
        reference = folder + u'\\' + files.at(std::min(pick, int(files.size()) - 1));
    }
    const QString path = underClipart(clipart, reference);
    if (!QFileInfo(path).isFile())
        return false;
    const QImage picture = storage::Pictures::readNow(path, {4 * kOfferSide, 4 * kOfferSide});
    if (picture.isNull())
        return false;
    const edit::MapDocument &document = m_program.document();
    const QString tag = document.editing().typing.open ? document.editing().typing.tag : document.editing().current;
    const map::Idea *idea = document.ideas().find(tag);
    if (!idea)
        return false;
    QLabel *button = offerButton(n);
    button->setPixmap(QPixmap::fromImage(composeOffer(picture)));
    button->setProperty("reference", reference);
    // Side by side, 4 pixels apart, a little right of the idea's centre and
    // 4 pixels below it.
    const QRectF box = idea->rect();
    const int w = button->width();
    const QPointF centre = box.center();
    // Example: an idea centred at x 300, with 48-pixel labels, puts the labels' left edges at 308,
    // 360 and 412; their top is 4 pixels below the idea's bottom edge.
    const QPoint onPage(int(centre.x() + 8 + 24 - w / 2.0 + (w + 4) * (n - 1)), int(centre.y() + box.height() / 2 + 4));
    // The label is a child of the window, so page coordinates are mapped into the window's.
    button->move(m_page.mapTo(m_window, onPage));
    button->show();
    button->raise();
    return true;
}

void PictureOffers::takeOffer(int n)
{
    const QString clipart = m_program.settings().ClipartLocation;
    QString path = underClipart(clipart, offerReference(n));
    // The vector picture beside the preview; an .svg serves where no .wmf is.
    if (m_program.settings().useWMFclipart) {
        const QString wmf = path.chopped(3) + QStringLiteral("wmf");
        const QString svg = path.chopped(3) + QStringLiteral("svg");
        // chopped(3) keeps the dot. A .wmf that exists wins, and a .svg is used only when it
        // exists and the .wmf does not; with neither, the .wmf path fails the check below.
        path = QFileInfo(wmf).isFile() || !QFileInfo(svg).isFile() ? wmf : svg;
    }
    // Hidden before any check, so a take that finds no file or no idea still clears the offers.
    hideOffers();
    if (!QFileInfo(path).isFile())
        return;
    const QImage picture = storage::Pictures::readNow(path, storage::kIdeaPictureBounds);
    if (picture.isNull())
        return;
    edit::MapDocument &document = m_program.document();
    const edit::EditingState &editing = document.editing();
    // By its slot: a new idea may be named anew as its text is committed.
    const int slot = document.ideas().ideaByTag(editing.typing.open ? editing.typing.tag : editing.current);
    m_page.commitTyping();
    const map::Idea *idea = document.ideas().idea(slot);
    // A slot with no idea, or one whose idea has no tag after committing, gets no picture.
    if (!idea || idea->tag.isEmpty())
        return;
    const QString tag = idea->tag;
    const QSize size = format::clipartSize(picture.size(), idea->frame.width());
    document.setIdeaPicture(tag, picture,
                            common::toPathToken(path, clipart, m_program.workingFolder().path), size);
}

void PictureOffers::hideOffers()
{
    for (QLabel *button : m_buttons)
        button->hide();
}

bool PictureOffers::eventFilter(QObject *watched, QEvent *event)
{
    for (int n = 1; n <= format::kMostOffers; ++n) {
        if (watched != offerButton(n))
            continue;
        // Taken on release, over the button, as every picture button is.
        if (event->type() == QEvent::MouseButtonPress)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            if (offerButton(n)->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                takeOffer(n);
            // Any release is used up, even one outside the label, which then takes nothing.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
