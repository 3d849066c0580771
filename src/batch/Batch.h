#pragma once

// Batch mode's entry, before any toolkit exists: each script runs in a process of its own, made
// from this one before the toolkit starts, so that each begins from the start-up settings exactly
// as a fresh program does; this process only waits for them and gives the exit status.

#include <string>
#include <vector>

// The exit status: 0 when every script ended, 1 when something failed, 2 for a usage error.
// `program` is the program's own argv[0], for the toolkit.
int RunBatch(char* program, const std::vector<std::string>& arguments);
