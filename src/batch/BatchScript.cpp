#include "batch/BatchScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "batch/BatchReport.h"
#include "batch/LineNotes.h"
#include "document/FigureFiles.h"
#include "document/History.h"
#include "document/ScriptPicture.h"
#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "platform/text/ShiftJis.h"
#include "platform/widgets/ErrorBox.h"
#include "print/PrintMode.h"
#include "script/Interpreter.h"
#include "scriptfile/ScriptFile.h"

namespace {

constexpr std::string_view kStandardInput = "-";

// The script being run, for the reports that the interpreter and the error box make without one.
struct Running {
    std::string name;
    ScriptFile file;
    BatchReport& report;
    bool over = false;  // line numbers no longer apply
    int figures = 0;

    ReportPlace Here() const { return {name, over ? 0 : file.LineNumber()}; }
};

Running* running = nullptr;

void ReportSkipped()
{
    running->report.Notice(running->Here(),
                           "絵のスクリプトなので、保存・印刷・待機の行は行いませんでした");
}

void ObserveLine(std::string_view bytes, const ScriptLine& line, Obeyed obeyed)
{
    const ReportPlace here = running->Here();
    if (running->report.Verbose())
        for (const std::string& note : LineNotes(bytes, line, obeyed, here.line == 1))
            running->report.Note(here, note);
    if (line.form != LineForm::Command || obeyed != Obeyed::Done) return;
    if (line.key == "START")
        running->report.Progress(running->name + ": 図形 " + std::to_string(++running->figures) +
                                 " を描いています（" + std::to_string(here.line) + " 行）");
    else if (line.key == "SAVE" && line.hasValue)
        running->report.Progress(running->name +
                                 ": 保存しました: " + DecodeShiftJis(line.value).toStdString());
}

// The hooks of the interpreter and the error box, set for one script.
class Reporting {
public:
    explicit Reporting(Running& script)
    {
        running = &script;
        SetSkippedReport(ReportSkipped);
        SetLineObserver(ObserveLine);
        platform::SetErrorBoxSink([](const QString&, const QString& text) {
            running->report.Failure(running->Here(), text.toStdString());
        });
    }
    ~Reporting()
    {
        platform::SetErrorBoxSink(nullptr);
        SetLineObserver(nullptr);
        SetSkippedReport(nullptr);
        running->report.EndProgress();
        running = nullptr;
    }
    Reporting(const Reporting&) = delete;
    Reporting& operator=(const Reporting&) = delete;
};

std::error_code OpenStandardInput(ScriptFile& file, const std::string& name)
{
    const int copy = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return {errno, std::generic_category()};
    return file.OpenDescriptor(copy, name);
}

// Opens the script as the window program would, pipes and standard input besides, and says how
// far it may go; the reason when it cannot be opened, a picture without a script included.
std::optional<std::string> Open(Running& script, const std::string& argument, ScriptTrust& trust)
{
    trust = ScriptTrust::Own;
    std::error_code error;
    if (argument == kStandardInput) {
        error = OpenStandardInput(script.file, script.name);
    } else if (IsPictureFile(argument)) {
        trust = ScriptTrust::Picture;
        try {
            if (!script.file.OpenBytes(ScriptOfPicture(argument), argument))
                error = std::make_error_code(std::errc::not_enough_memory);
        } catch (const FigureFileError& refused) {
            return refused.what();
        }
    } else {
        error = script.file.OpenStream(argument);
    }
    if (error) return "スクリプトファイルを開けません（" + error.message() + "）";
    return std::nullopt;
}

}  // namespace

std::string ReportedName(const std::string& argument)
{
    return argument == kStandardInput ? "標準入力" : argument;
}

void RunBatchScript(const std::string& argument, BatchReport& report)
{
    // Nobody waits for a batch's pictures to be small; they come out several times faster.
    SetPngWriting(PngWriting::Fastest);
    // Nobody watches either: what is composed is shown nowhere.
    hooks::PresentOnClient = nullptr;
    KeepPictureDamage(false);
    // Nor undoes: the checkpoints of the picture would only cost time and memory.
    PictureHistory().Kept().SetLimits({.maxBytes = 0});
    Running script{ReportedName(argument), {}, report};
    Reporting reporting(script);
    ScriptTrust trust = ScriptTrust::Own;
    if (const auto failure = Open(script, argument, trust)) {
        report.Failure({script.name}, *failure);
        return;
    }
    // What is not a regular file has no folder of its own: its relative SAVE names are taken
    // from the working directory, the folder of a name without one.
    DrawState.ScriptFileName = script.file.IsStream() ? std::string(kStandardInput) : argument;
    try {
        RunScriptNow(script.file, trust, /*print=*/true);
    } catch (const std::exception& error) {
        report.Failure(script.Here(),
                       platform::ErrorBoxText(QString::fromUtf8(error.what())).toStdString());
    }
    script.over = true;
    print::ReleasePrinter();
}
