/*
 * Packs a byte buffer as a Huffman stream and unpacks it again. The stream holds a 32-bit decoded
 * length, the code tree in pre-order (a 1 bit for an inner node, a 0 bit and eight value bits for
 * a leaf) and then the codes, padded with zero bits to a whole byte. The base class moves single
 * bits, highest first, and owns the tables. One bit buffer serves both reading and writing, so
 * Encode reads its source by index and Decode stores its output by index. Both runs begin with
 * Restart, and a null destination turns a run into a size count.
 */
#include "content/builder/HuffmanBitReader.h"

#include <algorithm>

KelBitStream::KelBitStream(const std::uint8_t* source, std::uint32_t sourceLength, std::uint8_t* destination)
    : m_position(source),
      m_sourceLength(sourceLength),
      m_destination(destination),
      m_source(source),
      m_heap(new std::uint16_t[kTableSize]()),
      m_parent(new std::int16_t[kTableSize]()),
      m_child0(new std::uint16_t[kTableSize]()),
      m_child1(new std::uint16_t[kTableSize]()),
      m_weight(new std::uint32_t[kTableSize]())
{
}

KelBitStream::~KelBitStream() = default;

// Inner nodes are numbered from kFirstInnerNode again, but the tables keep their old contents,
// which is why Encode clears the weights and parents itself.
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
        // The bounds test comes before the read, so a null or used-up source ends in false and
        // leaves the bit untouched.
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
    // Counts the whole bytes not yet fetched plus the unread rest of the buffered one: 2 bytes and
    // 3 bits give 19.
    const std::uint64_t bytes = static_cast<std::uint64_t>(m_source + m_sourceLength - m_position);
    return bytes * 8 + static_cast<std::uint64_t>(m_bitsLeftIn);
}

void KelBitStream::WriteBit(int bit)
{
    // The free count doubles as the position of the next bit: the first bit of a byte lands at bit
    // 7 (0x80), the eighth at bit 0.
    --m_freeBitsOut;
    if (bit) {
        m_bitBuffer = static_cast<std::uint8_t>(m_bitBuffer | (1u << m_freeBitsOut));
    }
    if (m_freeBitsOut == 0) {
        // The byte is counted even without a destination, which is how a run measures its size.
        // With one, the caller must provide room for the whole encoded size.
        if (m_destination) {
            m_destination[m_bytesWritten] = m_bitBuffer;
        }
        ++m_bytesWritten;
        m_bitBuffer = 0;
        m_freeBitsOut = 8;
    }
}

void KelBitStream::WriteBits(int count, std::uint32_t value)
{
    for (int i = count - 1; i >= 0; --i) {
        WriteBit(static_cast<int>((value >> i) & 1));
    }
}

// After three written bits five are free, so five zeros push the byte out. On a byte boundary
// nothing is written, or the count would grow by an empty byte.
void KelBitStream::FlushBits()
{
    // Seven zero bits complete a partly filled byte and never begin a new one.
    if (m_freeBitsOut != 8) {
        WriteBits(m_freeBitsOut, 0);
    }
}

HuffmanBitReader::HuffmanBitReader(const std::uint8_t* source, std::uint32_t sourceLength,
                                   std::uint8_t* destination, std::uint32_t destinationCapacity)
    : KelBitStream(source, sourceLength, destination), m_capacity(destinationCapacity)
{
}

HuffmanBitReader::~HuffmanBitReader() = default;

// Restores the min-heap in m_heap[1..m_heapSize] below k. The moving node is held aside while
// lighter children move up, and stored once at the end. On equal weights the left child is
// preferred and the node stops early; these ties shape the tree, so changing them changes the
// encoded bytes.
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

