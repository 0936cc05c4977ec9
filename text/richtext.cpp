/*
 * Free functions over a QTextDocument and a QTextCursor cover plain text and RTF in and out,
 * bounded file loading, all-or-nothing saving, selection formatting and printing. Each sel getter
 * collects one value per character format or per block of the selection. It returns that value
 * only when all of them agree, and nullopt when they differ. The setters merge a format that sets
 * a single property, so the selection's other properties stay as they were. selPrint lays out a
 * copy at screen resolution and scales it onto each page.
 */
#include "text/richtext.h"

#include "text/rtfpictures.h"
#include "text/rtfreader.h"
#include "text/rtfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextList>

#include <functional>
#include <memory>

namespace text {
namespace {

// Every character format of the selection's text (pictures left out); with
// no selection, or only pictures, the format typing would get.
QList<QTextCharFormat> selectedFormats(const QTextCursor &cursor)
{
    QList<QTextCharFormat> formats;
    if (cursor.hasSelection() && cursor.document()) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        // The walk goes from the block holding the start up to the first block beginning at or
        // past the end. Within each block, only fragments overlapping [start, end) count, so one
        // that merely ends at the start is skipped.
        for (QTextBlock block = cursor.document()->findBlock(start); block.isValid() && block.position() < end;
             block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid() || fragment.position() >= end ||
                    fragment.position() + fragment.length() <= start || fragment.charFormat().isImageFormat())
                    continue;
                formats.append(fragment.charFormat());
            }
        }
    }
    if (formats.isEmpty())
        formats.append(cursor.charFormat());
    return formats;
}

template <typename T>
std::optional<T> common(const QTextCursor &cursor, const std::function<T(const QTextCharFormat &)> &value)
{
    std::optional<T> found;
    for (const QTextCharFormat &format : selectedFormats(cursor)) {
        const T v = value(format);
        // The loop stops at the first value that differs from those before it. Because
        // selectedFormats never returns an empty list, nullopt here always means mixed values.
        if (found && *found != v)
            return std::nullopt;
        found = v;
    }
    return found;
}

QList<QTextBlock> selectedBlocks(const QTextCursor &cursor)
{
    QList<QTextBlock> blocks;
    const QTextDocument *document = cursor.document();
    if (!document)
        return blocks;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    for (QTextBlock block = document->findBlock(start); block.isValid(); block = block.next()) {
        blocks.append(block);
        // A block's length includes its separator. For a block at 0 holding "hello" (length 6), an
        // end of 5 stops in that block, while an end of 6 also takes the next block. Without a
        // selection, start equals end and one block is returned.
        if (block.position() + block.length() > end)
            break;
    }
    return blocks;
}

template <typename T>
std::optional<T> commonBlock(const QTextCursor &cursor, const std::function<T(const QTextBlock &)> &value)
{
    // With no document there are no blocks, so the result is nullopt.
    std::optional<T> found;
    for (const QTextBlock &block : selectedBlocks(cursor)) {
        const T v = value(block);
        if (found && *found != v)
            return std::nullopt;
        found = v;
    }
    return found;
}

void merge(QTextCursor &cursor, const QTextCharFormat &modifier)
{
    cursor.mergeCharFormat(modifier);
}

} // namespace

QString plainText(const QTextDocument &document)
{
    return document.toPlainText();
}

void setPlainText(QTextDocument &document, const QString &text)
{
    document.setPlainText(text);
}

QByteArray textRtf(const QTextDocument &document)
{
    return writeRtf(document);
}

bool setTextRtf(QTextDocument &document, const QByteArray &rtf)
{
    // This is true only when readRtf reports RtfError::None.
    return readRtf(rtf, document) == RtfError::None;
}

bool loadFile(QTextDocument &document, const QString &path)
{
    QFile file(path);
    // A file larger than kMostRtfFileBytes is refused before reading, and read() is capped at the
    // same count.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostRtfFileBytes)
        return false;
    return setTextRtf(document, file.read(kMostRtfFileBytes));
}

bool saveFile(const QTextDocument &document, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray rtf = writeRtf(document);
    // QSaveFile replaces the target only on commit(). A short write returns false without
    // committing, so the existing file is left as it was.
    return file.write(rtf) == rtf.size() && file.commit();
}

std::optional<QColor> selColor(const QTextCursor &cursor)
{
    return common<QColor>(cursor, [](const QTextCharFormat &f) {
        // An unset foreground counts as black. toRgb() lets colours given in other specs compare
        // equal to their RGB form.
        return f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color().toRgb();
    });
}

std::optional<QString> selFontName(const QTextCursor &cursor)
{
    const QTextDocument *document = cursor.document();
    return common<QString>(cursor, [document](const QTextCharFormat &f) {
        const QStringList families = f.fontFamilies().toStringList();
        // The value is the first listed family, or the document's default family when none is set.
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
        return document ? document->defaultFont().family() : QString();
    });
}

std::optional<double> selFontSize(const QTextCursor &cursor)
{
    const QTextDocument *document = cursor.document();
    return common<double>(cursor, [document](const QTextCharFormat &f) {
        // A size that is unset or not positive reads as the document's default size, or as 12 when
        // there is no document.
        if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
            return f.fontPointSize();
        return document ? document->defaultFont().pointSizeF() : 12.0;
    });
}

