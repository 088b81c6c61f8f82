#pragma once
// The program as the document commands see it: the main frame with its lower panes, track bar and
// play-information bar, the playback board, the owner of message boxes and the new-event select dialog.

#include "core/KelProgramSink.h"

class KelApp;

class KelAppProgramSink : public KelProgramSink {
public:
    explicit KelAppProgramSink(KelApp& app) : m_app(app) {}

    void* GetMainWindow() const override;
    int GetLowerLeftViewMode() const override;
    int GetLowerRightViewMode() const override;
    int GetTimeUnitMode() const override;
    void RebuildTrackBar() override;
    void UpdatePlayInfoBar() override;
    void RelayoutLowerPanes() override;
    void InvalidatePlayerContent() override;
    std::int32_t GetBoardType() const override;
    void SetModelessOwner(void* window) override;
    int SelectNewEventKind(void* parent, int mode) override;

private:
    KelApp& m_app;
};
