#pragma once
// The context the main frame routes its commands with: the document's and application's commands go
// to the context the frame was made with, the frame's own to the frame.

#include "app/commands/KelCommandContext.h"

class KelFrameRouteContext final : public KelCommandContext {
public:
    KelFrameRouteContext(KelCommandContext& outer, KelFrameCommandTarget& frame) : m_outer(outer), m_frame(frame)
    {
    }

    int GetPlayState() const override { return m_outer.GetPlayState(); }
    void NewDocument() override { m_outer.NewDocument(); }
    void OpenDocument() override { m_outer.OpenDocument(); }
    void SaveDocument() override { m_outer.SaveDocument(); }
    void SaveDocumentAs() override { m_outer.SaveDocumentAs(); }
    void SaveDocumentForTq2() override { m_outer.SaveDocumentForTq2(); }
    void OpenRecentFile(std::size_t index) override { m_outer.OpenRecentFile(index); }
    void ShowAbout() override { m_outer.ShowAbout(); }
    void ExitProgram() override { m_outer.ExitProgram(); }
    KelFrameCommandTarget* GetFrameTarget() const override { return &m_frame; }

private:
    KelCommandContext& m_outer;
    KelFrameCommandTarget& m_frame;
};
