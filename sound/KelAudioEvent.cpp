/*
 * Stores an audio event as the base event record, a four-byte data kind and three data bytes, so
 * its size does not depend on the kind. Write and Read accept the same two kinds and refuse the
 * rest by exception. The registered maker gives the factory a new event of kind 0.
 */
#include "sound/KelAudioEvent.h"

#include "core/KelArchive.h"
#include "graphics/KelEventFactory.h"

#include <string>

namespace {

constexpr std::uint32_t kOwnSize = 7; // the data kind and three bytes

[[noreturn]] void FailDataKind(std::uint32_t kind)
{
    throw KelArchiveException(KelArchiveException::Cause::BadIndex,
                              "audio event data kind " + std::to_string(kind));
}

std::unique_ptr<KelEvent> MakeAudioEvent(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<KelAudioEvent>(root, block);
}

} // namespace

KelAudioEvent::KelAudioEvent(KelDataRoot* root, KelBlock* parent) : KelEvent(root, parent)
{
    SetTypeCode(kKelTypeAudioEvent);
}

bool KelAudioEvent::Write(KelArchive& archive) const
{
    // A new event has no data yet: it stores as kind 0 with zero bytes, which reads back.
    if (m_dataKind != kDataNone && m_dataKind != kDataBytes) {
        // The check runs before the base record goes out, so a refused event writes nothing.
        FailDataKind(m_dataKind);
    }
    KelEvent::Write(archive);
    archive.WriteU32(m_dataKind);
    const DataBytes bytes = m_dataKind == kDataBytes ? m_dataBytes : DataBytes{};
    archive.Write(bytes.data(), bytes.size());
    return true;
}

bool KelAudioEvent::Read(KelArchive& archive)
{
    KelEvent::Read(archive);
    const std::uint32_t kind = archive.ReadU32();
    if (kind != kDataNone && kind != kDataBytes) {
        FailDataKind(kind);
    }
    // The bytes go into a local first: if the archive throws here, the old kind and bytes stay.
    DataBytes bytes{};
    archive.Read(bytes.data(), bytes.size());
    m_dataKind = kind;
    // Bytes stored with kind 0 are dropped, so writing the event again gives zeros.
    m_dataBytes = kind == kDataBytes ? bytes : DataBytes{};
    return true;
}

std::uint32_t KelAudioEvent::GetArchiveSize() const
{
    return KelEvent::GetArchiveSize() + kOwnSize;
}

std::unique_ptr<KelEvent> KelAudioEvent::Clone() const
{
    return nullptr;
}

void KelAudioEvent::CopyFrom(const KelEvent& /*other*/) {}

std::unique_ptr<KelEvent> KelAudioEvent::CloneForSnapshot() const
{
    // The copy constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<KelEvent>(new KelAudioEvent(*this));
}

void KelRegisterAudioEventMaker(KelModelRegistry& registry)
{
    KelRegisterEventMaker(registry, kKelTypeAudioEvent, &MakeAudioEvent);
}
