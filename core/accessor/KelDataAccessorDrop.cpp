/*
 * Turns a file dropped on a window into events of the document. The extension picks the way:
 * pictures and text go into a block of the first graphics track, scripts and sound into the score
 * track. Pictures, scripts and waves are first registered under a number or index, and the new
 * event then refers to it. When the event cannot be placed, the registration is taken back, and so
 * is a block made for the drop. Times are rounded down to the track's unit and checked against a
 * common end before anything is placed.
 */
#include "core/accessor/KelDataAccessor.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelModelRegistry.h"
#include "core/KelProgramSink.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "editors/exchange/KelTextFileReader.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBitmapTextEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelScoreTrackQuery.h"
#include "sound/KelScoreTrackService.h"
#include "sound/KelScoreTrackTiming.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>

namespace {

constexpr std::uint32_t kMsgNoEmptyChannelAudio = 7;
constexpr std::uint32_t kMsgNoEmptyChannelXv = 17;
constexpr std::uint32_t kMsgCannotEditScore = 18;
constexpr std::uint32_t kMsgIllegalEventText = 25010;
constexpr std::uint32_t kMsgFileNotFound = 25012;
constexpr std::uint32_t kMsgImageBeyondTerminal = 25022;
constexpr std::uint32_t kMsgDropMemory = 25028;
constexpr std::uint32_t kMsgNoMoreImages = 25031;
constexpr std::uint32_t kMsgNoMoreBitmaps = 25051;
constexpr std::uint32_t kMsgNoMoreXvScripts = 25058;
constexpr std::uint32_t kMsgNoMoreAudio = 25065;
constexpr std::uint32_t kMsgJpegSupport = 40356;
constexpr std::uint32_t kMsgPngNotIndexed = 40358;
// In milliseconds, 2,097,151 or just under 35 minutes.
constexpr std::uint32_t kLatestDropEnd = 0x1FFFFF;
constexpr std::uint32_t kDefaultDropLength = 3000;
constexpr std::uint32_t kScoreDataItemType = 5;
constexpr std::uint32_t kImageEventType = 0x40008;
constexpr std::uint32_t kImageTileEventType = 0x40040;
constexpr std::uint32_t kTextEventType = 0x40002;
constexpr std::uint32_t kTextBlockEventType = 0x40020;
constexpr int kSelectTextKinds = 1;
// The choices are numbered through all three selections, so an answer that belongs to another
// selection matches nothing and counts as no choice.
constexpr int kChoiceText = 0;
constexpr int kChoiceTextBlock = 1;
constexpr int kChoiceBitmapText = 2;
constexpr int kSelectImageKinds = 2;
constexpr int kSelectBitmapKinds = 3;
constexpr int kChoiceImage = 3;
constexpr int kChoiceImageTile = 4;
constexpr int kChoiceBitmap = 5;
constexpr int kChoiceBitmapTile = 6;

// The owner of message boxes for the scope, when the program and a window are there.
class OwnerScope {
public:
    // Without a window the program is dropped here too, so that the destructor leaves alone an
    // owner this scope did not set.
    OwnerScope(KelProgramSink* program, void* window) : m_program(window ? program : nullptr)
    {
        if (m_program) {
            m_program->SetModelessOwner(window);
        }
    }
    // Sets no owner instead of bringing back a former one. Scopes must therefore follow each
    // other: an inner one would end the outer one's owner as well.
    ~OwnerScope()
    {
        if (m_program) {
            m_program->SetModelessOwner(nullptr);
        }
    }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

private:
    KelProgramSink* m_program;
};

// A busy count for the scope.
class BusyScope {
public:
    explicit BusyScope(KelDataObject& object) : m_object(object) { m_object.AddBusy(); }
    ~BusyScope() { m_object.ReleaseBusy(); }
    // A copy would release the same count a second time.
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    KelDataObject& m_object;
};

// The dot belongs to the result: "A.PNG" gives ".png", and a name without an extension gives an
// empty string, which matches none of the lists.
std::string LowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because tolower is undefined for the negative values a plain
    // char can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// Drops the folder and the last extension alone: "a/b.old.png" gives "b.old".
std::string TitleOf(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

// The score track's milliseconds per tick; 0 for a track that does not say.
std::int64_t ScoreTimeBase(const KelTrack& score)
{
    const KelScoreTrackQuery* query = KelFindScoreTrackQuery(&score);
    return query && query->GetDurationTimeBase() > 0 ? query->GetDurationTimeBase() : 0;
}

bool IsOneOf(const std::string& extension, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return extension == e; });
}

