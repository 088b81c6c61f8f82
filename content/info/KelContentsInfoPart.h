#pragma once
// The document's contents information as a part of the data root. A new document takes the "Contents
// Info" settings (the edition decides the class and, where it is fixed, the character code), and the
// settings get the document's values back before its contents are cleared.

class KelChunkBuffer;
class KelContentsInfo;
class KelDataRoot;
class KelModelRegistry;

// The root's own record; everybody else works on a copy.
KelContentsInfo& KelContentsInfoOf(const KelDataRoot& root);
// Copies every field out, or in (marking the document modified; false when the copy failed, with the
// fields copied until then kept).
void KelGetContentsInfo(const KelDataRoot& root, KelContentsInfo& out);
bool KelSetContentsInfo(KelDataRoot& root, const KelContentsInfo& info);
// The first data item of the document's contents information whose type is not 0, or null.
KelChunkBuffer* KelFindContentsChunk(const KelDataRoot& root);

void KelRegisterContentsInfoPart(KelModelRegistry& registry);
