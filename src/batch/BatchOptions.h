#pragma once

// The arguments of batch mode, after "--batch": options, then the scripts; "-" is standard input.

#include <stdexcept>
#include <string>
#include <vector>

struct BatchOptions {
    bool verbose = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> scripts;
};

// A command line batch mode cannot run; its message says why.
class BatchUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Options may stand anywhere before "--", after which every argument is a script. Throws
// BatchUsageError.
BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments);