// The guard is on the track here, since it is the track's list that loses an entry. Guards on the
// block itself must have ended before the call.
void DeleteNewBlock(KelGraphicsTrack& track, KelGraphicsBlock* block, KelDataRoot& root)
{
    KelAccessGuard guard(&track, &root);
    track.DeleteEntryByPointer(block, true);
}

// The object made under the number with the file loaded, or null after its message. A failed
// registration gives its number back: otherwise a few hundred failed drops would use them all up.
template <class Object>
std::unique_ptr<Object> LoadNumbered(KelGraphicsTrack& track, int number, const std::string& path,
                                     std::uint32_t noMoreMessage)
{
    try {
        auto object = std::make_unique<Object>(number);
        if (object->GetNumber() < 0) {
            track.ReleaseObjectNumber(number);
            KelMessageBoxId(noMoreMessage, KelMsgIcon::Error);
            return nullptr;
        }
        if (object->LoadFile(path)) {
            return object;
        }
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgDropMemory, KelMsgIcon::Error);
    } catch (...) {
        // The loader showed its message; the exception ends the registration.
    }
    // Reached when the file did not load or something threw. The number is given back on every way
    // to null, so a caller must not release it again.
    track.ReleaseObjectNumber(number);
    return nullptr;
}

} // namespace

// May be null, and the callers here test for it.
KelProgramSink* KelDataAccessor::Program() const
{
    return KelRegistryOf(&m_root).GetProgramSink();
}

// Returns the number the bitmap is registered under, or -1 with nothing kept and the number free
// again.
int KelDataAccessor::RegisterBitmapFile(const std::string& path, KelGraphicsTrack& track, void* owner)
{
    OwnerScope ownerScope(Program(), owner);
    const int number = track.AllocObjectNumber();
    if (number < 0) {
        KelMessageBoxId(kMsgNoMoreBitmaps, KelMsgIcon::Error);
        return -1;
    }
    std::unique_ptr<KelBitmapData> bitmap =
        LoadNumbered<KelBitmapData>(track, number, path, kMsgNoMoreBitmaps);
    if (!bitmap) {
        return -1;
    }
    bitmap->SetFileName(TitleOf(path));
    // The track takes the bitmap over; from here on it is reached by its number.
    if (!track.AddBitmap(std::move(bitmap))) {
        track.ReleaseObjectNumber(number);
        return -1;
    }
    return number;
}

int KelDataAccessor::RegisterImageFile(const std::string& path, const std::string& extension,
                                       KelGraphicsTrack& track, void* owner)
{
    OwnerScope ownerScope(Program(), owner);
    const std::int32_t edition = KelGetCurrentEdition();
    if ((edition == kKelEditionKorean || edition == kKelEditionChinese || edition == kKelEditionGeneric) &&
        IsOneOf(extension, {".jpg", ".jpeg"})) {
        // A warning alone: the file is registered all the same.
        KelMessageBoxId(kMsgJpegSupport, KelMsgIcon::Warning);
    }
    const int number = track.AllocObjectNumber();
    if (number < 0) {
        KelMessageBoxId(kMsgNoMoreImages, KelMsgIcon::Error);
        return -1;
    }
    std::unique_ptr<KelImageData> image = LoadNumbered<KelImageData>(track, number, path, kMsgNoMoreImages);
    if (!image) {
        return -1;
    }
    // The size is known once the file is loaded, so this check cannot come earlier. An image
    // exactly as large as the limit passes. On refusal the image is deleted with its pointer, and
    // the number has to be released by hand.
    const KelDisplayConfig::Size limit = KelDisplayConfigOf(m_root).GetMaxImageSize();
    const KelRect rect = image->GetRect();
    if (rect.right - rect.left > limit.width || rect.bottom - rect.top > limit.height) {
        track.ReleaseObjectNumber(number);
        KelMessageBoxId(kMsgImageBeyondTerminal, KelMsgIcon::Error);
        return -1;
    }
    // Colour type 3 is the palette type of PNG. Another type or depth brings a warning and does
    // not stop the registration.
    if (image->GetImageType() == KelImageData::kTypePng &&
        (image->GetPngColorType() != 3 || image->GetPngBitDepth() != 8)) {
        KelMessageBoxId(kMsgPngNotIndexed, KelMsgIcon::Warning);
    }
    image->SetFileName(TitleOf(path));
    if (!track.AddImage(std::move(image))) {
        track.ReleaseObjectNumber(number);
        return -1;
    }
    return number;
}

