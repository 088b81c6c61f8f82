// The score track's channel status bytes, channel names, play ranges, voice-part languages, play length
// and end time.
#include "sound/score/KelScoreChunkBytes.h"
#include "sound/score/KelScoreTrack.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "sound/KelMidiSeqIterator.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelShortSeqIterators.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

constexpr std::uint8_t kVibration = 0x20;
// The same bit serves two layouts: the single LED in format types 1 and 2, the blue part in format
// type 3.
constexpr std::uint8_t kLed = 0x10;
constexpr std::uint8_t kLedGreen = 0x08;
constexpr std::uint8_t kLedRed = 0x04;

// Null when the root, the part or the chunk is missing, or when the chunk lacks its three words,
// so callers need one test before they read the second and third word.
KelChunkBuffer* ContentsChunkOf(const KelDataRoot* root)
{
    if (root == nullptr || root->FindPart(KelRootPartId::ContentsInfo) == nullptr) {
        return nullptr;
    }
    KelChunkBuffer* chunk = KelFindContentsChunk(*root);
    return chunk != nullptr && chunk->HasThreeWords() ? chunk : nullptr;
}

// Each event's duration by byte offset, walked with the iterator of the format type.
template <class Visit> void WalkDurations(std::span<const std::uint8_t> bytes, int formatType, Visit visit)
{
    // The visitor sees an event before the iterator moves on, and returning false ends the walk
    // there. A failing Next ends it as well, without telling the caller.
    const auto length = static_cast<std::int32_t>(bytes.size());
    if (formatType == 0) {
        KelCompactSeqIterator it(bytes.data(), length);
        while (!it.AtEnd() && visit(it.GetOffset(), it.GetDuration(), it.GetGateTime()) && it.Next()) {
        }
    } else {
        KelMidiSeqIterator it(bytes.data(), length, formatType);
        while (!it.AtEnd() && visit(it.GetOffset(), it.GetDuration(), it.GetGateTime()) && it.Next()) {
        }
    }
}

} // namespace

// Refills the caller's member with 0 or 1 per channel and returns a reference to it. The getters
// therefore hand out a list that the next call of the same getter rewrites; the status bytes stay
// the source.
const std::vector<unsigned>& KelScoreTrack::ReadStatusBits(std::vector<unsigned>& out, std::uint8_t bit,
                                                           int count)
{
    out.assign(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        out[static_cast<std::size_t>(i)] = (m_channelStatus[static_cast<std::size_t>(i)] & bit) != 0 ? 1 : 0;
    }
    return out;
}

void KelScoreTrack::WriteStatusBits(std::vector<unsigned>& member, const std::vector<unsigned>& values,
                                    std::uint8_t bit, int count)
{
    // Checked before anything changes, so a short list leaves both the member and the status bytes
    // as they were. Values beyond the count are ignored.
    if (values.size() < static_cast<std::size_t>(count)) {
        throw std::invalid_argument("fewer values than channels");
    }
    member.assign(values.begin(), values.begin() + count);
    for (int i = 0; i < count; ++i) {
        std::uint8_t& status = m_channelStatus[static_cast<std::size_t>(i)];
        // Just this one bit changes: clearing 0x10 in a status of 0x34 gives 0x24. A value other
        // than 0 or 1 leaves the status bit as it is.
        if (values[static_cast<std::size_t>(i)] == 1) {
            status = static_cast<std::uint8_t>(status | bit);
        } else if (values[static_cast<std::size_t>(i)] == 0) {
            status = static_cast<std::uint8_t>(status & ~bit);
        }
    }
}

const std::vector<unsigned>& KelScoreTrack::GetVibrationChannels()
{
    // Other format types skip the refresh and return the member as it stands.
    if (m_formatType == 1 || m_formatType == 2 || m_formatType == 3) {
        return ReadStatusBits(m_vibration, kVibration, StatusByteCount(m_formatType));
    }
    return m_vibration;
}

const std::vector<unsigned>& KelScoreTrack::GetLedChannels()
{
    return m_formatType == 1 || m_formatType == 2 ? ReadStatusBits(m_led, kLed, 16) : m_led;
}