// Builds the tree from the byte counts, then writes length, tree and codes. For "aab" the weights
// are a=2 and b=1, so b becomes child 0 with code 0 and a child 1 with code 1; 32 length bits, 19
// tree bits and 3 code bits make 54, which flush to 7 bytes.
std::uint32_t HuffmanBitReader::Encode()
{
    Restart();
    m_failed = false;
    std::fill(m_weight.get(), m_weight.get() + kTableSize, 0u);
    for (std::uint32_t i = 0; i < m_sourceLength; ++i) {
        ++m_weight[m_source[i]];
    }
    int n = 0;
    for (int v = 0; v < 256; ++v) {
        if (m_weight[v] != 0) {
            m_heap[++n] = static_cast<std::uint16_t>(v);
        }
    }
    if (n == 0) {
        // Empty input still needs a root to write, so leaf 0 stands in: 32 + 1 + 8 bits flush to 6
        // bytes.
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
            // The lightest node x leaves the heap first and the last entry takes its place; after
            // sifting, the top is the second lightest, y. The joined node then overwrites y, so
            // the heap shrinks by one per round.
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
            // The sign tells which child a node is: positive for child 0, negative for child 1.
            // Zero marks the root, which works because inner node numbers are never 0.
            m_parent[x] = static_cast<std::int16_t>(node);
            m_parent[y] = static_cast<std::int16_t>(-node);
            root = node;
        }
    }

    WriteBits(32, m_sourceLength);

    // Pre-order walk without recursion; the tree is at most 256 levels deep.
    std::uint16_t stack[kTableSize];
    int top = 0;
    stack[top++] = root;
    while (top > 0) {
        const std::uint16_t node = stack[--top];
        if (node >= kFirstInnerNode) {
            WriteBit(1);
            // Child 1 is pushed first so that child 0 is popped first, the order in which ReadTree
            // fills the children.
            stack[top++] = m_child1[node];
            stack[top++] = m_child0[node];
        } else {
            WriteBit(0);
            WriteBits(8, node);
        }
    }

    int path[kTableSize];
    for (std::uint32_t i = 0; i < m_sourceLength; ++i) {
        int depth = 0;
        int node = m_source[i];
        // The climb from leaf to root yields the code backwards, so the bits are collected and
        // written from the end; Decode needs the root's bit first. A lone leaf has no parent and
        // writes no bits.
        while (m_parent[node] != 0) {
            const int parent = m_parent[node];
            path[depth++] = parent > 0 ? 0 : 1;
            node = parent > 0 ? parent : -parent;
        }
        while (depth > 0) {
            WriteBit(path[--depth]);
        }
    }
    FlushBits();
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
            // 256 leaves need at most 255 inner nodes. The limit keeps a malformed tree from
            // running past the tables and the stack.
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
            // The parent is popped before an inner child 1 is pushed, so the stack holds just the
            // nodes that still lack a child.
            --top;
        }
        if (node >= kFirstInnerNode) {
            stack[top++] = {node, false};
        }
    } while (top > 0);
    return true;
}

// Failure is assumed at the start and lifted at the two successful ends. A return of 0 can also
// mean a valid empty stream, so callers have to ask Failed to tell them apart.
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
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint16_t node = root;
        while (node >= kFirstInnerNode) {
            int bit = 0;
            // Input that ends inside a code fails the run. Bytes already stored stay in the
            // destination, but the decoded length remains 0.
            if (!ReadBit(bit)) {
                return 0;
            }
            node = bit ? m_child1[node] : m_child0[node];
        }
        if (m_destination) {
            m_destination[i] = static_cast<std::uint8_t>(node);
        }
    }
    m_decodedLength = n;
    m_failed = false;
    return n;
}

// Reads just the big-endian length field, so 00 00 01 02 gives 258 whether or not the rest
// decodes. Use GetHuffmanCheckedDecodedSize where the whole stream must be proved readable.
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
    // With no destination the full decode runs without storing bytes, and the capacity of 0 is not
    // consulted.
    HuffmanBitReader coder(data, length, nullptr, 0);
    const std::uint32_t n = coder.Decode();
    if (coder.Failed()) {
        return std::nullopt;
    }
    return n;
}

std::uint16_t SwapBytes16(std::uint16_t value)
{
    // The shift is done in int, so 0x1234 first gives 0x123412 and the cast cuts it to 0x3412.
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::uint32_t SwapBytes32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0x0000FF00u) | ((value << 8) & 0x00FF0000u) | (value << 24);
}