// True means that the extension was recognised and its handler ran, not that an event was placed;
// the handlers report their own failures.
bool KelDataAccessor::DropFile(const std::string& path, std::int64_t time, KelGraphicsBlock* block,
                               int channel, void* window)
{
    if (time == -1) {
        return false;
    }
    const std::string extension = LowerExtension(path);
    KelProgramSink* program = Program();
    // Scripts and sound are taken by the main window alone, pictures and text by any window.
    const bool mainWindow = program && window && window == program->GetMainWindow();
    if (IsOneOf(extension, {".png", ".jpg", ".jpeg", ".bmp", ".bms"})) {
        DropImageFile(path, extension, time, block, window);
        return true;
    }
    if (IsOneOf(extension, {".txt", ".text"})) {
        DropTextFile(path, extension, time, block, window);
        return true;
    }
    if (extension == ".xvs" && mainWindow && KelGetCurrentEdition() != kKelEditionKorean) {
        DropXvScriptFile(path, extension, time, channel, window);
        return true;
    }
    if (IsOneOf(extension, {".wav", ".aif", ".aiff"}) && mainWindow) {
        DropAudioFile(path, extension, time, channel, window);
        return true;
    }
    return false;
}

// The score's length in milliseconds: a time base of 4 and a second word of 1000 give 4000. It is
// 0 without a score track, without a matching data item, or when the track does not tell its time
// base.
std::int64_t KelDataAccessor::ScoreExtent() const
{
    const KelTrack* score = FindScoreTrack();
    if (!score) {
        return 0;
    }
    for (const auto& item : KelContentsInfoOf(m_root).dataItems) {
        if (item->GetType() == kScoreDataItemType) {
            return ScoreTimeBase(*score) * static_cast<std::int64_t>(item->GetSecondWord());
        }
    }
    return 0;
}

// Returns the index in the table, or a negative value when loading, the play time or the table
// failed.
int KelDataAccessor::RegisterXvScriptFile(const std::string& path, KelXvEventTable& table, void* owner)
{
    OwnerScope ownerScope(Program(), owner);
    std::unique_ptr<KelXvScript> entry;
    try {
        entry = std::make_unique<KelXvScript>();
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgDropMemory, KelMsgIcon::Error);
        return -1;
    }
    if (!entry->LoadFile(path)) {
        return -1;
    }
    // The play time also serves as the test of the script's text: a negative one refuses it before
    // it reaches the table.
    if (entry->CountPlayTime() < 0) {
        KelMessageBoxId(kMsgIllegalEventText, KelMsgIcon::Information);
        return -1;
    }
    const int index = table.Add(entry);
    if (index < 0) {
        KelMessageBoxId(kMsgNoMoreXvScripts, KelMsgIcon::Error);
    }
    return index;
}

int KelDataAccessor::RegisterAudioFile(const std::string& path, KelAudioWaveTable& table, void* owner)
{
    OwnerScope ownerScope(Program(), owner);
    std::unique_ptr<KelAudioWave> item;
    try {
        item = std::make_unique<KelAudioWave>();
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgDropMemory, KelMsgIcon::Error);
        return -1;
    }
    if (!item->LoadFile(path, IsAudioRangeExtended())) {
        return -1;
    }
    // Set before the table takes the wave over, so that it never holds one without these starting
    // values.
    item->SetPanMode(0);
    item->SetPanValue(64);
    const int index = table.Add(item);
    if (index < 0) {
        KelMessageBoxId(kMsgNoMoreAudio, KelMsgIcon::Error);
    }
    return index;
}

