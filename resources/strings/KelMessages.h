#pragma once
// How model code shows a message: by string id (or a ready text), an icon and a button set. The program's
// model registry installs the real message box while it is installed; tests install a recorder
// (KelMessageRecorder). With no sink installed the message goes to standard error and the default answer
// is returned.

#include <cstdint>
#include <string>
#include <vector>

enum class KelMsgIcon : std::uint8_t {
    None,
    Information,
    Warning, // the exclamation icon
    Error,   // the stop icon
    Question,
};

enum class KelMsgButtons : std::uint8_t {
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
};

// Answers keep the numbers the program compares against.
enum KelMsgAnswer : int {
    kKelAnswerOk = 1,
    kKelAnswerCancel = 2,
    kKelAnswerYes = 6,
    kKelAnswerNo = 7,
    kKelAnswerRetry = 4,
};

struct KelMessage {
    std::uint32_t stringId = 0; // 0 when the text was given directly
    std::string text;           // UTF-8, already formatted
    KelMsgIcon icon = KelMsgIcon::None;
    KelMsgButtons buttons = KelMsgButtons::Ok;
};

class KelMessageSink {
public:
    virtual ~KelMessageSink() = default;
    virtual int Show(const KelMessage& message) = 0;
};

// Installs the sink every later message goes to; null restores the standard-error fallback. Returns the
// sink that was installed before. The model registry calls it; nothing else in the program does.
KelMessageSink* KelInstallMessageSink(KelMessageSink* sink);
KelMessageSink* KelInstalledMessageSink();

// Shows string `id` of the table.
int KelMessageBoxId(std::uint32_t id, KelMsgIcon icon = KelMsgIcon::None,
                    KelMsgButtons buttons = KelMsgButtons::Ok);
// Shows a text built by the caller; `id` names the table text it came from (0 for none).
int KelMessageBoxText(const std::string& utf8Text, KelMsgIcon icon = KelMsgIcon::None,
                      KelMsgButtons buttons = KelMsgButtons::Ok, std::uint32_t id = 0);

// A sink for tests: records every message and answers with a queue of scripted answers (the default
// answer of the button set once the queue is empty). Installs itself for its lifetime.
class KelMessageRecorder : public KelMessageSink {
public:
    KelMessageRecorder();
    ~KelMessageRecorder() override;
    KelMessageRecorder(const KelMessageRecorder&) = delete;
    KelMessageRecorder& operator=(const KelMessageRecorder&) = delete;

    int Show(const KelMessage& message) override;

    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<KelMessage>& Messages() const { return m_messages; }
    std::vector<std::uint32_t> Ids() const;
    void Clear() { m_messages.clear(); }

private:
    KelMessageSink* m_previous;
    std::vector<KelMessage> m_messages;
    std::vector<int> m_answers;
};

int KelDefaultAnswer(KelMsgButtons buttons);
