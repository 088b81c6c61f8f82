#pragma once
// The audio event a graphics block can hold (class 0x20000, any kind): the event record and a data kind
// with three data bytes. Kind 0 (a new event) stores as three zero bytes, kind 1 stores its bytes;
// any other kind can be neither written nor read. It answers no clone and copies nothing; only a block
// snapshot copies it, so Undo gets the block back with it.

#include "graphics/KelEvent.h"

#include <array>
#include <cstdint>

class KelModelRegistry;

constexpr std::uint32_t kKelTypeAudioEvent = kKelEventClassAudio;

class KelAudioEvent : public KelEvent {
public:
    static constexpr std::uint32_t kDataNone = 0;
    static constexpr std::uint32_t kDataBytes = 1;
    static constexpr std::uint32_t kDataBlock = 2;
    using DataBytes = std::array<std::uint8_t, 3>;

    KelAudioEvent(KelDataRoot* root, KelBlock* parent);

    // Throws KelArchiveException (BadIndex) for a data kind other than 0 and 1.
    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    // The event record and 7 bytes: 51.
    std::uint32_t GetArchiveSize() const override;

    // Null: an audio event is not cloned.
    std::unique_ptr<KelEvent> Clone() const override;
    // Does nothing.
    void CopyFrom(const KelEvent& other) override;
    std::unique_ptr<KelEvent> CloneForSnapshot() const override;

    std::uint32_t GetDataKind() const { return m_dataKind; }
    const DataBytes& GetDataBytes() const { return m_dataBytes; }

private:
    KelAudioEvent(const KelAudioEvent& other) = default;

    std::uint32_t m_dataKind = kDataNone;
    DataBytes m_dataBytes{};
};

// Registers the maker the block's event factory uses for the audio class.
void KelRegisterAudioEventMaker(KelModelRegistry& registry);
