#pragma once
// A registered bitmap: a black-and-white picture the author registers in a graphics track under a
// number, shown by bitmap and bitmap tile events. It keeps the registered form (always raw rows: a
// coded .bms is decoded when it loads), the picture built from it for drawing, and the base name of the
// file it came from. Stored as the "BMPD" record; exported as a 1-bit .bmp; the content builder renders
// bitmap text into one.
//
// The picture is built from the rows when it is first drawn or asked for, and held within the picture
// budget (KelPictureBudget.h), which may let it go; it is built again when next needed.

#include "core/KelDataObject.h"
#include "core/KelPixelCanvas.h"
#include "graphics/KelPictureBudget.h"
#include "graphics/codec/KelBitmapFile.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class KelBitmapTextEvent;
struct KelDesktopFontSpec;

// The picture of a registered bitmap; it stays valid while this handle lives.
class KelBitmapPicture {
public:
    explicit KelBitmapPicture(std::shared_ptr<const KelPixelCanvas> canvas) : m_canvas(std::move(canvas)) {}

    // An empty canvas when the bitmap has no picture.
    const KelPixelCanvas& GetCanvas() const;
    int GetWidth() const { return GetCanvas().GetWidth(); }
    int GetHeight() const { return GetCanvas().GetHeight(); }
    std::uint32_t GetPixel(int x, int y) const { return GetCanvas().GetPixel(x, y); }
    bool operator==(const KelBitmapPicture& other) const { return GetCanvas() == other.GetCanvas(); }

private:
    std::shared_ptr<const KelPixelCanvas> m_canvas;
};

class KelBitmapData : public KelDataObject {
public:
    KelBitmapData() = default;
    explicit KelBitmapData(std::int32_t number) : m_number(number) {}
    KelBitmapData(const KelBitmapData& other) = default;
    ~KelBitmapData() override = default;

    // A .bmp or .bms file by its extension (any case); another extension shows 27003. The messages of
    // the readers are shown here; false leaves number and file name as they were.
    bool LoadFile(const std::string& path);
    // The contents of a .bmp or .bms file; what LoadFile does after reading the file.
    bool LoadBmp(std::span<const std::uint8_t> file);
    bool LoadBms(std::span<const std::uint8_t> file);

    std::int32_t GetNumber() const { return m_number; }
    void SetNumber(std::int32_t number) { m_number = number; }
    // (0, 0, width, height) once the picture is built.
    KelRect GetRect() const { return m_rect; }
    const std::uint8_t* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    std::int32_t GetLength() const { return static_cast<std::int32_t>(m_data.size()); }
    const std::vector<std::uint8_t>& GetBytes() const { return m_data; }
    std::string GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& name) { m_fileName = name; }
    // Black set bits on white; empty while the bitmap has no rows.
    KelBitmapPicture GetPicture() const { return KelBitmapPicture(AcquirePicture()); }
    // Whether the picture is in memory now.
    bool IsPictureHeld() const { return m_picture.IsHeld(); }

    // Replaces the registered form (raw rows) and rebuilds the picture; false when it has no header.
    bool SetData(std::vector<std::uint8_t> raw);

    // Stretches the picture into the rectangle; with fit, a picture larger than the rectangle shrinks
    // to it with its proportions kept, a smaller one keeps its size, and either is centred. The rectangle
    // comes back as the one drawn into.
    void Draw(KelPixelCanvas& canvas, KelRect& rect, bool fit) const;
    // The target rectangle of a fit drawing.
    static KelRect FitRect(const KelRect& rect, int width, int height);

    // The picture as a 1-bit .bmp file: palette black then white, rows bottom first, pixels at 62.
    std::vector<std::uint8_t> MakeBmpFile() const;
    // Writes MakeBmpFile to the path; a failure shows its message and leaves no partial file.
    bool ExportBmp(const std::string& path) const;

    // Replaces data and picture with the text (bytes of the system code page) drawn in the font at x
    // in a bitmap `width` pixels wide and one line high; widths gets the advance after each character.
    bool RenderText(const std::string& text, const KelDesktopFontSpec& font, int x, int width,
                    std::vector<std::uint32_t>& widths);
    // The event's text in its font at scale 1.
    bool RenderText(const KelBitmapTextEvent& event, int x, int width, std::vector<std::uint32_t>& widths);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

private:
    // Rect and picture follow data with a header; data without one leaves both as they were.
    bool BuildPicture();
    bool Accept(const KelBitmapFile::Result& result);
    std::shared_ptr<const KelPixelCanvas> AcquirePicture() const;
    // Before data changes to what may have no header: the picture no longer follows the data, so it is
    // built now and kept.
    void KeepPicture();
    void ClearData();

    std::int32_t m_number = -1;
    std::vector<std::uint8_t> m_data;
    KelRect m_rect;
    mutable KelHeldPicture<KelPixelCanvas> m_picture;
    std::string m_fileName;
};
