// Texts of the graphics track and its event accessor: the names of the event kinds.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {2100, "Bitmap Event", "ビットマップイベント"},
    {2103, "Bitmap Tile Event", "ビットマップタイルイベント"},
    {2104, "Control Event", "コントロールイベント"},
    {2105, "Image Event", "イメージイベント"},
    {2108, "Image Tile Event", "イメージタイルイベント"},
    {2109, "Rectangle Event", "矩形イベント"},
    {2110, "Text Block Event", "テキストブロックイベント"},
    {2112, "Text Event", "テキストイベント"},
    {2118, "XV Event", "XV イベント"},
    {2120, "Bitmap Text Event", "ビットマップテキストイベント"},
    {2121, "Audio Event", "オーディオイベント"},
};

} // namespace

extern const KelStringChunk kKelStringsGraphicsTrack = KelMakeStringChunk(kRows);
