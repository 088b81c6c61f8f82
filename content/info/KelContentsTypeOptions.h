#pragma once
// The contents types (0x40 to 0x5F) a document may take, by its tracks and the edition: the rows a
// contents-information page offers in its combo box. The document's answers come through
// KelContentsTypeQuery, which the data accessor implements.

#include <cstdint>
#include <vector>

class KelContentsTypeQuery {
public:
    virtual ~KelContentsTypeQuery() = default;
    virtual bool HasScoreOrAacData() const = 0;
    // More than 50 images and bitmaps are referred to from events: the content goes out as TQ-7.
    virtual bool HasImageLimitFlag() const = 0;
    virtual bool HasScoreTrack() const = 0;
    virtual bool HasScoreTrackFormat7() const = 0;
    virtual bool HasScoreTrackFormat6() const = 0;
    virtual bool HasScoreSetupValue1Or2() const = 0;
    // No score track has format type 1 to 3 while one is numbered 1 or more other than 6.
    virtual bool HasFormatType0ScoreTrack() const = 0;
    virtual bool HasAudioTrack() const = 0;
};

// The text of every contents type in the edition's table (display or karaoke), or 0 when absent.
std::uint32_t KelContentsTypeTextId(std::int32_t editionCode, std::int32_t type);

class KelContentsTypeOptions {
public:
    struct Row {
        std::int32_t position;
        std::int32_t type;
        std::int32_t textId;
    };

    KelContentsTypeOptions() = default;
    virtual ~KelContentsTypeOptions() = default;

    // Replaces the rows for the current edition.
    void Build(const KelContentsTypeQuery& document, std::int32_t currentType);

    // Masked: the first row of the same high nibble. No match 0; no rows -1.
    int IndexOfType(std::int32_t type) const;
    // Masked: the row's high nibble with the low nibble the rows were built with. No such row -1.
    std::int32_t TypeAtIndex(int position) const;

    // In order, without the end row.
    const std::vector<Row>& GetRows() const { return m_rows; }
    bool IsMasked() const { return m_masked; }
    std::int32_t GetLowNibble() const { return m_lowNibble; }

private:
    std::vector<Row> m_rows;
    bool m_masked = false;
    std::int32_t m_lowNibble = 0;
};
