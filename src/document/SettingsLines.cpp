/*
 * Formats single settings as script keys and values, and joins such lines into one text. LineFor
 * picks the key and hands the value to a formatter; ScriptWriter then appends the pair as one
 * line. The formatters for revolutions and line width read their own text back through ReadBack,
 * and choose another form where it would come back as a different number or pen.
 */
#include "document/SettingsLines.h"

#include <charconv>
#include <cstdio>

#include "numbers/NumberReading.h"
#include "numbers/NumberRules.h"
#include "scriptfile/LineWidthText.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

double ReadBack(const std::string& text) { return num::Store(ReadReal(text)); }

std::string Flag(bool on) { return on ? "1" : "0"; }

}  // namespace

void ScriptWriter::Line(std::string_view key)
{
    text_ += key;
    text_ += kLineEnd;
}

void ScriptWriter::Line(std::string_view key, std::string_view value)
{
    text_ += key;
    (text_ += '=') += value;
    text_ += kLineEnd;
}

std::string Hex(Color color)
{
    // Small values are padded to six digits: 255 gives $0000FF.
    char text[16];
    std::snprintf(text, sizeof text, "$%06X", static_cast<unsigned>(color));
    return text;
}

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

// The range test is negated so that NaN also takes the first return and does not reach num::Round,
// whose result must fit 32 bits.
std::string LineWidthValue(double lineWidth, int penWidth)
{
    // Beyond the rounding's range the picture cannot draw it either: the value as it is.
    if (!(lineWidth >= -2147483648.5 && lineWidth < 2147483647.5))
        return FormatLineWidth(lineWidth);
    const std::int32_t width = num::Round(lineWidth);
    if (width < 0) return FormatLineWidth(penWidth);
    const std::string twoDecimals = FormatLineWidth(lineWidth);
    // A width of 1.499 rounds to pen 1, but its text 1.50 would read back as pen 2, so the whole
    // width 1 is written instead.
    return num::Round(ReadBack(twoDecimals)) == width ? twoDecimals : FormatLineWidth(width);
}

SettingLine LineFor(Setting setting, const FigureSettings& s, int penWidth)
{
    switch (setting) {
    case Setting::FixedTeeth: return {"N1", std::to_string(s.fixedTeeth)};
    case Setting::MovingTeeth: return {"N2", std::to_string(s.movingTeeth)};
    case Setting::Inside: return {"INTERNAL", Flag(s.inside)};
    case Setting::PenDistance: return {"PENPOS", std::to_string(s.penDistance)};
    case Setting::GearStart: return {"ANG1", std::to_string(s.gearStartDegrees)};
    case Setting::PenStart: return {"ANG2", std::to_string(s.penStartDegrees)};
    case Setting::Limit:
        return {"LIMIT", s.autoLimit ? std::string("AUTO") : RevolutionsText(s.revolutions)};
    case Setting::Gradation: return {"GRAD", std::to_string(s.gradMode)};
    case Setting::PenColor1: return {"COLOR1", Hex(s.penColor1)};
    case Setting::PenColor2: return {"COLOR2", Hex(s.penColor2)};
    case Setting::LineWidth: return {"PENW", LineWidthValue(s.lineWidth, penWidth)};
    case Setting::Speed: return {"SPEED", std::to_string(s.drawSpeed)};
    case Setting::Gears: return {"CIRCLE", Flag(s.showGears)};
    case Setting::Background: return {"BG", Hex(s.backColor)};
    }
    // Reached only by a value outside the enumerators; it gives an empty key.
    return {};
}
