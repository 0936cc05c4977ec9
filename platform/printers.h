#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Device names of the installed printers, in the print system's order.
QStringList installedPrinterNames();

} // namespace platform
