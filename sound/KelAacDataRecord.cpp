// The stored form of the AAC data ("AACD"): the bytes, the name and the stored value. The values the
// content file needs are found again from the bytes when the record is read.

#include "core/KelTaggedRecord.h"
#include "sound/KelAacData.h"
#include "sound/KelRegisteredList.h"

bool KelAacData::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "AACD", 3);
    KelWriteItemBytes(archive, 0, m_bytes);
    KelWriteRecordName(archive, 1, m_name);
    KelWriteItemU32(archive, 2, m_storedValue);
    return true;
}

std::uint32_t KelAacData::GetArchiveSize() const
{
    return static_cast<std::uint32_t>(40 + m_bytes.size() + m_name.size());
}

bool KelAacData::Read(KelArchive& archive)
{
    try {
        KelRecordReader reader(archive, "AACD");
        while (reader.NextItem()) {
            switch (reader.GetId()) {
            case 0:
                // Bytes that do not analyse would end the load unannounced: say why.
                if (!SetData(reader.ReadRest())) {
                    KelFailIllegalFormat();
                }
                break;
            case 1:
                m_name = KelReadRecordName(reader);
                break;
            case 2:
                m_storedValue = reader.ReadU32();
                break;
            default:
                break;
            }
        }
        // A record without its bytes would be saved as one whose empty bytes never load again.
        if (m_bytes.empty()) {
            KelFailIllegalFormat();
        }
    } catch (...) {
        m_bytes.clear();
        m_name.clear();
        throw;
    }
    return true;
}