const std::vector<unsigned>& KelScoreTrack::GetLedBlueChannels()
{
    return m_formatType == 3 ? ReadStatusBits(m_ledBlue, kLed, 32) : m_ledBlue;
}

const std::vector<unsigned>& KelScoreTrack::GetLedGreenChannels()
{
    return m_formatType == 3 ? ReadStatusBits(m_ledGreen, kLedGreen, 32) : m_ledGreen;
}

const std::vector<unsigned>& KelScoreTrack::GetLedRedChannels()
{
    return m_formatType == 3 ? ReadStatusBits(m_ledRed, kLedRed, 32) : m_ledRed;
}

void KelScoreTrack::SetVibrationChannels(const std::vector<unsigned>& values)
{
    if (m_formatType >= 1 && m_formatType <= 3) {
        WriteStatusBits(m_vibration, values, kVibration, StatusByteCount(m_formatType));
    }
}

void KelScoreTrack::SetLedChannels(const std::vector<unsigned>& values)
{
    if (m_formatType == 1 || m_formatType == 2) {
        WriteStatusBits(m_led, values, kLed, 16);
    }
}

void KelScoreTrack::SetLedRgbChannels(const std::vector<unsigned>& blue, const std::vector<unsigned>& green,
                                      const std::vector<unsigned>& red)
{
    // All three lists need at least 32 values; each is checked just before its own write.
    if (m_formatType == 3) {
        WriteStatusBits(m_ledBlue, blue, kLed, 32);
        WriteStatusBits(m_ledGreen, green, kLedGreen, 32);
        WriteStatusBits(m_ledRed, red, kLedRed, 32);
    }
}

std::string KelScoreTrack::GetChannelName(const KelTrackChartLane& row) const
{
    if (m_formatType < 0 || m_formatType > 3) {
        return {};
    }
    // Format type 0 shows the channel number as stored, the others count from 1. Channel 0 of
    // format type 2 reads "Track 1:1" on track 1 and "Channel: 1" on track 5.
    const int n = m_formatType == 0 ? row.GetChannel() : row.GetChannel() + 1;
    char text[48];
    if (GetTrackNumber() < 5) {
        std::snprintf(text, sizeof text, "Track %d:%d", GetTrackNumber(), n);
    } else {
        std::snprintf(text, sizeof text, "Channel: %d", n);
    }
    return text;
}

