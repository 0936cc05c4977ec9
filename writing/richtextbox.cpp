/*
 * A QTextEdit that wraps lines at a fixed pixel width, puts pictures into its document through
 * text::addPicture, and types an idea's picture and bracket-free text at the caret. It emits
 * keyReleased and mouseReleased only after QTextEdit has handled each release, so listeners see
 * the updated selection. Pasted or dropped data holding an image goes in as a picture; anything
 * else is left to QTextEdit.
 */
#include "writing/richtextbox.h"

#include "text/rtfpictures.h"

#include <QMimeData>
#include <QTextCursor>

namespace writing {

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("RTB"));
    setAcceptRichText(true);
}

void RichTextBox::setRightMargin(int pixels)
{
    setLineWrapMode(QTextEdit::FixedPixelWidth);
    // A width below 1 is raised to 1.
    setLineWrapColumnOrWidth(std::max(pixels, 1));
}

void RichTextBox::allowTextSelect(bool allow)
{
    // Without selection by mouse or keyboard the text stays editable.
    setTextInteractionFlags(allow ? Qt::TextEditorInteraction : Qt::TextEditable);
}

void RichTextBox::insertPicture(const QImage &picture, int largest)
{
    if (picture.isNull())
        return;
    QSizeF size = picture.size();
    // Only a picture wider or higher than `largest` shrinks: 480×240 with 240 becomes 240×120;
    // smaller pictures keep their own size.
    if (size.width() > largest || size.height() > largest)
        size.scale(largest, largest, Qt::KeepAspectRatio);
    QTextCursor cursor = textCursor();
    cursor.insertImage(text::addPicture(*document(), picture, size));
    // Hands the moved cursor back so the caret sits after the picture.
    setTextCursor(cursor);
}

void RichTextBox::typeIdea(const QString &ideaText, const QImage &picture)
{
    if (!picture.isNull()) {
        insertPicture(picture);
        textCursor().insertText(QStringLiteral(" "));
    }
    // Brackets have a meaning of their own to the keys sent to other
    // programs, so an idea's text comes without them everywhere.
    QString typed = ideaText;
    typed.remove(u'(');
    typed.remove(u')');
    textCursor().insertText(typed + u' ');
    setFocus();
}

void RichTextBox::keyReleaseEvent(QKeyEvent *event)
{
    QTextEdit::keyReleaseEvent(event);
    Q_EMIT keyReleased();
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    Q_EMIT mouseReleased();
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasImage() || QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    if (source->hasImage()) {
        insertPicture(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

} // namespace writing
