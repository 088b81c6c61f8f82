/*
 * Builds the bodies of the CNTI and OPDA information chunks as plain byte vectors. BuildCntiBody
 * writes five fixed bytes and, for target 2 only, a run of option fields; BuildOpdaBody writes
 * sub-chunks for converted texts, raw tagged fields and data items. Both can reach MakeTags, which
 * stores new tags in the contents information, so the info passed in is changed as well as read.
 * RawFields makes both A0 and A1, while CntiOptionFields makes only A1 and writes A0 as it finds
 * it.
 */
#include "content/builder/QuorInfoChunks.h"

#include "content/builder/KelMarChunk.h"
#include "content/builder/QuorChunks.h"
#include "content/builder/QuorIntegrityTag.h"
#include "content/builder/QuorTextConvert.h"
#include "core/KelEdition.h"
#include "sound/KelAacData.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The thirteen song and vendor texts, in the order both chunks write them.
std::array<std::pair<std::uint16_t, const std::string*>, 13> NamedTexts(const KelContentsInfo& info)
{
    // The pairs point into info instead of copying the texts, so the array must not outlive it.
    return {{{KelMakeTag("VN"), &info.vendor},
             {KelMakeTag("CN"), &info.carrier},
             {KelMakeTag("CA"), &info.category},
             {KelMakeTag("ST"), &info.songTitle},
             {KelMakeTag("AN"), &info.artist},
             {KelMakeTag("WW"), &info.lyricist},
             {KelMakeTag("SW"), &info.composer},
             {KelMakeTag("AW"), &info.arranger},
             {KelMakeTag("CR"), &info.copyright},
             {KelMakeTag("GR"), &info.copyrightManager},
             {KelMakeTag("MI"), &info.managementInfo},
             {KelMakeTag("CD"), &info.creationDate},
             {KelMakeTag("UD"), &info.updateDate}}};
}

Bytes BytesOf(const KelByteBuffer& buffer)
{
    return {buffer.GetData(), buffer.GetData() + buffer.GetSize()};
}

void AppendTagLetters(Bytes& out, std::uint16_t tag)
{
    // The low byte goes out first, so the tag value must hold its first letter there for the two
    // to come out in reading order.
    out.push_back(static_cast<std::uint8_t>(tag & 0xFF));
    out.push_back(static_cast<std::uint8_t>(tag >> 8));
}

// Two letters, a 16-bit length, the value; an empty or oversized value is left out.
void AppendTagged(Bytes& out, std::uint16_t tag, std::span<const std::uint8_t> value)
{
    // A value of 65536 bytes would wrap to a length of 0, and a reader would take its bytes for
    // further fields. It is therefore dropped whole, not cut.
    if (value.empty() || value.size() > 0xFFFF) {
        return;
    }
    AppendTagLetters(out, tag);
    QuorAppendU16(out, static_cast<std::uint16_t>(value.size()));
    out.insert(out.end(), value.begin(), value.end());
}

// Takes literals of exactly two letters, since the array of 3 includes the closing zero; a longer
// literal does not compile.
void AppendTagged(Bytes& out, const char (&tag)[3], std::span<const std::uint8_t> value)
{
    AppendTagged(out, KelMakeTag(tag), value);
}

