#pragma once
// A row whose work is the main frame's: it runs and reads through the frame target that the context
// hands out, and is grey while there is none.

#include "app/commands/KelCommand.h"
#include "app/commands/KelCommandContext.h"
#include "app/commands/KelFrameCommandTarget.h"

#include <functional>

class KelFrameCommand : public KelCommand {
public:
    using Rule = std::function<bool(const KelFrameCommandTarget&, int id)>;
    using Work = std::function<void(KelFrameCommandTarget&, int id)>;

    KelFrameCommand(const KelCommandInfo& info, Rule enabled, Work work, Rule checked = {})
        : KelCommand(info), m_enabled(std::move(enabled)), m_work(std::move(work)), m_checked(std::move(checked))
    {
    }

    bool IsEnabled(const KelCommandContext& c) const override
    {
        const KelFrameCommandTarget* frame = c.GetFrameTarget();
        return frame && (!m_enabled || m_enabled(*frame, GetId()));
    }
    bool IsChecked(const KelCommandContext& c) const override
    {
        const KelFrameCommandTarget* frame = c.GetFrameTarget();
        return frame && m_checked && m_checked(*frame, GetId());
    }
    void Run(KelCommandContext& c, int id) const override
    {
        if (KelFrameCommandTarget* frame = c.GetFrameTarget()) {
            m_work(*frame, id);
        }
    }

private:
    Rule m_enabled;
    Work m_work;
    Rule m_checked;
};
