#pragma once

#include <QFont>
#include <QStringList>

namespace platform {

// The window font: the Japanese Gothic face the windows are laid out in (ＭＳ Ｐゴシック), or the
// metric-compatible one installed with us.
QFont WindowFont(int pixelSize = 12);

}  // namespace platform
