#pragma once
// What the commands act on. The program implements it over its application object (documents, player,
// windows); tests implement it with fakes. Commands reach everything through it, so the table needs no
// link to the frame or the application.

#include <cstddef>

class KelFrameCommandTarget;

class KelCommandContext {
public:
    virtual ~KelCommandContext() = default;

    // The player's play state: 0 stopped, 1 playing, 2 paused, 3 held by another instance.
    virtual int GetPlayState() const = 0;

    virtual void NewDocument() = 0;
    // Asks for a file and opens it.
    virtual void OpenDocument() = 0;
    virtual void SaveDocument() = 0;
    virtual void SaveDocumentAs() = 0;
    virtual void SaveDocumentForTq2() = 0;
    // The n-th entry of the recent-file list, from 0.
    virtual void OpenRecentFile(std::size_t index) = 0;
    virtual void ShowAbout() = 0;
    virtual void ExitProgram() = 0;

    // The main frame's own commands act on this; null (every such command grey) while there is none.
    virtual KelFrameCommandTarget* GetFrameTarget() const { return nullptr; }
};
