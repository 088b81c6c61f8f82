#pragma once
// The events that show a registered image of the graphics track by its object number: the image event
// once at its coordinates, the image tile event repeated over the whole drawing area, aligned to its
// coordinates. They hold the number only; the image belongs to the track. Stored as "IMGE" (and "IMTE"
// behind it for the tile).

#include "graphics/KelObjectNumberHolder.h"
#include "graphics/KelDisplayObject.h"

class KelDisplayConfig;
class KelImageData;

constexpr std::uint32_t kKelImageEventType = 0x40008;
constexpr std::uint32_t kKelImageTileEventType = 0x40040;

class KelImageEvent : public KelDisplayObject, public KelObjectNumberHolder {
public:
    // Without a configuration the data root's is used.
    KelImageEvent(KelDataRoot* root, KelBlock* block, const KelDisplayConfig* config = nullptr);
    KelImageEvent(const KelImageEvent& other) = default;
    ~KelImageEvent() override;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelEvent> Clone() const override;
    void CopyFrom(const KelEvent& other) override;
    // True when the file-name field is there and not empty; a bad number or no name answer false.
    bool ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block) override;
    // "line","block","time","life","number"; the CSV writer adds the image's file name.
    void GetCsvLine(std::string& out, int lineNumber, int blockNumber) const override;
    bool Edit(KelWindowRef parent, KelBlock* block, int firstPage) override;
    int HitTest(int x, int y) const override;
    KelMoveEntry* FindMoveEntryAt(int x, int y) const override;
    void GetDescription(std::string& out) const override;
    void GetShortDescription(std::string& out) const override;
    KelRect GetDisplayRect() const override;
    void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
              int solid) const override;

    int GetObjectNumber() const override { return GetImageNumber(); }
    bool RefersToImage() const override { return true; }
    std::int32_t GetImageNumber() const { return m_imageNumber; }
    // With `record` the before-change state is taken first; announced before and after, and the
    // document marked modified.
    void SetImageNumber(std::int32_t number, bool record);
    const KelDisplayConfig* GetDisplayConfig() const { return m_displayConfig; }
    // The object registration dialog's marks, never stored.
    bool IsDropped() const { return m_dropped != 0; }
    void SetDropped(bool dropped) { m_dropped = dropped ? 1 : 0; }
    bool IsNewObject() const { return m_newObject != 0; }
    void SetNewObject(bool newObject) { m_newObject = newObject ? 1 : 0; }

    // The registered image of the event's number in its track; null when there is none.
    const KelImageData* FindImage() const;

protected:
    // The image's size, or false in the cases where the event shows nothing.
    bool ImageSize(int& width, int& height) const;

private:
    const KelDisplayConfig* m_displayConfig = nullptr;
    std::int32_t m_imageNumber = -1;
    std::uint8_t m_dropped = 0;
    std::uint8_t m_newObject = 0;
};

class KelImageTileEvent : public KelImageEvent {
public:
    KelImageTileEvent(KelDataRoot* root, KelBlock* block, const KelDisplayConfig* config = nullptr);
    KelImageTileEvent(const KelImageTileEvent& other);
    ~KelImageTileEvent() override;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelEvent> Clone() const override;
    // Exact, transparency included: Undo must give back what was stored, though a copy is never transparent.
    std::unique_ptr<KelEvent> CloneForSnapshot() const override;
    int HitTest(int x, int y) const override;
    // Tiles offer no move steps to pick.
    KelMoveEntry* FindMoveEntryAt(int, int) const override { return nullptr; }
    void GetDescription(std::string& out) const override;
    void GetShortDescription(std::string& out) const override;
    // One tile at the event's coordinates, measured from the drawing area's origin.
    KelRect GetDisplayRect() const override;
    // The image repeated over the drawing area, ignoring the transparent designation.
    void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
              int solid) const override;

    // The first tile column (or row) for position `at` of a tile `extent` long: in (-extent, 0].
    static int FirstTile(int at, int extent);
};