// Reads the start and stop points from the "MspI" chunk and turns them into one byte range of the
// sequence, which WorkOutPlayLength later sums. Returns 0 without adding a range when there is no
// sequence, and -1 when a stop point lies past its end.
int KelScoreTrack::ParsePlayRanges(int mode)
{
    m_playRanges = KelPlayRangeSet{};
    const std::span<const std::uint8_t> sequence = GetSequenceBody();
    if (sequence.empty()) {
        return 0;
    }
    m_playRanges.mode = mode;
    const KelChunkStream* info = FindChunk("MspI");
    const bool hasInfo = info != nullptr && info->GetBodySize() > 0;
    if (hasInfo) {
        const std::uint8_t* body = info->GetBody();
        const auto size = static_cast<std::size_t>(info->GetBodySize());
        // Mode 0 stores a point as a 4-byte big-endian number, other modes as a single byte. An
        // "st:" entry in mode 0 thus takes 8 bytes: key 0 to 2, value 3 to 6, comma at 7.
        const std::size_t valueSize = mode == 0 ? 4 : 1;
        // Without a further comma this returns size + 1, which fails the loop's test and ends the
        // walk.
        const auto skipPastComma = [&](std::size_t at) {
            while (at < size && body[at] != ',') {
                ++at;
            }
            return at + 1;
        };
        std::size_t at = 0;
        // Each entry: a 3-character key, its value and a ','; the walk stays inside the body.
        while (at + 3 <= size) {
            const std::uint8_t* key = body + at;
            at += 3;
            if (std::memcmp(key, "st:", 3) == 0 || std::memcmp(key, "sp:", 3) == 0) {
                // A value cut off by the end of the body stops the walk quietly; points read
                // before it still count.
                if (size - at < valueSize) {
                    break;
                }
                const std::uint32_t value = mode == 0 ? KelReadBE32(body + at) : body[at];
                at += valueSize;
                if (key[1] == 't') {
                    m_playRanges.startPoint = value;
                    at = skipPastComma(at);
                } else {
                    // A stop equal to the sequence size is accepted, since it is the offset just
                    // past the last byte.
                    if (mode == 0 && value > sequence.size()) {
                        return -1;
                    }
                    m_playRanges.stopPoint = value;
                    ++at;
                }
            } else if (key[0] == 'P' && key[2] == ':') {
                // Stepped over by a fixed length of four value bytes and the comma, in either
                // mode. Searching for the comma instead could stop inside the value, where a byte
                // may happen to equal ','.
                at += 4 + 1;
            } else {
                at = skipPastComma(at);
            }
        }
    }
    // The whole sequence is the default range. Modes other than 0 keep it, even though their
    // points were stored above.
    KelPlayRange range;
    range.begin = 0;
    range.end = static_cast<std::uint32_t>(sequence.size());
    if (mode == 0 && hasInfo) {
        const std::uint32_t start = m_playRanges.startPoint;
        if (start != 0) {
            // The start offset is first turned into elapsed ticks: the sum of the durations of the
            // events that lie before it. A sum of 0 leaves the range at the beginning.
            std::int64_t total = 0;
            WalkDurations(sequence, m_formatType,
                          [&](std::int32_t offset, std::int32_t duration, std::int32_t) {
                              if (static_cast<std::uint32_t>(offset) < start) {
                                  total += duration;
                              }
                              return true;
                          });
            if (total != 0) {
                std::int64_t sum = 0;
                WalkDurations(sequence, m_formatType,
                              [&](std::int32_t offset, std::int32_t duration, std::int32_t) {
                                  sum += duration;
                                  // Picks the earliest event at which the elapsed ticks are
                                  // reached, so events at the same moment stay in the range. With
                                  // durations 10, 20, 0, 5 at offsets 0, 4, 8, 12 and a start of
                                  // 12, the total is 30 and the range begins at 4. That event's
                                  // duration has already passed, hence firstDuration is false.
                                  if (sum >= total) {
                                      range.begin = static_cast<std::uint32_t>(offset);
                                      range.firstDuration = false;
                                      return false;
                                  }
                                  return true;
                              });
            }
        }
        // A stop point of -1 leaves the end at the end of the sequence and toEnd untouched.
        if (m_playRanges.stopPoint != -1) {
            const auto stop = static_cast<std::uint32_t>(
                std::min<std::int64_t>(m_playRanges.stopPoint, static_cast<std::int64_t>(sequence.size())));
            std::int64_t total = 0;
            WalkDurations(sequence, m_formatType,
                          [&](std::int32_t offset, std::int32_t duration, std::int32_t) {
                              if (static_cast<std::uint32_t>(offset) < stop) {
                                  total += duration;
                              }
                              return true;
                          });
            std::int64_t before = 0;
            WalkDurations(sequence, m_formatType,
                          [&](std::int32_t offset, std::int32_t duration, std::int32_t) {
                              // Tested before the duration is added, unlike the start walk, so the
                              // range ends in front of the first event after the elapsed ticks.
                              // With the same durations and a stop of 12, the total is 30 and the
                              // end becomes 8. If no event qualifies, the end stays at the
                              // sequence size.
                              if (before >= total) {
                                  range.end = static_cast<std::uint32_t>(offset);
                                  return false;
                              }
                              before += duration;
                              return true;
                          });
            // Tells WorkOutPlayLength to leave out the last gate time, because playing is cut at
            // the stop.
            range.toEnd = false;
        }
        // A stop before the start gives an empty range; otherwise the unsigned end minus begin in
        // WorkOutPlayLength would wrap.
        range.end = std::max(range.end, range.begin);
    }
    m_playRanges.ranges.push_back(range);
    return 0;
}

