#pragma once

// The script lines that set each setting of the control window, as the settings script and the
// picture's history write them: the script format's own commands, ASCII, CR LF line ends.

#include <string>
#include <string_view>
#include <utility>

#include "engine/FigureSettings.h"

enum class Setting {
    FixedTeeth,
    MovingTeeth,
    Inside,
    PenDistance,
    GearStart,
    PenStart,
    Limit,
    Gradation,
    PenColor1,
    PenColor2,
    LineWidth,
    Speed,
    Gears,
    Background,
};

// The line's key and value for one setting of `s`; `penWidth` is the pen the picture keeps for a
// negative line width.
struct SettingLine {
    std::string_view key;
    std::string value;
    bool operator==(const SettingLine&) const = default;
};
SettingLine LineFor(Setting setting, const FigureSettings& s, int penWidth);

class ScriptWriter {
public:
    // A command without a value ("START"), and one with a value, empty or not ("MSG=").
    void Line(std::string_view key);
    void Line(std::string_view key, std::string_view value);
    void Line(const SettingLine& line) { Line(line.key, line.value); }
    std::string Take() && { return std::move(text_); }
    // The lines written since the last call, the writer going on after them.
    std::string TakeSoFar() { return std::exchange(text_, std::string()); }

private:
    std::string text_;
};

// Colours as the script writes them, blue first: "$BBGGRR".
std::string Hex(Color color);
// The revolutions as the shortest decimal that reads back to the same double.
std::string RevolutionsText(double revolutions);
// The line width as PENW writes it, with two decimals: the whole pen width where two decimals of
// the width would round to another pen, and the pen the picture keeps (`penWidth`) where the
// width is negative and so ignored. What PENW then shows in the box is the same text.
std::string LineWidthValue(double lineWidth, int penWidth);
