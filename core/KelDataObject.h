#pragma once
// The base of everything the document stores: an owner link, a selection flag, a busy count raised
// while an editor window or dialog holds the object, and the shown flag (cleared for objects on a hidden
// display plane). Each object stores itself as a tagged record.

#include "core/KelOwnerLink.h"

#include <atomic>
#include <cstdint>

class KelArchive;

class KelDataObject : public KelOwnerLink {
public:
    KelDataObject() = default;
    // A copy keeps the flags; it is held by no editor.
    KelDataObject(const KelDataObject& other)
        : KelOwnerLink(other), m_selected(other.m_selected), m_secondFlag(other.m_secondFlag)
    {
    }
    KelDataObject& operator=(const KelDataObject&) = delete;
    ~KelDataObject() override = default;

    // Answers the previous value. Tracks, entries and items announce the change.
    virtual bool SetSelected(bool selected);
    virtual bool IsSelected() const { return m_selected; }

    // The object's tagged record; Write produces exactly GetArchiveSize bytes.
    virtual bool Write(KelArchive& archive) const = 0;
    virtual bool Read(KelArchive& archive) = 0;
    virtual std::uint32_t GetArchiveSize() const = 0;

    // Interlocked, because editors on other threads hold objects; each change tells the main window.
    virtual std::int32_t AddBusy();
    virtual std::int32_t ReleaseBusy();
    virtual std::int32_t GetBusyCount() const { return m_busy.load(); }

    // The shown flag; answers the previous value.
    virtual bool SetSecondFlag(bool shown);
    virtual bool GetSecondFlag() const { return m_secondFlag; }

private:
    bool m_selected = false;
    std::atomic<std::int32_t> m_busy{0};
    bool m_secondFlag = true;
};
