#pragma once
// Reading records that travel outside the document (clipboard data, event files): a count is trusted
// only as far as the bytes left can hold that many records of their least size, beyond that the data is
// damaged (as a file that ends early) and nothing is made from the count; an event record is read into
// an event of the destination block's factory; and the program's own failures end a read.

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelLoadReport.h"
#include "core/KelTaggedRecord.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

inline std::uint32_t KelReadCountWithin(KelArchive& archive, std::size_t leastEach)
{
    const std::uint32_t count = archive.ReadU32();
    if (count > archive.GetBytesLeft() / leastEach) {
        throw KelArchiveException(KelArchiveException::Cause::EndOfFile, "count beyond the data");
    }
    return count;
}

// The least bytes of one stored event (its type code), block (code, start and length) and registered
// object (a tag and an item count).
constexpr std::size_t kKelLeastEventBytes = 4;
constexpr std::size_t kKelLeastBlockBytes = 12;
constexpr std::size_t kKelLeastObjectBytes = 8;

// The type code and record of one carried event, read into a new event of the block's kind of events
// (not inserted). The code chose the class, so a record of another type is not one we wrote.
inline std::unique_ptr<KelEvent> KelReadCarriedEvent(KelArchive& archive, KelBlock& block,
                                                     const KelOwnerLink* source)
{
    const std::uint32_t typeCode = archive.ReadU32();
    std::unique_ptr<KelEvent> event = block.CreateEvent(typeCode);
    if (!event) {
        throw std::bad_alloc();
    }
    {
        KelAccessGuard guard(event.get(), source);
        event->Read(archive);
    }
    if (event->GetTypeCode() != typeCode) {
        KelFailIllegalFormat();
    }
    return event;
}

enum class KelCarriedReadResult { Done, OutOfMemory, Damaged };

// Runs a read of carried data. A refusal keeps its message in the report; a memory failure and damage
// (a short or unreadable record, a type no factory makes) end the read with their result.
template <class Body> KelCarriedReadResult KelRunCarriedRead(KelLoadReport& report, Body&& body)
{
    try {
        body();
        return KelCarriedReadResult::Done;
    } catch (const std::bad_alloc&) {
        return KelCarriedReadResult::OutOfMemory;
    } catch (const KelLoadError& error) {
        report.Add(error);
    } catch (const KelUserException&) {
    } catch (const KelArchiveException&) {
    }
    return KelCarriedReadResult::Damaged;
}
