#pragma once
// A note of a piano-roll row: its span in ms at its pitch on the 128-note canvas, 14 px a note. It keeps
// a time scale of its own, which its row hands on when the zoom or time mode changes; it has no place of
// its own beside its row's (a long score holds tens of thousands of notes, so it stays small).

#include "core/timescale/KelTimeScale.h"
#include "sound/KelChartDrawing.h"

#include <cstdint>

class KelPianoRollNoteItem final : public KelTimeScale {
public:
    static constexpr int kNoteHeight = 14;

    // Note number 36 + 12 x octave + key.
    KelPianoRollNoteItem(std::int32_t start, std::int32_t length, std::int32_t owner, int octave, int key)
        : KelPianoRollNoteItem(start, length, owner, 36 + 12 * octave + key)
    {
    }
    KelPianoRollNoteItem(std::int32_t start, std::int32_t length, std::int32_t owner, int note)
        : m_start(start), m_length(length), m_owner(owner), m_note(note)
    {
    }
    // With the row's time scale.
    KelPianoRollNoteItem(const KelTimeScale& scale, std::int32_t start, std::int32_t length, std::int32_t owner,
                         int note)
        : KelTimeScale(scale), m_start(start), m_length(length), m_owner(owner), m_note(note)
    {
    }

    std::int32_t GetStart() const { return m_start; }
    std::int32_t GetLength() const { return m_length; }
    std::int32_t GetOwner() const { return m_owner; }
    int GetNote() const { return m_note; }

    // In the row's own pixels; a note of no length is still 1 px wide.
    KelChartRect GetRect() const;
    // A gradient from the colour, a shade lighter, to black.
    void Draw(KelChartDc& dc, int left, KelChartColor color) const;

private:
    std::int32_t m_start;
    std::int32_t m_length;
    std::int32_t m_owner;
    int m_note;
};
