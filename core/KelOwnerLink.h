#pragma once
// The smallest base of every data object and of some editors: one owner link, an opaque tag that an
// editor attaches to the object it works on, beside one program-wide value, the current context, that
// code which edits sets to a small code for the duration of an edit. Views compare both to tell whether
// a change came from themselves.

#include <cstdint>

using KelLinkValue = std::uintptr_t;

class KelOwnerLink {
public:
    KelOwnerLink() = default;
    // A copy starts unlinked: a link belongs to the object an editor attached it to.
    KelOwnerLink(const KelOwnerLink&) {}
    KelOwnerLink& operator=(const KelOwnerLink&) { return *this; }
    virtual ~KelOwnerLink() = default;

    // Stores a new owner link and answers the old one.
    virtual KelLinkValue ExchangeLink(KelLinkValue link);
    // Replaces the program-wide current context and answers the old one.
    virtual std::uint32_t SetCurrentContext(std::uint32_t context);
    virtual void ClearLink() { m_link = 0; }
    virtual KelLinkValue GetOwnerLink() const { return m_link; }
    virtual std::uint32_t GetCurrentContext() const;

private:
    KelLinkValue m_link = 0;
};

// Context codes that more than one place reads.
constexpr std::uint32_t kKelContextNone = 0;
constexpr std::uint32_t kKelContextListUndo = 1;  // the list editor's Undo replays
constexpr std::uint32_t kKelContextOpening = 2;   // a document is being opened
constexpr std::uint32_t kKelContextListRedo = 6;  // the list editor's Redo replays
constexpr std::uint32_t kKelContextEventEdit = 4; // a graphics event records its block
