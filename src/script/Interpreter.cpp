/*
 * Reads a script line by line, turns its lines into commands and readies the run that START or
 * RESUME begins. A Pass obeys lines until one of those two or the end of the script, and EndPass
 * then sets the turn angle and step the next run begins from. RunScript makes a single pass and
 * returns without drawing the run, while RunWhole alternates passes and runs until the script is
 * over. The position and step of a run travel through DrawState, not through return values.
 */
#include "script/Interpreter.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "engine/RunStepper.h"
#include "engine/Thread.h"
#include "numbers/NumberReading.h"
#include "numbers/NumberRules.h"
#include "platform/threads/KeepAlive.h"
#include "platform/widgets/NoticeBox.h"
#include "script/ScriptHints.h"
#include "scriptfile/ScriptFile.h"
#include "scriptfile/ScriptLine.h"
#include "scriptfile/ScriptValues.h"
#include "ui/Main.h"
#include "ui/Set1.h"

namespace {

constexpr std::string_view kStartKey = "START";
constexpr std::string_view kResumeKey = "RESUME";
constexpr std::string_view kStepKeys[] = {kStartKey, kResumeKey, "CLEAR", "MSG"};

// `line` is the first line that is not obeyed; the lines before it have already taken effect when
// this is thrown.
[[noreturn]] void Overlong(std::int64_t line)
{
    throw PictureBoundError(
        QStringLiteral("この絵のスクリプトは長すぎるため、%1 行目から先は描きませんでした")
            .arg(line)
            .toStdString());
}

// The single-shot connection goes away with the first click on Clear, so later clicks leave the
// title alone.
void ShowSkippedInTitle()
{
    if (!MainForm) return;
    MainForm->setWindowTitle(
        QStringLiteral("ポルメリカ（絵のスクリプトが求めた保存・印刷・待機は行いませんでした）"));
    // The note is about the picture that script drew, which the user's Clear wipes.
    QObject::connect(
        SetForm1->ClearBtn, &QPushButton::clicked, MainForm,
        [] { MainForm->setWindowTitle(QStringLiteral("ポルメリカ")); }, Qt::SingleShotConnection);
}

void ShowHintBesideWindows(const ScriptHint& hint, std::int64_t line)
{
    const QString file = QFile::decodeName(QByteArray::fromStdString(DrawState.ScriptFileName));
    const std::string text = HintText(hint, file.toStdString());
    std::fprintf(stderr, "%s:%lld: %s\n", file.toLocal8Bit().constData(),
                 static_cast<long long>(line), text.c_str());
    platform::ShowNotice(MainForm, file + ": " + QString::fromStdString(text));
}

// Never null, since the setters put the default back for a null report; they are called without a
// test, unlike lineObserver, which may be empty.
void (*skippedReport)() = ShowSkippedInTitle;
void (*hintReport)(const ScriptHint&, std::int64_t) = ShowHintBesideWindows;
LineObserver lineObserver;

// A file's hints are given once: the passes of one script share them.
ScriptHints& FileHints()
{
    static ScriptHints hints;
    return hints;
}

// RESUME=t,s,x,y puts the run where the history of a picture says it stood; a state that is
// not of that form leaves the line not understood.
bool PlaceRun(std::string_view value)
{
    const auto state = ReadRunState(value);
    // Written as a negation so that a NaN step is refused too. Nothing is stored before this test,
    // so a refused value leaves the run where it stood.
    if (!state || !((*state)[1] > 0.0)) return false;
    DrawState.TurnAngle = (*state)[0];
    DrawState.StepSize = (*state)[1];
    DrawState.PrevPenX = (*state)[2];
    DrawState.PrevPenY = (*state)[3];
    return true;
}

// The step count and the skipped flag live as long as this object: RunWhole keeps one for the
// whole script, RunScript makes a new one for each pass.
class Pass {
public:
    Pass(ScriptFile& file, ScriptTrust trust, bool waits)
        : file_(file), rules_{trust == ScriptTrust::Picture, waits}
    {
    }

    // Obeys lines until the pass is over.
    PassEnd ObeyLines()
    {
        while (!file_.AtEnd()) {
            // Tested before reading: with kMaxPictureLines lines already read, the next is the
            // first one refused, hence the + 1.
            if (rules_.drawingOnly && file_.LineNumber() >= kMaxPictureLines)
                Overlong(file_.LineNumber() + 1);
            const std::string bytes = file_.ReadLine();
            const ScriptLine line = ClassifyLine(bytes);
            if (!rules_.drawingOnly)
                for (const ScriptHint& hint : FileHints().Take(bytes, line, file_.LineNumber()))
                    hintReport(hint, file_.LineNumber());
            // Counted before the line is obeyed, so the step that passes the bound is never
            // carried out.
            if (rules_.drawingOnly) CountStep(line);
            Obeyed obeyed = Obeyed::Done;
            // The end is held back until the line has been noted and observed, so START and RESUME
            // are reported too. A line that throws reaches neither.
            const std::optional<PassEnd> end = Obey(line, obeyed);
            Note(obeyed);
            if (lineObserver) lineObserver(bytes, line, obeyed);
            if (end) return *end;
            platform::KeepAlive::Beat();
        }
        return PassEnd::End;
    }

private:
    void CountStep(const ScriptLine& line)
    {
        if (line.form != LineForm::Command ||
            std::ranges::find(kStepKeys, line.key) == std::end(kStepKeys))
            return;
        if (++steps_ > kMaxPictureSteps) Overlong(file_.LineNumber());
    }

