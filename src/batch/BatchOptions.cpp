/*
 * Reads the arguments in one pass from left to right, then checks what only the full list can
 * show. A command line it refuses leaves as a BatchUsageError, whose text RunBatch prints above
 * its usage lines.
 */
#include "batch/BatchOptions.h"

#include <algorithm>
#include <string_view>

BatchOptions ParseBatchOptions(const std::vector<std::string>& arguments)
{
    BatchOptions options;
    bool optionsEnded = false;
    constexpr std::string_view kSave = "--save";
    for (auto next = arguments.begin(); next != arguments.end(); ++next) {
        const std::string& argument = *next;
        // "-" is tested ahead of the dash rule, or it would be refused as an unknown option; an
        // empty argument has no dash and counts as a script.
        if (optionsEnded || argument == kStandardInput || !argument.starts_with('-')) {
            options.scripts.push_back(argument);
        } else if (argument == kSave || argument.starts_with("--save=")) {
            if (options.save) throw BatchUsageError("--save は一度だけです");
            if (argument != kSave) {
                // Cuts at 7, past the equals sign: "--save=a.png" leaves "a.png".
                options.save = argument.substr(kSave.size() + 1);
            } else if (++next != arguments.end()) {
                // Taken whatever it looks like: "--save --verbose" saves to "--verbose".
                options.save = *next;
            } else {
                throw BatchUsageError("--save の後に保存先がありません");
            }
            if (options.save->empty()) throw BatchUsageError("--save の保存先が空です");
        } else if (argument == "--progress") {
            options.progress = true;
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
    // Returns ahead of the checks below, so "--help" needs no script.
    if (options.help || options.version) return options;
    if (options.scripts.empty()) throw BatchUsageError("スクリプトがありません");
    // Whatever the first reading left unread would be lost to the second.
    if (std::ranges::count(options.scripts, kStandardInput) > 1)
        throw BatchUsageError("標準入力 (-) は一度しか読めません");
    return options;
}
