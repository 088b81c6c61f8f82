// Texts of the main frame's commands: the transport's messages, the imports and deletions, the help
// files, and the two confirmation dialogs of the imports and of Delete Play Information.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {6, "There are no terminal information file data(*.cfg) in the \"conf\" directory.",
     "\"conf\" ディレクトリに端末情報ファイル (*.cfg) がありません。"},
    {1000, "Import contents information also.", "コンテンツ情報もインポートする。"},
    {1003, "Graphics track will be cleared. \n\nImport OK?", "グラフィックトラックはクリアされます。\n\nインポートしますか?"},
    {1192, "Clear play track before import.", "インポート前に演奏トラックをクリアする。"},
    {1193, "Clear graphics track before import.", "インポート前にグラフィックトラックをクリアする。"},
    {2018, "Delete <play tracks>, except for graphics track. \nDelete OK? ",
     "グラフィックトラック以外の <演奏トラック> を削除します。\n削除しますか? "},
    {2119, "Contents Information", "コンテンツ情報"},
    {20016, "Can not import AAC file.\nScore track is not suitable for AAC.",
     "AAC ファイルをインポートできません。\nスコアトラックが AAC に適していません。"},
    {25004,
     "User manual could not be opened. \nVOSK installation was improper, or \nUser manual was uninstalled. ",
     "ユーザーマニュアルを開けませんでした。\nVOSK のインストールが不適切か、\nユーザーマニュアルがアンインストールされています。"},
    {25005,
     "Link file could not be opened. \nVOSK installation was improper, or \nWWW browser was uninstalled. ",
     "リンクファイルを開けませんでした。\nVOSK のインストールが不適切か、\nWWW ブラウザがアンインストールされています。"},
    {25039, "Import QUOR file.\nScore Track will be deleted.\n\nImport OK?",
     "QUOR ファイルをインポートします。\nスコアトラックは削除されます。\n\nインポートしますか?"},
    {25052, "Import?", "インポートしますか?"},
    {25059, "Import text file?", "テキストファイルをインポートしますか?"},
    {25062, "Delete AAC data. \nDelete OK?", "AAC データを削除します。\n削除しますか?"},
    {25067, "Can not play.\n- As board is not found.", "再生できません。\n- ボードが見つかりません。"},
    // The grey line of an empty Recent Files list (our own text, beside the menu captions).
    {199100, "(No recent files)", "(最近使ったファイルはありません)"},
};

} // namespace

extern const KelStringChunk kKelStringsFrameCommands = KelMakeStringChunk(kRows);
