/*
 * Passes the printer queries straight through to Qt's QPrinterInfo.
 */
#include "platform/printers.h"

#include <QPrinterInfo>

namespace platform {

QStringList installedPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

} // namespace platform
