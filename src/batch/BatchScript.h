#pragma once

// One script of a batch, run in this process on the windows start-up made (kept off the screen):
// read from a file, a PNG saved by the program, a pipe or standard input ("-"), and obeyed to its
// end with every run drawn straight through, its final picture saved where --save says. Failures,
// lines not understood and progress go to the report.

#include <optional>
#include <string>

class BatchReport;

// --save: the file the final picture of a script that ran to its end is saved to, by its type (a
// film of its making for WebP, made in this process); with `progress`, how far a film is goes to
// standard output as lines "progress N" (N from 0 to 100).
struct FinalSave {
    std::string path;
    bool progress = false;
};

// Ends as the window program ends, with an open print document's page printed.
void RunBatchScript(const std::string& argument, BatchReport& report,
                    const std::optional<FinalSave>& save = std::nullopt);

// The script's name in reports: the argument, or a word for standard input.
std::string ReportedName(const std::string& argument);
