#pragma once

// What a printer's driver reports as its resolution. Qt does not tell: its printers paint at a
// fixed 1200 (or 72) dots per inch whatever the printer, so this asks CUPS itself.

#include <QString>
#include <optional>

namespace platform {

// The default vertical resolution of the CUPS queue, in dots per inch; none when the print server
// does not know the queue or says nothing. Waits on the print server.
std::optional<int> DriverVerticalDpi(const QString& printerName);

}  // namespace platform
