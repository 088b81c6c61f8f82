// The sheets "XV Event" and "Audio Event" around their one page, the score view host that runs them, the
// pages' environment and the program's preview library.
#include "app/base/KelPropertySheetOnTop.h"
#include "sound/KelScoreEvent.h"
#include "sound/pagerules/KelWavePreview.h"
#include "terminal/emulator/KelEmulatorLibrary.h"
#include "views/sound/pages/KelSoundPageArt.h"
#include "views/sound/pages/KelSoundPagesUi.h"
#include "views/sound/pages/KelWavePage.h"
#include "views/sound/pages/KelXvPage.h"

namespace {

namespace Ids = KelSoundPageIds;

// String ids of the two sheet captions, handed to the sheet by RunSheet's callers.
constexpr std::uint32_t kCaptionXvEvent = 2118;
constexpr std::uint32_t kCaptionAudioEvent = 2121;

// The one environment of the program, built on the first call. Setter and getter both go through
// this function, so they work on the same object.
KelSoundPageEnvironment& Environment()
{
    static KelSoundPageEnvironment environment;
    return environment;
}

// Adapter that passes the preview interface on to an emulator library it holds by value. Each
// instance therefore has a library object of its own, which lives as long as the adapter.
class KelProgramPreviewLibrary : public KelWavePreviewLibrary {
public:
    bool Load() override { return m_library.LoadEmulator(); }
    void Free() override { m_library.Free(); }
    // Just the record comes from the caller; the remaining arguments of the library's call are
    // fixed to zero and null here.
    std::int32_t EmuInitialize(const void* record) override
    {
        return m_library.EmuInitialize(0, record, nullptr, nullptr, nullptr, 0);
    }
    std::int32_t EmuTerminate() override { return m_library.EmuTerminate(); }
    std::int32_t Initialize() override { return m_library.Initialize(); }
    std::int32_t Terminate() override { return m_library.Terminate(); }
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void* data) override
    {
        return m_library.DeviceControlEx(code, index, data);
    }
    std::int32_t StmLoad(const void* data, std::int32_t size, std::int32_t kind) override
    {
        return m_library.StmLoad(data, size, kind);
    }
    std::int32_t StmUnload(std::int32_t handle) override { return m_library.StmUnload(handle); }
    std::int32_t StmOpen(std::int32_t handle, void* context, TqpiStreamCallback callback) override
    {
        return m_library.StmOpen(handle, context, callback);
    }
    std::int32_t StmClose(std::int32_t handle) override { return m_library.StmClose(handle); }
    std::int32_t StmControl(std::int32_t handle, std::int32_t code, void* data) override
    {
        return m_library.StmControl(handle, code, data);
    }
    std::int32_t StmStandby(std::int32_t handle) override { return m_library.StmStandby(handle); }
    std::int32_t StmStart(std::int32_t handle) override { return m_library.StmStart(handle); }
    std::int32_t StmStop(std::int32_t handle) override { return m_library.StmStop(handle); }

private:
    KelEmulatorLibrary m_library;
};

// The sheet of one page, without a parent; true for OK.
bool RunSheet(std::uint32_t captionId, int iconId, KelPropertyPage& page)
{
    // The sheet is handed a pointer to the caller's page. The page has to outlive the modal run,
    // because the caller reads the user's input from it afterwards.
    KelPropertySheetOnTop sheet(captionId, nullptr, 0);
    sheet.AddPage(&page);
    sheet.SetSmallIcon(iconId, KelSoundPageArt::SmallIcon(iconId));
    return sheet.DoModal() == wxID_OK;
}

} // namespace

// Puts the new environment in place and returns the one that was there, so a caller can restore
// the former state by passing the result back in.
KelSoundPageEnvironment KelSetSoundPageEnvironment(KelSoundPageEnvironment environment)
{
    // The parameter is a copy of its own, so after the swap it holds the former environment and
    // can be returned.
    std::swap(Environment(), environment);
    return environment;
}

// The reference leads to the live object: a later KelSetSoundPageEnvironment changes what a holder
// of it sees.
const KelSoundPageEnvironment& KelGetSoundPageEnvironment()
{
    return Environment();
}

std::unique_ptr<KelWavePreviewLibrary> KelMakeProgramPreviewLibrary()
{
    return std::make_unique<KelProgramPreviewLibrary>();
}

// True means the user confirmed and `choice` is filled; on false `choice` is left as it came.
bool KelSoundSheetHost::ShowXvSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& choice)
{
    KelXvPage page;
    page.SetContext(context.track, context.time, context.channel, context.index);
    for (int channel : context.channels) {
        page.AddChannel(channel);
    }
    // The order of the two tests matters: with no channel to offer, the sheet is not opened at
    // all.
    if (page.GetChannelCount() == 0 || !RunSheet(kCaptionXvEvent, Ids::kIconXv, page)) {
        return false;
    }
    page.CreateEvent(choice);
    return true;
}

// Runs like ShowXvSheet, with the context's value2 handed to the page as the velocity.
bool KelSoundSheetHost::ShowWaveSheet(const KelScoreSheetContext& context, KelScoreSheetChoice& choice)
{
    KelWavePage page;
    page.SetContext(context.track, context.time, context.channel, context.index, context.value2);
    for (int channel : context.channels) {
        page.AddChannel(channel);
    }
    if (page.GetChannelCount() == 0 || !RunSheet(kCaptionAudioEvent, Ids::kIconAudio, page)) {
        return false;
    }
    // The time of the event being edited is the fallback start; without an event it is 0. The
    // braces widen the time to 64 bits, so both branches have one type.
    page.CreateEvent(choice, context.event ? std::int64_t{context.event->GetTime()} : 0);
    return true;
}

// The host can be without a chart. The three queries then answer 0 and the three commands below do
// nothing.
int KelSoundSheetHost::GetChartMode() const
{
    return m_chart ? m_chart->GetChartMode() : 0;
}

int KelSoundSheetHost::GetChartTimeMode() const
{
    return m_chart ? m_chart->GetChartTimeMode() : 0;
}

std::uint32_t KelSoundSheetHost::GetCursorTime() const
{
    return m_chart ? m_chart->GetCursorTime() : 0;
}

void KelSoundSheetHost::RestartNewEventTimer()
{
    if (m_chart) {
        m_chart->RestartNewEventTimer();
    }
}

void KelSoundSheetHost::UpdateMixerWindow()
{
    if (m_chart) {
        m_chart->UpdateMixerWindow();
    }
}

void KelSoundSheetHost::RepaintLowerPanes()
{
    if (m_chart) {
        m_chart->RepaintLowerPanes();
    }
}
