/*
 * Decodes time signatures and tempos from either their meta or their packed bytes, chosen by the
 * form flag.
 */
#include "sound/KelMasterEvents.h"

KelTimeSignatureEvent::KelTimeSignatureEvent(const std::uint8_t* bytes, std::int32_t available, bool metaForm)
    : KelMasterEvent(kTimeSignature, metaForm)
{
    if (metaForm) {
        m_numerator = ByteAt(bytes, available, 3);
        m_exponent = ByteAt(bytes, available, 4);
    } else {
        // Example: BA 04 gives exponent 2 and numerator 4, which is 4/4.
        m_exponent = ByteAt(bytes, available, 0) & 7;
        m_numerator = ByteAt(bytes, available, 1) & 0x7F;
    }
}

KelTempoEvent::KelTempoEvent(const std::uint8_t* bytes, std::int32_t available, bool metaForm)
    : KelMasterEvent(kTempo, metaForm)
{
    std::uint32_t value = 0;
    if (metaForm) {
        value = (ByteAt(bytes, available, 3) << 16) | (ByteAt(bytes, available, 4) << 8) |
                ByteAt(bytes, available, 5);
    } else {
        // Example: F0 1E 42 20 has bit 7 of the third byte clear, so three groups: 30 * 16384 + 66
        // * 128 + 32 = 500000.
        const int groups = (ByteAt(bytes, available, 3) & 0x80) != 0 ? 4 : 3;
        for (int i = 1; i <= groups; ++i) {
            value = value * 128 + (ByteAt(bytes, available, i) & 0x7F);
        }
    }
    m_tempo = value;
}
