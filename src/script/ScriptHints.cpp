#include "script/ScriptHints.h"

#include <QStringDecoder>
#include <algorithm>
#include <cctype>

#include "scriptfile/ScriptLine.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kToShiftJis = "iconv -f UTF-8 -t CP932";

bool IsAscii(std::string_view bytes)
{
    return std::ranges::all_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Bytes beyond ASCII that all read as UTF-8: Shift-JIS text almost never does, since its
// double-byte characters mostly begin with bytes that UTF-8 never puts first.
bool LooksLikeUtf8(std::string_view bytes)
{
    if (IsAscii(bytes)) return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result is taken.
    const QString decoded = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

// The name as a shell word that the command can be pasted with: quoted when it holds anything
// the shell would take apart, and never read as an option.
std::string ShellWord(std::string_view name)
{
    const bool plain = !name.empty() && std::ranges::all_of(name, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x80 || std::isalnum(byte) ||
               std::string_view("_-./+,:@%=").find(c) != std::string_view::npos;
    });
    std::string word = name.starts_with('-') ? "./" : "";
    if (plain) return word + std::string(name);
    word += '\'';
    for (const char c : name) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + '\'';
}

// Where a converted copy goes: "-sjis" before the extension.
std::string ConvertedName(std::string_view file)
{
    const std::size_t slash = file.rfind('/');
    const std::size_t dot = file.rfind('.');
    const bool hasExtension = dot != std::string_view::npos && dot > 0 &&
                              (slash == std::string_view::npos || dot > slash + 1);
    const std::size_t stemEnd = hasExtension ? dot : file.size();
    return std::string(file.substr(0, stemEnd)) + "-sjis" + std::string(file.substr(stemEnd));
}

// The command for the file; for a script from standard input or a pipe, what to put before it.
std::string Command(std::string_view file, std::string_view forFile, std::string_view inPipe)
{
    if (file.empty()) return "変換してから渡してください（" + std::string(inPipe) + "）";
    return "変換してください: " + std::string(forFile);
}

}  // namespace

bool BeginsWithByteOrderMark(std::string_view bytes, std::int64_t number)
{
    return number == 1 && bytes.starts_with(kByteOrderMark);
}

std::vector<ScriptHint> ScriptHints::Take(std::string_view bytes, const ScriptLine& line,
                                          std::int64_t number)
{
    if (number == 1) *this = ScriptHints();
    std::vector<ScriptHint> hints;
    if (!lineEndsTold_) {
        if (const auto feeds = std::ranges::count(bytes, '\n')) {
            lineEndsTold_ = true;
            hints.push_back(
                {ScriptHint::Kind::UnixLineEnds, feeds + (bytes.ends_with('\n') ? 0 : 1)});
        }
    }
    if (!encodingTold_) {
        if (BeginsWithByteOrderMark(bytes, number)) {
            encodingTold_ = true;
            hints.push_back({ScriptHint::Kind::Utf8Mark});
        } else if (line.form == LineForm::Command && LooksLikeUtf8(bytes)) {
            encodingTold_ = true;
            hints.push_back({ScriptHint::Kind::Utf8Text});
        }
    }
    return hints;
}

std::string HintText(const ScriptHint& hint, std::string_view file)
{
    const std::string name = ShellWord(file);
    const std::string converted = ShellWord(ConvertedName(file));
    switch (hint.kind) {
    case ScriptHint::Kind::UnixLineEnds:
        return "改行に CR がありません: 行を終えるのは CR で、LF だけでは終わらないため、" +
               std::to_string(hint.linesRunTogether) + " 行が 1 行として読まれました。CR LF に" +
               Command(file, "unix2dos " + name, "unix2dos");
    case ScriptHint::Kind::Utf8Text:
        return "UTF-8 の文字があります: スクリプトは Shift-JIS として読むため、書いたとおりには"
               "読まれません。Shift-JIS に" +
               Command(file, std::string(kToShiftJis) + " " + name + " > " + converted,
                       kToShiftJis);
    case ScriptHint::Kind::Utf8Mark:
        return "先頭に UTF-8 の BOM があり、最初の行は読めません。BOM を除いて Shift-JIS に" +
               Command(file,
                       "sed '1s/^\\xEF\\xBB\\xBF//' " + name + " | " + std::string(kToShiftJis) +
                           " > " + converted,
                       "sed '1s/^\\xEF\\xBB\\xBF//' | " + std::string(kToShiftJis));
    }
    return {};
}
