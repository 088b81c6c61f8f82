#pragma once
// What the data root needs of the document that owns it: telling every view of a change and marking
// the document modified. The document class of the GUI layer implements it; tests record with it.

class KelViewHint;

class KelDocumentHost {
public:
    virtual ~KelDocumentHost() = default;
    virtual void UpdateAllViews(const KelViewHint& hint) = 0;
    virtual void SetModifiedFlag(bool modified = true) = 0;
};
