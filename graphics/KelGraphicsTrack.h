#pragma once
// The document's graphics track (type 0x40000): its blocks are the entries, its backdrop colour entries
// the items. Beyond the base track it holds the track information (format, player, character code,
// timebase and colour type, the 65 parameter sets, area and display size), the registered images and
// bitmaps, the object-number table and the start delay. Stored as "TRCK" followed by "GTRK", which embeds
// the "TINF" record of the track information.

#include "core/KelTrack.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelGraphicsTrackLink.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelImageData.h"
#include "graphics/KelParamType.h"
#include "graphics/KelRegisteredObjects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KelDisplayRect;
struct KelRectSubObject;

struct KelGraphicsTrackInfo {
    std::int32_t formatType = 0;
    std::int32_t playerType = 0;
    std::int32_t characterCode = 35;
    std::int32_t timebaseCode = 24;
    std::int32_t colorType = 0;
    KelParamSets paramSets{};
    std::int32_t areaWidth = 120;
    std::int32_t areaHeight = 130;
    std::int32_t displayWidth = 120;
    std::int32_t displayHeight = 130;

    bool operator==(const KelGraphicsTrackInfo&) const = default;
};

class KelGraphicsTrack : public KelTrack, public KelGraphicsTrackParams, public KelGraphicsTrackLink {
public:
    explicit KelGraphicsTrack(KelDataRoot* root);
    // The codes, the track information, the object numbers and the start delay; no blocks, items or
    // registered objects.
    KelGraphicsTrack(const KelGraphicsTrack& other);
    ~KelGraphicsTrack() override;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    // Exactly what Write writes, in either variant.
    std::uint32_t GetArchiveSize() const override;

    std::unique_ptr<KelTrack> Clone() const override;
    // From another graphics track what the copy constructor copies but the start delay; only the codes
    // from any other track.
    void CopyCodes(const KelTrack& other) override;
    void CopyFrom(const KelGraphicsTrack& other);
    // The Graphics Track Information dialog through the edit sink. OK clears the whole edit history
    // (the change cannot be undone), stores the choices and the parameter sets, fits every event's times
    // to the new timebase and moves the backdrop colour entries onto it.
    void ShowInformation() override { EditProperties(); }
    void EditProperties();
    // The Object Registration dialog on this track, through the edit sink.
    void RegisterObjects();
    // Writes "grparam.tmp" in the edition folder (not while a document is being opened), then closes
    // the entries' editors.
    void RefreshEntries() override;
    void SaveTrackInfoTemplate() const;
    int GetTimebase() const override { return m_info.timebaseCode; }

    const KelGraphicsTrackInfo& GetTrackInfo() const { return m_info; }
    void SetTrackInfo(const KelGraphicsTrackInfo& info) { m_info = info; }
    std::int32_t GetCharacterCode() const { return m_info.characterCode; }
    // The setters only store.
    KelSize GetAreaSize() const { return {m_info.areaWidth, m_info.areaHeight}; }
    void SetAreaSize(KelSize size);
    KelSize GetDisplaySize() const { return {m_info.displayWidth, m_info.displayHeight}; }
    void SetDisplaySize(KelSize size);
    // The document's origin designation, kept by its contents information.
    KelRectSubObject GetOriginDesignation() const;
    void SetOriginDesignation(const KelRectSubObject& origin);
    std::int32_t GetOriginCoordinateFlags() const;
    KelRect GetOriginRect() const;
    std::int32_t GetOriginEnabled() const;
    KelFont* GetFont() const;
    // The first parameter set's back drop colour; with `record` the old colour is recorded for undo
    // first. Hint 0x40002, document modified.
    void SetDefaultBackdropColor(const KelColor& color, bool record);
    void SetColorSetting(std::uint32_t color, bool record) override;
    std::int32_t GetStartDelay() const override { return m_startDelay; }
    // Moves every block and entry by the difference; nothing recorded, no view hint.
    bool SetStartDelay(std::int32_t delay);
    std::uint32_t GetEndTime() const;
    // For documents of file versions 1 and 2, whose blocks carried their own backdrop colour.
    bool RebuildBackdropColors();
    // Counts every set's uses anew from the blocks (after Undo and Redo).
    void RecountParameterUse();

    // The parameter sets.
    void GetParamType(std::uint8_t number, KelParamType& out) const override;
    const KelParamType* FindParamType(std::uint8_t number) const override;
    int AddParameterUse(std::uint8_t number) override;
    int ReleaseParameterUse(std::uint8_t number) override;
    bool HasRegisteredBitmap(int number) const override { return FindBitmap(number) != nullptr; }
    bool HasRegisteredImage(int number) const override { return FindImage(number) != nullptr; }

    // What bitmap and image events read of the track.
    const KelBitmapData* FindBitmap(std::int32_t number) const override { return m_bitmaps.Find(number); }
    const KelImageData* FindImage(std::int32_t number) const override { return m_images.Find(number); }
    KelEventGeometry GetEventGeometry() const override;
    // The display geometry this track gives its document: its display and area sizes, the drawing area
    // the whole display from (0, 0), and the document's origin designation.
    void GetDisplayGeometry(KelDisplayRect& out) const;
    const KelDisplayConfig* GetDisplayConfig() const override;

