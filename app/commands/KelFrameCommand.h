#pragma once
// A row whose work is the main frame's: it runs and reads through the frame target that the context
// hands out, and is grey while there is none.

#include "app/commands/KelCommand.h"
#include "app/commands/KelCommandContext.h"
#include "app/commands/KelFrameCommandTarget.h"
#include "app/commands/KelFrameRules.h"
#include "app/commands/KelViewCommandTarget.h"
#include "app/commands/KelWindowOpeners.h"

#include "app/commands/KelCommandTable.h"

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

// A frame command whose rule is the frame rules' table and whose work is the frame's RunFrameCommand.
class KelRuleCommand : public KelFrameCommand {
public:
    explicit KelRuleCommand(const KelCommandInfo& info)
        : KelFrameCommand(
              info, [](const KelFrameCommandTarget& f, int id) { return KelFrameRuleEnabled(id, f.GetFrameState()); },
              [](KelFrameCommandTarget& f, int id) { f.RunFrameCommand(id); },
              [](const KelFrameCommandTarget& f, int id) { return KelFrameRuleChecked(id, f.GetFrameState()); })
    {
    }
};

// A command whose window another folder builds: not built (grey) until an opener is registered under
// its id, then enabled by its rule.
class KelOpenerCommand final : public KelRuleCommand {
public:
    using KelRuleCommand::KelRuleCommand;
    bool IsBuilt() const override { return KelWindowOpeners::IsRegistered(GetId()); }
    bool IsEnabled(const KelCommandContext& c) const override
    {
        return IsBuilt() && KelRuleCommand::IsEnabled(c);
    }
};

// A command of the graphics track view: its rule and its work are the view's, through the frame.
class KelViewCommand final : public KelCommand {
public:
    using KelCommand::KelCommand;
    bool IsEnabled(const KelCommandContext& c) const override
    {
        const KelViewCommandTarget* view = Target(c);
        return view && view->IsViewCommandEnabled(GetId());
    }
    bool IsChecked(const KelCommandContext& c) const override
    {
        const KelViewCommandTarget* view = Target(c);
        return view && view->IsViewCommandChecked(GetId());
    }
    void Run(KelCommandContext& c, int id) const override
    {
        if (KelViewCommandTarget* view = Target(c))
            view->RunViewCommand(id);
    }

private:
    static KelViewCommandTarget* Target(const KelCommandContext& c)
    {
        const KelFrameCommandTarget* frame = c.GetFrameTarget();
        return frame ? frame->GetGraphicsViewTarget() : nullptr;
    }
};

template <std::size_t N> void KelAddViewCommands(KelCommandTable& table, const KelCommandInfo (&rows)[N])
{
    for (const KelCommandInfo& row : rows) {
        table.Add(std::make_unique<KelViewCommand>(row));
    }
}

template <std::size_t N> void KelAddRuleCommands(KelCommandTable& table, const KelCommandInfo (&rows)[N])
{
    for (const KelCommandInfo& row : rows) {
        table.Add(std::make_unique<KelRuleCommand>(row));
    }
}

template <std::size_t N> void KelAddOpenerCommands(KelCommandTable& table, const KelCommandInfo (&rows)[N])
{
    for (const KelCommandInfo& row : rows) {
        table.Add(std::make_unique<KelOpenerCommand>(row));
    }
}
