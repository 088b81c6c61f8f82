#pragma once
// How a view hint travels through wxDocument::UpdateAllViews: a wxObject around the record, which lives
// on the sender's stack for one announcement. A view's OnUpdate asks KelGetViewHint for it; a null or
// foreign hint object answers null (a plain refresh).

#include "core/KelViewHint.h"

#include <wx/object.h>

class KelViewHintObject : public wxObject {
public:
    explicit KelViewHintObject(const KelViewHint& hint) : m_hint(hint) {}
    const KelViewHint& GetHint() const { return m_hint; }

private:
    const KelViewHint& m_hint;
};

inline const KelViewHint* KelGetViewHint(const wxObject* hint)
{
    const auto* object = dynamic_cast<const KelViewHintObject*>(hint);
    return object ? &object->GetHint() : nullptr;
}
