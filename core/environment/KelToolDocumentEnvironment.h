#pragma once
// What a document's data root takes from a program without windows (vosk-generate): the fonts and the
// first terminal of its graphics environment, and its play mode. Every setting keeps its default and no
// temporary file of the program's edition folder is read or written.

#include "core/KelDocumentEnvironment.h"
#include "core/environment/KelModelGraphicsEnvironment.h"

class KelToolDocumentEnvironment : public KelDocumentEnvironment {
public:
    KelToolDocumentEnvironment(const KelModelGraphicsEnvironment& graphics, int playMode)
        : m_graphics(graphics), m_playMode(playMode)
    {
    }

    const KelDisplayConfig* GetFirstTerminal() const override { return m_graphics.GetTerminalAt(0); }
    KelFontManager* GetFontManager() const override { return m_graphics.GetFontManager(); }
    int GetPlayMode() const override { return m_playMode; }

private:
    const KelModelGraphicsEnvironment& m_graphics;
    int m_playMode = 0;
};