// Collects the languages of the voice part as a bit mask, so scripts tagged "XV#G" and "XV#K" give
// 1 | 4 = 5. Without an "Mtxv" chunk the mask is 0 and the result 0; a broken entry header gives
// -1.
int KelScoreTrack::ReadXvLanguages()
{
    m_xvLanguages = 0;
    const KelChunkStream* voice = FindChunk("Mtxv");
    if (voice == nullptr || voice->GetBodySize() <= 0) {
        return 0;
    }
    const std::span<const std::uint8_t> body(voice->GetBody(),
                                             static_cast<std::size_t>(voice->GetBodySize()));
    // Walks entries of a 4-byte id and a size; a size past the end is cut to the end, a header that does
    // not fit is a read error.
    const auto walk = [](std::span<const std::uint8_t> bytes, auto visit) {
        std::size_t at = 0;
        while (at < bytes.size()) {
            if (bytes.size() - at < 8) {
                return false;
            }
            // The header test above keeps this subtraction from going below zero, and the cut
            // keeps the next position inside the data. An entry at 0 with size 12 puts the next
            // one at 20.
            const std::size_t size =
                std::min<std::size_t>(KelReadBE32(bytes.data() + at + 4), bytes.size() - at - 8);
            visit(bytes.subspan(at, 4), bytes.subspan(at + 8, size), at + 8);
            at += 8 + size;
        }
        return true;
    };
    std::span<const std::uint8_t> scripts;
    bool found = false;
    if (!walk(body, [&](std::span<const std::uint8_t> id, std::span<const std::uint8_t>, std::size_t dataAt) {
            if (!found && std::memcmp(id.data(), "Mxsc", 4) == 0) {
                // The second walk gets the rest of the body from this entry's data on, not just
                // the entry's own size. Only the first "Mxsc" counts.
                scripts = body.subspan(dataAt);
                found = true;
            }
        })) {
        return -1;
    }
    // When no "Mxsc" was found, the span is empty, the walk succeeds at once and the mask stays 0.
    if (!walk(scripts,
              [&](std::span<const std::uint8_t> id, std::span<const std::uint8_t> data, std::size_t) {
                  // Three characters are compared, so the fourth byte of the id may be anything.
                  // Data shorter than the 4-byte tag is passed over.
                  if (std::memcmp(id.data(), "Msc", 3) != 0 || data.size() < 4) {
                      return;
                  }
                  static constexpr struct {
                      const char* tag;
                      int bit;
                  } kTags[] = {{"XV#G", 1}, {"XV#J", 2}, {"XV#K", 4}, {"XV#C", 8}};
                  for (const auto& tag : kTags) {
                      if (std::memcmp(data.data(), tag.tag, 4) == 0) {
                          m_xvLanguages |= tag.bit;
                      }
                  }
              })) {
        return -1;
    }
    return 0;
}

// Finishes a length that WorkOutPlayLength deferred, from sums gathered while the events were
// built. If those sums are incomplete, the sequence is walked after all; the null argument keeps
// that call from deferring again.
void KelScoreTrack::TakePlayLength(const SequenceSums& sums)
{
    if (!sums.complete) {
        WorkOutPlayLength(nullptr);
        return;
    }
    m_playLength = sums.durationLength + sums.lastGate * std::int64_t{std::max(m_gateTimeBase, 0)};
}

// Returns the contents chunk's second word and sets the length from the span between the second
// and third. Words 100 and 600 with a gate base of 4 and a start delay of 50 give 500 * 4 + 50 =
// 2050. Without a usable chunk it returns 0 and keeps the old length.
std::uint32_t KelScoreTrack::UpdatePlayLengthFromLoop()
{
    KelChunkBuffer* contents = ContentsChunkOf(GetDataRoot());
    if (contents == nullptr) {
        return 0;
    }
    const std::uint32_t second = contents->GetSecondWord();
    const std::uint32_t third = contents->GetThirdWord();
    // Widened to 64 bits before the subtraction, so a third word below the second gives a negative
    // span instead of a huge unsigned one.
    m_playLength = (std::int64_t{third} - second) * m_gateTimeBase + m_startDelay;
    return second;
}