    // The blocks: insertions add the parameter uses of the block's graphics events, removals release
    // them, deletions first hand a showing block edit frame to the neighbouring block.
    void AddEntryHead(KelTrackEntry* entry, bool record) override;
    void AddEntryTail(KelTrackEntry* entry, bool record) override;
    void InsertEntrySorted(KelTrackEntry* entry, bool record) override;
    void InsertEntryAfter(EntryPosition position, KelTrackEntry* entry, bool record) override;
    void InsertEntryAfterEntry(const KelDataObject* previous, KelTrackEntry* entry, bool record) override;
    void InsertEntryAfterIndex(int index, KelTrackEntry* entry, bool record) override;
    void InsertEntryBefore(EntryPosition position, KelTrackEntry* entry, bool record) override;
    void InsertEntryBeforeEntry(const KelDataObject* next, KelTrackEntry* entry, bool record) override;
    void InsertEntryBeforeIndex(int index, KelTrackEntry* entry, bool record) override;
    bool DeleteEntryAtPosition(EntryPosition position, bool record) override;
    bool DeleteEntryByPointer(KelTrackEntry* entry, bool record) override;
    bool DeleteEntryAt(int index, bool record) override;
    KelTrackEntry* RemoveEntryAtPosition(EntryPosition position) override;
    KelTrackEntry* RemoveEntry(KelTrackEntry* entry) override;
    KelTrackEntry* RemoveEntryAt(int index) override;

    // Gives every parameter set the data root's font.
    void SetParamFonts();
    void RebindFonts() override { SetParamFonts(); }
    // No mark before the start delay.
    bool AcceptsTimeMark(std::uint32_t position) const override
    {
        return static_cast<std::int64_t>(position) >= m_startDelay;
    }

    // Registered images and bitmaps, owned, in registration order; finding by number gives the first
    // object of the number. Positions are list indexes (kKelNoPosition for none). Add answers null after
    // 25028 when the list cannot grow, and the caller keeps the object.
    KelImageData* AddImage(std::unique_ptr<KelImageData>&& image) { return m_images.Add(std::move(image)); }
    KelBitmapData* AddBitmap(std::unique_ptr<KelBitmapData>&& bitmap)
    {
        return m_bitmaps.Add(std::move(bitmap));
    }
    KelImageData* FindImage(std::int32_t number) { return m_images.Find(number); }
    KelBitmapData* FindBitmap(std::int32_t number) { return m_bitmaps.Find(number); }
    int FindImagePosition(std::int32_t number) const { return m_images.FindPosition(number); }
    int FindBitmapPosition(std::int32_t number) const { return m_bitmaps.FindPosition(number); }
    int FindImageListPosition(const KelImageData* image) const { return m_images.FindListPosition(image); }
    int FindBitmapListPosition(const KelBitmapData* bitmap) const
    {
        return m_bitmaps.FindListPosition(bitmap);
    }
    const KelRegisteredObjects<KelImageData>::List& GetImageList() const { return m_images.GetList(); }
    const KelRegisteredObjects<KelBitmapData>::List& GetBitmapList() const { return m_bitmaps.GetList(); }
    KelImageData* GetImageAt(int position) const { return m_images.GetAt(position); }
    KelBitmapData* GetBitmapAt(int position) const { return m_bitmaps.GetAt(position); }
    int GetFirstImagePosition() const { return m_images.GetFirstPosition(); }
    int GetFirstBitmapPosition() const { return m_bitmaps.GetFirstPosition(); }
    // The unlinked object, which the caller then owns; null when none has the number.
    std::unique_ptr<KelImageData> RemoveImageByNumber(std::int32_t number)
    {
        return m_images.RemoveByNumber(number);
    }
    std::unique_ptr<KelBitmapData> RemoveBitmapByNumber(std::int32_t number)
    {
        return m_bitmaps.RemoveByNumber(number);
    }
    bool DeleteImage(std::int32_t number) { return m_images.Delete(number); }
    bool DeleteBitmap(std::int32_t number) { return m_bitmaps.Delete(number); }
    // Deletes the object, unlinking it first when it is listed (an unlisted object passes to the call).
    bool DeleteImageObject(KelImageData* image) { return m_images.DeleteObject(image); }
    bool DeleteBitmapObject(KelBitmapData* bitmap) { return m_bitmaps.DeleteObject(bitmap); }

    // Object numbers 0..255 shared by registered images and bitmaps.
    int AllocObjectNumber();
    bool ReserveObjectNumber(int number);
    int ReleaseObjectNumber(int number);
    bool IsObjectNumberUsed(int number) const override;

    // The "TINF" record alone (also the template file's content). False for a wrong tag, with 25010 in the
    // archive's load report.
    void WriteTrackInfo(KelArchive& archive) const;
    bool ReadTrackInfo(KelArchive& archive);
    std::uint32_t GetTrackInfoSize() const;

    // Set by the Object Registration dialog while it is open: imports of objects wait for it.
    void SetRegistrationRunning(bool running) { m_registrationRunning = running; }
    bool IsRegistrationRunning() const { return m_registrationRunning; }

private:
    void ReadTrackRecord(KelArchive& archive);
    bool ReadTrackInfo(KelArchive& archive, bool withDisplayConfig);
    void LoadTrackInfoTemplate();
    std::string GetTemplatePath() const;
    void ReadImages(KelArchive& item);
    void ReadBitmaps(KelArchive& item);
    bool TakeObjectNumber(std::int32_t number);
    void CountUses(KelTrackEntry* entry, bool add);
    // Hint 0x40002 with the track's index, and the document modified.
    void AnnounceChanged();
    bool DeleteBlock(KelTrackEntry* entry);

    KelGraphicsTrackInfo m_info;
    bool m_registrationRunning = false;
    KelRegisteredObjects<KelImageData> m_images;
    KelRegisteredObjects<KelBitmapData> m_bitmaps;
    std::array<bool, 256> m_objectNumbers{};
    std::int32_t m_startDelay = 0;
};
