#include "core/accessor/KelDataAccessor.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelModelRegistry.h"
#include "core/KelProgramSink.h"
#include "core/KelTimebase.h"
#include "core/KelTrack.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <new>

namespace {

constexpr std::uint32_t kMsgNoEmptyChannelAudio = 7;
constexpr std::uint32_t kMsgNoEmptyChannelXv = 17;
constexpr std::uint32_t kMsgCannotEditScore = 18;
constexpr std::uint32_t kMsgImageBeyondTerminal = 25022;
constexpr std::uint32_t kMsgDropMemory = 25028;
constexpr std::uint32_t kMsgNoMoreImages = 25031;
constexpr std::uint32_t kMsgNoMoreBitmaps = 25051;
constexpr std::uint32_t kMsgJpegSupport = 40356;
constexpr std::uint32_t kMsgPngNotIndexed = 40358;
constexpr std::uint32_t kLatestDropEnd = 0x1FFFFF;
constexpr std::uint32_t kDefaultDropLength = 3000;
constexpr std::uint32_t kImageEventType = 0x40008;
constexpr std::uint32_t kImageTileEventType = 0x40040;
constexpr int kSelectImageKinds = 2;
constexpr int kSelectBitmapKinds = 3;
constexpr int kChoiceImage = 3;
constexpr int kChoiceImageTile = 4;
constexpr int kChoiceBitmap = 5;
constexpr int kChoiceBitmapTile = 6;

// The owner of message boxes for the scope, when the program and a window are there.
class OwnerScope {
public:
    OwnerScope(KelProgramSink* program, void* window) : m_program(window ? program : nullptr)
    {
        if (m_program) {
            m_program->SetModelessOwner(window);
        }
    }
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
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    KelDataObject& m_object;
};

std::string LowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

std::string TitleOf(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

bool IsOneOf(const std::string& extension, std::initializer_list<const char*> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return extension == e; });
}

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
    track.ReleaseObjectNumber(number);
    return nullptr;
}

} // namespace

KelProgramSink* KelDataAccessor::Program() const
{
    return KelRegistryOf(&m_root).GetProgramSink();
}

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
    const KelDisplayConfig::Size limit = KelDisplayConfigOf(m_root).GetMaxImageSize();
    const KelRect rect = image->GetRect();
    if (rect.right - rect.left > limit.width || rect.bottom - rect.top > limit.height) {
        track.ReleaseObjectNumber(number);
        KelMessageBoxId(kMsgImageBeyondTerminal, KelMsgIcon::Error);
        return -1;
    }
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

bool KelDataAccessor::DropFile(const std::string& path, std::int64_t time, KelGraphicsBlock* block,
                               int channel, void* window)
{
    if (time == -1) {
        return false;
    }
    const std::string extension = LowerExtension(path);
    KelProgramSink* program = Program();
    const bool mainWindow = program && window && window == program->GetMainWindow();
    if (IsOneOf(extension, {".png", ".jpg", ".jpeg", ".bmp", ".bms"})) {
        DropImageFile(path, extension, time, block, window);
        return true;
    }
    if (IsOneOf(extension, {".txt", ".text"})) {
        // Text files become events through the text-file reader, which this build does not have yet.
        return true;
    }
    if (extension == ".xvs" && mainWindow && KelGetCurrentEdition() != kKelEditionKorean) {
        DropScoreFile(kMsgNoEmptyChannelXv, window);
        return true;
    }
    if (IsOneOf(extension, {".wav", ".aif", ".aiff"}) && mainWindow) {
        DropScoreFile(kMsgNoEmptyChannelAudio, window);
        return true;
    }
    (void)channel;
    return false;
}

void KelDataAccessor::DropScoreFile(std::uint32_t noChannelMessage, void* window)
{
    // Score events need the score track's processor; until the score track class exists the drop
    // ends at the checks.
    OwnerScope ownerScope(Program(), window);
    if ((!HasScoreTrackFormat6() && !HasScoreTrackFormat7()) || HasAudioTrack()) {
        KelMessageBoxId(kMsgCannotEditScore, KelMsgIcon::Information);
        return;
    }
    KelMessageBoxId(noChannelMessage, KelMsgIcon::Information);
}

bool KelDataAccessor::GetDropPosition(std::int64_t time, KelGraphicsBlock*& block, std::uint32_t& eventTime,
                                      bool& newBlock)
{
    KelGraphicsTrack* track = FirstGraphicsTrack();
    if (!track || time < 0) {
        return false;
    }
    const std::int64_t unit = std::max(1, TimebaseCodeToMs(track->GetTimebase()));
    const std::int64_t t = unit * (time / unit);
    const std::int64_t length = unit * (kDefaultDropLength / unit);
    // The score extent needs the score track's time base, which only the score track class gives.
    const std::int64_t scoreExtent = 0;
    if (t < track->GetStartDelay() || t + length + scoreExtent > kLatestDropEnd) {
        return false;
    }
    newBlock = false;
    if (block) {
        eventTime = static_cast<std::uint32_t>(std::max<std::int64_t>(0, t - block->GetStartTime()));
        return true;
    }
    block = KelGraphicsEventOperator(*track, &m_root).CreateBlockAt(static_cast<std::uint32_t>(t));
    if (!block) {
        return false;
    }
    newBlock = true;
    eventTime = 0;
    return true;
}

void KelDataAccessor::DropImageFile(const std::string& path, const std::string& extension, std::int64_t time,
                                    KelGraphicsBlock* block, void* window)
{
    KelGraphicsTrack* track = FirstGraphicsTrack();
    if (!track) {
        return;
    }
    BusyScope busy(*track);
    // The new block and the event placed in it are one undo step.
    KelUndoScope step(m_root, kMsgDropMemory);
    std::uint32_t eventTime = 0;
    bool newBlock = false;
    if (!GetDropPosition(time, block, eventTime, newBlock)) {
        return;
    }
    if (IsOneOf(extension, {".png", ".jpg", ".jpeg"})) {
        PlaceImageFile(path, extension, eventTime, block, window, newBlock);
    } else {
        PlaceBitmapFile(path, extension, eventTime, block, window, newBlock);
    }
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
            BusyScope busy(*block);
            std::unique_ptr<KelEvent> event = block->CreateEvent(type);
            if (auto* image = dynamic_cast<KelImageEvent*>(event.get())) {
                image->SetImageNumber(number, false);
            } else if (auto* shown = dynamic_cast<KelBitmapEvent*>(event.get())) {
                shown->SetBitmapNumber(number, false);
            }
            placed = event && InsertNewEvent(*block, std::move(event), eventTime);
        }
        if (!placed) {
            track->ReleaseObjectNumber(number);
            if (bitmap) {
                track->DeleteBitmap(number);
            } else {
                track->DeleteImage(number);
            }
            if (newBlock) {
                guard.Restore();
                DeleteNewBlock(*track, block, m_root);
            }
        }
    }
}

bool KelDataAccessor::InsertNewEvent(KelGraphicsBlock& block, std::unique_ptr<KelEvent> event,
                                     std::uint32_t time)
{
    // Placed as made: the event's property sheet belongs to the graphics event editor.
    event->SetDisplayTime(time, false, &block);
    KelEvent* raw = event.release();
    block.InsertEventSorted(raw, true, true);
    if (raw->GetParent() != &block) {
        delete raw;
        return false;
    }
    return true;
}
