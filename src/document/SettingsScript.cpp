/*
 * Builds a complete script from one snapshot of the current settings, pairing LineFor with a
 * ScriptWriter.
 */
#include "document/SettingsScript.h"

#include "engine/Pictures.h"

std::string SettingsScript()
{
    const FigureSettings s = CurrentSettings();
    const int penWidth = DrawingBitmap->Canvas().PenWidth();
    ScriptWriter script;
    // The background goes out ahead of CLEAR, the other settings after it.
    script.Line(LineFor(Setting::Background, s, penWidth));
    script.Line("CLEAR");
    for (Setting setting : {Setting::FixedTeeth, Setting::MovingTeeth, Setting::Inside,
                            Setting::PenDistance, Setting::GearStart, Setting::PenStart,
                            Setting::Limit, Setting::Gradation, Setting::PenColor1,
                            Setting::PenColor2, Setting::LineWidth, Setting::Speed, Setting::Gears})
        script.Line(LineFor(setting, s, penWidth));
    script.Line("START");
    // Take is callable on an rvalue only, hence the move.
    return std::move(script).Take();
}
