/*
 * Binds look::DialogFrame to a Program: it passes the program's language and the name mindloom,
 * and sends tellInstead messages to the program's prompts.
 */
#include "app/dialogframe.h"

#include "app/program.h"
#include "app/prompts.h"

namespace app {

DialogFrame::DialogFrame(Program &program, QSize size, QWidget *parent)
    : look::DialogFrame(program.language(), QStringLiteral("mindloom"), size, parent), m_program(program)
{
}

void DialogFrame::tellInstead(const QString &message)
{
    stepAsideFor([this, &message] {
        if (Prompts *prompts = m_program.prompts())
            prompts->infoBox(message);
    });
}

} // namespace app
