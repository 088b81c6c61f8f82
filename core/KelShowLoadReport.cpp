// The one place where what a load reported becomes message boxes; only the callers that started a load
// come here, never a reader.

#include "core/KelLoadReport.h"

#include "resources/strings/KelStrings.h"

#include <stdexcept>
#include <type_traits>

namespace {

constexpr std::uint32_t kMsgUnknownTerminal = 25300;
constexpr std::uint32_t kMsgBannerCorrected = 25049;

std::string FormatNotice(const KelLoadNotice& notice)
{
    if (notice.arguments.size() != 1) {
        throw std::logic_error("a load notice carries one argument at most");
    }
    return std::visit(
        [&notice](const auto& argument) {
            if constexpr (std::is_same_v<std::decay_t<decltype(argument)>, int>) {
                return KelFormatString(notice.messageId, argument);
            } else {
                return KelFormatString(notice.messageId, argument.c_str());
            }
        },
        notice.arguments.front());
}

} // namespace

void KelShowLoadNotice(const KelLoadNotice& notice)
{
    if (notice.arguments.empty()) {
        KelMessageBoxId(notice.messageId, notice.icon);
        return;
    }
    KelMessageBoxText(FormatNotice(notice), notice.icon, KelMsgButtons::Ok, notice.messageId);
}

bool KelShowLoadWarnings(KelLoadReport& report)
{
    if (report.GetUnknownTerminals().empty()) {
        return false;
    }
    std::string list;
    for (const std::string& name : report.GetUnknownTerminals()) {
        list += (list.empty() ? "" : ", ") + name;
    }
    // Forgotten before the box opens: it runs a message loop, and a warning is never shown twice.
    report.ClearWarnings();
    KelShowLoadNotice({kMsgUnknownTerminal, KelMsgIcon::Warning, {list}});
    return true;
}

bool KelShowBannerCorrection(KelLoadReport& report)
{
    if (!report.IsBannerCorrected()) {
        return false;
    }
    report.ClearBannerCorrection();
    KelShowLoadNotice({kMsgBannerCorrected, KelMsgIcon::Warning, {}});
    return true;
}

void KelShowLoadReport(KelLoadReport& report)
{
    const std::vector<KelLoadNotice> notices = report.GetNotices();
    report.ClearNotices();
    for (const KelLoadNotice& notice : notices) {
        KelShowLoadNotice(notice);
    }
    KelShowLoadWarnings(report);
}
