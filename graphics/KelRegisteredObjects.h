#pragma once
// The registered images or the registered bitmaps of a graphics track: owned, in registration order,
// found by object number (the first object of a number wins) or by address. Positions are indexes into
// the list, kKelNoPosition for none.

#include "core/KelArchive.h"
#include "core/KelTaggedRecord.h"
#include "resources/strings/KelMessages.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

constexpr int kKelNoPosition = -1;

template <class T> class KelRegisteredObjects {
public:
    using List = std::vector<std::unique_ptr<T>>;

    KelRegisteredObjects() = default;
    KelRegisteredObjects(const KelRegisteredObjects&) = delete;
    KelRegisteredObjects& operator=(const KelRegisteredObjects&) = delete;

    // Takes the object and answers it; when the list cannot grow, 25028 is shown, the caller keeps the
    // object and the answer is null.
    T* Add(std::unique_ptr<T>&& object)
    {
        if (!object) {
            return nullptr;
        }
        try {
            m_objects.push_back(std::move(object));
        } catch (const std::bad_alloc&) {
            KelMessageBoxId(kMemoryMessage, KelMsgIcon::Error);
            return nullptr;
        }
        return m_objects.back().get();
    }

    T* Find(std::int32_t number) const
    {
        const int position = FindPosition(number);
        return position == kKelNoPosition ? nullptr : m_objects[static_cast<std::size_t>(position)].get();
    }
    int FindPosition(std::int32_t number) const
    {
        const auto it = std::find_if(m_objects.begin(), m_objects.end(),
                                     [number](const auto& object) { return object->GetNumber() == number; });
        return it == m_objects.end() ? kKelNoPosition : static_cast<int>(it - m_objects.begin());
    }
    int FindListPosition(const T* object) const
    {
        const auto it = std::find_if(m_objects.begin(), m_objects.end(),
                                     [object](const auto& own) { return own.get() == object; });
        return object == nullptr || it == m_objects.end() ? kKelNoPosition
                                                          : static_cast<int>(it - m_objects.begin());
    }
    int GetFirstPosition() const { return m_objects.empty() ? kKelNoPosition : 0; }
    // Null for a position outside the list.
    T* GetAt(int position) const
    {
        return position >= 0 && static_cast<std::size_t>(position) < m_objects.size()
                   ? m_objects[static_cast<std::size_t>(position)].get()
                   : nullptr;
    }
    const List& GetList() const { return m_objects; }

    // Unlinks the first object of the number; the caller owns it. Null when there is none.
    std::unique_ptr<T> RemoveByNumber(std::int32_t number)
    {
        const int position = FindPosition(number);
        if (position == kKelNoPosition) {
            return nullptr;
        }
        std::unique_ptr<T> object = std::move(m_objects[static_cast<std::size_t>(position)]);
        m_objects.erase(m_objects.begin() + position);
        return object;
    }
    bool Delete(std::int32_t number) { return RemoveByNumber(number) != nullptr; }
    // Unlinks the object when it is listed and deletes it; an object that is not listed passes to this
    // call and is deleted all the same. False only for null.
    bool DeleteObject(T* object)
    {
        if (!object) {
            return false;
        }
        const int position = FindListPosition(object);
        if (position == kKelNoPosition) {
            delete object;
        } else {
            m_objects.erase(m_objects.begin() + position);
        }
        return true;
    }
    void Clear() { m_objects.clear(); }

    // The item of the track record: a count, then each object's own record.
    std::uint32_t GetItemSize() const
    {
        std::uint32_t size = 4;
        for (const auto& object : m_objects) {
            size += object->GetArchiveSize();
        }
        return size;
    }
    // Stops at the first object that does not write; the item is then short of its announced size,
    // which the size check refuses, so a half-written list is never stored.
    void WriteItem(KelArchive& archive, std::uint32_t id) const
    {
        const std::uint32_t size = GetItemSize();
        KelWriteItemHeader(archive, id, size);
        const std::size_t start = archive.GetLength();
        archive.WriteU32(static_cast<std::uint32_t>(m_objects.size()));
        for (const auto& object : m_objects) {
            if (!object->Write(archive)) {
                break;
            }
        }
        KelCheckNestedSize(archive.GetLength() - start, size);
    }

    // Appends a read object without the growth message (a load reports its own failure).
    void AppendRead(std::unique_ptr<T> object) { m_objects.push_back(std::move(object)); }

private:
    static constexpr std::uint32_t kMemoryMessage = 25028;
    List m_objects;
};
