#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Device names of the installed printers, in the print system's order.
QStringList installedPrinterNames();

// The device name of the print system's default printer; empty when none.
QString defaultPrinterName();

} // namespace platform
