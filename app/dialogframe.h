#pragma once

#include "look/dialogframe.h"
#include "view/answer.h"

namespace app {

using look::AnimatedButton;
using look::fitTextToBox;
using view::Answer;

class Program;

// The frame of mindloom's own dialogs: the program's name and language,
// and its information box for a message a dialog has to give.
class DialogFrame : public look::DialogFrame
{
    Q_OBJECT

protected:
    DialogFrame(Program &program, QSize size, QWidget *parent);

    // Shows the information box in the dialog's place: the dialog steps
    // aside while the message is open and comes back afterwards, still
    // waiting for its own answer.
    void tellInstead(const QString &message);

    Program &program() const { return m_program; }

private:
    Program &m_program;
};

} // namespace app