    // One line; gives the end of the pass when the line ends it.
    std::optional<PassEnd> Obey(const ScriptLine& line, Obeyed& obeyed)
    {
        switch (line.form) {
        case LineForm::Empty:
        case LineForm::Comment: return std::nullopt;
        case LineForm::End: return PassEnd::End;
        case LineForm::Command: break;
        }
        if (line.key == kStartKey) return PassEnd::Start;
        if (line.key == kResumeKey) {
            // A bare RESUME goes on from the state DrawState already holds. One whose value
            // PlaceRun refuses starts no run, and the pass goes on with the next line.
            if (!line.hasValue || PlaceRun(line.value)) return PassEnd::Resume;
            obeyed = Obeyed::ValueNotUnderstood;
            return std::nullopt;
        }
        // Tried for lines with a value too. For "CLEAR=1" the plain command's result stands; a key
        // it doesn't know, such as one that needs a value, takes the result of RunValueCommand
        // below.
        obeyed = RunPlainCommand(line.key, rules_);
        if (!line.hasValue) {
            if (obeyed == Obeyed::UnknownKey && NeedsValue(line.key)) obeyed = Obeyed::ValueMissing;
            return std::nullopt;
        }
        // Both readings are made for every line with a value, whatever its key.
        const CommandValue value{line.value, ReadInteger(line.value),
                                 num::Store(ReadReal(line.value))};
        const Obeyed valued = RunValueCommand(line.key, value, rules_);
        // "CLEAR" and "PRINT" with a value are understood as they are.
        if (obeyed == Obeyed::UnknownKey) obeyed = valued;
        return std::nullopt;
    }

    // Only the first forbidden line of a Pass is reported; later ones are skipped silently.
    void Note(Obeyed obeyed)
    {
        if (obeyed != Obeyed::Forbidden || skipped_) return;
        skipped_ = true;
        skippedReport();
    }

    ScriptFile& file_;
    CommandRules rules_;
    bool skipped_ = false;
    std::int64_t steps_ = 0;
};

// Whichever way a pass ends but RESUME, the next run begins at 0 with a fresh step.
void EndPass(PassEnd end)
{
    // RESUME must keep the angle and step, either those the last run left or those PlaceRun has
    // just set.
    if (end == PassEnd::Resume) return;
    DrawState.TurnAngle = 0.0;
    DrawState.StepSize = ComputeStepSize();
    // No run follows the end of the script, so the cut is taken here and dropped; otherwise
    // RunWhole takes it for the run.
    if (end == PassEnd::End) TakeNextRunCut();
}

}  // namespace

PassEnd RunScript(ScriptFile& file, ScriptTrust trust)
{
    std::optional<platform::KeepAlive> alive;
    // Only a picture's pass handles events. The optional sits outside the branch so that it lasts
    // through ObeyLines, whose Beat calls need it.
    if (trust == ScriptTrust::Picture)
        alive.emplace([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    const PassEnd end = Pass(file, trust, /*waits=*/true).ObeyLines();
    if (end == PassEnd::End) {
        DrawState.ScriptActive = false;
        file.Close();
        Thread1->StopRequest = true;
    }
    EndPass(end);
    return end;
}

namespace {

void RunWhole(ScriptFile& file, ScriptTrust trust, bool print, RunStepper::Drawing drawing,
              const std::function<void(bool passing)>& lines)
{
    // One Pass for all the runs, so a picture's steps add up over the whole script.
    Pass pass(file, trust, /*waits=*/false);
    for (;;) {
        if (lines) lines(true);
        const PassEnd end = pass.ObeyLines();
        // Must come before RunNow, which draws from the angle and step set here.
        EndPass(end);
        if (lines) lines(false);
        if (end == PassEnd::End) break;
        RunNow(TakeNextRunCut(), print, drawing);
    }
    file.Close();
}

}  // namespace

void RunScriptNow(ScriptFile& file, ScriptTrust trust, bool print)
{
    RunWhole(file, trust, print, RunStepper::Drawing::StraightThrough, nullptr);
}

void DrawPictureScriptNow(std::string script, const std::string& name)
{
    ScriptFile file;
    file.OpenBytes(std::move(script), name);
    RunScriptNow(file, ScriptTrust::Picture, /*print=*/false);
}

void RunScriptShown(ScriptFile& file, ScriptTrust trust,
                    const std::function<void(bool passing)>& lines)
{
    RunWhole(file, trust, /*print=*/false, RunStepper::Drawing::Refreshed, lines);
}

void SetSkippedReport(void (*report)()) { skippedReport = report ? report : ShowSkippedInTitle; }

void SetHintReport(void (*report)(const ScriptHint&, std::int64_t))
{
    hintReport = report ? report : ShowHintBesideWindows;
}

void SetLineObserver(LineObserver observer) { lineObserver = std::move(observer); }
