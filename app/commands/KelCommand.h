#pragma once
// One command of the main frame's menus and bars. A command has its numeric id (or a range of ids for a
// list the program fills, such as the recent files), a name for people ("file/new"), the string ids of
// its menu text (0 when it has no menu item of its own: a bar button, a key) and of its prompt (the help
// line, then after "\n" the tool tip), the rule that enables and checks it, and the work it does.
//
// A command whose work has not been written yet is marked as not built: its items and buttons are grey
// and it runs nothing, so that a half-made program never offers what it cannot do.

#include <cstdint>

class KelCommandContext;

// Menu texts live in the string table at this base plus the command id.
inline constexpr std::uint32_t kMenuTextBase = 200000;
constexpr std::uint32_t KelMenuTextId(int commandId)
{
    return kMenuTextBase + static_cast<std::uint32_t>(commandId);
}

enum class KelItemKind { Normal, Check };

struct KelCommandInfo {
    int id = 0;
    const char* name = "";
    std::uint32_t menuTextId = 0;
    std::uint32_t promptId = 0;
    KelItemKind kind = KelItemKind::Normal;
    int lastId = 0; // 0: the command has the one id
};

// A command with a menu item: its menu text and prompt under its own id.
constexpr KelCommandInfo KelMenuCommand(int id, const char* name, KelItemKind kind = KelItemKind::Normal,
                                        int lastId = 0)
{
    return {id, name, KelMenuTextId(id), static_cast<std::uint32_t>(id), kind, lastId};
}
// A command of the bars or keys only: a prompt, no menu text.
constexpr KelCommandInfo KelBarCommand(int id, const char* name, KelItemKind kind = KelItemKind::Normal,
                                       int lastId = 0)
{
    return {id, name, 0, static_cast<std::uint32_t>(id), kind, lastId};
}

class KelCommand {
public:
    explicit KelCommand(const KelCommandInfo& info);
    virtual ~KelCommand() = default;
    KelCommand(const KelCommand&) = delete;
    KelCommand& operator=(const KelCommand&) = delete;

    int GetId() const { return m_info.id; }
    int GetLastId() const { return m_info.lastId ? m_info.lastId : m_info.id; }
    bool Covers(int id) const { return id >= GetId() && id <= GetLastId(); }
    const char* GetName() const { return m_info.name; }
    std::uint32_t GetMenuTextId() const { return m_info.menuTextId; }
    std::uint32_t GetPromptId() const { return m_info.promptId; }
    bool IsCheckItem() const { return m_info.kind == KelItemKind::Check; }

    virtual bool IsBuilt() const { return true; }
    // The enabling rule; a built command runs only while it holds.
    virtual bool IsEnabled(const KelCommandContext& context) const;
    virtual bool IsChecked(const KelCommandContext& context) const;
    // `id` is the id of the item chosen (one of the range for a list).
    virtual void Run(KelCommandContext& context, int id) const = 0;

private:
    KelCommandInfo m_info;
};

// The explicit "not built yet" state: grey, unchecked, and no work.
class KelPendingCommand final : public KelCommand {
public:
    using KelCommand::KelCommand;
    bool IsBuilt() const override { return false; }
    bool IsEnabled(const KelCommandContext&) const override { return false; }
    void Run(KelCommandContext&, int) const override {}
};
