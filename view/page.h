#pragma once

#include "map/change.h"

#include <QCursor>
#include <QHash>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QPolygonF>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QPainter;
class QDragEnterEvent;
class QDropEvent;
class QDragMoveEvent;

namespace edit {
class MapDocument;
}
namespace look {
class PictureButton;
}
namespace map {
class Ideas;
class Links;
struct Idea;
} // namespace map

namespace view {

class DefaultLineColourPanel;
class LinePalette;
class PageHost;

// The first `most` words of a dropped text: characters are taken until the
// blank that would begin the next word.
QString firstWords(const QString &text, int most);

// The text box in which an idea's text is typed.
class TypingBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TypingBox(QWidget *parent);

Q_SIGNALS:
    // A double click or a right press: the idea's properties are wanted.
    void propertiesWanted();
    // The second click of a double click whose first click opened the box:
    // the pupil double-clicked the idea.
    void ideaDoubleClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QElapsedTimer m_shown;
};

// The page: draws the ideas and turns the pupil's presses, drags and keys
// into edits of the map document. A click on the bare page makes an idea;
// pressing an idea and dragging moves it (or the whole selection); a click
// on an idea opens it for typing; a drag over the bare page selects; ideas
// dropped on the bin are deleted.
class Page : public QWidget
{
    Q_OBJECT

public:
    Page(edit::MapDocument &document, PageHost &host, QWidget *parent);

    void setPageColour(const QColor &colour);
    // How the background picture is placed on the page, given the
    // picture's size and the page's: as large as fits, centred.
    void setBackgroundFit(std::function<QRectF(QSizeF picture, QSizeF page)> fit);
    // Places the bin and the text-size buttons for the page's size.
    void layOutControls();

    // Hides the drop-down panels except the one named, and the link
    // selection, picture suggestions and running-programs list.
    void closePanels(const QString &keep);

    // A key seen by the main window before the control with the focus;
    // true when the page used it up.
    bool windowKey(QKeyEvent *event);

    // The red notice strip, for three seconds.
    void showRedNotice(const QString &text);
    // Said when typing has filled an idea to half the window's width.
    static QString ideaFullNotice();
    // The red notice strip until the pupil clicks it, for what the pupil
    // must not miss (a map that is not being kept); a passing notice shows
    // over it for its three seconds.
    void showLastingNotice(const QString &text);

    // Every idea's tip names its author (the teacher's "Show author").
    void setShowAuthors(bool show) { m_showAuthors = show; }
    bool showAuthors() const { return m_showAuthors; }
    // The tip for an idea: its notes, with the author when asked for;
    // empty when there is nothing to show.
    QString ideaTip(const QString &tag) const;
    // Whether the idea's picture, which dragging moves, is made: most of the
    // page drawn at once draws its ideas straight and makes their pictures
    // after.
    bool hasIdeaPicture(const QString &tag) const;

    TypingBox *textEdit() const { return m_textEdit; }
    // The idea bin `IdeasBin`, drawn under the ideas so that an idea held
    // over it stays in sight.
    QRect ideasBin() const { return m_bin; }
    // The bin hides while the map only sends its ideas.
    void setBinShown(bool shown);
    bool binShown() const { return m_binShown; }
    bool binLidOff() const { return m_binLidOff; }
    bool rubberBandShown() const { return m_rubberBandShown; }
    // The drag line `DottyLine` from the idea a link drag started at.
    bool dragLineShown() const { return m_dragLineShown; }
    bool dragLineSolid() const { return m_dragLineSolid; }
    LinePalette *linePalette() const { return m_palette; }
    DefaultLineColourPanel *defaultLineColourPanel() const { return m_defaultLinePanel; }
    // Opens the panel of the colour that new links get, under the given
    // point of the window.
    void openDefaultLineColourPanel(QPoint windowPoint);
    look::PictureButton *biggerButton() const { return m_biggerBut; }
    look::PictureButton *smallerButton() const { return m_smallerBut; }

    // Whether the idea shows: while presenting only the revealed ones do.
    bool ideaShown(const QString &tag) const;
    // The topmost shown idea whose box holds the point; empty for none.
    QString shownTagAt(QPointF point) const;
    // Which ideas show has changed (presenting started, stopped or revealed
    // more): the page is drawn again.
    void shownIdeasChanged();

    // The felt pens are out: presses and drags on the bare page draw in the
    // colour the function gives at each press, never into the map.
    void takeOutPens(std::function<QColor()> penColour);
    // The pens are put away and everything drawn with them is wiped.
    void putAwayPens();
    bool pensOut() const { return static_cast<bool>(m_penColour); }
    bool hasPenDrawing() const { return !m_strokes.empty(); }

