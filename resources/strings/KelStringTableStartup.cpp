// Texts of the start-up and shutdown: the start's messages, the tool settings dialog's names, the About
// titles and the prompts of the application's commands.
#include "resources/strings/KelStringChunk.h"

namespace {

// Ids do not rise steadily here: 25211 and 25212 come before 20119, so do not take the rows as
// sorted. Command prompts such as 57600 hold two parts split by a line feed, the long description
// and then the short name; keep that order in both languages. 25014 is shared:
// KelAacData::LoadFile shows it too, so its wording must fit audio files as well. 5011 repeats the
// advice of 5010 without the installation hint, so edit the two together. 20117 takes one integer
// argument for the %d in either language.
const KelStringRow kRows[] = {
    {1, "VOSK TQ-3,5,7/ARVO", "VOSK TQ-3,5,7/ARVO"},
    {2, "VOSK TQ-3,5,7/Pellinor", "VOSK TQ-3,5,7/Pellinor"},
    {3, "VOSK TQ-3,5,7/Korean", "VOSK TQ-3,5,7/Korean"},
    {4, "VOSK TQ-3,5,7/Unicode", "VOSK TQ-3,5,7/Unicode"},
    {11, "VOSK TW-73/ARVO", "VOSK TW-73/ARVO"},
    {12, "VOSK TW-73/Pellinor", "VOSK TW-73/Pellinor"},
    {13, "VOSK TW-73/Korean", "VOSK TW-73/Korean"},
    {14, "VOSK TW-73/Unicode", "VOSK TW-73/Unicode"},
    {21, "VOSK TQ-3,5/ARVO", "VOSK TQ-3,5/ARVO"},
    {22, "VOSK TQ-3,5/Pellinor", "VOSK TQ-3,5/Pellinor"},
    {23, "VOSK TQ-3,5/Korean", "VOSK TQ-3,5/Korean"},
    {24, "VOSK TQ-3,5/Unicode", "VOSK TQ-3,5/Unicode"},
    {25, "Save KEL file for VOSK-TQ2-QUOR.\nScore track will be deleted.",
     "VOSK-TQ2-QUOR 用の KEL ファイルを保存します。\nスコアトラックは削除されます。"},
    {26, "VOSK TQ-3,5,7/ZANDREL", "VOSK TQ-3,5,7/ZANDREL"},
    {27, "VOSK TQ-3,5/ZANDREL", "VOSK TQ-3,5/ZANDREL"},
    {5010,
     "Error is returned from Emulator.  Confirm the following points. \n\t- VOSK is not installed properly. "
     "Please install VOSK once again. \n\t- There is no contradiction QUOR data being created. \n\t- Play "
     "time is too short.",
     "エミュレータからエラーが返されました。次の点を確認してください。\n\t- VOSK が正しくインストールされていません。"
     "VOSK をもう一度インストールしてください。\n\t- 作成中の QUOR データに矛盾がないこと。\n\t- 再生時間が短すぎないこと。"},
    {5011,
     "Error is returned from Emulator.  Confirm the following points. \n\t- There is no contradiction in QUOR "
     "data being created. \n\t- Play time is too short.",
     "エミュレータからエラーが返されました。次の点を確認してください。\n\t- 作成中の QUOR データに矛盾がないこと。"
     "\n\t- 再生時間が短すぎないこと。"},
    {20117, "The total number of image, bitmap objects and bitmap text events exceeds %d.",
     "イメージ、ビットマップオブジェクトとビットマップテキストイベントの合計が %d を超えています。"},
    {25211, "No sound device (silent).", "サウンドデバイスなし (無音)"},
    {25212, "No sound font (score notes silent).", "サウンドフォントなし (スコアの音は無音)"},
    {20119, "Audio events playing at same time are located on same channel.",
     "同時に再生されるオーディオイベントが同じチャンネルにあります。"},
    {25008, "Terminal information not readable.  Impossible to start",
     "端末情報を読み込めません。起動できません。"},
    {25011, "VOSK is already running.", "VOSK はすでに起動しています。"},
    {25012, "File is not found. ", "ファイルが見つかりません。"},
    {25014, "File reading failed. ", "ファイルの読み込みに失敗しました。"},
    {25016, "Font is not found.  Impossible to start.", "フォントが見つかりません。起動できません。"},
    {25023, "Initialization of clipboard failed.", "クリップボードの初期化に失敗しました。"},
    {25034, "Command line parameter is wrong.  Exit application. ",
     "コマンドラインの指定が正しくありません。アプリケーションを終了します。"},
    {25066, "Exit application.\n- As board is not found.",
     "アプリケーションを終了します。\n- ボードが見つかりません。"},
    {33073, "Xvd_XvsDlg.so not found.  Impossible to start.",
     "Xvd_XvsDlg.so が見つかりません。起動できません。"},
    {33074, "TQ-7 Emulator DLL is not found.", "TQ-7 エミュレータのライブラリが見つかりません。"},
    {33100, "TQ-7 Emulator", "TQ-7 エミュレータ"},
    {33101, "PC Card", "PC カード"},
    {33102, "Same as ToolType", "ツールタイプと同じ"},
    {33103, "KORVEN", "KORVEN"},
    {33105, " - Developer Mode", " - 開発者モード"},
    {33107, "ZU-5 Emulator", "ZU-5 エミュレータ"},
    {40465, "Save the document for VOSK-TQ2-QUOR\nSave for TQ2", "VOSK-TQ2-QUOR 用に保存します\nTQ2 用に保存"},
    {57600, "Create a new document\nNew", "新しいドキュメントを作成します\n新規作成"},
    {57601, "Open an existing document\nOpen", "既存のドキュメントを開きます\n開く"},
    {57603, "Save the active document\nSave", "作業中のドキュメントを保存します\n上書き保存"},
    {57604, "Save the active document with a new name\nSave As",
     "作業中のドキュメントに名前を付けて保存します\n名前を付けて保存"},
    {57616, "Open this document", "このドキュメントを開きます"},
    {57617, "Open this document", "このドキュメントを開きます"},
    {57618, "Open this document", "このドキュメントを開きます"},
    {57619, "Open this document", "このドキュメントを開きます"},
    {57664, "Display program information, version number and copyright\nAbout",
     "プログラム情報、バージョン、著作権を表示します\nバージョン情報"},
    {57665, "Quit the application; prompts to save documents\nExit",
     "アプリケーションを終了します。ドキュメントの保存を確認します\n終了"},
    {61440, "Open", "開く"},
};

} // namespace

// A const at namespace scope has internal linkage in C++, so without extern the chunk list in
// another file could not link to this name. kRows is the opposite case: the unnamed namespace
// keeps it local, which lets the sibling files use the same name for their own rows. The chunk
// must also be listed in KelStringTable.cpp. Leaving it out causes no error here; a lookup of
// 25014, for example, would just give the empty string, as for a missing id.
extern const KelStringChunk kKelStringsStartup = KelMakeStringChunk(kRows);
