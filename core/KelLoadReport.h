#pragma once
// What a load has to tell the user. Readers of stored bytes never show a message: one that must end
// the load throws KelLoadError with the message it would have shown; one that reads on adds a notice or
// a warning to the load report of its archive. The caller that started the load shows the report once
// it is over (KelShowLoadReport), in the order the notices arose.

#include "resources/strings/KelMessages.h"

#include <array>
#include <cstdint>
#include <exception>
#include <optional>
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

    // A banner time below 100 was read as 100. The caller that started the read shows 25049 once at its
    // end (KelShowBannerCorrection), after the rest of the report.
    void NoteBannerCorrected() { m_bannerCorrected = true; }
    bool IsBannerCorrected() const { return m_bannerCorrected; }
    void ClearBannerCorrection() { m_bannerCorrected = false; }

    // The index permutation a read contents information carried ("AS" bytes 1 and 2; -1 and -1 without
    // one). Nothing until a contents information was read: the caller then leaves the program's values be.
    void SetIndexPermutation(int first, int second) { m_indexPermutation = std::array<int, 2>{first, second}; }
    const std::optional<std::array<int, 2>>& GetIndexPermutation() const { return m_indexPermutation; }

    // False once the load was ended; a message that ended it is the last notice.
    bool Succeeded() const { return !m_failed; }
    void SetFailed() { m_failed = true; }

    bool IsEmpty() const { return m_notices.empty() && m_unknownTerminals.empty() && !m_bannerCorrected; }
    void ClearNotices() { m_notices.clear(); }
    void ClearWarnings() { m_unknownTerminals.clear(); }

private:
    std::vector<KelLoadNotice> m_notices;
    std::vector<std::string> m_unknownTerminals;
    std::optional<std::array<int, 2>> m_indexPermutation;
    bool m_bannerCorrected = false;
    bool m_failed = false;
};

// Shows one notice: its table text, formatted with its arguments, with its icon.
void KelShowLoadNotice(const KelLoadNotice& notice);
// Shows every notice in order, then the warnings; forgets what it showed. A banner correction stays for
// KelShowBannerCorrection.
void KelShowLoadReport(KelLoadReport& report);
// Shows 25049 (warning icon) when the report notes a banner correction, and forgets it; true when shown.
bool KelShowBannerCorrection(KelLoadReport& report);
// Shows one warning naming every unknown terminal, when there is any, and forgets them; true when shown.
bool KelShowLoadWarnings(KelLoadReport& report);
