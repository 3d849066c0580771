#include "SettingsScript.h"

#include <cstdio>
#include <string_view>

#include "DrawState.h"
#include "LineWidthText.h"
#include "NumberReading.h"
#include "NumberRules.h"
#include "Set1.h"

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
    // 21 significant digits always read back to the same value through the extended reading.
    char text[40];
    for (int digits = 1; digits <= 21; ++digits) {
        std::snprintf(text, sizeof text, "%.*Lg", digits, static_cast<long double>(revolutions));
        if (ReadBack(text) == revolutions) break;
    }
    return text;
}

std::string LineWidthValue(double lineWidth)
{
    const std::string twoDecimals = FormatLineWidth(lineWidth);
    if (num::Round(ReadBack(twoDecimals)) == num::Round(lineWidth)) return twoDecimals;
    return std::to_string(num::Round(lineWidth));
}

std::string SettingsScript()
{
    const TSetForm1& form = *SetForm1;
    ScriptWriter script;
    script.Line("BG", Hex(DrawState.BackColor));
    script.Line("CLEAR");
    script.Line("N1", form.Hasu1->Position());
    script.Line("N2", form.Hasu2->Position());
    script.Line("INTERNAL", form.Internal->Checked());
    script.Line("PENPOS", form.PenPos->Position());
    script.Line("ANG1", form.StartAngle1->Position());
    script.Line("ANG2", form.StartAngle2->Position());
    if (form.AutoLimit->Checked()) {
        script.Line("LIMIT", std::string("AUTO"));
    } else {
        const QByteArray range = form.DrawRange->Bytes();
        script.Line("LIMIT", RevolutionsText(ReadBack(range.toStdString())));
    }
    script.Line("GRAD", static_cast<std::int32_t>(DrawState.GradMode));
    script.Line("COLOR1", Hex(DrawState.PenColor1));
    script.Line("COLOR2", Hex(DrawState.PenColor2));
    script.Line("PENW", LineWidthValue(DrawState.LineWidth));
    script.Line("SPEED", form.ScrollBar1->Position());
    script.Line("CIRCLE", form.DrawFlag1->Checked());
    script.Line("START");
    return std::move(script).Text();
}
