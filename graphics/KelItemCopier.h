#pragma once
// The small base of the objects that copy a container: bound to the source, Run makes a new container
// of the source's kind holding copies of every item; the caller owns what it answers.

#include "core/KelTrackEntry.h"

#include <memory>

class KelItemCopier {
public:
    explicit KelItemCopier(KelTrackEntry& source) : m_source(source) {}
    virtual ~KelItemCopier() = default;
    KelItemCopier(const KelItemCopier&) = delete;
    KelItemCopier& operator=(const KelItemCopier&) = delete;

    virtual std::unique_ptr<KelTrackEntry> Run() = 0;

    KelTrackEntry& GetSource() const { return m_source; }

private:
    KelTrackEntry& m_source;
};
