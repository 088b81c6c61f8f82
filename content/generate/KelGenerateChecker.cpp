/*
 * Decides whether a document can be generated for target 3, 5 or 7 and composes the report that
 * goes with the answer. The three CheckTq methods lead to RunCheck, which tests document limits,
 * builds the content in memory, has CheckOverwork run the analyser over the built bytes and then
 * tests contents type, profile and audio figures. The build must come before the later steps,
 * which read the options it was given, the built bytes and the audio table. Text is put together
 * with LF line ends and turned into CR LF once, on leaving RunCheck. In board mode a check can
 * also change m_graphicsOff, which outlives it.
 */
#include "content/generate/KelGenerateChecker.h"

#include "content/generate/QuorBuildEntry.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/accessor/KelDataAccessor.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsTrack.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelSoundParts.h"

#include <string_view>

namespace {

// String ids. The messages for registered objects, referred images, overlap, audio rate and file
// size go through KelFormatString with a number; the others are loaded as they are.
constexpr std::uint32_t kMsgIllegalFormat = 20120;
constexpr std::uint32_t kMsgUnsupportedImages = 25024;
constexpr std::uint32_t kMsgTooManyObjects = 20116;
constexpr std::uint32_t kMsgTooManyReferred = 20114;
constexpr std::uint32_t kMsgNoGraphics = 20103;
constexpr std::uint32_t kMsgTooShort = 20115;
constexpr std::uint32_t kMsgNothingToGenerate = 20109;
constexpr std::uint32_t kMsgFontSize = 20106;
constexpr std::uint32_t kMsgNoFontSize = 20107;
constexpr std::uint32_t kMsgNoNotes = 20110;
constexpr std::uint32_t kMsgContentsType = 20108;
constexpr std::uint32_t kMsgNoProfile = 20105;
constexpr std::uint32_t kMsgOverlap = 16;
constexpr std::uint32_t kMsgAudioRate = 20118;
constexpr std::uint32_t kMsgSameChannel = 20119;
constexpr std::uint32_t kMsgCompressed = 5;
constexpr std::uint32_t kMsgFileSize = 9026;
constexpr std::uint8_t kProfileItemKind = 5;

std::string Note(std::uint32_t id)
{
    return std::string("- ") + KelLoadString(id) + "\n";
}

// The analyser's text as the report holds it: without the closing NUL, with LF line ends.
std::string PlainText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a NUL in the very last position is dropped; one inside the text is kept.
        if (text[i] == '\0' && i + 1 == text.size()) {
            break;
        }
        // Takes away one CR per line end, which is just what the runner put in: "\r\r\n" becomes
        // "\r\n" and "\r\n" becomes "\n".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Every line after the first, where it holds anything, two blanks further in.
std::string IndentAfterFirst(const std::string& text)
{
    // lineStart begins as false so that the first line stays where it is, and an empty line gets
    // no blanks: "a\n\nb" becomes "a\n\n  b".
    std::string out;
    bool lineStart = false;
    for (const char c : text) {
        if (lineStart && c != '\n') {
            out += "  ";
        }
        lineStart = c == '\n';
        out.push_back(c);
    }
    return out;
}

// Only the first score track decides; a later one of format 1 does not count, and a first one
// without a query object answers false.
bool FirstScoreTrackHasFormat1(const KelDataRoot& root)
{
    for (const KelTrack* track : root.GetTracks()) {
        if (track->GetTypeCode() == kKelTrackTypeScore) {
            const KelScoreTrackQuery* score = KelFindScoreTrackQuery(track);
            return score != nullptr && score->GetFormatType() == 1;
        }
    }
    return false;
}

// Targets 3 and 5 share the limit of 50. RunCheck uses the value both for the test and in the
// message.
int ReferredLimit(int target)
{
    return target == 7 ? 128 : 50;
}

} // namespace

// "a\nb" gives "- ERROR.\n  a\n  b\n". A line end that closes the message adds no further line,
// and an empty message leaves the heading alone.
std::string KelGenerateErrorBlock(const std::string& message)
{
    std::string out = "- ERROR.\n";
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) {
            end = message.size();
        }
        out += "  " + message.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

