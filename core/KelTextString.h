#pragma once
// A document text: bytes of the system code page (Shift-JIS in the Japanese editions) in which the phone
// pictograms are embedded as the edition's phones carry them:
//   - escape segments  ESC '$' letter bytes... SI  (Pellinor pages E, F, G, O, P, Q);
//   - shift segments   SO bytes... SI;
//   - double-byte pictogram codes (ARVO F600-F7FF, ZANDREL F860-F9FC) and the user-font codes.
// KelTextString is bound to a string it does not own and answers double-byte and pictogram aware
// questions about it. Every operation but Append leaves the bound string unchanged. The text is always
// taken up to its first NUL byte. Operations ask the current edition at each call; in the plain
// editions (Generic, Korean, Chinese) each pictogram-aware operation behaves as its plain counterpart.

#include "core/KelPixelCanvas.h"
#include "platform/KelCodePage.h" // SjisToJis

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KelByteBuffer;
class KelFont;
struct KelTextDc;

// Page words of a walked text.
constexpr std::uint16_t kKelTextPageNone = 0;
constexpr std::uint16_t kKelTextPageShift = 14;
// '$' * 256 + page letter.
constexpr std::uint16_t KelTextEscapePage(char letter)
{
    return static_cast<std::uint16_t>(0x2400 | static_cast<unsigned char>(letter));
}

// One character of a walked text.
struct KelTextChar {
    // 0 outside segments, 14 in a shift segment, '$' * 256 + letter in an escape segment.
    std::uint16_t page = kKelTextPageNone;
    // The segment byte, the double-byte code (first byte high) or the single byte.
    std::uint16_t code = 0;

    bool IsSegmentChar() const { return page != kKelTextPageNone; }
    bool IsDoubleByte() const { return page == kKelTextPageNone && code > 0xFF; }
    friend bool operator==(const KelTextChar&, const KelTextChar&) = default;
};

// Double-byte code ranges with a meaning of their own (code = first byte * 256 + second byte).
bool KelIsUserFontCode(std::uint16_t code);         // 0x879F-0x889E, the 188 user-font codes
bool KelIsUndefinedCode(std::uint16_t code);        // 0x853F-0x8890, 0xEB3F-0xEFEE (after the user font)
bool KelIsArvoPictogramCode(std::uint16_t code);    // 0xF600-0xF7FF
bool KelIsZandrelPictogramCode(std::uint16_t code); // 0xF860-0xF9FC

// The Pellinor page of a decoded pictogram code (its page word), or 0 when the code is none.
std::uint16_t KelPellinorPageOfCode(std::uint16_t code);
// The decoded code of a segment byte of an escape page, or 0 when the page is not a Pellinor page.
std::uint16_t KelPellinorDecodedCode(std::uint16_t page, std::uint8_t segmentByte);
// The Unicode private-use code point of a segment byte of an escape page, or 0 for another page.
std::uint32_t KelPellinorPrivateUseCode(std::uint16_t page, std::uint8_t segmentByte);

class KelTextString {
public:
    explicit KelTextString(std::string& text) : m_text(&text), m_mutable(&text) {}
    // Bound read-only: Append is refused.
    explicit KelTextString(const std::string& text) : m_text(&text) {}
    KelTextString(std::string&&) = delete;

    // Length in bytes.
    int GetLength() const;
    // The last n bytes; the whole text when n is not smaller than the length.
    std::string Right(int n) const;
    // Plain editions: the first n bytes. Otherwise the longest prefix whose output cost is at most n.
    std::string Left(int n) const;
    // Plain editions: the text from byte n on. Otherwise the rest after the prefix Left(n) gives.
    std::string Mid(int n) const;
    // Bytes the text takes in the content: escape sequences, SO and SI 0, each segment byte 2, others 1.
    int GetOutputLength() const;
    // Characters: escape sequences, SO, SI, tab and LF are not counted.
    int CountChars() const;

    // Appends `other` to the bound string, joining two escape segments of one page into one segment;
    // stores and returns the result. Throws std::logic_error on a read-only binding.
    std::string Append(const std::string& other);

    std::string ToCrLf() const;
    std::string RemoveTabs() const;
    std::string RemoveLineBreaks() const;
    // Each double quote doubled, each CR LF turned into LF.
    std::string EscapeForCsv() const;
    // Each user-font character becomes the full-width space 0x8140.
    std::string ReplaceUndefinedChars() const;
    // Without segments and without user-font, undefined, ARVO and ZANDREL characters.
    std::string RemovePictograms() const;
    // Escape segments turned into decoded Pellinor codes.
    std::string DecodePictogramEscapes() const;
    // Decoded Pellinor codes turned into escape segments (Pellinor edition only).
    std::string EncodePictogramEscapes() const;
    // Pictograms written as "EMOJI:0x" text, and back. FromEmojiNotation throws KelCsvFormatError (a
    // KelUserException) on a marker followed by a non-hexadecimal digit.
    std::string ToEmojiNotation() const;
    std::string FromEmojiNotation() const;

    // One string per character as a terminal shows it: pictogram editions give the markers "[G]",
    // "[U]" and the undefined-character marker in the system code page; tab and LF are skipped;
    // escape sequences, SO and SI give nothing.
    std::vector<std::string> SplitChars() const;
    // The same markers in one string, plus "[HT]" for tab and "[LF]" for LF.
    std::string ToControlNotation() const;

    // The characters of the walk.
    std::vector<KelTextChar> ParseChars() const;
    // The text of chars[first] to chars[end - 1] (clamped to the array), segments opened and closed.
    static std::string JoinChars(const std::vector<KelTextChar>& chars, int first, int end);
    // The longest prefix of output cost at most n, and the rest.
    void SplitAtByteCount(int n, std::string& left, std::string& right) const;

    // The whole text as UTF-8 (the program's name for it is kept). The buffer forms replace the
    // buffer's contents (position 0).
    std::string ToUtf16Buffer() const;
    void ToUtf16Buffer(KelByteBuffer& buffer) const;
    // The text as UTF-8 with Pellinor pictograms and user-font characters as private-use code points.
    std::string ToUtf8WithPictograms() const;
    void ToUtf8WithPictograms(KelByteBuffer& buffer) const;

    // Draws the text in the font's cells at (x, y) with the context's text and background colours and
    // returns the point after the last cell. Defined with the fonts (core/font), whose library a caller
    // links.
    KelPoint Draw(const KelFont& font, KelTextDc& dc, int x, int y) const;

private:
    std::string_view View() const;

    const std::string* m_text;
    std::string* m_mutable = nullptr;
};

// The UTF-8 bytes of a 16-bit code point become the buffer's contents.
void CodePointToUtf8Buffer(std::string& buffer, std::uint32_t code);
void CodePointToUtf8Buffer(KelByteBuffer& buffer, std::uint32_t code);
// A double-byte character of the system code page (first byte = high byte) as UTF-8.
void DoubleByteCharToUtf8Buffer(std::uint16_t code, std::string& buffer);
void DoubleByteCharToUtf8Buffer(std::uint16_t code, KelByteBuffer& buffer);
// A single-byte character of the system code page as UTF-8.
void SingleByteCharToUtf8Buffer(std::uint8_t byte, std::string& buffer);
void SingleByteCharToUtf8Buffer(std::uint8_t byte, KelByteBuffer& buffer);
