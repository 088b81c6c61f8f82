#pragma once
// The events the master track reads from its sequence: time signatures (kind 1), tempos (kind 2) and
// marks (kind 3), each at a time in ms and owned by the track. The form flag is 1 for an event read from
// a meta event (FF 58, FF 51, FF 5B) and 0 for the master sequence's packed forms.
//
// Decoders take the event's bytes and how many of them there are; a cut event reads its missing bytes
// as 0.

#include <cstdint>

class KelTrack;

class KelMasterEvent {
public:
    static constexpr int kTimeSignature = 1;
    static constexpr int kTempo = 2;
    static constexpr int kMark = 3;

    KelMasterEvent(int kind, bool metaForm) : m_kind(kind), m_metaForm(metaForm) {}
    virtual ~KelMasterEvent() = default;

    int GetKind() const { return m_kind; }
    bool IsMetaForm() const { return m_metaForm; }
    std::uint32_t GetTime() const { return m_time; }
    void SetTime(std::uint32_t time) { m_time = time; }
    KelTrack* GetOwner() const { return m_owner; }
    void SetOwner(KelTrack* owner) { m_owner = owner; }

protected:
    static int ByteAt(const std::uint8_t* bytes, std::int32_t available, int index)
    {
        return index < available ? bytes[index] : 0;
    }

private:
    int m_kind;
    bool m_metaForm;
    std::uint32_t m_time = 0;
    KelTrack* m_owner = nullptr;
};

class KelTimeSignatureEvent : public KelMasterEvent {
public:
    // Meta: FF 58 len nn dd; packed: B9..BF with the exponent in its low 3 bits, then the numerator.
    KelTimeSignatureEvent(const std::uint8_t* bytes, std::int32_t available, bool metaForm);

    std::int32_t GetNumerator() const { return m_numerator; }
    std::int32_t GetDenominatorExponent() const { return m_exponent; }

private:
    std::int32_t m_numerator = 0;
    std::int32_t m_exponent = 0;
};

class KelTempoEvent : public KelMasterEvent {
public:
    // Meta: FF 51 len and 24 bits big-endian; packed: F0 and three 7-bit groups, four when the third
    // group's byte has bit 7 set.
    KelTempoEvent(const std::uint8_t* bytes, std::int32_t available, bool metaForm);

    // Microseconds per quarter note.
    double GetTempo() const { return m_tempo; }

private:
    double m_tempo = 0.0;
};

class KelMasterMarkEvent : public KelMasterEvent {
public:
    explicit KelMasterMarkEvent(bool metaForm) : KelMasterEvent(kMark, metaForm) {}
};