// Looks at the preceding character of the input, so text that has already been converted passes
// through unchanged.
std::string KelGenerateReportLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out.push_back('\r');
        }
        out.push_back(text[i]);
    }
    return out;
}

bool KelGenerateChecker::CheckTq3(std::string& text)
{
    text.clear();
    return false;
}

bool KelGenerateChecker::CheckTq5(std::string& text)
{
    text.clear();
    return false;
}

bool KelGenerateChecker::CheckTq7(std::string& text)
{
    text.clear();
    return false;
}

bool KelGenerateChecker::HasSupportedImages() const
{
    if (m_root == nullptr) {
        return true;
    }
    const std::int32_t contentsClass = KelContentsInfoOf(*m_root).contentsClass;
    // For the other contents classes the images are not looked at, and an image of format 2 is
    // accepted.
    const bool restricted =
        contentsClass == 0 || contentsClass == 1 || contentsClass == 2 || contentsClass == 5;
    return !(restricted && KelDataAccessor(*m_root).HasImageOfFormat2());
}

int KelGenerateChecker::HasGraphicsEvents() const
{
    if (m_root == nullptr) {
        return 0;
    }
    for (const KelTrack* track : m_root->GetTracks()) {
        if (track->GetTypeCode() != kKelTrackTypeGraphics) {
            continue;
        }
        // A track with items counts at once; its blocks are searched only when it has none.
        if (track->GetItemCount() > 0) {
            return 1;
        }
        for (const KelTrackEntry* entry : track->GetEntries()) {
            const auto* block = dynamic_cast<const KelBlock*>(entry);
            if (block == nullptr) {
                continue;
            }
            for (const KelEvent* event : block->GetEvents()) {
                // Only the upper 16 bits tell the family of an event, so graphics events of
                // differing low halves all count.
                if ((event->GetTypeCode() & 0xFFFF0000u) == kKelTrackTypeGraphics) {
                    return 1;
                }
            }
        }
    }
    return 0;
}

// The runner's result has three outcomes. 0 gives the size line alone and true. A positive value
// gives false, with the analyser's output only when its lowest bit is set. A negative value, which
// includes kNotStarted, gives true with the size line and the first text that is not empty:
// errors, then output, then "Unknown Error."
bool KelGenerateChecker::CheckOverwork(const std::vector<std::uint8_t>& bytes, std::string& text)
{
    const std::string sizeLine = "- " + KelFormatString(kMsgFileSize, static_cast<int>(bytes.size())) + "\n";
    KelCheckerRunner runner(bytes.data(), bytes.size(), "current");
    // A checker set by the caller replaces the analyser, so the edition is passed on only without
    // one. With neither checker nor data root the runner keeps its own default edition.
    if (m_checker) {
        runner.SetChecker(m_checker);
    } else if (m_root != nullptr) {
        runner.SetEdition(KelRegistryOf(m_root).GetEdition());
    }
    const int result = runner.Run();
    const std::string output = PlainText(runner.GetOutputText());
    const std::string error = PlainText(runner.GetErrorText());
    if (result == 0) {
        text = sizeLine;
        return true;
    }
    if (result > 0) {
        text = "- Overwork contents check.\n\n" + ((result & 1) != 0 ? output : std::string()) + "\n";
        return false;
    }
    text = sizeLine + "\n- Overwork contents check.\n\n";
    text += !error.empty() ? error : !output.empty() ? output : std::string("    Unknown Error.\n");
    text += "\n";
    return true;
}

// Without a data root the defaults stand: no voices, no data rate and the same-channel flag set,
// which none of the audio tests objects to.
KelGenerateAudioFigures KelGenerateChecks::GetAudioFigures() const
{
    KelGenerateAudioFigures figures;
    if (m_root != nullptr) {
        const KelAudioWaveTable& table = KelAudioWaveTableOf(*m_root);
        figures.overlapCount = table.GetPeakVoiceCount();
        figures.peakDataRate = table.GetPeakDataRate();
        figures.sameChannel = table.GetSameChannelFlag();
    }
    return figures;
}

