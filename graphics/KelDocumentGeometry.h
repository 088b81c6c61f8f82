#pragma once
// The display geometry of a document, for the graphics code below the data accessor and behind the
// accessor's GetDisplayGeometry:
// from the document's graphics track (its display and area sizes, the document's origin designation), or,
// in a document without one, from its terminal configuration (the origin designation then keeps the
// record's own value).

class KelDataRoot;
class KelDisplayRect;

void KelGetDisplayGeometry(const KelDataRoot& root, KelDisplayRect& out);
