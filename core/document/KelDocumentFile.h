#pragma once
// What the document does with its file, without a window: the busy-track check that refuses New and
// closing, the name Save As proposes, the size limit of the "Ver.2" variant, and saving and loading a
// data root. Each shows its own message and answers false on failure.

#include "core/KelLoadReport.h"

#include <cstddef>
#include <cstdint>
#include <string>

class KelDataRoot;

// False after 20005 while an editor or dialog holds a track.
bool KelCheckNoTrackBusy(const KelDataRoot& root);

// The name Save As proposes for an untitled document: its title cut before the first space, "#", "%",
// ";", "/" or backslash, followed by ".kel".
std::string KelProposeSaveName(const std::string& title);

// False after 20121 when events of the document refer to more than 50 images and bitmaps.
bool KelCheckVer2Limit(KelDataRoot& root);

// Writes the whole file to a temporary file beside `path` and renames it over the target only when it is
// complete; the target keeps its permissions and a failure leaves it as it was. A read-only target is
// refused with 25048, any other failure shown with 25202.
bool KelSaveDocumentFile(const KelDataRoot& root, const std::string& path, bool ver2);

// Empties the root, then reads the file into it, showing nothing: the report holds every message of the
// load in order, the one that ended a failed load last. On any failure the root is left empty (as a new
// document's contents), never half-read.
KelLoadReport KelReadDocumentFile(KelDataRoot& root, const std::string& path);
KelLoadReport KelReadDocumentBytes(KelDataRoot& root, const std::uint8_t* bytes, std::size_t size);

// What the program does to load: reads as above, gives the installed registry the index permutation the
// file carried, turns on the origin guide lines of the main and block edit windows after a load that
// succeeded, and shows what the load reported. A banner correction is shown last or, given `end`, noted
// there for the caller to show when its own step is over.
bool KelLoadDocumentFile(KelDataRoot& root, const std::string& path, KelLoadReport* end = nullptr);
bool KelLoadDocumentBytes(KelDataRoot& root, const std::uint8_t* bytes, std::size_t size,
                          KelLoadReport* end = nullptr);
