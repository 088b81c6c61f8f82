#pragma once
// One change inside an undoable step: what changed, where it stood and what it looked like before.
// The record owns its saved object for the kinds that keep a removed object or a copy; for the insertion
// kinds the saved field names the live object, which the record must not free.

#include <cstdint>

class KelDataObject;
class KelTrack;

constexpr std::uint32_t kKelChangeTrackInserted = 0x10001;
constexpr std::uint32_t kKelChangeEntryInserted = 0x10002;
constexpr std::uint32_t kKelChangeItemInserted = 0x10004;
constexpr std::uint32_t kKelChangeTrackRemoved = 0x20001;
constexpr std::uint32_t kKelChangeEntryRemoved = 0x20002;
constexpr std::uint32_t kKelChangeItemRemoved = 0x20004;
constexpr std::uint32_t kKelChangeEntryAttributes = 0x30002;
constexpr std::uint32_t kKelChangeItemAttributes = 0x30004;
constexpr std::uint32_t kKelChangeEntryPlace = 0x40002; // its start time moved it in the sorted list
constexpr std::uint32_t kKelChangeItemPlace = 0x40004;  // its time moved it in the sorted list
constexpr std::uint32_t kKelChangeEntrySnapshot = 0x50002;
constexpr std::uint32_t kKelChangeTrackColor = 0x60000; // the graphics track's colour setting

class KelChangeRecord {
public:
    KelChangeRecord(std::uint32_t code, KelDataObject* object, KelDataObject* previous, KelTrack* container,
                    KelDataObject* saved);
    // The colour kind keeps the previous colour value instead of an object.
    KelChangeRecord(std::uint32_t code, std::uint32_t value, KelTrack* container);
    ~KelChangeRecord();
    KelChangeRecord(const KelChangeRecord&) = delete;
    KelChangeRecord& operator=(const KelChangeRecord&) = delete;

    static bool OwnsSaved(std::uint32_t code);

    std::uint32_t GetCode() const { return m_code; }
    KelDataObject* GetObject() const { return m_object; }
    std::uint32_t GetValue() const { return m_value; }
    KelDataObject* GetPrevious() const { return m_previous; }
    KelTrack* GetContainer() const { return m_container; }
    KelDataObject* GetSaved() const { return m_saved; }
    // Hands the saved object over (a removed object going back into its container); the record then
    // frees nothing.
    KelDataObject* ReleaseSaved();

private:
    std::uint32_t m_code;
    KelDataObject* m_object = nullptr;
    std::uint32_t m_value = 0;
    KelDataObject* m_previous = nullptr;
    KelTrack* m_container = nullptr;
    KelDataObject* m_saved = nullptr;
};
