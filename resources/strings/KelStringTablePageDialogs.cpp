// Messages of the property pages' dialogs.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {20003, "Value beyond range is designated.  Designate value from %d to %d.  ",
     "範囲外の値が指定されています。%d から %d の値を指定してください。"},
};

} // namespace

extern const KelStringChunk kKelStringsPageDialogs = KelMakeStringChunk(kRows);
