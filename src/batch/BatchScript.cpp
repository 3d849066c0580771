#include "batch/BatchScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include "batch/BatchOptions.h"
#include "batch/BatchReport.h"
#include "batch/LineNotes.h"
#include "document/FigureFiles.h"
#include "document/FilmPlan.h"
#include "document/History.h"
#include "document/HistoryScript.h"
#include "document/SaveTarget.h"
#include "document/ScriptPicture.h"
#include "engine/DrawState.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "platform/text/ShiftJis.h"
#include "platform/widgets/ErrorBox.h"
#include "print/PrintMode.h"
#include "script/FilmReplay.h"
#include "script/Interpreter.h"
#include "script/ScriptHints.h"
#include "scriptfile/ScriptFile.h"

namespace {

// The script being run, for the reports that the interpreter and the error box make without one.
struct Running {
    std::string name;
    ScriptFile file;
    BatchReport& report;
    bool over = false;  // line numbers no longer apply
    int figures = 0;
    std::string convertible;  // the file a hint's command converts; empty for a pipe

    ReportPlace Here() const { return {name, over ? 0 : file.LineNumber()}; }
};

Running* running = nullptr;

void ReportSkipped()
{
    running->report.Notice(running->Here(),
                           "絵のスクリプトなので、保存・印刷・待機の行は行いませんでした");
}

// Said without --verbose too: a file that cannot mean what it says is no failure, but the user
// would otherwise never learn why nothing happened.
void ReportHint(const ScriptHint& hint, std::int64_t line)
{
    running->report.Notice({running->name, line}, HintText(hint, running->convertible));
}

void ObserveLine(std::string_view bytes, const ScriptLine& line, Obeyed obeyed)
{
    const ReportPlace here = running->Here();
    if (running->report.Verbose())
        if (const auto note = LineNote(bytes, line, obeyed, here.line))
            running->report.Note(here, *note);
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
        SetHintReport(ReportHint);
        SetLineObserver(ObserveLine);
        platform::SetErrorBoxSink([](const QString&, const QString& text) {
            running->report.Failure(running->Here(), text.toStdString());
        });
    }
    ~Reporting()
    {
        platform::SetErrorBoxSink(nullptr);
        SetLineObserver(nullptr);
        SetHintReport(nullptr);
        SetSkippedReport(nullptr);
        running->report.EndProgress();
        running = nullptr;
    }
    Reporting(const Reporting&) = delete;
    Reporting& operator=(const Reporting&) = delete;
};

// Opens the script as the window program would, pipes and standard input besides, and says how
// far it may go; the reason when it cannot be opened, a picture without a script included.
std::optional<std::string> Open(Running& script, const std::string& argument, ScriptTrust& trust)
{
    OpenedScript opened;
    try {
        if (argument == kStandardInput) {
            const int copy = ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0);
            opened = copy < 0 ? OpenedScript{{errno, std::generic_category()}}
                              : OpenScriptDescriptor(script.file, copy, script.name);
        } else {
            opened = OpenScriptFile(script.file, argument, Streams::Read);
        }
    } catch (const FigureFileError& refused) {
        return refused.what();
    }
    trust = opened.kind == ScriptKind::Picture ? ScriptTrust::Picture : ScriptTrust::Own;
    if (opened.error) return "スクリプトファイルを開けません（" + opened.error.message() + "）";
    return std::nullopt;
}

// Lines for a program that waits for a film; a terminal gets the progress line instead.
void ShowFilmProgress(const FinalSave& save, Running& script, int percent)
{
    if (save.progress) {
        std::printf("progress %d\n", percent);
        std::fflush(stdout);
    }
    script.report.Progress(save.path + ": 描画の様子 " + std::to_string(percent) + "%");
}

void SaveFilmOfMaking(const FinalSave& save, const FigureSettings& startup, Running& script)
{
    const History& history = PictureHistory();
    // Said of the film, by its name.
    const ReportPlace film{save.path};
    if (!history.Complete()) script.report.Notice(film, CutHistoryNotice());
    const Film made =
        FilmOfHistory(CurrentHistoryScript(), startup, EstimatedFilmFrames(history.PictureSteps()),
                      [&](int percent) { ShowFilmProgress(save, script, percent); });
    if (made.frames.Sampled()) script.report.Notice(film, SampledNotice(made.frames));
    SaveFilm(SaveTarget::ChosenPath(QFile::decodeName(QByteArray::fromStdString(save.path))),
             made.bytes);
}

void SaveFinalPicture(const FinalSave& save, const FigureSettings& startup, Running& script)
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(save.path));
    if (IsFilmName(path))
        SaveFilmOfMaking(save, startup, script);
    else
        SaveFigure(SaveTarget::ChosenPath(path));
    script.report.Progress(script.name + ": 保存しました: " + save.path);
}

}  // namespace

std::string ReportedName(const std::string& argument)
{
    return argument == kStandardInput ? "標準入力" : argument;
}

void RunBatchScript(const std::string& argument, BatchReport& report,
                    const std::optional<FinalSave>& save)
{
    // What a film's replay begins from: the settings as the program started.
    const FigureSettings startup = CurrentSettings();
    // Nobody waits for a batch's pictures to be small; they come out several times faster.
    SetPngWriting(PngWriting::Fastest);
    // Nobody watches either: what is composed is shown nowhere.
    hooks::PresentOnClient = nullptr;
    KeepPictureDamage(false);
    // Nor undoes: the checkpoints of the picture would only cost time and memory.
    PictureHistory().Kept().SetLimits({.maxBytes = 0});
    Running script{ReportedName(argument), {}, report, false, 0, {}};
    Reporting reporting(script);
    ScriptTrust trust = ScriptTrust::Own;
    if (const auto failure = Open(script, argument, trust)) {
        report.Failure({script.name}, *failure);
        return;
    }
    // What is not a regular file has no folder of its own: its relative SAVE names are taken
    // from the working directory, the folder of a name without one.
    DrawState.ScriptFileName = script.file.IsStream() ? std::string(kStandardInput) : argument;
    // Standard input and a pipe's name (/dev/fd/63) are no file to convert.
    if (argument != kStandardInput && !script.file.IsStream()) script.convertible = argument;
    bool ranToEnd = false;
    try {
        RunScriptNow(script.file, trust, /*print=*/true);
        ranToEnd = true;
    } catch (const std::exception& error) {
        report.Failure(script.Here(),
                       platform::ErrorBoxText(QString::fromUtf8(error.what())).toStdString());
    }
    script.over = true;
    if (save && ranToEnd) {
        try {
            SaveFinalPicture(*save, startup, script);
        } catch (const std::exception& error) {
            report.Failure(script.Here(), error.what());
        }
    }
    print::ReleasePrinter();
}
