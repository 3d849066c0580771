/*
 * Writes reports and a replaceable progress line to one stream. Progress leaves its text without a
 * newline and sets progressShown_; Write goes through EndProgress first, so a message starts on a
 * wiped line.
 */
#include "batch/BatchReport.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace {

// Back to the line's start and wipe it (ECMA-48 "erase in line").
constexpr char kWipeLine[] = "\r\x1b[K";

}  // namespace

bool ShowsProgressLine(int fd)
{
    // An unset or empty TERM counts as no terminal.
    const char* terminal = std::getenv("TERM");
    return ::isatty(fd) == 1 && terminal && *terminal && std::string_view(terminal) != "dumb";
}

BatchReport::BatchReport(std::FILE* out, bool verbose, bool progress)
    : out_(out), verbose_(verbose), progress_(progress)
{
}

void BatchReport::Failure(ReportPlace at, std::string_view message)
{
    failed_ = true;
    Write(at, message);
}

void BatchReport::Notice(ReportPlace at, std::string_view message) { Write(at, message); }

void BatchReport::Note(ReportPlace at, std::string_view message)
{
    if (verbose_) Write(at, message);
}

void BatchReport::Progress(std::string_view text)
{
    if (!progress_) return;
    // The length is passed along because a string_view need not end in NUL.
    std::fprintf(out_, "%s%.*s", kWipeLine, static_cast<int>(text.size()), text.data());
    std::fflush(out_);
    progressShown_ = true;
}

void BatchReport::EndProgress()
{
    // With no progress shown, no control characters reach a redirected stream.
    if (!progressShown_) return;
    std::fputs(kWipeLine, out_);
    std::fflush(out_);
    progressShown_ = false;
}

void BatchReport::Write(ReportPlace at, std::string_view message)
{
    EndProgress();
    std::string text(at.file);
    if (at.line > 0) text += ":" + std::to_string(at.line);
    text += ": ";
    text += message;
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}
