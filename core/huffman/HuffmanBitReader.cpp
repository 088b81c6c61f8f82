#include "core/huffman/HuffmanBitReader.h"

#include "core/huffman/HuffmanCodeTables.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int kFirstInnerNode = KelBitStream::kFirstInnerNode;

std::uint64_t LoadBigEndian64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap64(v);
    }
    return v;
}

// Four tables, so that runs of one value do not wait on their own count.
void CountBytes(const std::uint8_t* data, std::uint32_t length, std::uint32_t* weight)
{
    std::uint32_t counts[4][256] = {};
    std::uint32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        ++counts[0][data[i]];
        ++counts[1][data[i + 1]];
        ++counts[2][data[i + 2]];
        ++counts[3][data[i + 3]];
    }
    for (; i < length; ++i) {
        ++counts[0][data[i]];
    }
    for (int v = 0; v < 256; ++v) {
        weight[v] = counts[0][v] + counts[1][v] + counts[2][v] + counts[3][v];
    }
}

// The next bits of the source, most significant first: the top m_bits bits of the word. The bits below
// them may already hold the following bytes; a refill ORs the same bits in again. Past the end of the
// source the word holds zero bits.
class CodeReader {
public:
    // The partial byte's low partialBits bits are still unread.
    CodeReader(const std::uint8_t* position, const std::uint8_t* end, std::uint8_t partial, int partialBits)
        : m_position(position), m_end(end), m_bits(partialBits)
    {
        if (partialBits > 0) {
            m_word = std::uint64_t{partial} << (64 - partialBits);
        }
    }

    int Bits() const { return m_bits; }

    // Afterwards at least 57 bits are held, or every byte of the source.
    void Refill()
    {
        if (m_end - m_position >= 8) {
            m_word |= LoadBigEndian64(m_position) >> m_bits;
            m_position += (63 - m_bits) >> 3;
            m_bits |= 56;
            return;
        }
        while (m_bits <= 56 && m_position < m_end) {
            m_word |= std::uint64_t{*m_position++} << (56 - m_bits);
            m_bits += 8;
        }
    }

    // count is 1 to 63.
    std::uint32_t Peek(int count) const { return static_cast<std::uint32_t>(m_word >> (64 - count)); }
    void Skip(int count)
    {
        m_word <<= count;
        m_bits -= count;
    }
    bool TakeBit()
    {
        const bool bit = (m_word >> 63) != 0;
        Skip(1);
        return bit;
    }

private:
    const std::uint8_t* m_position;
    const std::uint8_t* m_end;
    std::uint64_t m_word = 0;
    int m_bits;
};

void StoreBigEndian64(std::uint8_t* p, std::uint64_t v)
{
    if constexpr (std::endian::native == std::endian::little) {
        v = __builtin_bswap64(v);
    }
    std::memcpy(p, &v, sizeof v);
}

// Bits gather at the bottom of a word; after each put its whole bytes go out, most significant first.
// While eight bytes of room are left they go out as one 8-byte store whose bytes past the partial one
// are written again later, so the writer never stores past `end`, the exact size of the result.
class CodeWriter {
public:
    CodeWriter(std::uint8_t* out, std::uint8_t* end) : m_start(out), m_out(out), m_end(end) {}

    // value holds count bits, count 1 to 57.
    void Put(std::uint64_t value, int count)
    {
        m_word = (m_word << count) | value;
        m_bits += count;
        if (m_end - m_out >= 8) {
            StoreBigEndian64(m_out, m_word << (64 - m_bits));
            m_out += m_bits >> 3;
            m_bits &= 7;
            return;
        }
        while (m_bits >= 8) {
            m_bits -= 8;
            *m_out++ = static_cast<std::uint8_t>(m_word >> m_bits);
        }
    }

    // Zero bits complete a partly filled byte; answers the bytes written.
    std::uint32_t Finish()
    {
        if (m_bits > 0) {
            *m_out++ = static_cast<std::uint8_t>(m_word << (8 - m_bits));
            m_bits = 0;
        }
        return static_cast<std::uint32_t>(m_out - m_start);
    }

private:
    std::uint8_t* m_start;
    std::uint8_t* m_out;
    std::uint8_t* m_end;
    std::uint64_t m_word = 0;
    // Below 8 between puts.
    int m_bits = 0;
};

