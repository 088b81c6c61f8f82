#pragma once
// The font files of KelFontFaces.h, opened through FreeType once and kept open for the life of the
// process: glyphs are drawn one character at a time and opening a face for each would be far too slow.
// The program's fonts and the message emulator library share the faces; whoever draws holds Lock(), so
// one thread at a time uses them.

#include "platform/KelFontFaces.h"

#include <cstdint>
#include <mutex>
#include <string>

struct FT_FaceRec_;

class KelFaceCache {
public:
    static KelFaceCache& Get();
    std::mutex& Lock() { return m_mutex; }
    // Null when the file cannot be opened (remembered as such). Call with the lock held.
    FT_FaceRec_* Open(const std::string& path);

    ~KelFaceCache();
    KelFaceCache(const KelFaceCache&) = delete;
    KelFaceCache& operator=(const KelFaceCache&) = delete;

private:
    KelFaceCache();
    struct Faces;
    Faces* m_faces;
    std::mutex m_mutex;
};

// The code of a character in the face file's own order, 0 when it has none there. The character is a
// single byte or two bytes (high, low) of the code page, or a code point with kKelFaceCodePageUnicode.
std::uint32_t KelFaceCharCode(const KelFaceFile& face, int codePage, std::uint32_t code);
