// Texts of the visible graphics events and the registered images: text settings and the
// messages of loading and decoding images.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {2900, "Bold", "太字"},
    {2901, "Italic", "斜体"},
    {2902, "Normal", "標準"},
    {2903, "Outline", "袋文字"},
    {2904, "Shadow", "影付き"},
    {2910, "Text Horizontal", "横書き"},
    {2911, "Text Vertical", "縦書き"},
    {25020, "Image decode failed. ", "イメージのデコードに失敗しました。"},
    {25022, "Either width or height of image is beyond terminal limitation.  Can not register.",
     "イメージの幅または高さが端末の制限を超えています。登録できません。"},
    {25036, "This Type of image format is not supported. ", "この種類のイメージ形式はサポートされていません。"},
    {25037, "Image data type is incorrect. ", "イメージデータの種類が正しくありません。"},
    {25300,
     "The terminal configuration \"%s\" is not installed.\nIts text events are laid out for the track's "
     "terminal until it is installed; the document keeps the terminal's name.",
     "端末設定「%s」がインストールされていません。\nインストールされるまで、そのテキストイベントはトラックの端末"
     "でレイアウトされます。ドキュメントには端末名が保持されます。"},
};

} // namespace

extern const KelStringChunk kKelStringsImages = KelMakeStringChunk(kRows);