// Takes the rest of a code longer than the lookup from the inner node reached; false when the source
// ends inside it.
bool FinishLongCode(const std::uint16_t* child0, const std::uint16_t* child1, CodeReader& in,
                    std::uint32_t& node)
{
    while (node >= kFirstInnerNode) {
        if (in.Bits() == 0) {
            in.Refill();
            if (in.Bits() == 0) {
                return false;
            }
        }
        node = in.TakeBit() ? child1[node] : child0[node];
    }
    return true;
}

// N codes through the lookup; false when the source ends inside a code. Only bytes below N are stored;
// after a failure their values are unspecified.
template <bool kStore>
bool DecodeCodes(const HuffmanLookup& lookup, const std::uint16_t* child0, const std::uint16_t* child1,
                 CodeReader& in, std::uint32_t n, std::uint8_t* destination)
{
    using Entry = HuffmanLookupEntry;
    const int lookupBits = lookup.bits;
    std::uint32_t i = 0;
    // A refill holds at least 56 bits while 8 bytes are left: enough for kGroup lookups without a check.
    // Each lookup stores its entry's second byte unconditionally (so a group needs room for two bytes a
    // lookup): after a one-code entry the next code overwrites it.
    constexpr std::uint32_t kGroup = 5;
    static_assert(kGroup * HuffmanLookup::kMaxBits <= 56);
    while (n - i >= 2 * kGroup) {
        in.Refill();
        if (in.Bits() < static_cast<int>(kGroup) * lookupBits) {
            break;
        }
        for (std::uint32_t k = 0; k < kGroup; ++k) {
            const std::uint32_t entry = lookup.entry[in.Peek(lookupBits)];
            std::uint32_t node = Entry::First(entry);
            if (node >= kFirstInnerNode) {
                // A long code may take the bits the rest of the group counted on.
                in.Skip(lookupBits);
                if (!FinishLongCode(child0, child1, in, node)) {
                    return false;
                }
                if constexpr (kStore) {
                    destination[i] = static_cast<std::uint8_t>(node);
                }
                ++i;
                break;
            }
            if constexpr (kStore) {
                destination[i] = static_cast<std::uint8_t>(node);
                destination[i + 1] = Entry::Second(entry);
            }
            in.Skip(Entry::TotalLength(entry));
            i += Entry::Count(entry);
        }
    }
    // The last code, and every code once the source runs short: one at a time, each checked against the
    // bits that are really there (the peek sees zero bits past the end).
    for (; i < n; ++i) {
        if (in.Bits() < lookupBits) {
            in.Refill();
        }
        const std::uint32_t entry = lookup.entry[in.Peek(lookupBits)];
        const int length = Entry::FirstLength(entry);
        if (length > in.Bits()) {
            return false;
        }
        in.Skip(length);
        std::uint32_t node = Entry::First(entry);
        if (!FinishLongCode(child0, child1, in, node)) {
            return false;
        }
        if constexpr (kStore) {
            destination[i] = static_cast<std::uint8_t>(node);
        }
    }
    return true;
}

} // namespace

KelBitStream::KelBitStream(const std::uint8_t* source, std::uint32_t sourceLength, std::uint8_t* destination)
    : m_position(source), m_sourceLength(sourceLength), m_destination(destination), m_source(source),
      m_heap(new std::uint16_t[kTableSize]()), m_parent(new std::int16_t[kTableSize]()),
      m_child0(new std::uint16_t[kTableSize]()), m_child1(new std::uint16_t[kTableSize]()),
      m_weight(new std::uint32_t[kTableSize]())
{
}

KelBitStream::~KelBitStream() = default;

void KelBitStream::Restart()
{
    m_position = m_source;
    m_bytesWritten = 0;
    m_bitsLeftIn = 0;
    m_freeBitsOut = 8;
    m_bitBuffer = 0;
    m_nextInnerNode = kFirstInnerNode;
}

