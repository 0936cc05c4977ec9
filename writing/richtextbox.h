#pragma once

#include <QImage>
#include <QTextEdit>

namespace writing {

// The writing window's text control `RTB`: a text editor over the program's
// writing text that takes pasted and dropped pictures into the text, and
// tells after every key and click so the toolbar can follow the selection.
class RichTextBox : public QTextEdit
{
    Q_OBJECT

public:
    explicit RichTextBox(QWidget *parent);

    // The width in pixels at which lines wrap.
    void setRightMargin(int pixels);
    // Whether the pupil may select text (the teacher's allowTextSelect).
    void allowTextSelect(bool allow);
    // A picture at the caret, in place of the selection, shown at most
    // `largest` pixels wide or high.
    void insertPicture(const QImage &picture, int largest = 240);
    // What clicking an idea types: its picture and a blank, then its text
    // and a blank, at the caret; the focus stays in the text.
    void typeIdea(const QString &ideaText, const QImage &picture = {});

Q_SIGNALS:
    void keyReleased();
    void mouseReleased();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
};

} // namespace writing
