#include "batch/LineNotes.h"

#include <QStringDecoder>
#include <algorithm>

#include "platform/text/ShiftJis.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kToShiftJis = "iconv -f UTF-8 -t CP932";
// Enough of a key to recognise it.
constexpr std::size_t kShownKeyBytes = 40;

std::string Shown(std::string_view key)
{
    const bool cut = key.size() > kShownKeyBytes;
    std::string text = DecodeShiftJis(key.substr(0, kShownKeyBytes)).toStdString();
    return cut ? text + "…" : text;
}

// Bytes beyond ASCII that all read as UTF-8: Shift-JIS text almost never does, since its
// double-byte characters mostly begin with bytes that UTF-8 never puts first.
bool LooksLikeUtf8(std::string_view bytes)
{
    if (std::ranges::all_of(bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result is taken.
    const QString decoded = decoder(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    return !decoder.hasError();
}

std::string UnknownKeyNote(const std::string& key)
{
    if (key == "EXIT")
        return "スクリプトを終えるのは、大文字の EXIT だけの行です（exit や EXIT=1 は読めません）";
    if (key.starts_with('#')) return "# がコメントになるのは行の最初の桁だけです";
    if (key.ends_with(' ') || key.ends_with('\t'))
        return "= の前に空白があります: 「" + Shown(key) +
               "=」は読めません（N1=5 のように書きます）";
    return "「" + Shown(key) + "」というコマンドはありません";
}

}  // namespace

std::vector<std::string> LineNotes(std::string_view bytes, const ScriptLine& line, Obeyed obeyed,
                                   bool firstLine)
{
    std::vector<std::string> notes;
    if (const auto feeds = std::ranges::count(bytes, '\n')) {
        const auto lines = feeds + (bytes.ends_with('\n') ? 0 : 1);
        notes.push_back("CR のない改行 (LF) は行を終えません: " + std::to_string(lines) +
                        " 行がこの 1 行として読まれました（unix2dos で CR LF に変換できます）");
    }
    const bool marked = firstLine && bytes.starts_with(kByteOrderMark);
    if (marked)
        notes.push_back("ファイルの先頭に UTF-8 の BOM があり、この行は読めません（BOM を除き、" +
                        std::string(kToShiftJis) + " で Shift-JIS に変換できます）");
    else if (line.form == LineForm::Command && LooksLikeUtf8(bytes))
        notes.push_back("UTF-8 の文字のようです: スクリプトは Shift-JIS で読まれます（" +
                        std::string(kToShiftJis) + " で変換できます）");
    switch (obeyed) {
    case Obeyed::Done:
    case Obeyed::Forbidden: break;
    case Obeyed::UnknownKey:
        if (!marked) notes.push_back(UnknownKeyNote(line.key));
        break;
    case Obeyed::ValueMissing:
        notes.push_back("「" + Shown(line.key) + "」には = と値が要ります");
        break;
    case Obeyed::ValueNotUnderstood:
        notes.push_back("「" + Shown(line.key) + "」の値が読めません");
        break;
    }
    return notes;
}
