#pragma once

#include <QFont>
#include <QStringList>

namespace platform {

// The window font: the designed Gothic face, or the metric-compatible one installed with us.
QFont WindowFont(int pixelSize = 12);

}  // namespace platform
