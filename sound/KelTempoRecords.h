#pragma once
// The three record kinds of the tempo map, each at a time in milliseconds: a time signature (kind 1), a
// tempo (kind 2, microseconds per quarter note) and a mark (kind 3), which only ends a segment.

#include <cstdint>

class KelTempoMapRecord {
public:
    static constexpr int kTimeSignature = 1;
    static constexpr int kTempo = 2;
    static constexpr int kMark = 3;

    explicit KelTempoMapRecord(std::uint32_t time) : m_time(time) {}
    virtual ~KelTempoMapRecord() = default;

    virtual int GetKind() const = 0;
    std::uint32_t GetTime() const { return m_time; }
    void SetTime(std::uint32_t time) { m_time = time; }

private:
    std::uint32_t m_time;
};

class KelTimeSignatureRecord : public KelTempoMapRecord {
public:
    // The denominator is 2 to the power of the exponent (2: quarter notes).
    KelTimeSignatureRecord(std::uint32_t time, std::int32_t numerator, std::int32_t denominatorExponent)
        : KelTempoMapRecord(time), m_numerator(numerator), m_exponent(denominatorExponent)
    {
    }
    int GetKind() const override { return kTimeSignature; }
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
    KelTempoRecord(std::uint32_t time, double tempo) : KelTempoMapRecord(time), m_tempo(tempo) {}
    int GetKind() const override { return kTempo; }
    double GetTempo() const { return m_tempo; }
    void SetTempo(double tempo) { m_tempo = tempo; }

private:
    double m_tempo;
};

class KelTempoMark : public KelTempoMapRecord {
public:
    explicit KelTempoMark(std::uint32_t time) : KelTempoMapRecord(time) {}
    int GetKind() const override { return kMark; }
};
