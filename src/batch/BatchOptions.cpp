#include "batch/BatchOptions.h"

#include <algorithm>

BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments)
{
    BatchOptions options;
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            options.scripts.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--help") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else {
            throw BatchUsageError("不明なオプションです: " + argument +
                                  "（その名前のスクリプトは -- の後に書きます）");
        }
    }
    if (options.help || options.version) return options;
    if (options.scripts.empty()) throw BatchUsageError("スクリプトがありません");
    // Whatever the first reading left unread would be lost to the second.
    if (std::ranges::count(options.scripts, "-") > 1)
        throw BatchUsageError("標準入力 (-) は一度しか読めません");
    return options;
}
