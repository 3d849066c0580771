/*
 * Holds the help and version texts and writes the one asked for to standard output. Both ways in,
 * AnswerOption for a single argument and the two Print functions that RunBatch calls after
 * parsing, end in Print, whose result serves as an exit status.
 */
#include "batch/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kUsage[] =
    "使い方: gearpen [スクリプト]\n"
    "        gearpen --batch [--verbose] [--save 保存先 [--progress]] [--] スクリプト...\n"
    "        gearpen [--batch] --help | --version\n"
    "\n"
    "歯車の描画おもちゃ。スクリプトを指定すると、その行に従って設定し、描き、保存します。\n"
    "最初の引数は常にスクリプトのパスです (2 番目以降の引数は無視します)。\n"
    "スクリプトは Shift-JIS で、行末は CR LF です。LF だけの行末や UTF-8 の文字は書いたとおりには\n"
    "読まれないので、そのときはファイル名と変換のコマンド (unix2dos、iconv -f UTF-8 -t CP932) を\n"
    "標準エラーとウィンドウに一度示します。\n"
    "\n"
    "描いた絵は、その描き方 (履歴) として残ります。編集メニューの元に戻す (Ctrl+Z) と\n"
    "やり直し (Ctrl+Y) はそれをたどり、保存した PNG・SVG・PDF はそれを含みます。保存した PNG や\n"
    "SVG もスクリプトとして指定でき、その絵をもう一度描きます。絵の中のスクリプトは描くだけで、\n"
    "保存・印刷・待機はしません。\n"
    "\n"
    "スクリプトの SAVE=名前 は、その時点の絵を保存します。拡張子 png, jpg, bmp は画像、\n"
    "svg, pdf はベクター形式、webp は描画の様子。名前はスクリプトのあるフォルダーからで、\n"
    "その外には保存しません。\n"
    "\n"
    "バッチモード (--batch) は、ウィンドウを出さず、ディスプレイもなしに、スクリプトを順に\n"
    "最後まで実行して終わります。ディスプレイのないところでは、これを使います。どのスクリプトも\n"
    "起動したときの設定から始まります。図形は待たずに一気に描き、SLEEP は飛ばします。- は\n"
    "標準入力です。標準入力・パイプ・FIFO から読んだスクリプトの相対的な SAVE 名は作業フォルダー\n"
    "からです。失敗は「ファイル:行: 理由」として標準エラーに書きます。標準エラーが端末なら、\n"
    "描いている図形と書いたファイルを 1 行で示します。\n"
    "\n"
    "  --batch     ウィンドウなしでスクリプトを実行して終わります\n"
    "  --verbose   (--batch と) 読めなかった行も示します: 不明なキー、小文字の exit、\n"
    "              = の前の空白、値のないコマンド\n"
    "  --save 保存先\n"
    "              (--batch と) 各スクリプトの最後の絵を保存先の拡張子の種類で保存します:\n"
    "              png, jpg, bmp, svg, pdf、webp は描画の様子 (アニメーション)。複数の\n"
    "              スクリプトは 保存先-1.png のように番号を付け、保存先がフォルダーなら\n"
    "              スクリプトの名前の PNG にします。絵 (PNG, SVG) も指定できます\n"
    "  --progress  (--save と) 描画の様子の進み具合を「progress 百分率」の行として\n"
    "              標準出力に書きます\n"
    "  --          (--batch と) これより後の引数はすべてスクリプトです\n"
    "  --help      この説明を表示して終了します\n"
    "  --version   バージョンと著作権、ライセンスを表示して終了します\n"
    "\n"
    "終了ステータス: 0 正常に終わった。1 ウィンドウを開けない (ディスプレイがない)、または\n"
    "--help や --version を書けない。--batch では 0 すべてのスクリプトが終わった。1 失敗した行、\n"
    "読めないファイル、書けない SAVE か --save のどれかがあった。2 使い方の誤り。\n"
    "\n"
    "不具合の報告: " GEARPEN_ISSUES_URL
    "\n"
    "(報告のしかたは README の「Reporting a fault (不具合の報告)」にあります)\n";

// GEARPEN_VERSION has to be a string literal too, for the same joining.
constexpr char kVersion[] = "gearpen " GEARPEN_VERSION
                            "\n"
                            "Copyright 2026 The gearpen developers\n"
                            "ライセンス: MIT <https://opensource.org/license/mit>\n"
                            "自由に使い、変更し、配布できます。無保証です。\n";

int Print(const char* text)
{
    std::fputs(text, stdout);
    // The flush brings out a write error, such as a full disk, while it can still change the
    // status; left to the exit, it would go unreported. ferror also catches a failure inside fputs
    // that a later successful flush would hide.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "gearpen: 標準出力に書けません（%s）\n", std::strerror(errno));
    return 1;
}

}  // namespace

// The match is exact: "--help=x" gives nullopt, which tells the caller that the argument is
// neither option, as distinct from 0, which means the text was written.
std::optional<int> AnswerOption(const char* argument)
{
    if (std::strcmp(argument, "--help") == 0) return Print(kUsage);
    if (std::strcmp(argument, "--version") == 0) return Print(kVersion);
    return std::nullopt;
}

// RunBatch returns this as its own result: 0, or 1 when the text could not be written.
int PrintUsage() { return Print(kUsage); }

int PrintVersion() { return Print(kVersion); }
