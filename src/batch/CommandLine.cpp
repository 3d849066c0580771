#include "batch/CommandLine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kUsage[] =
    "使い方: gearpen [スクリプト]\n"
    "        gearpen --batch [--verbose] [--save 保存先 [--progress]] [--] スクリプト...\n"
    "        gearpen --help | --version\n"
    "\n"
    "歯車の描画おもちゃ。スクリプトを指定すると、その行に従って設定し、描き、保存します。\n"
    "最初の引数は常にスクリプトのパスです (2 番目以降の引数は無視します)。\n"
    "保存した PNG や SVG もスクリプトとして指定でき、その絵をもう一度描きます。\n"
    "絵の中のスクリプトは描くだけで、保存・印刷・待機はしません。\n"
    "\n"
    "スクリプトの SAVE=名前 は、その時点の絵を保存します。拡張子 png, jpg, bmp は画像、\n"
    "svg, pdf はベクター形式、webp は描画の様子。名前はスクリプトのあるフォルダーからで、\n"
    "その外には保存しません。\n"
    "\n"
    "バッチモード (--batch) は、ウィンドウを出さず、ディスプレイもなしに、スクリプトを順に\n"
    "最後まで実行して終わります。どのスクリプトも起動したときの設定から始まります。図形は\n"
    "待たずに一気に描き、SLEEP は飛ばします。- は標準入力です。標準入力・パイプ・FIFO から\n"
    "読んだスクリプトの相対的な SAVE 名は作業フォルダーからです。失敗は「ファイル:行: 理由」\n"
    "として標準エラーに書きます。標準エラーが端末なら、描いている図形と書いたファイルを\n"
    "1 行で示します。\n"
    "\n"
    "  --batch     ウィンドウなしでスクリプトを実行して終わります\n"
    "  --verbose   (--batch と) 読めなかった行も示します: 不明なキー、小文字の exit、\n"
    "              CR のない改行 (unix2dos で CR LF に)、UTF-8 の文字\n"
    "              (iconv -f UTF-8 -t CP932 で Shift-JIS に)\n"
    "  --save 保存先\n"
    "              (--batch と) 各スクリプトの最後の絵を保存先の拡張子の種類で保存します:\n"
    "              png, jpg, bmp, svg, pdf、webp は描画の様子 (アニメーション)。複数の\n"
    "              スクリプトは 保存先-1.png のように番号を付け、保存先がフォルダーなら\n"
    "              スクリプトの名前の PNG にします。絵 (PNG, SVG) も指定できます\n"
    "  --progress  (--save と) 描画の様子の進み具合を「progress 百分率」の行として\n"
    "              標準出力に書きます\n"
    "  --          (--batch と) これより後の引数はすべてスクリプトです\n"
    "  --help      この説明を表示して終了します\n"
    "  --version   バージョンを表示して終了します\n"
    "\n"
    "--batch の終了ステータス: 0 すべてのスクリプトが終わった。1 失敗した行、読めない\n"
    "ファイル、書けない SAVE か --save のどれかがあった。2 使い方の誤り。\n";

int Print(const char* text)
{
    std::fputs(text, stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "gearpen: 標準出力に書けません（%s）\n", std::strerror(errno));
    return 1;
}

}  // namespace

std::optional<int> AnswerOption(const char* argument)
{
    if (std::strcmp(argument, "--help") == 0) return Print(kUsage);
    if (std::strcmp(argument, "--version") == 0) return Print("gearpen " GEARPEN_VERSION "\n");
    return std::nullopt;
}

int PrintUsage() { return Print(kUsage); }
