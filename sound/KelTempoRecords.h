#pragma once
// The three record kinds of the tempo map, each at a time in milliseconds: a time signature (kind 1), a
// tempo (kind 2, microseconds per quarter note) and a mark (kind 3), which only ends a segment.

#include <cstdint>

class KelTempoMapRecord {
public:
    static constexpr int kTimeSignature = 1;
    static constexpr int kTempo = 2;
    static constexpr int kMark = 3;

    virtual ~KelTempoMapRecord() = default;

    // Held, not answered by a virtual call: the conversion table asks it of every record it walks.
    int GetKind() const { return m_kind; }
    std::uint32_t GetTime() const { return m_time; }
    void SetTime(std::uint32_t time) { m_time = time; }

protected:
    KelTempoMapRecord(int kind, std::uint32_t time) : m_time(time), m_kind(kind) {}

private:
    std::uint32_t m_time;
    int m_kind;
};

class KelTimeSignatureRecord : public KelTempoMapRecord {
public:
    // The denominator is 2 to the power of the exponent (2: quarter notes).
    KelTimeSignatureRecord(std::uint32_t time, std::int32_t numerator, std::int32_t denominatorExponent)
        : KelTempoMapRecord(kTimeSignature, time), m_numerator(numerator), m_exponent(denominatorExponent)
    {
    }
    std::int32_t GetNumerator() const { return m_numerator; }
    std::int32_t GetDenominatorExponent() const { return m_exponent; }
    void SetNumerator(std::int32_t numerator) { m_numerator = numerator; }
    void SetDenominatorExponent(std::int32_t exponent) { m_exponent = exponent; }

private:
    std::int32_t m_numerator;
    std::int32_t m_exponent;
};

class KelTempoRecord : public KelTempoMapRecord {
public:
    // 500,000.0 microseconds per quarter note is 120 beats per minute.
    KelTempoRecord(std::uint32_t time, double tempo) : KelTempoMapRecord(kTempo, time), m_tempo(tempo) {}
    double GetTempo() const { return m_tempo; }
    void SetTempo(double tempo) { m_tempo = tempo; }

private:
    double m_tempo;
};

class KelTempoMark : public KelTempoMapRecord {
public:
    explicit KelTempoMark(std::uint32_t time) : KelTempoMapRecord(kMark, time) {}
};
