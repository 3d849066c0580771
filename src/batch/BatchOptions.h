#pragma once

// The arguments of batch mode, after "--batch": options, then the scripts; "-" is standard input.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The script name that stands for standard input.
inline constexpr std::string_view kStandardInput = "-";

struct BatchOptions {
    bool verbose = false;
    bool help = false;
    bool version = false;
    // --save OUT: each script's final picture goes to a file (SaveNames.h).
    std::optional<std::string> save;
    // --progress: how far a film is, as lines on standard output, for a program that waits for it.
    bool progress = false;
    std::vector<std::string> scripts;
};

// A command line batch mode cannot run; its message says why.
class BatchUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Options may stand anywhere before "--", after which every argument is a script; "--save" takes
// the next argument (or "--save=OUT"). Throws BatchUsageError.
BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments);