    // Text dropped on the page, from the writing window or another program,
    // becomes a new idea there holding its first maxDroppedWords words: one
    // step, within the idea limits.
    void dropTextAsIdea(const QString &text, QPointF at);

Q_SIGNALS:
    // The properties of the idea are wanted: a right click on it, a double
    // click, or a double click or right press in its typing box.
    void propertiesWanted(const QString &tag);
    // The pointer passes over the idea (with no button held, or while
    // presenting): its notes tip and buttons may show.
    void pointerOverIdea(const QString &tag);
    // The pointer is over the bare page, or an idea is being dragged: the
    // tip and the idea's buttons go.
    void pointerOffIdeas();
    // closePanels: every drop-down panel but the one named closes.
    void panelsClosing(const QString &keep);
    // A left click on an idea while ideas are sent to a text: the idea's
    // text (and picture) is typed there.
    void ideaSent(const QString &tag);
    // Another button released on an idea while ideas are sent to a text:
    // the idea's sound note is played.
    void ideaSoundWanted(const QString &tag);
    // A double click on the bare page while ideas are sent to a text.
    void bareDoubleClick();
    // The text-size buttons have resized ideas.
    void textSizesChanged();
    // The pupil changed the text being typed into an idea; and committed it.
    void typedTextChanged(const QString &text);
    void typingCommitted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Target { None, Page, Idea, Handle, Pen };

public:
    // The idea being typed is committed as a step of its own. An emptied
    // idea that holds more than its text is deleted only if the pupil says so.
    void commitTyping();

private:
    // Shows the text in the red notice strip, above everything on the page.
    void putNotice(const QString &text);
    void finishGesture(QMouseEvent *event);
    // Ctrl+Z (undo) or Ctrl+Y; false when the key belongs to a text control.
    bool undoKey(bool undo);
    void pagePress(QMouseEvent *event);
    void pageMove(QMouseEvent *event);
    void pageRelease(QMouseEvent *event);
    void ideaPress(const QString &tag, QMouseEvent *event);
    void ideaMove(const QString &tag, QMouseEvent *event);
    void ideaRelease(const QString &tag, QMouseEvent *event);
    // A double click on the idea asks for its properties where the pupil
    // may change it, unless ideas are being sent or presented.
    void ideaDoubleClick(const QString &tag);
    // The typing box's text, emptied, becomes a blank before its idea's
    // properties are asked for.
    void typingPropertiesWanted();

    void handlePress(int end, QMouseEvent *event);
    void updateLinkPointer(QPointF point);
    void startLinkDrag(QPointF point);
    void setDragLine(QPointF from, QPointF to, bool shown, bool solid);
    void openLinePalette(QPointF point);
    // Every change of the map arrives here.
    void onChanged(map::Change change, const QString &tagOrName);
    void onLinkChanged(const QString &name);
    void onLinkSelectionChanged();
    QRect linkArea(const QString &name) const;
    QRectF handleRect(int end) const;
    void updateBinLid(const QString &tag);
    void closeBinLid();
    void deleteSelected();
    void setRubberBand(const QRectF &rect, bool shown);

    void onIdeaChanged(const QString &tag);
    void onIdeaMoved(const QString &tag);
    void onTypingChanged();
    void onTextEdited(const QString &text);
    void fitTypingBox(const QString &text);
    void textSizePressed();
    void textSizeReleased(bool bigger);
    const QPixmap &ideaPicture(const map::Idea &idea);
    // The box with its top-left corner at 0, 0, and its outline when selected.
    void paintBox(QPainter &painter, const map::Idea &idea) const;
    // Makes the pictures of ideas drawn without one, a few at a time.
    void makeSomePictures();

    edit::MapDocument &m_document;
    // Read only: every change of the map goes through the document.
    const map::Ideas &m_ideas;
    const map::Links &m_links;
    PageHost &m_host;
    QColor m_pageColour = Qt::white;
    // The background picture, and as it was last drawn for the page's size.
    QImage m_background;
    QPixmap m_backgroundShown;
    QRect m_backgroundRect;
    std::function<QRectF(QSizeF, QSizeF)> m_backgroundFit;

    Target m_target = Target::None;
    QString m_pressedIdea;
    QPointF m_pressPoint;
    // Where the pressed idea's box was when it was picked up.
    QPointF m_pickedUpAt;
    QString m_lastHoveredIdea;
    bool m_rubberBandShown = false;
    QRectF m_rubberBand;
    QString m_ideaUnderPointer;
    QString m_linkSource;
    bool m_dragLineShown = false;
    bool m_dragLineSolid = false;
    QLineF m_dragLine;
    int m_handleEnd = 0;
    QPointF m_grabOffset;
    QRect m_selectionArea;
    LinePalette *m_palette = nullptr;
    DefaultLineColourPanel *m_defaultLinePanel = nullptr;
    QHash<QString, QRect> m_linkAreas; // where each link was last drawn
    QCursor m_addLinkCursor;
    QCursor m_lockedCursor;

    TypingBox *m_textEdit = nullptr;
    // The typing box's text as last let through: what a change is judged against.
    QString m_typedText;
    QRect m_bin;
    bool m_binLidOff = false;
    bool m_binShown = true;
    QPixmap m_binLidOn;
    QPixmap m_binLidOffPicture;
    look::PictureButton *m_biggerBut = nullptr;
    look::PictureButton *m_smallerBut = nullptr;
    QWidget *m_redMessHolder = nullptr;
    QLabel *m_noMoreIdeas = nullptr;
    QTimer m_noMoreIdeasTimer;
    // The lasting notice not yet clicked away; empty for none.
    QString m_lastingNotice;
    bool m_showAuthors = false;
    // A press began a step that its release ends.
    bool m_stepOpen = false;

    // Ideas drawn into pictures the first time part of the page shows them,
    // so that dragging only moves pictures.
    struct Painted {
        QPixmap picture;
        QRect rect;
    };
    QHash<QString, Painted> m_painted;
    QTimer m_pictureMaker;
    qsizetype m_nextPicture = 0;

    // What the felt pens drew: each stroke in its pen's colour.
    struct Stroke {
        QColor colour;
        QPolygonF points;
    };
    std::function<QColor()> m_penColour;
    std::vector<Stroke> m_strokes;
};

} // namespace view
