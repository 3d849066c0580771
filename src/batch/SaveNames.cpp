/*
 * Works out one output name for each script, in the order of the scripts, and throws before
 * returning if the list cannot be used. A folder gives names made from the scripts' stems; any
 * other name is used as it is or numbered. The finished list is then checked against itself and
 * against the scripts.
 */
#include "batch/SaveNames.h"

#include <QFile>
#include <filesystem>
#include <system_error>

#include "batch/BatchOptions.h"
#include "document/FigureFiles.h"
#include "document/SaveTarget.h"

namespace {

namespace fs = std::filesystem;

constexpr char kStandardInputName[] = "stdin";
constexpr char kFolderType[] = ".png";

bool IsFolder(const std::string& out)
{
    // With an error_code a path that cannot be looked up does not throw; it counts as no folder
    // unless it ends in a slash.
    std::error_code unknown;
    return out.ends_with('/') || fs::is_directory(out, unknown);
}

std::string Suffix(const std::string& name)
{
    return SuffixOf(QFile::decodeName(QByteArray::fromStdString(name))).toStdString();
}

// "out.png" numbered: "out-07.png".
std::string Numbered(const std::string& out, std::size_t number, std::size_t count)
{
    // Padded to the width of the count: 7 of 12 becomes "07". The number must not exceed the
    // count, or the subtraction below would wrap.
    const std::string digits = std::to_string(number);
    const std::string padded =
        std::string(std::to_string(count).size() - digits.size(), '0') + digits;
    // Needs a name with a suffix, which IsFigureName has established: for "out.png", 7 - 3 - 1
    // gives 3, the place of the dot.
    const std::size_t dot = out.size() - Suffix(out).size() - 1;
    return out.substr(0, dot) + "-" + padded + out.substr(dot);
}

std::string InFolder(const std::string& folder, const std::string& script)
{
    const std::string name =
        script == kStandardInput ? kStandardInputName : fs::path(script).stem().string();
    return (fs::path(folder) / (name + kFolderType)).string();
}

bool SameFile(const std::string& a, const std::string& b)
{
    // Compares the files themselves, so another spelling or a link to the same file also matches.
    // An output that does not exist yet gives an error, and so false.
    std::error_code unknown;
    return fs::equivalent(a, b, unknown);
}

}  // namespace

std::vector<std::string> SaveNames(const std::string& out, const std::vector<std::string>& scripts)
{
    std::vector<std::string> names;
    if (IsFolder(out)) {
        std::error_code unknown;
        if (!fs::is_directory(out, unknown))
            throw BatchUsageError("--save のフォルダーがありません: " + out);
        for (const std::string& script : scripts) names.push_back(InFolder(out, script));
    } else {
        const QString name = QFile::decodeName(QByteArray::fromStdString(out));
        if (!IsFigureName(name))
            throw BatchUsageError("--save の種類が分かりません: " + out + "（拡張子は " +
                                  FigureTypeList().toStdString() + " のどれかです）");
        for (std::size_t i = 0; i < scripts.size(); ++i)
            names.push_back(scripts.size() == 1 ? out : Numbered(out, i + 1, scripts.size()));
    }
    // Each name is compared with those before it: a/fig.txt and b/fig.txt would both become
    // fig.png in the folder.
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j)
            if (names[j] == names[i])
                throw BatchUsageError("--save で二つのスクリプトが同じ名前になります: " + names[i]);
        for (const std::string& script : scripts)
            if (script != kStandardInput && SameFile(names[i], script))
                throw BatchUsageError("--save がスクリプトに上書きします: " + names[i]);
    }
    return names;
}
