#include "document/HistoryScript.h"

#include <memory>

#include "document/SettingsLines.h"
#include "engine/DrawState.h"
#include "engine/Pictures.h"
#include "scriptfile/ScriptValues.h"

namespace {

// Geometry last: its resets then see the revolutions and gradation the run itself had, which
// drew, so they cannot fail on a gradation over no revolutions left by an earlier run.
constexpr Setting kReplayOrder[] = {
    Setting::Limit,     Setting::Gradation,   Setting::FixedTeeth, Setting::MovingTeeth,
    Setting::Inside,    Setting::PenDistance, Setting::GearStart,  Setting::PenStart,
    Setting::PenColor1, Setting::PenColor2,   Setting::LineWidth,  Setting::Speed,
    Setting::Gears,     Setting::Background,
};

// How a history is written: whole, as files carry it; for watching the making again, without the
// speeds the parts were drawn at; or step after step, for drawing again from a checkpoint.
enum class Form { Whole, WithoutSpeeds, Steps };

class HistoryWriter {
public:
    HistoryWriter(int penWidth, Form form) : penWidth_(penWidth), form_(form)
    {
        if (form != Form::Steps) script_.Line("#gearpen picture history");
    }

    void Step(const HistoryStep& step)
    {
        if (const auto* clear = std::get_if<PictureClear>(&step.what)) Clear(*clear);
        if (const auto* message = std::get_if<PictureMessage>(&step.what)) Message(*message);
        if (const auto* part = std::get_if<RunPart>(&step.what)) Part(*part);
    }

    void Clear(const PictureClear& clear)
    {
        const SettingLine background{"BG", Hex(clear.background)};
        script_.Line(background);
        script_.Line("CLEAR");
        written_[static_cast<std::size_t>(Setting::Background)] = background;
        // A run that goes on after a clear needs its state: the steps before are not replayed.
        previous_ = false;
    }

    void Message(const PictureMessage& message)
    {
        script_.Line("MSGAT",
                     std::to_string(message.at.x()) + "," + std::to_string(message.at.y()));
        script_.Line("MSG", message.text);
    }

    void Part(const RunPart& part)
    {
        Settings(part.settings, part.penWidth, /*all=*/part.fresh);
        // Each script of a step leaves the run at angle 0, as a script's end does.
        const bool continues = part.continues && previous_ && form_ != Form::Steps;
        const bool needsState =
            part.fresh ? part.settings.revolutions < 0 && !continues : !continues;
        if (!part.finished) script_.Line("SEGMENTS", std::to_string(part.segments));
        if (needsState) {
            const PartStart& at = part.start;
            script_.Line("RESUME", ExactText(at.turnAngle) + "," + ExactText(at.stepSize) + "," +
                                       ExactText(at.prevPenX) + "," + ExactText(at.prevPenY));
        } else {
            script_.Line(part.fresh ? "START" : "RESUME");
        }
        previous_ = true;
    }

    // The lines that bring the replay's settings to `s`: every one of them for a run that starts
    // afresh (so it reads as a whole), the changed ones otherwise.
    void Settings(const FigureSettings& s, int penWidth, bool all)
    {
        for (Setting setting : kReplayOrder) {
            if (setting == Setting::Speed && form_ == Form::WithoutSpeeds) continue;
            const SettingLine line = LineFor(setting, s, penWidth);
            const auto index = static_cast<std::size_t>(setting);
            if (!all && written_[index] && *written_[index] == line) continue;
            script_.Line(line);
            written_[index] = line;
        }
    }

    void Last(const FigureSettings& s) { Settings(s, penWidth_, /*all=*/false); }

    std::string Take() && { return std::move(script_).Take(); }
    std::string TakeSoFar() { return script_.TakeSoFar(); }

private:
    int penWidth_;
    Form form_;
    ScriptWriter script_;
    // What the replay's settings are so far, as the lines that set them.
    std::optional<SettingLine> written_[std::size(kReplayOrder)];
    bool previous_ = false;  // a part was written since the clear
};

std::string WholeScript(std::span<const HistoryStep> steps, const std::optional<RunPart>& drawing,
                        const FigureSettings& last, int penWidth, Form form)
{
    HistoryWriter writer(penWidth, form);
    // The program's start counts as a clear in white.
    if (steps.empty() || !std::holds_alternative<PictureClear>(steps.front().what))
        writer.Clear(PictureClear{kWhite});
    for (const HistoryStep& step : steps) writer.Step(step);
    if (drawing) writer.Part(*drawing);
    writer.Last(last);
    return std::move(writer).Take();
}

}  // namespace

std::string HistoryScript(std::span<const HistoryStep> steps, const std::optional<RunPart>& drawing,
                          const FigureSettings& last, int penWidth)
{
    return WholeScript(steps, drawing, last, penWidth, Form::Whole);
}

std::string CurrentHistoryScript()
{
    return HistoryScript(PictureHistory().PictureSteps(), runparts::Current(), CurrentSettings(),
                         DrawingBitmap->Canvas().PenWidth());
}

std::string MakingScript()
{
    return WholeScript(PictureHistory().PictureSteps(), runparts::Current(), CurrentSettings(),
                       DrawingBitmap->Canvas().PenWidth(), Form::WithoutSpeeds);
}

// The pen for the last settings comes with them.
class StepScripts::Writer : public HistoryWriter {
public:
    Writer() : HistoryWriter(/*penWidth=*/1, Form::Steps) {}
};

StepScripts::StepScripts() : writer_(std::make_unique<Writer>()) {}

StepScripts::~StepScripts() = default;

std::string StepScripts::Step(const HistoryStep& step)
{
    writer_->Step(step);
    return writer_->TakeSoFar();
}

std::string StepScripts::Last(const FigureSettings& settings, int penWidth)
{
    writer_->Settings(settings, penWidth, /*all=*/false);
    return writer_->TakeSoFar();
}

std::string PartTitle(const FigureSettings& settings, int penWidth)
{
    std::string title;
    for (Setting setting : kReplayOrder) {
        const SettingLine line = LineFor(setting, settings, penWidth);
        if (!title.empty()) title += ' ';
        (title += line.key) += '=';
        title += line.value;
    }
    return title;
}
