/*
 * Turns a rich-text document into one line per paragraph, so a test can compare formatting against
 * a plain string. It walks the blocks in order. For each block it writes alignment, then list or
 * indent, then one entry per fragment: pictures by size, and text runs with the code the runFormat
 * lambda builds.
 */
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace testsupport {

// The document in words, a line a paragraph: "P" and its alignment (0 left,
// 1 right, 2 centre), the list it belongs to, then each run in braces with
// its text, font (when not the document's), size, b, i, u, s and colour,
// and each picture with its shown size. An empty paragraph shows its size.
inline QString describe(const QTextDocument &document)
{
    // A run is written relative to the document's default font: the family appears only when it
    // differs, and the size is always written, taking the default size when the run sets none. For
    // example, an unset size on a 12-point default gives |12.
    const auto runFormat = [&document](const QTextCharFormat &f) {
        QString out;
        const QStringList families = f.fontFamilies().toStringList();
        const QString family = families.isEmpty() || families.first().isEmpty() ? document.defaultFont().family()
                                                                                 : families.first();
        if (family != document.defaultFont().family())
            out += u'|' + family;
        const double size = f.fontPointSize() > 0 ? f.fontPointSize() : document.defaultFont().pointSizeF();
        out += u'|' + QString::number(size);
        if (f.fontWeight() >= QFont::DemiBold)
            out += QStringLiteral("|b");
        if (f.fontItalic())
            out += QStringLiteral("|i");
        if (f.fontUnderline())
            out += QStringLiteral("|u");
        if (f.fontStrikeOut())
            out += QStringLiteral("|s");
        if (f.foreground().style() != Qt::NoBrush)
            out += u'|' + f.foreground().color().name();
        return out;
    };
    QStringList lines;
    QHash<const QTextList *, int> lists;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment alignment = block.blockFormat().alignment();
        // AlignHCenter, AlignRight and AlignJustify have separate bits, so justified and left text
        // both read as 0.
        QString line = u'P' + QString::number(alignment & Qt::AlignHCenter ? 2 : alignment & Qt::AlignRight ? 1 : 0);
        if (const QTextList *list = block.textList()) {
            // Lists are numbered 1, 2 and so on in the order first met, so two separate lists read
            // list1 and list2 even when formatted alike. A disc list shows •, and every other
            // style shows #.
            if (!lists.contains(list))
                lists.insert(list, int(lists.size()) + 1);
            const bool bullet = list->format().style() == QTextListFormat::ListDisc;
            line += QStringLiteral(" list%1%2").arg(lists[list]).arg(bullet ? u"•" : u"#");
        } else if (block.blockFormat().leftMargin() != 0 || block.blockFormat().textIndent() != 0) {
            line += QStringLiteral(" indent%1,%2").arg(block.blockFormat().leftMargin()).arg(block.blockFormat().textIndent());
        }
        // A block's length counts its closing separator, so a length of 1 means an empty
        // paragraph, whose only format is the block's char format.
        if (block.length() <= 1)
            line += QStringLiteral(" (%1)").arg(runFormat(block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            // A picture is a fragment in image format; its width and height come from that format.
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                line += QStringLiteral(" [picture %1x%2]").arg(image.width()).arg(image.height());
            } else {
                line += QStringLiteral(" {") + fragment.text() + runFormat(format) + u'}';
            }
        }
        lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace testsupport