// Returns the track to drop on, or null after a message. A missing score track is made first, so
// the tests below judge a new track and an old one alike.
KelTrack* KelDataAccessor::PrepareScoreDrop(bool audio, void* window)
{
    if (!HasScoreTrack()) {
        if (audio) {
            AddScoreTrackForAudio();
        } else {
            AddScoreTrackForXv();
        }
    }
    OwnerScope ownerScope(Program(), window);
    // Events can be added to score formats 6 and 7, and just as long as there is no audio track
    // beside them.
    if ((!HasScoreTrackFormat6() && !HasScoreTrackFormat7()) || HasAudioTrack()) {
        KelMessageBoxId(kMsgCannotEditScore, KelMsgIcon::Information);
        return nullptr;
    }
    KelTrack* score = FindScoreTrack();
    if (!score || !(audio ? CanAddAudioEvent() : CanAddXvEvent())) {
        KelMessageBoxId(audio ? kMsgNoEmptyChannelAudio : kMsgNoEmptyChannelXv, KelMsgIcon::Information);
        return nullptr;
    }
    return score;
}

// Returns the time rounded down to a whole tick, or -1 when the event may not go there. With a
// base of 4, a drop at 1003 lands at 1000.
std::int64_t KelDataAccessor::CheckScoreDropTime(const KelTrack& score, std::int64_t time,
                                                 std::int64_t length) const
{
    // A track that does not tell its time base counts as 1, which leaves the time unrounded and
    // keeps the division from a zero.
    const std::int64_t base = std::max<std::int64_t>(1, ScoreTimeBase(score));
    const std::int64_t t = base * (std::max<std::int64_t>(0, time) / base);
    const KelScoreTrackTiming* timing = KelFindScoreTrackTiming(&score);
    // A drop before the start delay is refused, not moved up to it: with a delay of 500, a time of
    // 496 gives -1.
    const std::int64_t delay = timing ? timing->GetStartDelay() : 0;
    // In 64 bits: a long script or wave far into the track must not wrap below the limit.
    if (length < 0 || t < delay || ScoreExtent() + length + t > kLatestDropEnd) {
        // An extent of 2,000,000, a length of 90,000 and a time of 8,000 add up to 2,098,000,
        // which is past the end by 849.
        return -1;
    }
    return t;
}

bool KelDataAccessor::InsertScoreEvent(KelTrack& score, std::unique_ptr<KelScoreEvent> event)
{
    // The score track's pages put a new event into the track themselves, in their own undo step; a
    // second insertion would list it twice.
    if (!score.HasItem(event.get())) {
        KelUndoScope step(m_root, kMsgDropMemory);
        KelAccessGuard guard(&score, &m_root);
        score.InsertItemSorted(event.get(), true);
    }
    // The track lists the event by now, whichever way it got there, so the pointer must let go or
    // it would delete an event in use.
    KelScoreEvent* placed = event.release();
    placed->SetSecondFlag(true);
    if (KelProgramSink* program = Program()) {
        program->RelayoutLowerPanes();
    }
    return true;
}

void KelDataAccessor::DropXvScriptFile(const std::string& path, const std::string& /*extension*/,
                                       std::int64_t time, int channel, void* window)
{
    DropScoreFile(false, path, time, channel, window);
}

void KelDataAccessor::DropAudioFile(const std::string& path, const std::string& /*extension*/,
                                    std::int64_t time, int channel, void* window)
{
    DropScoreFile(true, path, time, channel, window);
}

