#pragma once
// The program around the model for tests that need one without asking much of it: a main window (the
// stand-in itself), view modes 1, no board, and no choice in the new-event dialog. Registered in the
// current model registry for its life; a test overrides what it watches.

#include "core/KelProgramSink.h"
#include "tests/support/KelTestRegistry.h"

class KelProgramSinkStandIn : public KelProgramSink {
public:
    KelProgramSinkStandIn() { m_registry->SetProgramSink(this); }

    void* GetMainWindow() const override { return const_cast<KelProgramSinkStandIn*>(this); }
    int GetLowerLeftViewMode() const override { return 1; }
    int GetLowerRightViewMode() const override { return 1; }
    int GetTimeUnitMode() const override { return 0; }
    void RebuildTrackBar() override {}
    void UpdatePlayInfoBar() override {}
    void RelayoutLowerPanes() override {}
    void InvalidatePlayerContent() override {}
    std::int32_t GetBoardType() const override { return 0; }
    void SetModelessOwner(void*) override {}
    int SelectNewEventKind(void*, int) override { return -1; }

private:
    KelRegistryOverlay m_registry;
};
