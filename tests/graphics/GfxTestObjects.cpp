#include "GfxTestObjects.h"

#include "core/KelAccessGuard.h"
#include "graphics/KelBackdropColorEvent.h"

#include <stdexcept>

// The callback runs before anything is stored, so a hint whose callback throws leaves no entry in
// the list.
void GfxDocument::UpdateAllViews(const KelViewHint& hint)
{
    if (onHint) {
        onHint(hint.GetCode());
    }
    const void* object = hint.GetEvent();
    int index = hint.GetValue();
    // An entry takes precedence over an item, and an item over the event. Only an entry replaces
    // the index too; an item is stored with the index from GetValue.
    if (hint.GetEntry()) {
        object = hint.GetEntry();
        index = hint.GetEntryIndex();
    } else if (hint.GetItem()) {
        object = hint.GetItem();
    }
    hints.push_back({hint.GetCode(), object, index});
}

std::vector<std::uint32_t> GfxDocument::Codes() const
{
    std::vector<std::uint32_t> codes;
    for (const GfxHint& hint : hints) {
        codes.push_back(hint.code);
    }
    return codes;
}

GfxTrack::GfxTrack(KelDataRoot* root) : KelTrack(root)
{
    SetTypeCode(kKelTrackTypeGraphics);
}

StandInEvent::StandInEvent(KelDataRoot* root, KelBlock* block, std::uint32_t typeCode)
    : KelDisplayObject(root, block)
{
    SetTypeCode(typeCode);
}

// Takes over the rectangle and description only. Times, parameters and the test switches stay as
// they were, and an event of another class changes nothing.
void StandInEvent::CopyFrom(const KelEvent& other)
{
    if (const auto* standIn = dynamic_cast<const StandInEvent*>(&other)) {
        m_rect = standIn->m_rect;
        m_description = standIn->m_description;
    }
}

// Throws before the base class is reached, so a refused event keeps its old parent.
void StandInEvent::SetParent(KelBlock* block)
{
    if (m_failSetParent) {
        throw std::runtime_error("parent refused");
    }
    KelDisplayObject::SetParent(block);
}

namespace {
// A maker receives only root and block, so the type code is fixed as a template argument, giving
// one function per code.
template <std::uint32_t Code> std::unique_ptr<KelEvent> MakeStandIn(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<StandInEvent>(root, block, Code);
}
} // namespace

StandInKinds::StandInKinds()
{
    // The code in each pair must equal its template argument: the first is what the registry looks
    // up, the second what the new event reports.
    for (const auto& [code, maker] : {std::pair{0x40002u, &MakeStandIn<0x40002>},
                                      {0x40010u, &MakeStandIn<0x40010>},
                                      {0x40020u, &MakeStandIn<0x40020>},
                                      {0x40400u, &MakeStandIn<0x40400>}}) {
        KelRegisterEventMaker(m_registry.Get(), code, maker);
    }
    KelRegisterGraphicsTrackContent(m_registry.Get());
}

// The raw pointers are taken before release(), because the unique_ptr is empty afterwards and
// tests still need the track and block.
GfxDocumentFixture::GfxDocumentFixture()
{
    auto ownedTrack = std::make_unique<GfxTrack>(&root);
    track = ownedTrack.get();
    root.AddTrackTail(ownedTrack.release(), false);
    auto ownedBlock = std::make_unique<KelGraphicsBlock>(&root, track, 0, 3000);
    block = ownedBlock.get();
    track->AddEntryTail(ownedBlock.release(), false);
    root.document.Clear();
}

// The display time is set before the insertion because the block sorts by it. The event is
// released only after InsertEventSorted returns, so a throw there still frees it.
StandInEvent* GfxDocumentFixture::AddEvent(std::uint32_t displayTime, std::uint32_t lifetime,
                                           std::uint32_t typeCode)
{
    auto event = std::make_unique<StandInEvent>(&root, block, typeCode);
    event->SetDisplayTime(displayTime, false, nullptr);
    event->SetLifetime(lifetime);
    block->InsertEventSorted(event.get(), false, true);
    return event.release();
}

std::vector<std::uint32_t> GfxDocumentFixture::DisplayTimes() const
{
    std::vector<std::uint32_t> times;
    for (const KelEvent* event : block->GetEvents()) {
        times.push_back(event->GetDisplayTime());
    }
    return times;
}

GfxTimeView::GfxTimeView() : m_wipeMarker(7, 12, 0x00FF00), m_sequenceMarker(3, 12, 0xFF00FF) {}

void GfxTimeView::DrawText(KelPixelCanvas& /*canvas*/, const KelRect& rect, const std::string& text,
                           const KelTextStyle& /*style*/) const
{
    m_texts.push_back(text);
    m_textRects.push_back(rect);
}

// The array reference accepts only a four-character literal; its terminating zero is not written.
Bytes& Bytes::Tag(const char (&tag)[5])
{
    data.insert(data.end(), tag, tag + 4);
    return *this;
}

Bytes& Bytes::U8(std::uint8_t v)
{
    data.push_back(v);
    return *this;
}

Bytes& Bytes::U16(std::uint16_t v)
{
    data.push_back(static_cast<std::uint8_t>(v));
    data.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

// Low byte first: 0x40010 becomes 10 00 04 00.
Bytes& Bytes::U32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        data.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    return *this;
}

Bytes& Bytes::Item32(std::uint32_t id, std::uint32_t value)
{
    return U32(id).U32(4).U32(value);
}

Bytes& Bytes::Append(const std::vector<std::uint8_t>& more)
{
    data.insert(data.end(), more.begin(), more.end());
    return *this;
}

std::vector<std::uint8_t> WriteObject(const KelDataObject& object)
{
    KelArchive archive;
    object.Write(archive);
    return archive.GetBytes();
}

// Offsets are checked by at(), which throws std::out_of_range when fewer than four bytes remain.
// Widening before the shift keeps a high top byte out of the sign bit of an int.
std::uint32_t ReadU32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes.at(offset)) | (static_cast<std::uint32_t>(bytes.at(offset + 1)) << 8) |
           (static_cast<std::uint32_t>(bytes.at(offset + 2)) << 16) |
           (static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24);
}

std::vector<std::uint8_t> EventClipboardData(const std::vector<const KelEvent*>& events)
{
    Bytes bytes;
    bytes.U32(0).U32(0).U32(static_cast<std::uint32_t>(events.size()));
    for (const KelEvent* event : events) {
        bytes.U32(event->GetTypeCode()).Append(WriteObject(*event));
    }
    return bytes.data;
}