// Common way for scripts and waves. The file is registered before the time is checked, because its
// length comes from the loaded entry; all failures after that lead to the cleanup at the end.
void KelDataAccessor::DropScoreFile(bool audio, const std::string& path, std::int64_t time, int channel,
                                    void* window)
{
    KelTrack* score = PrepareScoreDrop(audio, window);
    if (!score) {
        return;
    }
    // The score track counts as busy until the return, also while the event is being edited.
    BusyScope busy(*score);
    KelXvEventTable& scripts = KelXvEventTableOf(m_root);
    KelAudioWaveTable& waves = KelAudioWaveTableOf(m_root);
    const int index =
        audio ? RegisterAudioFile(path, waves, window) : RegisterXvScriptFile(path, scripts, window);
    if (index < 0) {
        return;
    }
    const KelScoreTrackService* service = KelScoreTrackServiceOf(m_root);
    const std::int64_t length = audio ? std::int64_t{waves.GetAt(index)->GetLengthMs()}
                                      : std::int64_t{scripts.GetAt(index)->CountPlayTime()};
    const std::int64_t t = CheckScoreDropTime(*score, time, length);
    bool placed = false;
    if (t >= 0 && service) {
        const KelScoreTrackQuery* query = KelFindScoreTrackQuery(score);
        const int format = query ? query->GetFormatType() : 0;
        // Waves in a format 3 track look for a free channel from 16 to 31; everything else looks
        // from 0 to 15.
        const int first = audio && format == 3 ? 16 : 0;
        if (!audio) {
            // Once the table has an XV channel, further scripts go there, whatever channel they
            // were dropped on.
            if (scripts.GetXvChannel() >= 0) {
                channel = scripts.GetXvChannel();
            } else if (channel == -1 || service->HasNormalNotes(*score, channel, true) ||
                       service->HasWaveNotes(*score, channel)) {
                // Taken when the drop named no channel, or one that already has normal or wave
                // notes.
                channel = service->FindFreeChannel(*score, 0, 15);
            }
        } else if (channel != -1) {
            // Outside format 3, two audio channels already in use turn the wanted channel into -1,
            // which is handed on as it is.
            if (format != 3 && waves.GetAudioChannels().size() >= 2) {
                channel = -1;
            } else if (service->HasNormalNotes(*score, channel, false) ||
                       service->HasXvEvents(*score, channel)) {
                // The wanted channel has normal notes or XV events, so the wave moves to a free
                // one.
                channel = service->FindFreeChannel(*score, first, first + 15);
            }
        }
        auto event =
            std::make_unique<KelScoreEvent>(format, audio ? KelScoreEvent::kNote : KelScoreEvent::kXvEvent);
        // The time check has kept t between 0 and kLatestDropEnd, so 32 bits hold it.
        const auto at = static_cast<std::uint32_t>(t);
        const bool ok = audio ? service->EditWaveEvent(*score, *event, at, channel, index, window)
                              : service->EditXvEvent(*score, *event, at, channel, index, window);
        placed = ok && InsertScoreEvent(*score, std::move(event));
    }
    // Covers a refused time, a missing service, an edit that returned false and a failed
    // insertion. The wave's slot is set to null, while the script is removed from its table.
    if (!placed) {
        if (audio) {
            waves.SetAt(index, nullptr);
        } else {
            scripts.RemoveAt(index);
        }
    }
}

// With a block given, the drop goes into it; with null, one is created and handed back, and
// newBlock tells the caller that it has to delete it on failure. The limits are tested before
// that, so a refused time leaves no block behind.
bool KelDataAccessor::GetDropPosition(std::int64_t time, KelGraphicsBlock*& block, std::uint32_t& eventTime,
                                      bool& newBlock)
{
    KelGraphicsTrack* track = FirstGraphicsTrack();
    if (!track || time < 0) {
        return false;
    }
    // The unit is at least 1, so the divisions hold. With a unit of 7, a drop at 1234 is moved to
    // 1232 and the default length of 3000 becomes 2996.
    const std::int64_t unit = std::max(1, TimebaseCodeToMs(track->GetTimebase()));
    const std::int64_t t = unit * (time / unit);
    const std::int64_t length = unit * (kDefaultDropLength / unit);
    const std::int64_t scoreExtent = ScoreExtent();
    // The default length is counted even for a block that exists, and the score's extent is added
    // as in the check for score drops.
    if (t < track->GetStartDelay() || t + length + scoreExtent > kLatestDropEnd) {
        return false;
    }
    newBlock = false;
    if (block) {
        // Event times count from the start of their block: a block at 1000 and a drop at 1200 give
        // 200. A drop before the block's start gives 0.
        eventTime = static_cast<std::uint32_t>(std::max<std::int64_t>(0, t - block->GetStartTime()));
        return true;
    }
    block = KelGraphicsEventOperator(*track, &m_root).CreateBlockAt(static_cast<std::uint32_t>(t));
    if (!block) {
        return false;
    }
    newBlock = true;
    // The block was created at the drop time itself, so its first event starts at its beginning.
    eventTime = 0;
    return true;
}

