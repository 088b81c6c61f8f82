// The sub-chunk form of the score iterator lives with the document's chunk buffers, so that the
// iterators themselves need nothing of the document.
#include "sound/sequence/KelMidiSeqIterator.h"

#include "core/KelChunkStream.h"

#include <algorithm>

KelMidiSeqIterator::KelMidiSeqIterator(const KelChunkStream& chunk, std::int32_t formatType)
    : KelSeqIterator(chunk.GetBody(), std::max(chunk.GetBodySize(), 0)), m_formatType(formatType)
{
}
