/*
 * Sends a message to the sink the global pointer holds at that moment, or prints it and picks the
 * answer itself. A call by id loads the string and then takes the text path, so both kinds end in
 * one place. The pointer is borrowed, never deleted here, so a sink must outlive its installation.
 */
#include "resources/strings/KelMessages.h"

#include "resources/strings/KelStrings.h"

#include <atomic>
#include <cstdio>

namespace {

std::atomic<KelMessageSink*> g_sink{nullptr};

} // namespace

int KelDefaultAnswer(KelMsgButtons buttons)
{
    switch (buttons) {
    case KelMsgButtons::YesNo:
    case KelMsgButtons::YesNoCancel:
        return kKelAnswerYes;
    case KelMsgButtons::RetryCancel:
        return kKelAnswerCancel;
    case KelMsgButtons::Ok:
    case KelMsgButtons::OkCancel:
        break;
    }
    return kKelAnswerOk;
}

KelMessageSink* KelInstallMessageSink(KelMessageSink* sink)
{
    return g_sink.exchange(sink);
}

KelMessageSink* KelInstalledMessageSink()
{
    return g_sink.load();
}

int KelMessageBoxText(const std::string& utf8Text, KelMsgIcon icon, KelMsgButtons buttons, std::uint32_t id)
{
    KelMessage message{id, utf8Text, icon, buttons};
    if (KelMessageSink* sink = g_sink.load()) {
        return sink->Show(message);
    }
    std::fprintf(stderr, "VOSK: %s\n", utf8Text.c_str());
    return KelDefaultAnswer(buttons);
}

int KelMessageBoxId(std::uint32_t id, KelMsgIcon icon, KelMsgButtons buttons)
{
    return KelMessageBoxText(KelLoadString(id), icon, buttons, id);
}

KelMessageRecorder::KelMessageRecorder() : m_previous(KelInstallMessageSink(this)) {}

// Puts the saved sink back unconditionally, so nested recorders must be destroyed in reverse order
// of construction; otherwise the pointer could be left at a destroyed one.
KelMessageRecorder::~KelMessageRecorder()
{
    KelInstallMessageSink(m_previous);
}

int KelMessageRecorder::Show(const KelMessage& message)
{
    m_messages.push_back(message);
    // Oldest answer first: with 7 and then 6 queued, two messages get 7 and 6, and a third gets
    // the default.
    if (!m_answers.empty()) {
        int answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }
    return KelDefaultAnswer(message.buttons);
}

std::vector<std::uint32_t> KelMessageRecorder::Ids() const
{
    std::vector<std::uint32_t> ids;
    for (const auto& m : m_messages) {
        ids.push_back(m.stringId);
    }
    return ids;
}