bool KelBitStream::ReadBit(int& bit)
{
    if (m_bitsLeftIn == 0) {
        if (!m_source || m_position >= m_source + m_sourceLength) {
            return false;
        }
        m_bitBuffer = *m_position++;
        m_bitsLeftIn = 8;
    }
    --m_bitsLeftIn;
    bit = (m_bitBuffer >> m_bitsLeftIn) & 1;
    return true;
}

bool KelBitStream::ReadBits(int count, std::uint32_t& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        int bit = 0;
        if (!ReadBit(bit)) {
            return false;
        }
        value = (value << 1) | static_cast<std::uint32_t>(bit);
    }
    return true;
}

std::uint64_t KelBitStream::BitsLeft() const
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(m_source + m_sourceLength - m_position);
    return bytes * 8 + static_cast<std::uint64_t>(m_bitsLeftIn);
}

HuffmanBitReader::HuffmanBitReader(const std::uint8_t* source, std::uint32_t sourceLength,
                                   std::uint8_t* destination, std::uint32_t destinationCapacity)
    : KelBitStream(source, sourceLength, destination), m_capacity(destinationCapacity)
{
}

HuffmanBitReader::~HuffmanBitReader() = default;

void HuffmanBitReader::SiftDown(int k)
{
    const int n = m_heapSize;
    const std::uint16_t node = m_heap[k];
    int child = 2 * k;
    while (child <= n) {
        if (child + 1 <= n && m_weight[m_heap[child]] > m_weight[m_heap[child + 1]]) {
            ++child;
        }
        if (m_weight[node] <= m_weight[m_heap[child]]) {
            break;
        }
        m_heap[k] = m_heap[child];
        k = child;
        child = 2 * k;
    }
    m_heap[k] = node;
}

std::uint32_t HuffmanBitReader::Encode()
{
    Restart();
    m_failed = false;
    std::fill(m_weight.get(), m_weight.get() + kTableSize, 0u);
    CountBytes(m_source, m_sourceLength, m_weight.get());
    int n = 0;
    for (int v = 0; v < 256; ++v) {
        if (m_weight[v] != 0) {
            m_heap[++n] = static_cast<std::uint16_t>(v);
        }
    }
    if (n == 0) {
        m_heap[1] = 0;
    }
    m_heapSize = static_cast<std::int16_t>(n);
    for (int k = n / 2; k >= 1; --k) {
        SiftDown(k);
    }
    std::fill(m_parent.get(), m_parent.get() + kTableSize, std::int16_t{0});

    std::uint16_t root = m_heap[1];
    if (n >= 2) {
        while (m_heapSize > 1) {
            const std::uint16_t x = m_heap[1];
            m_heap[1] = m_heap[m_heapSize];
            --m_heapSize;
            SiftDown(1);
            const std::uint16_t y = m_heap[1];
            const auto node = static_cast<std::uint16_t>(m_nextInnerNode++);
            m_weight[node] = m_weight[y] + m_weight[x];
            m_heap[1] = node;
            SiftDown(1);
            m_child0[node] = x;
            m_child1[node] = y;
            m_parent[x] = static_cast<std::int16_t>(node);
            m_parent[y] = static_cast<std::int16_t>(-node);
            root = node;
        }
    }

    HuffmanCodes codes;
    BuildHuffmanCodes(m_parent.get(), m_weight.get(), codes);
    const int leaves = std::max(n, 1);
    std::uint64_t bits = 32 + 9 * static_cast<std::uint64_t>(leaves) + static_cast<std::uint64_t>(leaves - 1);
    for (int v = 0; v < 256; ++v) {
        bits += std::uint64_t{m_weight[v]} * codes.length[v];
    }
    // The count of bytes is 32-bit, as the byte counter of the writer always was.
    const auto size = static_cast<std::uint32_t>((bits + 7) / 8);
    if (!m_destination) {
        m_bytesWritten = size;
        return size;
    }

    CodeWriter out(m_destination, m_destination + size);
    out.Put(m_sourceLength, 32);

    // Pre-order walk without recursion; the tree is at most 256 levels deep.
    std::uint16_t stack[kTableSize];
    int top = 0;
    stack[top++] = root;
    while (top > 0) {
        const std::uint16_t node = stack[--top];
        if (node >= kFirstInnerNode) {
            out.Put(1, 1);
            stack[top++] = m_child1[node];
            stack[top++] = m_child0[node];
        } else {
            out.Put(node, 9);
        }
    }

    // A one-leaf tree's codes have no bits.
    if (n >= 2) {
        const std::uint8_t* source = m_source;
        const std::uint32_t length = m_sourceLength;
        for (std::uint32_t i = 0; i < length; ++i) {
            const std::uint8_t value = source[i];
            out.Put(codes.code[value], codes.length[value]);
        }
    }
    m_bytesWritten = out.Finish();
    return m_bytesWritten;
}

