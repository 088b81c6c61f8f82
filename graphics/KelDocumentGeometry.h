#pragma once
// The display geometry of a document, as the data accessor gives it to everything that places graphics:
// from the document's graphics track (its display and area sizes, the document's origin designation), or,
// in a document without one, from its terminal configuration (the origin designation then keeps the
// record's own value).

class KelDataRoot;
class KelDisplayRect;

void KelGetDisplayGeometry(const KelDataRoot& root, KelDisplayRect& out);