bool KelGenerateChecks::CheckTq3(std::string& text)
{
    return RunCheck(3, text);
}

bool KelGenerateChecks::CheckTq5(std::string& text)
{
    return RunCheck(5, text);
}

bool KelGenerateChecks::CheckTq7(std::string& text)
{
    return RunCheck(7, text);
}

// The steps of every target in their order; the first refusal ends the check.
bool KelGenerateChecks::RunCheck(int target, std::string& text)
{
    text.clear();
    // Replaces the whole report, so notes gathered earlier are lost unless the caller puts them
    // into the block, as the profile step does.
    const auto refuse = [&text](const std::string& block) {
        text = KelGenerateReportLines(block);
        return false;
    };
    if (m_root == nullptr) {
        return false;
    }
    KelDataRoot& root = *m_root;
    const KelDataAccessor accessor(root);
    const bool board = m_setting.playMode == 1;

    if (target == 7 && m_setting.playMode == 2) {
        return refuse(KelGenerateErrorBlock(KelLoadString(kMsgIllegalFormat)));
    }
    if (!HasSupportedImages()) {
        return refuse(KelGenerateErrorBlock(KelLoadString(kMsgUnsupportedImages)));
    }
    // The limit itself is allowed: 256 images and bitmap texts together pass, 257 are refused.
    if (accessor.CountRegisteredImages() + accessor.CountBitmapTextEvents() > kMaxRegisteredObjects) {
        return refuse(KelGenerateErrorBlock(KelFormatString(kMsgTooManyObjects, kMaxRegisteredObjects)));
    }
    const int referredLimit = ReferredLimit(target);
    if (accessor.CountReferredImages() + accessor.CountReferredBitmaps() > referredLimit) {
        return refuse(KelGenerateErrorBlock(KelFormatString(kMsgTooManyReferred, referredLimit)));
    }

    QuorBuildOptions options;
    options.root = &root;
    options.target = target;
    options.displaySizeFlag = 1;
    options.trackFilter = 0;
    // The values must agree with those KelFillGenerateOptions sets for the same choice, or the
    // check would judge other bytes than that function's options ask for.
    if (m_kind == KelGenerateDialogKind::Pellinor) {
        const bool utf8 = GetCheckedCharacterCode() == 1;
        options.overrideFlag = 1;
        options.overrideClass = utf8 ? 32 : 1;
        options.overrideCodeType = utf8 ? 35 : 128;
    }
    // In board mode the document decides: graphics are switched off when it has no graphics
    // events. In the other modes the byte set from outside is used.
    options.graphicsOff = board ? (HasGraphicsEvents() == 0 ? 1 : 0) : m_graphicsOff;
    std::vector<std::uint8_t> built;
    if (!BuildQuorForCheck(built, options)) {
        return refuse(KelGenerateErrorBlock(options.errorText));
    }

    // Tells whether the length test applies. Outside board mode a build without a sequence is
    // refused, so it stays true; in board mode a missing sequence or switched-off graphics makes
    // it false and skips the test.
    bool graphicsCounts = true;
    if (board) {
        graphicsCounts = options.sequenceFlag != 0 && options.graphicsOff == 0;
    } else if (options.sequenceFlag == 0) {
        return refuse(KelGenerateErrorBlock(KelLoadString(kMsgNoGraphics)));
    }
    // A longest sequence of 4 ticks is refused, one of 5 passes.
    if (graphicsCounts && options.longestSequence < static_cast<std::uint32_t>(kShortestPlay)) {
        return refuse(KelGenerateErrorBlock(KelLoadString(kMsgTooShort)));
    }
    if (board && !graphicsCounts) {
        // Without usable graphics the board needs a score track as well as score or AAC data;
        // either one alone is refused.
        if (accessor.FindTrack(kKelTrackTypeScore) != nullptr && accessor.HasScoreOrAacData()) {
            m_graphicsOff = 1;
        } else {
            return refuse(KelGenerateErrorBlock(KelLoadString(kMsgNothingToGenerate)));
        }
    }

    // One of the two font notes is always present, so a report that gets past the analyser step is
    // never empty.
    std::string notes = Note(accessor.HasTextEventNot12() ? kMsgFontSize : kMsgNoFontSize);
    const bool score6 = accessor.HasScoreTrackFormat6();
    const bool score7 = accessor.HasScoreTrackFormat7();
    const bool hasData = accessor.HasScoreOrAacData();
    if ((target == 3 && (score6 || score7)) || (target == 7 && score7 && !hasData)) {
        notes += Note(kMsgNoNotes);
    }

    std::string overwork;
    if (!CheckOverwork(built, overwork)) {
        // A refusal by the analyser keeps the notes before its text. Contents type, profile and
        // audio have not been looked at by then.
        text = KelGenerateReportLines(notes + IndentAfterFirst(overwork));
        return false;
    }

    const KelContentsInfo& info = KelContentsInfoOf(root);
    // The low four bits run from 0 to 15, so a limit of 15 refuses nothing. A contentsType of 0x29
    // gives 9: with format 6 at target 5 the limit is 8 and it is refused, with format 7 at target
    // 7 the limit is 10 and it passes.
    const int nibble = info.contentsType & 0x0F;
    int typeLimit = 15;
    if (target == 3) {
        if (hasData && accessor.HasScoreFormatType1To3()) {
            typeLimit = 3;
        }
    } else if (target == 7 && score7) {
        typeLimit = 10;
    } else if (score6) {
        typeLimit = 8;
    } else if (accessor.HasScoreSetupValue1Or2()) {
        typeLimit = 3;
    }
    if (nibble > typeLimit) {
        return refuse(KelGenerateErrorBlock(KelLoadString(kMsgContentsType)));
    }

    if (target != 3 && score6) {
        bool present = false;
        // The dialogs look for the profile in different ways. Standard takes the first data item
        // and wants at least 12 bytes in it, whatever its type; Pellinor accepts an item of the
        // profile kind at any position and of any size.
        if (m_kind == KelGenerateDialogKind::Standard) {
            const KelChunkBuffer* item = info.FindFirstDataItem();
            present = item != nullptr && item->GetBytes().GetSize() >= 12;
        } else {
            for (const auto& item : info.dataItems) {
                present = present || (item != nullptr && item->GetType() == kProfileItemKind);
            }
        }
        if (!present) {
            return refuse(notes + KelGenerateErrorBlock(KelLoadString(kMsgNoProfile)));
        }
    }

    // Read only now because the figures are those the last build left behind; before
    // BuildQuorForCheck they would belong to an earlier one.
    const KelGenerateAudioFigures audio = GetAudioFigures();
    if (target == 5 && audio.overlapCount > 2) {
        return refuse(KelGenerateErrorBlock(KelFormatString(kMsgOverlap, 2)));
    }
    // Developer mode lifts the data rate limit but not the overlap limit above. Exactly 12000 at
    // target 5 or 24000 at target 7 still passes, and the message names the limit as 12 or 24.
    if (target != 3 && !m_setting.developerMode) {
        const int limit = target == 5 ? 12000 : 24000;
        if (audio.peakDataRate > limit) {
            return refuse(KelGenerateErrorBlock(KelFormatString(kMsgAudioRate, limit / 1000)));
        }
    }
    std::string channelNote;
    if (target != 3 && !audio.sameChannel) {
        channelNote = Note(kMsgSameChannel) + "\n";
    }
    std::string tail;
    if (target == 3 && m_kind == KelGenerateDialogKind::Standard && m_setting.edition != 34 &&
        FirstScoreTrackHasFormat1(root)) {
        tail = "\n" + Note(kMsgCompressed);
    }
    text = KelGenerateReportLines(notes + channelNote + overwork + tail);
    return true;
}