// Finds the place and hands it to the placer, which is not called when there is none. Deleting a
// new block that stays empty is the placer's duty.
void KelDataAccessor::AtDropPosition(std::int64_t time, KelGraphicsBlock* block, const DropPlacer& place)
{
    KelGraphicsTrack* track = FirstGraphicsTrack();
    if (!track) {
        return;
    }
    BusyScope busy(*track);
    // The new block and the events placed in it are one undo step.
    KelUndoScope step(m_root, kMsgDropMemory);
    std::uint32_t eventTime = 0;
    bool newBlock = false;
    if (GetDropPosition(time, block, eventTime, newBlock)) {
        place(*track, block, eventTime, newBlock);
    }
}

void KelDataAccessor::DropImageFile(const std::string& path, const std::string& extension, std::int64_t time,
                                    KelGraphicsBlock* block, void* window)
{
    // The placer captures by reference, which holds because it is called before AtDropPosition
    // returns.
    AtDropPosition(time, block,
                   [&](KelGraphicsTrack&, KelGraphicsBlock* at, std::uint32_t eventTime, bool newBlock) {
                       if (IsOneOf(extension, {".png", ".jpg", ".jpeg"})) {
                           PlaceImageFile(path, extension, eventTime, at, window, newBlock);
                       } else {
                           // What is left here is .bmp and .bms, since DropFile sends no other
                           // extensions.
                           PlaceBitmapFile(path, extension, eventTime, at, window, newBlock);
                       }
                   });
}

void KelDataAccessor::PlaceImageFile(const std::string& path, const std::string& extension,
                                     std::uint32_t eventTime, KelGraphicsBlock* block, void* window,
                                     bool newBlock)
{
    PlaceObjectFile(path, extension, eventTime, block, window, newBlock, false);
}

void KelDataAccessor::PlaceBitmapFile(const std::string& path, const std::string& extension,
                                      std::uint32_t eventTime, KelGraphicsBlock* block, void* window,
                                      bool newBlock)
{
    PlaceObjectFile(path, extension, eventTime, block, window, newBlock, true);
}

// Registers the file, asks for the kind of event and inserts it. Each failure undoes what came
// before it: the registration, then the block if this drop made it.
void KelDataAccessor::PlaceObjectFile(const std::string& path, const std::string& extension,
                                      std::uint32_t eventTime, KelGraphicsBlock* block, void* window,
                                      bool newBlock, bool bitmap)
{
    KelGraphicsTrack* track = FirstGraphicsTrack();
    if (!track || !block) {
        return;
    }
    const int number = bitmap ? RegisterBitmapFile(path, *track, window)
                              : RegisterImageFile(path, extension, *track, window);
    if (number < 0) {
        // A block that was there before the drop stays, even if it is empty.
        if (newBlock) {
            DeleteNewBlock(*track, block, m_root);
        }
        return;
    }
    bool placed = false;
    {
        KelUndoScope step(m_root, kMsgDropMemory);
        KelAccessGuard guard(block, track);
        KelProgramSink* program = Program();
        // Without a program there is nobody to ask. The answer -1 leaves the type at 0, nothing is
        // placed, and the registration is undone.
        const int choice =
            program ? program->SelectNewEventKind(window, bitmap ? kSelectBitmapKinds : kSelectImageKinds)
                    : -1;
        std::uint32_t type = 0;
        if (bitmap) {
            type = choice == kChoiceBitmap       ? kKelTypeBitmapEvent
                   : choice == kChoiceBitmapTile ? kKelTypeBitmapTileEvent
                                                 : 0;
        } else {
            type = choice == kChoiceImage       ? kImageEventType
                   : choice == kChoiceImageTile ? kImageTileEventType
                                                : 0;
        }
        if (type != 0) {
            // Ends with this branch, so the block is no longer counted busy when it may be deleted
            // below.
            BusyScope busy(*block);
            std::unique_ptr<KelEvent> event = block->CreateEvent(type);
            // The number is set before the insertion, so the editor already meets an event that
            // refers to its object.
            if (auto* image = dynamic_cast<KelImageEvent*>(event.get())) {
                image->SetImageNumber(number, false);
            } else if (auto* shown = dynamic_cast<KelBitmapEvent*>(event.get())) {
                shown->SetBitmapNumber(number, false);
            }
            // The event is handed over here. If it is refused, the callee deletes it, so that no
            // event made here still refers to the object removed below.
            placed = event && InsertNewEvent(*block, std::move(event), eventTime, window);
        }
        if (!placed) {
            track->ReleaseObjectNumber(number);
            if (bitmap) {
                track->DeleteBitmap(number);
            } else {
                track->DeleteImage(number);
            }
            if (newBlock) {
                // The guard still refers to the block and would outlive it, so it is ended by hand
                // before the deletion.
                guard.Restore();
                DeleteNewBlock(*track, block, m_root);
            }
        }
    }
}