std::optional<bool> selBold(const QTextCursor &cursor)
{
    // Any weight from DemiBold up counts as bold, though setSelBold writes only Bold or Normal.
    return common<bool>(cursor, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::DemiBold; });
}

std::optional<bool> selItalic(const QTextCursor &cursor)
{
    return common<bool>(cursor, [](const QTextCharFormat &f) { return f.fontItalic(); });
}

std::optional<bool> selUnderline(const QTextCursor &cursor)
{
    return common<bool>(cursor, [](const QTextCharFormat &f) { return f.fontUnderline(); });
}

std::optional<bool> selBullet(const QTextCursor &cursor)
{
    return commonBlock<bool>(cursor, [](const QTextBlock &block) { return block.textList() != nullptr; });
}

std::optional<int> selAlignment(const QTextCursor &cursor)
{
    return commonBlock<int>(cursor, [](const QTextBlock &block) {
        const Qt::Alignment alignment = block.blockFormat().alignment();
        // Centre is checked first and maps to 2, right maps to 1, and everything else, left or
        // justified, maps to 0. These are the same codes setSelAlignment takes.
        return alignment & Qt::AlignHCenter ? 2 : alignment & Qt::AlignRight ? 1 : 0;
    });
}

void setSelColor(QTextCursor &cursor, const QColor &colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    merge(cursor, format);
}

void setSelFontName(QTextCursor &cursor, const QString &family)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    merge(cursor, format);
}

void setSelFontSize(QTextCursor &cursor, double points)
{
    // A size that is not positive is ignored.
    if (points <= 0)
        return;
    QTextCharFormat format;
    format.setFontPointSize(points);
    merge(cursor, format);
}

void setSelBold(QTextCursor &cursor, bool on)
{
    QTextCharFormat format;
    format.setFontWeight(on ? QFont::Bold : QFont::Normal);
    merge(cursor, format);
}

void setSelItalic(QTextCursor &cursor, bool on)
{
    QTextCharFormat format;
    format.setFontItalic(on);
    merge(cursor, format);
}

void setSelUnderline(QTextCursor &cursor, bool on)
{
    QTextCharFormat format;
    format.setFontUnderline(on);
    merge(cursor, format);
}

void setSelBullet(QTextCursor &cursor, bool on)
{
    if (on) {
        // Nothing happens only when every selected block is already in a list; a mixed selection
        // (nullopt) also gets a new disc list.
        if (selBullet(cursor) == true)
            return;
        QTextListFormat list;
        list.setStyle(QTextListFormat::ListDisc);
        cursor.createList(list);
        return;
    }
    for (const QTextBlock &block : selectedBlocks(cursor)) {
        if (QTextList *list = block.textList()) {
            list->remove(block);
            QTextCursor inBlock(block);
            QTextBlockFormat format = block.blockFormat();
            // After leaving its list, each block's indent is also set to 0.
            format.setIndent(0);
            inBlock.setBlockFormat(format);
        }
    }
}

void setSelAlignment(QTextCursor &cursor, int alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment == 2 ? Qt::AlignHCenter : alignment == 1 ? Qt::AlignRight : Qt::AlignLeft);
    // Only the alignment is merged into each block the selection touches.
    cursor.mergeBlockFormat(format);
}

void selPrint(const QTextDocument &document, const QTextCursor &cursor, QPainter &painter, QPagedPaintDevice &device)
{
    // Printing works on a copy, so the caller's document keeps its page size and content.
    std::unique_ptr<QTextDocument> copy(document.clone());
    if (cursor.hasSelection()) {
        // With a selection, the copy holds only the selected fragment.
        copy->clear();
        QTextCursor(copy.get()).insertFragment(cursor.selection());
        // The pictures of the selection come with it.
        for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()) {
                    const QString name = format.toImageFormat().name();
                    copy->addResource(QTextDocument::ImageResource, QUrl(name),
                                      document.resource(QTextDocument::ImageResource, QUrl(name)));
                }
            }
        }
    }
    // Laid out as on the screen, then scaled to the device, so that pictures
    // keep their size on paper.
    const double scaleX = device.logicalDpiX() / 96.0;
    const double scaleY = device.logicalDpiY() / 96.0;
    const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const QSizeF page(paint.width() / scaleX, paint.height() / scaleY);
    copy->setPageSize(page);
    const int pages = copy->pageCount();
    for (int i = 0; i < pages; ++i) {
        // A new page is started only between pages, never before the first.
        if (i > 0)
            device.newPage();
        painter.save();
        painter.scale(scaleX, scaleY);
        // Because this comes after scaling, page i's band moves up by i page heights and lands at
        // the top of the paper. The clip keeps lines from the neighbouring pages out.
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        painter.setClipRect(context.clip);
        copy->documentLayout()->draw(&painter, context);
        // Restoring after each page stops the scale and translation from building up from one page
        // to the next.
        painter.restore();
    }
}

} // namespace text
