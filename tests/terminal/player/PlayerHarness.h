#pragma once
// A played document for the player's tests: the real stand-in library, a screen with a recording owner,
// an event sink that keeps the events, the lock files and the messages kept in the test.

#include "DocumentTestSupport.h"
#include "TestImages.h"

#include "core/KelEdition.h"
#include "core/KelPlayMode.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "terminal/emulator/KelDibSurface.h"
#include "terminal/emulator/KelEmulatorLibrary.h"
#include "terminal/emulator/KelPlayer.h"
#include "terminal/emulator/KelPlayerEventSink.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace playertest {

// Counts what the screen asks of its window.
class RecordingOwner : public KelDibSurfaceOwner {
public:
    void PresentFrame(const KelDibSurface&, int, int, const KelDisplayConfig::Rect& destination) override
    {
        std::lock_guard guard(m_lock);
        ++m_frames;
        m_last = destination;
    }
    void InvalidateAll() override { ++m_invalidations; }
    int Frames()
    {
        std::lock_guard guard(m_lock);
        return m_frames;
    }
    KelDisplayConfig::Rect LastDestination()
    {
        std::lock_guard guard(m_lock);
        return m_last;
    }
    std::atomic<int> m_invalidations{0};

private:
    std::mutex m_lock;
    int m_frames = 0;
    KelDisplayConfig::Rect m_last;
};