void KelDataAccessor::DropTextFile(const std::string& path, const std::string& /*extension*/,
                                   std::int64_t time, KelGraphicsBlock* block, void* window)
{
    AtDropPosition(time, block,
                   [&](KelGraphicsTrack& track, KelGraphicsBlock* at, std::uint32_t eventTime,
                       bool newBlock) { PlaceTextFile(path, track, at, eventTime, newBlock, window); });
}

// Reads the whole file first and asks for the kind of event after that, so an unreadable file
// brings its message and no question.
void KelDataAccessor::PlaceTextFile(const std::string& path, KelGraphicsTrack& track, KelGraphicsBlock* block,
                                    std::uint32_t eventTime, bool newBlock, void* window)
{
    KelTextLineGroups groups;
    bool read = false;
    {
        // The owner holds for the messages about the file; the braces end it before the selection,
        // which gets the window itself.
        OwnerScope ownerScope(Program(), window);
        // Opened in binary so that the reader gets the bytes as they are, without line ends being
        // converted.
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            KelMessageBoxId(kMsgFileNotFound, KelMsgIcon::Error);
        } else {
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                                  std::istreambuf_iterator<char>()};
            read = KelTextFileReader::ReadGroups(bytes, groups);
            if (!read) {
                KelMessageBoxId(kMsgIllegalEventText, KelMsgIcon::Information);
            }
        }
    }
    int placed = 0;
    if (read) {
        // Ends with this branch, before the block may be deleted at the end.
        KelAccessGuard guard(block, &track);
        KelProgramSink* program = Program();
        const int choice = program ? program->SelectNewEventKind(window, kSelectTextKinds) : -1;
        BusyScope blockBusy(*block);
        // Makes one event and counts it if it went in. One whose text or insertion was refused is
        // deleted with its pointer, and the next line is tried all the same.
        const auto place = [&](std::uint32_t type, const std::string& text) {
            std::unique_ptr<KelEvent> event = block->CreateEvent(type);
            bool named = false;
            if (auto* bitmapText = dynamic_cast<KelBitmapTextEvent*>(event.get())) {
                named = bitmapText->SetText(text);
            } else if (auto* plain = dynamic_cast<KelTextEvent*>(event.get())) {
                named = plain->SetText(text);
            }
            if (named && InsertNewEvent(*block, std::move(event), eventTime, window)) {
                ++placed;
            }
        };
        // Every line becomes its own event, all at the same time in the block: two groups of three
        // lines give six events. The text block choice joins all groups into a single event.
        if (choice == kChoiceText || choice == kChoiceBitmapText) {
            for (const KelTextLineGroup& group : groups) {
                for (const std::string& line : group) {
                    place(choice == kChoiceText ? kTextEventType : kKelTypeBitmapTextEvent, line);
                }
            }
        } else if (choice == kChoiceTextBlock) {
            place(kTextBlockEventType, KelTextFileReader::JoinGroup(groups));
        }
    }
    // Nothing came in because the file was not read, no kind was chosen, or all events were
    // refused. One placed event is enough to keep the new block.
    if (placed == 0 && newBlock) {
        DeleteNewBlock(track, block, m_root);
    }
}

// Takes the event over in either case: on true the block has it, on false it is already deleted.
// The time counts from the block's start.
bool KelDataAccessor::InsertNewEvent(KelGraphicsBlock& block, std::unique_ptr<KelEvent> event,
                                     std::uint32_t time, void* window)
{
    KelGraphicsEventEditor editor(&block);
    // A block that did not take the event leaves it ours to delete.
    if (!editor.InsertNewEvent(event.get(), window, time) || event->GetParent() != &block) {
        return false;
    }
    // The block is the event's parent now, so the pointer must not delete it.
    event.release();
    return true;
}
