/*
 * Writes the settings now in force as script lines of the form KEY=value, each closed by CR LF,
 * with START last. SettingsScript takes positions, check marks and the range text from the control
 * window, colours, gradation and line width from DrawState, and the pen width from the bitmap's
 * canvas, so SetForm1 and DrawingBitmap must exist before it is called. RevolutionsText and
 * LineWidthValue read their own text back before they settle on it.
 */
#include "SettingsScript.h"

#include <charconv>
#include <cstdio>
#include <string_view>

#include "DrawState.h"
#include "LineWidthText.h"
#include "NumberReading.h"
#include "NumberRules.h"
#include "Pictures.h"
#include "Set1.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

double ReadBack(const std::string& text) { return num::Store(ReadReal(text)); }

std::string Hex(Color color)
{
    // %06X pads to six digits, so 255 becomes $0000FF; a full 32-bit value needs ten characters
    // with the sign and the closing null.
    char text[16];
    std::snprintf(text, sizeof text, "$%06X", static_cast<unsigned>(color));
    return text;
}

class ScriptWriter {
public:
    void Line(std::string_view key, const std::string& value = {})
    {
        text_ += key;
        // An empty value leaves out the equals sign, which gives bare lines such as CLEAR.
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
    // to_chars writes no closing null, so the string is built from the returned end.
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
    // A width that rounds below zero means the pen's own width is written instead.
    if (width < 0) return std::to_string(penWidth);
    const std::string twoDecimals = FormatLineWidth(lineWidth);
    // Shortening to text can push a width near a half over to the next whole number; then the
    // whole number is written.
    return num::Round(ReadBack(twoDecimals)) == width ? twoDecimals : std::to_string(width);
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
    script.Line("PENW", LineWidthValue(DrawState.LineWidth, DrawingBitmap->Canvas().PenWidth()));
    script.Line("SPEED", form.ScrollBar1->Position());
    script.Line("CIRCLE", form.DrawFlag1->Checked());
    script.Line("START");
    return std::move(script).Text();
}
