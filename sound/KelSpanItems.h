#pragma once
// Chart items that mark a stretch of time on a row: a start and a length in ms with a time scale of
// their own (copied from the row), and for the coloured spans a third value (the row index or channel).

#include "core/timescale/KelTimeScale.h"

#include <cstdint>

class KelTimeSpanItem : public KelTimeScale {
public:
    KelTimeSpanItem(std::int32_t start, std::int32_t length) : m_start(start), m_length(length) {}

    std::int32_t GetStart() const { return m_start; }
    std::int32_t GetLength() const { return m_length; }
    std::int64_t GetEnd() const { return std::int64_t{m_start} + m_length; }
    void SetStart(std::int32_t start) { m_start = start; }
    void SetLength(std::int32_t length) { m_length = length; }

private:
    std::int32_t m_start;
    std::int32_t m_length;
};

class KelColorSpanItem : public KelTimeSpanItem {
public:
    KelColorSpanItem(std::int32_t start, std::int32_t length, std::int32_t third)
        : KelTimeSpanItem(start, length), m_third(third)
    {
    }
    std::int32_t GetThirdValue() const { return m_third; }

private:
    std::int32_t m_third;
};

// A bar of the master track's row (row 0).
class KelMasterSpanItem : public KelColorSpanItem {
public:
    KelMasterSpanItem(std::int32_t start, std::int32_t length) : KelColorSpanItem(start, length, 0) {}
    KelMasterSpanItem(std::int32_t start, std::int32_t length, std::int32_t /*row*/)
        : KelMasterSpanItem(start, length)
    {
    }
};

// A bar of an audio track row; the third value is the channel.
class KelAudioSpanItem : public KelColorSpanItem {
public:
    using KelColorSpanItem::KelColorSpanItem;
};

// Whether an event at `time` joins the bar [start, end] at the zoom: it begins no earlier than the bar's
// pixel column and at most one column after the column of the bar's end.
inline bool KelJoinsBar(int zoom, std::int64_t start, std::int64_t end, std::int64_t time)
{
    const auto z = static_cast<std::uint32_t>(zoom > 0 ? zoom : 1);
    const std::uint32_t a = static_cast<std::uint32_t>(start) / z;
    const std::uint32_t b = static_cast<std::uint32_t>(end) / z;
    const std::uint32_t c = static_cast<std::uint32_t>(time) / z;
    return c >= a && c <= b + 1;
}

// Merges the events of a row into bars by pixel column: an event that begins within one column after
// the end of the current bar extends it, so the number of bars depends on the zoom. Items copy the
// row's time-scale settings. The list owns what is appended.
template <class Item, class List> class KelSpanBuilder {
public:
    KelSpanBuilder(const KelTimeScale& row, List& items, std::int32_t third)
        : m_row(row), m_items(items), m_third(third)
    {
    }
    ~KelSpanBuilder() { delete m_current; }
    KelSpanBuilder(const KelSpanBuilder&) = delete;
    KelSpanBuilder& operator=(const KelSpanBuilder&) = delete;

    void Add(std::int32_t time, std::int32_t length)
    {
        if (m_current != nullptr) {
            if (KelJoinsBar(m_row.GetZoom(), m_current->GetStart(), m_current->GetEnd(), time)) {
                if (m_current->GetEnd() < time + length) {
                    m_current->SetLength(time + length - m_current->GetStart());
                }
                return;
            }
            Flush();
        }
        m_current = new Item(time, length, m_third);
        m_current->CopyFrom(m_row);
    }

    void Flush()
    {
        if (m_current != nullptr) {
            m_items.Append(m_current);
            m_current = nullptr;
        }
    }

private:
    const KelTimeScale& m_row;
    List& m_items;
    std::int32_t m_third;
    Item* m_current = nullptr;
};