class RecordingSink : public KelPlayerEventSink {
public:
    void OnPlayerEvent(int event, int data) override
    {
        std::lock_guard guard(m_lock);
        m_events.emplace_back(event, data);
        m_changed.notify_all();
    }
    bool AwaitEvent(int event, std::chrono::milliseconds limit)
    {
        std::unique_lock guard(m_lock);
        return m_changed.wait_for(guard, limit, [&] {
            return std::any_of(m_events.begin(), m_events.end(), [&](auto& e) { return e.first == event; });
        });
    }
    std::vector<std::pair<int, int>> Events()
    {
        std::lock_guard guard(m_lock);
        return m_events;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::pair<int, int>> m_events;
};

// Saturated colours stay exact through the library's 5-5-5 pixels.
inline constexpr std::uint32_t kBackdrop = 0x0000FF;
inline constexpr std::uint32_t kTextColor = 0xFF0000;
inline constexpr std::uint32_t kImageColor = 0xFFFF00;
inline constexpr std::uint32_t kLastColor = 0x00FF00;
// A document colour for a canvas colour (0x00RRGGBB).
inline KelColor ColorOf(std::uint32_t rgb)
{
    KelColor c;
    c.SetRgb(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
             static_cast<std::uint8_t>(rgb));
    return c;
}

inline constexpr int kImageX = 40, kImageY = 30, kImageW = 4, kImageH = 2;

inline std::unique_ptr<KelImageData> SolidPngImage(std::int32_t number)
{
    TestPng png;
    png.width = kImageW;
    png.height = kImageH;
    png.colorType = PNG_COLOR_TYPE_RGB;
    for (int i = 0; i < kImageW * kImageH; ++i) {
        png.rows.insert(png.rows.end(), {0xFF, 0xFF, 0x00});
    }
    const std::vector<std::uint8_t> bytes = EncodePng(png);
    // Loaded from a file, as the author registers it, so that the image keeps its file bytes.
    KelTempDir dir;
    const std::string path = dir.Path() + "/solid.png";
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    auto image = std::make_unique<KelImageData>(number);
    EXPECT_TRUE(image->LoadFile(path));
    return image;
}

inline KelGraphicsBlock* AddBlock(KelDataRoot& root, KelGraphicsTrack& track, std::uint32_t start,
                                  std::uint32_t length)
{
    auto* block = new KelGraphicsBlock(&root, &track, start, length);
    track.InsertEntrySorted(block, false);
    return block;
}

template <class Event> Event* AddEvent(KelDataRoot& root, KelGraphicsTrack& track, KelGraphicsBlock* block)
{
    auto* event = new Event(&root, block);
    block->InsertEventSorted(event, false, false);
    track.AddParameterUse(event->GetParameter());
    return event;
}

// A blue backdrop from 0 ms, the red text "AB" at 10, 10 from 500 to 1500 ms, the yellow 4 x 2 image at
// 40, 30 from 1000 to 2000 ms, and a green "Z" from 2600 ms to the end at 3000 ms.
struct PlayedDocument {
    KelGraphicsTrack* track = nullptr;
    KelTextEvent* text = nullptr;
    KelImageEvent* image = nullptr;
    KelTextEvent* last = nullptr;
};

inline PlayedDocument MakePlayedDocument(KelDataRoot& root)
{
    PlayedDocument d;
    MakeNewDocument(root);
    d.track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    if (!d.track) {
        ADD_FAILURE() << "no graphics track";
        return d;
    }
    auto* backdrop = new KelBackdropColorEvent(ColorOf(kBackdrop));
    backdrop->MoveTo(0, true);
    d.track->InsertItemSorted(backdrop, false);
    d.text = AddEvent<KelTextEvent>(root, *d.track, AddBlock(root, *d.track, 500, 1000));
    d.text->SetText("AB");
    d.text->SetTextColor(ColorOf(kTextColor));
    d.text->SetCoordinates(10, 10);
    d.text->SetLifetime(1000);
    d.track->ReserveObjectNumber(3);
    d.track->AddImage(SolidPngImage(3));
    d.image = AddEvent<KelImageEvent>(root, *d.track, AddBlock(root, *d.track, 1000, 1000));
    d.image->SetImageNumber(3, false);
    d.image->SetCoordinates(kImageX, kImageY);
    d.image->SetLifetime(1000);
    d.last = AddEvent<KelTextEvent>(root, *d.track, AddBlock(root, *d.track, 2600, 400));
    d.last->SetText("Z");
    d.last->SetTextColor(ColorOf(kLastColor));
    d.last->SetCoordinates(10, 60);
    d.last->SetLifetime(400);
    return d;
}

// The player over the stand-in in the test's library folder, its lock files in a folder of the test.
class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        edition->SetLibraryFolder(VOSK_TEST_LIBRARY_DIR);
        edition->SetPlayMode(kKelPlayModeTq7Emulator);
        player = std::make_unique<KelPlayer>(&library, locks.Path());
        player->SetEventSink(&sink);
    }
    void TearDown() override { player.reset(); }

    // The document's terminal as the emulator view would attach it, at magnification 1.
    bool Attach()
    {
        const KelDisplayConfig& config = KelDisplayConfigOf(root);
        const KelDisplayConfig::Size area = config.GetDisplayAreaSize();
        player->SetDataRoot(&root);
        player->AttachDisplay(&owner, config, area.width, area.height, {0, 0, area.width, area.height}, 1);
        return player->GetScreen() != nullptr;
    }

    // Waits until `done` holds (the library draws on its own thread).
    static bool Eventually(const std::function<bool()>& done, int ms = 5000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // The canvas pixels of that colour, as (x, y).
    std::vector<std::pair<int, int>> PixelsOf(std::uint32_t color) const
    {
        std::vector<std::pair<int, int>> out;
        player->GetScreen()->WithPixels([&](const std::uint32_t* pixels, int w, int h) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (pixels[std::size_t(y) * w + x] == color) {
                        out.emplace_back(x, y);
                    }
                }
            }
        });
        return out;
    }

    KelEditionScope edition{kKelEditionGeneric};
    KelMessageRecorder messages;
    KelTempDir locks;
    KelEmulatorLibrary library;
    KelDataRoot root;
    RecordingOwner owner;
    RecordingSink sink;
    std::unique_ptr<KelPlayer> player;
};

} // namespace playertest
