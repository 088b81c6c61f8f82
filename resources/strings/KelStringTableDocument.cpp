// Texts of the document core: track type names and the track-number limit.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {2200, "Master", "マスター"},
    {2201, "PCM", "PCM"},
    {2202, "Score", "スコア"},
    {2203, "Graphics", "グラフィックス"},
    {2204, "AAC", "AAC"},
    {25032, "No more %s tracks can be created. ", "これ以上 %s トラックを作成できません。"},
};

} // namespace

extern const KelStringChunk kKelStringsDocument = KelMakeStringChunk(kRows);
