#pragma once

#include <QFrame>

class QLabel;

namespace formatui {

// The notes tip `BigToolTipHolder`: a light yellow panel under an idea
// with its notes in bold, wrapped once they are wider than the widest tip.
// It belongs to one idea at a time.
class NotesTip : public QFrame
{
    Q_OBJECT

public:
    explicit NotesTip(QWidget *parent);

    // Shows the text under the idea's box (in the parent's coordinates);
    // nothing happens while it shows for that idea already, and an empty
    // text hides it.
    void showFor(const QString &tag, const QString &text, const QRect &idea, int tipMaxWidth);
    void hideTip();
    // The idea it shows for; empty when hidden.
    const QString &owner() const { return m_owner; }
    QLabel *label() const { return m_label; }

private:
    QLabel *m_label = nullptr;
    QString m_owner;
};

} // namespace formatui
