// fuzz-libs: vosk_core_document
// The CSV lines of blocks and events on any bytes: the text is cut into lines (a line ending inside
// quotes takes the next one), each line is split in single-byte text and in Shift-JIS, its fields are
// read as numbers, and the line is read by a block and by each kind of event that reads CSV. What a
// line of Shift-JIS text gave is written as a line again; when that reads, it writes the same line.
#include "FuzzDocumentSetup.h"

#include "core/KelCsv.h"
#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsSjisLeadByte(std::uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// A lead byte whose next byte is no trail byte is no Shift-JIS: the splitter still takes the pair whole
// while the writer doubles a quote in it, so such text is read but not held to a stable round trip.
bool IsShiftJisText(const std::vector<std::string>& fields)
{
    for (const std::string& field : fields) {
        for (std::size_t i = 0; i < field.size(); ++i) {
            if (!IsSjisLeadByte(static_cast<std::uint8_t>(field[i]))) {
                continue;
            }
            const auto trail = i + 1 < field.size() ? static_cast<std::uint8_t>(field[i + 1]) : 0;
            if (trail < 0x40 || trail == 0x7F || trail > 0xFC) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

struct Document {
    Document()
    {
        KelDataAccessor(root).EnsureGraphicsTrack();
        track = dynamic_cast<KelGraphicsTrack*>(root.GetTrack(0));
        if (!track) {
            std::abort();
        }
        block = new KelGraphicsBlock(&root, track, 1000, 3000);
        track->InsertEntrySorted(block, false);
    }
    KelDataRoot root;
    KelGraphicsTrack* track = nullptr;
    KelGraphicsBlock* block = nullptr;
};

bool Split(std::string_view line, std::vector<std::string>& fields)
{
    try {
        return SplitCsvLine(line, fields, &IsSjisLeadByte);
    } catch (const KelUserException&) {
        return false;
    }
}

void ReadFields(const std::vector<std::string>& fields)
{
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        try {
            (void)GetIntField(fields, i, true);
        } catch (const KelUserException&) {
        }
        try {
            (void)ParseHexField(fields[static_cast<std::size_t>(i)]);
        } catch (const KelUserException&) {
        }
    }
}

// The event's line after reading these fields; false when it refused them.
bool ReadEvent(Document& document, std::uint32_t type, const std::vector<std::string>& fields,
               std::string& line)
{
    std::unique_ptr<KelEvent> event = document.block->CreateEvent(type);
    if (!event) {
        std::abort();
    }
    if (!event->ReadCsvLine(fields, document.block)) {
        return false;
    }
    event->GetCsvLine(line, 1, 1);
    return true;
}

bool ReadBlock(Document& document, const std::vector<std::string>& fields, std::string& line)
{
    KelGraphicsBlock block(&document.root, document.track, 1000, 3000);
    if (!block.ReadCsvLine(fields)) {
        return false;
    }
    block.GetCsvLine(line, 1);
    return true;
}

// A reader's refusal is a KelUserException or a false answer.
template <class Read> bool TryRead(Read read, const std::vector<std::string>& fields, std::string& line)
{
    try {
        return read(fields, line);
    } catch (const KelUserException&) {
        return false;
    }
}

// A written text turns each CR LF into LF, so a CR before a CR LF makes a new pair that the next write
// takes away: two writes of one line may differ in their CRs only.
std::string WithoutCr(std::string line)
{
    std::erase(line, '\r');
    return line;
}

// What a line gave, written and read again, writes the same line.
template <class Read> void CheckStable(Read read, const std::vector<std::string>& fields)
{
    std::string first;
    if (!TryRead(read, fields, first) || !IsShiftJisText(fields)) {
        return;
    }
    std::vector<std::string> again;
    std::string second;
    if (Split(first, again) && TryRead(read, again, second) && second != first &&
        WithoutCr(second) != WithoutCr(first)) {
        std::abort();
    }
}

void CheckLine(Document& document, std::string_view line)
{
    std::vector<std::string> fields;
    try {
        SplitCsvLine(line, fields);
    } catch (const KelUserException&) {
    }
    if (!Split(line, fields)) {
        return;
    }
    ReadFields(fields);
    CheckStable([&](const auto& f, std::string& out) { return ReadBlock(document, f, out); }, fields);
    for (std::uint32_t type :
         {kKelTextEventType, kKelTextBlockEventType, kKelRectangleEventType, kKelImageEventType,
          kKelImageTileEventType, kKelTypeBitmapEvent, kKelTypeBitmapTileEvent, kKelTypeBitmapTextEvent}) {
        CheckStable([&](const auto& f, std::string& out) { return ReadEvent(document, type, f, out); },
                    fields);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    static Document document;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        line.append(text.substr(at, end - at));
        at = end + 1;
        if (IsCsvLineComplete(line, &IsSjisLeadByte) || at >= text.size()) {
            CheckLine(document, line);
            line.clear();
        } else {
            line += '\n';
        }
    }
    return 0;
}
