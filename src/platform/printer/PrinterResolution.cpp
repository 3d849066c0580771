/*
 * Looks the queue up in CUPS, copies its capabilities and reads the default printer-resolution
 * from them as dots per inch. A step that yields nothing ends the lookup with nullopt. The
 * deleters free what CUPS allocated on each way out.
 */
#include "platform/printer/PrinterResolution.h"

#include <cups/cups.h>

#include <cmath>
#include <memory>

namespace platform {
namespace {

struct DestFree {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
struct InfoFree {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};

constexpr double kCentimetresAnInch = 2.54;

}  // namespace

std::optional<int> DriverVerticalDpi(const QString& printerName)
{
    // Qt names a queue's instance "queue/instance", as CUPS's own tools do.
    const QByteArray queue = printerName.section('/', 0, 0).toLocal8Bit();
    // Everything after the first slash: "a/b/c" gives queue "a" and instance "b/c". Without a
    // slash it is empty, and CUPS gets a null instance.
    const QByteArray instance = printerName.section('/', 1).toLocal8Bit();
    const std::unique_ptr<cups_dest_t, DestFree> dest(cupsGetNamedDest(
        CUPS_HTTP_DEFAULT, queue.constData(), instance.isEmpty() ? nullptr : instance.constData()));
    if (!dest) return std::nullopt;
    const std::unique_ptr<cups_dinfo_t, InfoFree> info(
        cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.get()));
    if (!info) return std::nullopt;
    ipp_attribute_t* resolution =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest.get(), info.get(), "printer-resolution");
    if (!resolution || ippGetValueTag(resolution) != IPP_TAG_RESOLUTION) return std::nullopt;
    int vertical = 0;
    ipp_res_t units = IPP_RES_PER_INCH;
    ippGetResolution(resolution, 0, &vertical, &units);
    // Rounded, since truncating would lose a dot: 118 per cm is 299.72 per inch, so 300.
    const int dpi = units == IPP_RES_PER_CM
                        ? static_cast<int>(std::lround(vertical * kCentimetresAnInch))
                        : vertical;
    if (dpi <= 0) return std::nullopt;
    return dpi;
}

}  // namespace platform
