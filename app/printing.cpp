// The map and the writing window's text on the program's printer.

#include "app/program.h"
#include "app/prompts.h"
#include "app/waitcursor.h"
#include "output/printing.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace app {

QString Program::noPrinterText()
{
    return QStringLiteral("There are no printers setup for your computer to use.");
}

QString Program::printErrorText()
{
    return QStringLiteral("There was a problem printing. Please check your printer is ready.");
}

bool Program::print(const output::PrintChoice &choice, const QTextDocument *text, const QImage &textBeside)
{
    bool printed = false;
    {
        const WaitCursor wait;
        QPrinter printer(QPrinter::HighResolution);
        if (!m_printerName.isEmpty())
            printer.setPrinterName(m_printerName);
        printer.setDocName(QStringLiteral("mindloom"));
        // A printer that has gone since it was chosen prints nothing, rather
        // than on whichever printer would stand in for it.
        if (!printer.isValid() || (!m_printerName.isEmpty() && QPrinterInfo::printerInfo(m_printerName).isNull()))
            printed = false;
        else if (choice.map && choice.text)
            printed = output::printCapture(printer, capturePage(textBeside));
        else if (choice.text)
            printed = text && output::printText(printer, *text);
        else
            printed = output::drawMapOnPrinter(printer, m_ideas, m_links, m_view.pageSize);
    }
    if (!printed && m_prompts)
        m_prompts->infoBox(m_language.translateText(printErrorText()));
    return printed;
}

} // namespace app