std::span<const std::uint8_t> AsBytes(const std::string& text)
{
    // A view and not a copy: the string must stay alive and unchanged while the span is in use.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A "CNTI" option field: two letters, ":", the value, ",".
void AppendOption(Bytes& out, std::uint16_t tag, std::span<const std::uint8_t> value)
{
    if (value.empty()) {
        return;
    }
    AppendTagLetters(out, tag);
    out.push_back(':');
    out.insert(out.end(), value.begin(), value.end());
    out.push_back(',');
}

std::span<const std::uint8_t> BufferBytes(const KelByteBuffer& buffer)
{
    return {buffer.GetData(), static_cast<std::size_t>(buffer.GetSize())};
}

std::span<const std::uint8_t> FieldBytes(const KelTagField& field)
{
    return BufferBytes(field.value);
}

// "A0" from the first score chunk, "A1" from the first graphics chunk, each kept in the copy.
void MakeTags(KelContentsInfo& info, const QuorInfoSources& sources, bool scoreTag)
{
    // When a source chunk is empty, the text already stored in info stays in place. Callers that
    // must not write such an older A1 check firstGraphicsChunk themselves.
    if (scoreTag && !sources.firstScoreChunk.empty()) {
        info.optionTexts[0] = MakeQuorIntegrityTag(sources.firstScoreChunk, sources.playMode);
    }
    if (!sources.firstGraphicsChunk.empty()) {
        info.optionTexts[1] = MakeQuorIntegrityTag(sources.firstGraphicsChunk, sources.playMode);
    }
}

// Field order is fixed: M2, L2, the other tag fields, the extra fields, the named texts, then A0
// and A1.
Bytes CntiOptionFields(KelContentsInfo& info, const QuorInfoSources& sources)
{
    Bytes out;
    const KelTagField* m2 = nullptr;
    const KelTagField* l2 = nullptr;
    for (const auto& field : info.tagFields) {
        // Only the first M2 and the first L2 count, and the loop further down skips both tags
        // entirely. A list of RF, L2, M2, L2 is thus written as M2, L2, RF.
        if (field->tag == KelMakeTag("M2") && m2 == nullptr) {
            m2 = field.get();
        } else if (field->tag == KelMakeTag("L2") && l2 == nullptr) {
            l2 = field.get();
        }
    }
    for (const KelTagField* first : {m2, l2}) {
        if (first != nullptr) {
            AppendOption(out, first->tag, FieldBytes(*first));
        }
    }
    for (const auto& field : info.tagFields) {
        if (field->tag != KelMakeTag("M2") && field->tag != KelMakeTag("L2")) {
            AppendOption(out, field->tag, FieldBytes(*field));
        }
    }
    for (const auto& field : info.extraTagFields) {
        AppendOption(out, field->tag, FieldBytes(*field));
    }
    const std::int32_t code = info.codeType;
    // The named texts are left out for Unicode code types other than 0x22 and 0x23.
    if (!QuorIsUnicodeCodeType(code) || code == 0x22 || code == 0x23) {
        for (const auto& [tag, text] : NamedTexts(info)) {
            AppendOption(out, tag, QuorConvertText(*text, code, sources.edition));
        }
    }
    AppendOption(out, KelMakeTag("A0"), AsBytes(info.optionTexts[0]));
    // Passing false leaves A0 alone, which has just been written from its stored text; only A1 is
    // made anew before it is written.
    MakeTags(info, sources, false);
    if (!sources.firstGraphicsChunk.empty()) {
        AppendOption(out, KelMakeTag("A1"), AsBytes(info.optionTexts[1]));
    }
    return out;
}

Bytes TextFields(const KelContentsInfo& info, std::int32_t edition)
{
    Bytes out;
    for (const auto& field : info.extraTagFields) {
        // Built from pointer and length, so zero bytes inside the value do not cut it short.
        const std::string value(reinterpret_cast<const char*>(field->value.GetData()),
                                static_cast<std::size_t>(field->value.GetSize()));
        AppendTagged(out, field->tag, QuorConvertText(value, info.codeType, edition));
    }
    for (const auto& [tag, text] : NamedTexts(info)) {
        // Escaping works on the stored text and so comes before conversion. The extra fields above
        // are converted without it, as are the same named texts in CntiOptionFields.
        AppendTagged(out, tag,
                     QuorConvertText(QuorEscapeFieldText(*text), info.codeType, edition));
    }
    return out;
}

bool WritesEditStatus(const KelContentsInfo& info, std::int32_t edition)
{
    if (edition == kKelEditionKorean || edition == kKelEditionChinese || edition == kKelEditionGeneric) {
        return false;
    }
    // Bit 0x04 of the copy status suppresses the field: 0x05 leaves it out, 0x03 keeps it.
    return (info.copyStatus & 0x04) == 0;
}

Bytes RawFields(KelContentsInfo& info, const QuorInfoSources& sources)
{
    Bytes out;
    bool firstL2 = true;
    for (const auto& field : info.tagFields) {
        const std::uint16_t tag = field->tag;
        // These three are written further down from current values, so passing the stored ones
        // through could put the same tag in twice. With a code type that is not Unicode, no LC is
        // written at all.
        if (tag == KelMakeTag("LC") || tag == KelMakeTag("RF") || tag == KelMakeTag("XV")) {
            continue;
        }
        if (tag == KelMakeTag("L2")) {
            // Only the first L2 is kept; repeats of other tags pass through.
            if (!firstL2) {
                continue;
            }
            firstL2 = false;
        }
        AppendTagged(out, tag, FieldBytes(*field));
    }
    const bool arvo = sources.edition == kKelEditionArvo;
    if (WritesEditStatus(info, sources.edition)) {
        // For this edition bit 0x02 is cleared in the written byte only: 0x07 goes out as 0x05
        // while info keeps 0x07.
        const std::uint8_t es = arvo ? static_cast<std::uint8_t>(info.editStatus & ~0x02) : info.editStatus;
        AppendTagged(out, "ES", std::span(&es, 1));
    }
    if (arvo) {
        AppendTagged(out, "AV", std::span(&info.dataType, 1));
    }
    if (QuorIsUnicodeCodeType(info.codeType)) {
        const std::uint8_t lc[2] = {QuorLanguageByte(sources.language), QuorRegionByte(sources.edition)};
        AppendTagged(out, "LC", lc);
    }
    // UpdateOptionFlags returns nothing for a string that is too short, and AppendTagged then
    // leaves the field out.
    AppendTagged(out, "RF", UpdateOptionFlags(info.optionFlags, sources));
    AppendTagged(out, "XV", BufferBytes(info.xvTag));
    // Has to run before the two fields below, which read the option texts it sets. Without a score
    // chunk A0 falls back to the stored text, while A1 is written only if there is a graphics
    // chunk.
    MakeTags(info, sources, true);
    AppendTagged(out, "A0", AsBytes(info.optionTexts[0]));
    if (!sources.firstGraphicsChunk.empty()) {
        AppendTagged(out, "A1", AsBytes(info.optionTexts[1]));
    }
    if (sources.aac != nullptr && sources.aac->HasBytes()) {
        KelMarChunk mar;
        mar.SetAacData(const_cast<KelAacData*>(sources.aac));
        AppendTagged(out, "AI", mar.WriteAiField());
    }
    return out;
}

// A kind-5 item's end (bytes 8..11) reaches at least its start (4..7) plus the AAC play time in ticks.
Bytes ItemBytes(const KelChunkBuffer& item, const QuorInfoSources& sources)
{
    const KelByteBuffer& buffer = item.GetBytes();
    Bytes bytes = BytesOf(buffer);
    // Twelve bytes are needed to read the end at 8 to 11, and a zero time base would divide by
    // zero.
    if (item.GetType() == 5 && sources.aac != nullptr && sources.aac->HasBytes() && bytes.size() >= 12 &&
        sources.aacMsPerTick != 0) {
        // With start 100, a play time of 10000 ms and 4 ms per tick, the least end is 100 + 2500 =
        // 2600. An end of 2000 is raised to that and 3000 stays. The change is made in the copy,
        // not in the item.
        const std::uint32_t least = QuorReadU32(&bytes[4]) + sources.aac->GetPlayLength() / sources.aacMsPerTick;
        if (QuorReadU32(&bytes[8]) < least) {
            QuorPutU32(&bytes[8], least);
        }
    }
    return bytes;
}

void AppendSubChunk(Bytes& out, const QuorChunkId& id, const Bytes& body)
{
    // An empty body writes no header either, which is how BuildOpdaBody can come out empty.
    if (body.empty()) {
        return;
    }
    out.insert(out.end(), id.bytes.begin(), id.bytes.end());
    QuorAppendU32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

} // namespace

std::uint8_t QuorLanguageValue(std::int32_t edition, int ansiCodePage)
{
    switch (edition) {
    case kKelEditionGeneric:
    case kKelEditionChinese:
        // The code page matters for these two editions only. The result is not yet the byte
        // written; QuorLanguageByte maps it further.
        return ansiCodePage == 936 ? 3 : 1;
    case kKelEditionArvo:
    case kKelEditionZandrel:
        return 0;
    case kKelEditionKorean:
        return 2;
    default:
        return 128;
    }
}

std::uint8_t QuorLanguageByte(std::uint8_t languageValue)
{
    // Folds 128, the value of unlisted editions, into 0. The values 2 and 3 pass unchanged and
    // everything else becomes 1.
    switch (languageValue) {
    case 0:
    case 128:
        return 0;
    case 2:
    case 3:
        return languageValue;
    default:
        return 1;
    }
}

std::uint8_t QuorRegionByte(std::int32_t edition)
{
    switch (edition) {
    case kKelEditionGeneric:
    case kKelEditionKorean:
    case kKelEditionChinese:
        return 0;
    case kKelEditionArvo:
        return 2;
    case kKelEditionZandrel:
        return 5;
    default:
        return 1;
    }
}

std::vector<std::uint8_t> UpdateOptionFlags(const KelByteBuffer& flags, const QuorInfoSources& sources)
{
    Bytes bytes = BytesOf(flags);
    // Strings longer than 10 bytes are returned untouched; only lengths 3 to 10 get their bits
    // updated.
    if (bytes.size() < 3 || bytes.size() > 10) {
        return bytes.size() < 3 ? Bytes{} : bytes;
    }
    // Index 3 is written next, so a string of 3 bytes first grows by a zero byte. Bits not named
    // below keep their stored values.
    bytes.resize(std::max<std::size_t>(bytes.size(), 4), 0);
    const auto setBit = [&bytes](std::size_t index, std::uint8_t bit, bool on) {
        bytes[index] = static_cast<std::uint8_t>(on ? (bytes[index] | bit) : (bytes[index] & ~bit));
    };
    setBit(3, 0x01, sources.aac != nullptr && sources.aac->HasBytes());
    setBit(1, 0x01, !sources.graphicsOff);
    setBit(0, 0x01, sources.hasNormalNotes);
    setBit(0, 0x02, sources.hasWaveNotes);
    // Bit 0x04 is cleared without an XV event and set when the low four score flags are not all
    // zero. If they are all zero, the Generic and Chinese editions keep the stored bit and the
    // others clear it.
    if (!sources.hasXvEvent) {
        setBit(0, 0x04, false);
    } else if ((sources.scoreOptionFlags & 0x0F) != 0) {
        setBit(0, 0x04, true);
    } else if (sources.edition != kKelEditionGeneric && sources.edition != kKelEditionChinese) {
        setBit(0, 0x04, false);
    }
    setBit(2, 0x01, sources.hasMasterTrack && !sources.masterLeftOut);
    return bytes;
}

std::vector<std::uint8_t> BuildCntiBody(KelContentsInfo& info, const QuorInfoSources& sources)
{
    Bytes body(5);
    body[0] = static_cast<std::uint8_t>(sources.devContentsClass ? 0 : info.contentsClass);
    // With graphics off the low four bits stay and the high four become 3: 0x12 is written as
    // 0x32.
    body[1] = static_cast<std::uint8_t>(sources.graphicsOff ? ((info.contentsType & 0x0F) | 0x30)
                                                            : info.contentsType);
    body[2] = static_cast<std::uint8_t>(sources.target >= 3 ? 1 : info.codeType);
    std::int32_t copyStatus = info.copyStatus;
    // In this edition bit 0x02 brings bit 0x01 with it, so 0x02 is written as 0x03. The local
    // variable keeps the change out of info.
    if (sources.edition == kKelEditionArvo && (copyStatus & 0x02) != 0) {
        copyStatus |= 0x01;
    }
    body[3] = static_cast<std::uint8_t>(copyStatus);
    body[4] = static_cast<std::uint8_t>(info.copyCount);
    if (sources.target == 2) {
        const Bytes options = CntiOptionFields(info, sources);
        body.insert(body.end(), options.begin(), options.end());
    }
    return body;
}

std::vector<std::uint8_t> BuildOpdaBody(KelContentsInfo& info, const QuorInfoSources& sources)
{
    Bytes body;
    // The code type used to convert the texts is also the last byte of the id, so a reader can
    // tell how to decode them.
    AppendSubChunk(body, QuorChunkId::FromPrefix("Dch", static_cast<std::uint8_t>(info.codeType)),
                   TextFields(info, sources.edition));
    AppendSubChunk(body, QuorChunkId::FromPrefix("Dch", 0xFF), RawFields(info, sources));
    // Items follow in list order, and several may share a type and therefore an id.
    for (const auto& item : info.dataItems) {
        AppendSubChunk(body, QuorChunkId::FromPrefix("Pro", static_cast<std::uint8_t>(item->GetType())),
                       ItemBytes(*item, sources));
    }
    return body;
}
