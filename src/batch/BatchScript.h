#pragma once

// One script of a batch, run in this process on the windows start-up made (kept off the screen):
// read from a file, a PNG saved by the program, a pipe or standard input ("-"), and obeyed to its
// end with every run drawn straight through. Failures, lines not understood and progress go to
// the report.

#include <string>

class BatchReport;

// Ends as the window program ends, with an open print document's page printed.
void RunBatchScript(const std::string& argument, BatchReport& report);

// The script's name in reports: the argument, or a word for standard input.
std::string ReportedName(const std::string& argument);
