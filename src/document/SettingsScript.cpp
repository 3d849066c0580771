#include "SettingsScript.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "FigureSettings.h"
#include "LineWidthText.h"
#include "NumberReading.h"
#include "NumberRules.h"
#include "Pictures.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

double ReadBack(const std::string& text) { return num::Store(ReadReal(text)); }

std::string Hex(Color color)
{
    char text[16];
    std::snprintf(text, sizeof text, "$%06X", static_cast<unsigned>(color));
    return text;
}

class ScriptWriter {
public:
    void Line(std::string_view key, const std::string& value = {})
    {
        text_ += key;
        if (!value.empty()) (text_ += '=') += value;
        text_ += kLineEnd;
    }
    void Line(std::string_view key, long long value) { Line(key, std::to_string(value)); }
    std::string Text() && { return std::move(text_); }

private:
    std::string text_;
};

}  // namespace

std::string RevolutionsText(double revolutions)
{
    char text[40];
    const auto end = std::to_chars(text, text + sizeof text, revolutions).ptr;
    std::string shortest(text, end);
    if (ReadBack(shortest) == revolutions) return shortest;
    // The extended reading rounds twice on its way to a double; 21 digits always read back.
    std::snprintf(text, sizeof text, "%.21Lg", static_cast<long double>(revolutions));
    return text;
}

std::string LineWidthValue(double lineWidth, int penWidth)
{
    const std::int32_t width = num::Round(lineWidth);
    if (width < 0) return std::to_string(penWidth);
    const std::string twoDecimals = FormatLineWidth(lineWidth);
    return num::Round(ReadBack(twoDecimals)) == width ? twoDecimals : std::to_string(width);
}

std::string SettingsScript()
{
    const FigureSettings s = CurrentSettings();
    ScriptWriter script;
    script.Line("BG", Hex(s.backColor));
    script.Line("CLEAR");
    script.Line("N1", s.fixedTeeth);
    script.Line("N2", s.movingTeeth);
    script.Line("INTERNAL", s.inside);
    script.Line("PENPOS", s.penDistance);
    script.Line("ANG1", s.gearStartDegrees);
    script.Line("ANG2", s.penStartDegrees);
    script.Line("LIMIT", s.autoLimit ? std::string("AUTO") : RevolutionsText(s.revolutions));
    script.Line("GRAD", s.gradMode);
    script.Line("COLOR1", Hex(s.penColor1));
    script.Line("COLOR2", Hex(s.penColor2));
    script.Line("PENW", LineWidthValue(s.lineWidth, DrawingBitmap->Canvas().PenWidth()));
    script.Line("SPEED", s.drawSpeed);
    script.Line("CIRCLE", s.showGears);
    script.Line("START");
    return std::move(script).Text();
}
