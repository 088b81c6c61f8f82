/*
 * Stands in for the program when commands run in tests: each request is appended to a list as a
 * short text, in call order, and nothing else happens.
 */
#pragma once
// A command context that records what the commands asked of it, with a play state the test sets.

#include "app/commands/KelCommandContext.h"

#include <string>
#include <vector>

class KelFakeCommandContext : public KelCommandContext {
public:
    int playState = 0;
    std::vector<std::string> calls;

    int GetPlayState() const override { return playState; }
    void NewDocument() override { calls.push_back("new"); }
    void OpenDocument() override { calls.push_back("open"); }
    void SaveDocument() override { calls.push_back("save"); }
    void SaveDocumentAs() override { calls.push_back("save as"); }
    void SaveDocumentForTq2() override { calls.push_back("save for tq2"); }
    void OpenRecentFile(std::size_t index) override { calls.push_back("recent " + std::to_string(index)); }
    void ShowAbout() override { calls.push_back("about"); }
    void ExitProgram() override { calls.push_back("exit"); }

    // Hands over the recorded calls and leaves the list empty, so the next check sees only what
    // came after it.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
};