// Tries the sources in order: for format types 1 to 3 the contents chunk decides if it is usable,
// otherwise the play ranges are summed. ParsePlayRanges must have run before, since without ranges
// the length stays 0.
void KelScoreTrack::WorkOutPlayLength(bool* deferred)
{
    m_playLength = 0;
    if (m_formatType < 0 || m_formatType > 3) {
        return;
    }
    if (m_formatType != 0) {
        if (KelChunkBuffer* contents = ContentsChunkOf(GetDataRoot())) {
            const std::uint32_t second = contents->GetSecondWord();
            const std::uint32_t third = contents->GetThirdWord();
            m_playLength = m_startDelay + (std::int64_t{third} - second) * m_gateTimeBase;
            return;
        }
    }
    const std::span<const std::uint8_t> sequence = GetSequenceBody();
    if (sequence.empty()) {
        return;
    }
    // A negative time base counts as 0, so an unset base cannot make the length negative.
    const std::int64_t durationBase = std::max(m_durationTimeBase, 0);
    // Format type 0 counts its last gate in duration ticks, the others in gate ticks.
    const std::int64_t gateBase = m_formatType == 0 ? durationBase : std::max(m_gateTimeBase, 0);
    // Deferring is allowed only for a single range that covers the whole sequence with its first
    // duration and last gate, because the sums of the event building know no cuts. Until
    // TakePlayLength runs, the length is 0.
    if (deferred != nullptr && IsTrackNumber5To7() && m_playRanges.ranges.size() == 1) {
        const KelPlayRange& range = m_playRanges.ranges.front();
        if (range.begin == 0 && range.end == sequence.size() && range.firstDuration && range.toEnd) {
            // Building the events walks the whole sequence too: TakePlayLength sums the same.
            *deferred = true;
            return;
        }
    }
    std::int64_t length = 0;
    for (const KelPlayRange& range : m_playRanges.ranges) {
        bool first = true;
        std::int64_t lastGate = 0;
        WalkDurations(sequence.subspan(range.begin, range.end - range.begin), m_formatType,
                      [&](std::int32_t, std::int32_t duration, std::int32_t gate) {
                          // With a duration base of 4, durations 10, 20, 0, 5 add 140. A range
                          // that begins at the 20 with firstDuration false skips it and adds only
                          // 20.
                          if (!first || range.firstDuration) {
                              length += duration * durationBase;
                          }
                          first = false;
                          lastGate = gate;
                          return true;
                      });
        // The last event sounds on for its gate time, which counts only if the range runs to the
        // end: a last gate of 3 at a base of 2 adds 6.
        if (range.toEnd) {
            length += lastGate * gateBase;
        }
    }
    m_playLength = length;
}

// The latest moment at which an event of the track ends, or -1 for format types outside 1 to 3.
// Unlike the play length, it looks at the built events and not at the sequence bytes.
std::int64_t KelScoreTrack::GetEndTime() const
{
    if (m_formatType < 1 || m_formatType > 3) {
        return -1;
    }
    const KelDataRoot* root = GetDataRoot();
    const KelXvEventTable* table =
        root != nullptr && root->FindPart(KelRootPartId::XvEvents) ? &KelXvEventTableOf(*root) : nullptr;
    std::int64_t end = 0;
    for (const KelTrackItem* item : GetItems()) {
        const auto* event = dynamic_cast<const KelScoreEvent*>(item);
        if (event == nullptr) {
            continue;
        }
        std::int64_t length = std::int64_t{event->GetValue()} * m_gateTimeBase;
        // An XV event lasts as long as its script plays, so its own value is not used. An empty
        // slot, or a root without the event table, gives length 0, and the event still counts with
        // its start time.
        if (event->GetType() == KelScoreEvent::kXvEvent) {
            const int index = event->GetXvIndex();
            // Checked even when there is no table, so a bad index throws in both cases.
            if (index < 0 || index >= KelXvEventTable::kSlotCount) {
                throw std::invalid_argument("XV index outside the table");
            }
            const KelXvScript* script = table != nullptr ? table->GetAt(index) : nullptr;
            length = script != nullptr ? script->CountPlayTime() : 0;
        }
        end = std::max(end, std::int64_t{event->GetTime()} + length);
    }
    // The contents chunk's third word can only push the end later: an event at 1000 with value 50
    // and a gate base of 4 ends at 1200, but a third word of 400 at a duration base of 4 makes it
    // 1600.
    if (KelChunkBuffer* contents = ContentsChunkOf(root)) {
        end = std::max(end, std::int64_t{contents->GetThirdWord()} * m_durationTimeBase);
    }
    return end;
}
