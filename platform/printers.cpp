#include "platform/printers.h"

#include <QPrinterInfo>

namespace platform {

QStringList installedPrinterNames()
{
    return QPrinterInfo::availablePrinterNames();
}

} // namespace platform
