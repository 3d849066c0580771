#pragma once

// What batch mode says on standard error: failures and notices as "file:line: message" (without
// the line when the whole file is meant), notes on lines not understood with --verbose, and on a
// terminal one progress line that each new figure or file replaces.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// A script's name as reported, and a line of it (0: the file as a whole).
struct ReportPlace {
    std::string_view file;
    std::int64_t line = 0;
};

// Whether `fd` shows a progress line: a terminal that can wipe a line, not one that says it is
// dumb (an editor's shell buffer, a compilation window), which would show the control characters.
bool ShowsProgressLine(int fd);

class BatchReport {
public:
    BatchReport(std::FILE* out, bool verbose, bool progress);

    // Something failed: the exit status will say so.
    void Failure(ReportPlace at, std::string_view message);
    // Something the user should know that is no failure.
    void Notice(ReportPlace at, std::string_view message);
    // Only with --verbose.
    void Note(ReportPlace at, std::string_view message);
    // Only on a terminal: replaces the progress line.
    void Progress(std::string_view text);
    // Wipes the progress line, at the end of a script.
    void EndProgress();

    bool Failed() const { return failed_; }
    bool Verbose() const { return verbose_; }

private:
    void Write(ReportPlace at, std::string_view message);

    std::FILE* out_;
    bool verbose_;
    bool progress_;
    bool progressShown_ = false;
    bool failed_ = false;
};
