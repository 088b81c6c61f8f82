#pragma once
// What a load has to tell the user. Readers of stored bytes never show a message: one that must end
// the load throws KelLoadError with the message it would have shown; one that reads on adds a notice or
// a warning to the load report of its archive. The caller that started the load shows the report once
// it is over (KelShowLoadReport), in the order the notices arose.

#include "resources/strings/KelMessages.h"

#include <cstdint>
#include <exception>
#include <string>
#include <variant>
#include <vector>

// Ends a load. KelLoadError carries its message; a plain one has nothing to say beyond what the load
// report already holds.
class KelUserException : public std::exception {
public:
    const char* what() const noexcept override { return "load ended by the reader"; }
};

// A printf argument of a table text: %d or %s.
using KelLoadArgument = std::variant<int, std::string>;

struct KelLoadNotice {
    std::uint32_t messageId = 0;
    KelMsgIcon icon = KelMsgIcon::None;
    std::vector<KelLoadArgument> arguments;

    bool operator==(const KelLoadNotice&) const = default;
};

class KelLoadError : public KelUserException {
public:
    KelLoadError(std::uint32_t messageId, KelMsgIcon icon) : m_notice{messageId, icon, {}} {}
    const char* what() const noexcept override { return "stored bytes refused"; }

    std::uint32_t GetMessageId() const { return m_notice.messageId; }
    const KelLoadNotice& GetNotice() const { return m_notice; }

private:
    KelLoadNotice m_notice;
};

class KelLoadReport {
public:
    void Add(std::uint32_t messageId, KelMsgIcon icon, std::vector<KelLoadArgument> arguments = {});
    void Add(const KelLoadError& error) { m_notices.push_back(error.GetNotice()); }
    const std::vector<KelLoadNotice>& GetNotices() const { return m_notices; }
    std::vector<std::uint32_t> GetMessageIds() const;
    bool Holds(std::uint32_t messageId) const;

    // A stored terminal name that no installed terminal configuration carries; each name once.
    void NoteUnknownTerminal(const std::string& name);
    const std::vector<std::string>& GetUnknownTerminals() const { return m_unknownTerminals; }

    // False once the load was ended; a message that ended it is the last notice.
    bool Succeeded() const { return !m_failed; }
    void SetFailed() { m_failed = true; }

    bool IsEmpty() const { return m_notices.empty() && m_unknownTerminals.empty(); }
    void ClearNotices() { m_notices.clear(); }
    void ClearWarnings() { m_unknownTerminals.clear(); }

private:
    std::vector<KelLoadNotice> m_notices;
    std::vector<std::string> m_unknownTerminals;
    bool m_failed = false;
};

// Shows one notice: its table text, formatted with its arguments, with its icon.
void KelShowLoadNotice(const KelLoadNotice& notice);
// Shows every notice in order, then the warnings; forgets what it showed.
void KelShowLoadReport(KelLoadReport& report);
// Shows one warning naming every unknown terminal, when there is any, and forgets them; true when shown.
bool KelShowLoadWarnings(KelLoadReport& report);
