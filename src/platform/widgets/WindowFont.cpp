/*
 * Builds the window font from two families in order of preference, sized in pixels.
 */
#include "platform/widgets/WindowFont.h"

namespace platform {

QFont WindowFont(int pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic")});
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace platform
