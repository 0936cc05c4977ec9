/*
 * Prints the map, the writing window's text, or a page capture on a QPrinter; the map and the
 * capture turn the sheet to landscape first. PrintChoice keeps at least one of map and text
 * ticked. For the map, fitPageOnSheet works out scale and margin, and paintMapOnSheet draws in
 * vectors. The text is printed from an indented copy of the document.
 */
#include "output/printing.h"

#include "map/ideas.h"
#include "map/links.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <memory>

namespace output {
namespace {

// The left and right indents of the printed text, in points.
constexpr double kTextIndent = 64;

} // namespace

// Unticking the map while the text is off ticks the text, so map and text are never both off;
// setText does the same the other way.
void PrintChoice::setMap(bool ticked)
{
    map = ticked;
    if (!map && !text)
        text = true;
}

void PrintChoice::setText(bool ticked)
{
    text = ticked;
    if (!map && !text)
        map = true;
}

map::Sheet fitPageOnSheet(QSizeF sheet, QSizeF page)
{
    // The margin is 5% of the sheet's width, cut to whole device pixels, on every side. For
    // example, a 3300 by 2550 sheet and an 800 by 600 page give a margin of 165 and a scale of
    // min(2970/800, 2220/600) = min(3.7125, 3.7) = 3.7.
    const double margin = int(0.05 * sheet.width());
    map::Sheet placed;
    placed.margin = QPointF(margin, margin);
    // An empty page keeps a scale of 1.
    if (page.width() <= 0 || page.height() <= 0)
        return placed;
    placed.scale = std::min((sheet.width() - 2 * margin) / page.width(), (sheet.height() - 2 * margin) / page.height());
    return placed;
}

QSizeF landscapeSheet(QPrinter &printer)
{
    // The orientation is set before width and height are read, so they are the turned sheet's.
    printer.setPageOrientation(QPageLayout::Landscape);
    return QSizeF(printer.width(), printer.height());
}

bool drawMapOnPrinter(QPrinter &printer, const map::Ideas &ideas, const map::Links &links, QSize pageSize)
{
    const QSizeF sheet = landscapeSheet(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    map::paintMapOnSheet(painter, ideas, links, fitPageOnSheet(sheet, pageSize));
    return painter.end();
}

bool printText(QPrinter &printer, const QTextDocument &text)
{
    // A copy, so that the writing window keeps its own text as it is.
    const std::unique_ptr<QTextDocument> copy(text.clone());
    QTextCursor cursor(copy.get());
    cursor.movePosition(QTextCursor::Start);
    // Two empty blocks at the start push the text down from the top of the sheet.
    cursor.insertBlock();
    cursor.insertBlock();
    cursor.select(QTextCursor::Document);
    QTextBlockFormat indents;
    // The document lays itself out at the screen's resolution.
    const double unitsPerPoint = copy->documentLayout()->paintDevice()
                                     ? copy->documentLayout()->paintDevice()->logicalDpiX() / 72.0
                                     : 96 / 72.0;
    // At 96 dpi a point is 4/3 units, so the 64-point indents become 85.33 units.
    indents.setLeftMargin(kTextIndent * unitsPerPoint);
    indents.setRightMargin(kTextIndent * unitsPerPoint);
    cursor.mergeBlockFormat(indents);
    // The printer is checked only after the copy is prepared. An invalid printer gives false with
    // nothing printed.
    if (!printer.isValid())
        return false;
    copy->print(&printer);
    return printer.printerState() != QPrinter::Error;
}

bool printCapture(QPrinter &printer, const QImage &capture)
{
    const QSizeF sheet = landscapeSheet(printer);
    if (capture.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The margin is 10% of the sheet's height. The image gets the remaining height with its width
    // in proportion, is drawn at 90% of that size, and is anchored at the top-left margin.
    const double margin = 0.1 * sheet.height();
    const double height = sheet.height() - 2 * margin;
    const double width = height * capture.width() / capture.height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(margin, margin, 0.9 * width, 0.9 * height), capture);
    return painter.end();
}

} // namespace output
