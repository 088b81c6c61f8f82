/*
 * Gives a pane test a small document and surroundings whose answers can be computed by hand. The
 * fixture builds the pane on the document's root, the recording host and the fixed metrics, then
 * sets a scale at which a pixel is 10 ms. What the pane asks of its host ends up in the host's
 * public members, and a test sets other members there to decide what the pane is told. The Add
 * helpers fill the document but do not rebuild the pane, so Layout has to run before Row or any
 * geometry is read.
 */
#pragma once
// What the pane tests share: fixed text metrics, a host that records what the pane asks of its view,
// the graphics tests' document with more blocks on a pane of 10 ms a pixel, and a model clipboard.

#include "GfxTestObjects.h"

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "tests/graphics_view/GraphicsViewTestSupport.h"
#include "views/graphics/pane/KelGraphicsPaneBase.h"
#include "views/graphics/pane/KelGraphicsPaneHost.h"
#include "views/graphics/pane/KelGraphicsTrackPane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>
#include <string>
#include <vector>

// Six pixels a character, the font's height plus 2: a block header is 20 high, so items start 24 below
// the row's top.
class FixedMetrics : public KelPaneTextMeasure {
public:
    // The width counts bytes, not letters: "B0" at font height 12 measures 12 by 14, and a letter
    // stored as two UTF-8 bytes would count 12 pixels.
    KelTextExtent Measure(const std::string& text, int fontHeight) const override
    {
        return {static_cast<int>(text.size()) * 6, fontHeight + 2};
    }
};

// The vectors keep the calls in order, with repeats and null pointers; the plain members hold only
// the latest value. Nothing is owned here.
class RecordingHost : public KelGraphicsPaneHost {
public:
    void ShowEventStatus(KelEvent* event) override { events.push_back(event); }
    void ShowBlockStatus(KelBlock* block) override { blocks.push_back(block); }
    void SetEditTarget(KelBlock* block) override
    {
        target = block;
        // Counts calls, not changes, so setting the same target twice is still seen as two calls.
        ++targets;
    }
    void SetCursorAtPixel(int x) override { cursorX = x; }
    void ShowContextMenu(int x, int y) override { menuAt = {x, y}; }
    void ReleasePress() override { ++releases; }
    int GetPlayState() const override { return playState; }
    std::int64_t GetPlayPosition() const override { return position; }
    void SeekPlayer(std::int64_t time) override
    {
        seeks.push_back(time);
        // The position follows the seek, so a pane that asks for the play position afterwards gets
        // the time it sought.
        position = time;
    }
    void ShowPlayTime(std::int64_t time) override { shownTime = time; }
    std::int64_t GetCurrentTime() const override { return currentTime; }
    void RemoveTimeMark(std::uint32_t time) override { removedMarks.push_back(time); }
    bool ReadSettingBytes(const std::string& section, const std::string& key, void* data,
                          std::size_t size) const override
    {
        const auto found = settings.find(section + "/" + key);
        // A stored value of another length counts as missing, and the caller's buffer is then left
        // as it was.
        if (found == settings.end() || found->second.size() != size)
            return false;
        std::copy(found->second.begin(), found->second.end(), static_cast<char*>(data));
        return true;
    }
    int ReadSettingInt(const std::string& section, const std::string& key, int def) const override
    {
        const auto found = settings.find(section + "/" + key);
        // Numbers are kept as decimal text in the same map as strings and bytes. An entry that
        // does not begin with a number makes std::stoi throw instead of giving the default.
        return found == settings.end() ? def : std::stoi(found->second);
    }
    std::string ReadSettingString(const std::string& section, const std::string& key) const override
    {
        const auto found = settings.find(section + "/" + key);
        return found == settings.end() ? std::string() : found->second;
    }
    void WriteSettingBytes(const std::string& section, const std::string& key, const void* data,
                           std::size_t size) override
    {
        settings[section + "/" + key].assign(static_cast<const char*>(data), size);
    }
    void WriteSettingInt(const std::string& section, const std::string& key, int value) override
    {
        settings[section + "/" + key] = std::to_string(value);
    }
    void WriteSettingString(const std::string& section, const std::string& key,
                            const std::string& value) override
    {
        settings[section + "/" + key] = value;
    }
    std::int64_t currentTime = 0;
    std::vector<std::uint32_t> removedMarks;
    std::map<std::string, std::string> settings;
    int playState = 0;
    std::int64_t position = 0;
    std::int64_t shownTime = -1;
    std::vector<std::int64_t> seeks;
    std::vector<KelEvent*> events;
    std::vector<KelBlock*> blocks;
    KelBlock* target = nullptr;
    int targets = 0;
    int cursorX = -1;
    std::pair<int, int> menuAt{-1, -1};
    int releases = 0;
};

// The graphics tests' document with more blocks, on a pane of 10 ms a pixel.
template <class Pane> struct BasicPaneFixture {
    BasicPaneFixture() : pane(&doc.root, &host, metrics)
    {
        pane.SetTimeMode(KelTimeScale::kMsMode);
        pane.SetZoom(10);
        doc.block->SetName("B0");
    }
    KelGraphicsBlock* AddBlock(std::uint32_t start, std::uint32_t length)
    {
        auto* block = new KelGraphicsBlock(&doc.root, doc.track, start, length);
        // Appended at the tail whatever its start time, so a test that cares about order adds its
        // blocks in that order.
        doc.track->AddEntryTail(block, false);
        return block;
    }
    StandInEvent* AddEventTo(KelBlock* block, std::uint32_t displayTime, std::uint32_t lifetime,
                             std::int32_t row = -1)
    {
        auto* event = new StandInEvent(&doc.root, block, 0x40002);
        // Time, lifetime and row are set before the insert, because a sorted insert can only place
        // the event by values it already has.
        event->SetDisplayTime(displayTime, false, nullptr);
        event->SetLifetime(lifetime);
        event->SetTrackViewRow(row, false);
        block->InsertEventSorted(event, false, true);
        return event;
    }
    KelBackdropColorEvent* AddBackdrop(std::uint32_t time, KelColorRef color)
    {
        auto* entry = new KelBackdropColorEvent(KelColor(color));
        entry->MoveTo(time, true);
        doc.track->InsertItemSorted(entry, false);
        return entry;
    }
    // Dereferences the lookup directly, so the block must already have a row.
    KelBlockRow& Row(const KelBlock* block) { return *pane.FindBlockRow(block); }
    void Layout()
    {
        pane.Rebuild();
        pane.LayoutRows();
    }

    // The pane is declared last: it is built after the document, metrics and host it is handed,
    // and destroyed before them.
    GfxDocumentFixture doc;
    FixedMetrics metrics;
    RecordingHost host;
    Pane pane;
};

// The first contents chunk's second word, in time units: the graphics track starts that much later in
// the content file.
inline void SetContentsOffset(GfxDocumentFixture& doc, std::uint32_t units)
{
    KelContentsInfo info;
    // The existing info is read first and written back whole, so items it already holds survive.
    KelGetContentsInfo(doc.root, info);
    auto chunk = std::make_unique<KelChunkBuffer>();
    chunk->SetType(5);
    // Three big-endian words; 500 units give 00 00 00 00, 00 00 01 F4, 00 00 00 00.
    chunk->GetBytes().WriteU32BE(0).WriteU32BE(units).WriteU32BE(0);
    info.dataItems.push_back(std::move(chunk));
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(KelSetContentsInfo(doc.root, info));
}