bool HuffmanBitReader::ReadTree(std::uint16_t& root)
{
    // Iterative pre-order read: the stack holds the inner nodes still waiting for a child.
    struct Pending {
        std::uint16_t node;
        bool wantsChild1;
    };
    Pending stack[kTableSize];
    int top = 0;
    bool haveRoot = false;
    do {
        int bit = 0;
        if (!ReadBit(bit)) {
            return false;
        }
        std::uint16_t node = 0;
        if (bit) {
            if (m_nextInnerNode >= kFirstInnerNode + 255) {
                return false;
            }
            node = static_cast<std::uint16_t>(m_nextInnerNode++);
        } else {
            std::uint32_t value = 0;
            if (!ReadBits(8, value)) {
                return false;
            }
            node = static_cast<std::uint16_t>(value);
        }
        if (!haveRoot) {
            root = node;
            haveRoot = true;
        } else if (!stack[top - 1].wantsChild1) {
            m_child0[stack[top - 1].node] = node;
            stack[top - 1].wantsChild1 = true;
        } else {
            m_child1[stack[top - 1].node] = node;
            --top;
        }
        if (node >= kFirstInnerNode) {
            stack[top++] = {node, false};
        }
    } while (top > 0);
    return true;
}

std::uint32_t HuffmanBitReader::Decode()
{
    Restart();
    m_failed = true;
    m_decodedLength = 0;
    std::uint32_t n = 0;
    if (!ReadBits(32, n)) {
        return 0;
    }
    std::uint16_t root = 0;
    if (!ReadTree(root)) {
        return 0;
    }
    if (root >= kFirstInnerNode) {
        // Every code has at least one bit.
        if (n > BitsLeft()) {
            return 0;
        }
    } else if (n > kHuffmanMaxDecodedSize) {
        return 0;
    }
    if (m_destination && n > m_capacity) {
        return 0;
    }
    if (root < kFirstInnerNode) {
        // One leaf: its codes have no bits.
        if (m_destination) {
            std::fill(m_destination, m_destination + n, static_cast<std::uint8_t>(root));
        }
        m_decodedLength = n;
        m_failed = false;
        return n;
    }
    HuffmanLookup lookup;
    BuildHuffmanLookup(root, m_child0.get(), m_child1.get(), lookup);
    CodeReader in(m_position, m_source + m_sourceLength, m_bitBuffer, m_bitsLeftIn);
    const bool whole = m_destination
                           ? DecodeCodes<true>(lookup, m_child0.get(), m_child1.get(), in, n, m_destination)
                           : DecodeCodes<false>(lookup, m_child0.get(), m_child1.get(), in, n, nullptr);
    if (!whole) {
        return 0;
    }
    m_decodedLength = n;
    m_failed = false;
    return n;
}

std::uint32_t GetHuffmanDecodedSize(const std::uint8_t* data, std::uint32_t length)
{
    if (!data || length < 4) {
        return 0;
    }
    return (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) |
           data[3];
}

std::uint32_t GetHuffmanEncodedSize(const std::uint8_t* data, std::uint32_t length)
{
    HuffmanBitReader coder(data, length, nullptr, 0);
    return coder.Encode();
}

std::optional<std::uint32_t> GetHuffmanCheckedDecodedSize(const std::uint8_t* data, std::uint32_t length)
{
    HuffmanBitReader coder(data, length, nullptr, 0);
    const std::uint32_t n = coder.Decode();
    if (coder.Failed()) {
        return std::nullopt;
    }
    return n;
}

std::uint16_t SwapBytes16(std::uint16_t value)
{
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::uint32_t SwapBytes32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}
