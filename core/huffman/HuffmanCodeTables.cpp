#include "core/huffman/HuffmanCodeTables.h"

#include <algorithm>

namespace {

constexpr int kFirstInnerNode = 256;
// Node numbers stay below 511, so a walk holds at most that many pending nodes.
constexpr int kMaxNodes = 511;
constexpr int kSingleLengthShift = 9;
constexpr std::uint16_t kSingleNodeMask = (1u << kSingleLengthShift) - 1;

} // namespace

void BuildHuffmanCodes(const std::int16_t* parent, const std::uint32_t* weight, HuffmanCodes& codes)
{
    for (int value = 0; value < 256; ++value) {
        std::uint64_t code = 0;
        int length = 0;
        if (weight[value] != 0) {
            for (int node = value; parent[node] != 0 && length < 64; ++length) {
                const int up = parent[node];
                if (up < 0) {
                    code |= std::uint64_t{1} << length;
                }
                node = up > 0 ? up : -up;
            }
        }
        codes.code[value] = code;
        codes.length[value] = static_cast<std::uint8_t>(length);
    }
}

void BuildHuffmanLookup(std::uint16_t root, const std::uint16_t* child0, const std::uint16_t* child1,
                        HuffmanLookup& lookup)
{
    struct Pending {
        std::uint16_t node;
        std::uint16_t depth;
        std::uint32_t code;
    };
    Pending stack[kMaxNodes];

    // The lookup is as wide as the deepest leaf, so small trees fill small tables.
    int depth = 0;
    int top = 0;
    stack[top++] = {root, 0, 0};
    while (top > 0) {
        const Pending p = stack[--top];
        if (p.node < kFirstInnerNode) {
            depth = std::max<int>(depth, p.depth);
            if (depth >= HuffmanLookup::kMaxBits) {
                break;
            }
            continue;
        }
        stack[top++] = {child0[p.node], static_cast<std::uint16_t>(p.depth + 1), 0};
        stack[top++] = {child1[p.node], static_cast<std::uint16_t>(p.depth + 1), 0};
    }
    const int bits = std::min(depth, HuffmanLookup::kMaxBits);
    lookup.bits = bits;

    // First the one-code entries, node | length << kSingleLengthShift ...
    std::uint16_t single[1u << HuffmanLookup::kMaxBits];
    top = 0;
    stack[top++] = {root, 0, 0};
    while (top > 0) {
        const Pending p = stack[--top];
        if (p.node < kFirstInnerNode || p.depth == bits) {
            const int free = bits - p.depth;
            const auto entry = static_cast<std::uint16_t>(p.node | (p.depth << kSingleLengthShift));
            std::fill(single + (p.code << free), single + ((p.code + 1) << free), entry);
            continue;
        }
        const auto next = static_cast<std::uint16_t>(p.depth + 1);
        stack[top++] = {child0[p.node], next, p.code << 1};
        stack[top++] = {child1[p.node], next, (p.code << 1) | 1u};
    }

    // ... then a second code where the bits after the first one hold it whole: those bits stand at the
    // top of another index, whose entry is the same whatever the bits below them.
    const std::uint32_t size = 1u << bits;
    for (std::uint32_t index = 0; index < size; ++index) {
        const std::uint32_t first = single[index] & kSingleNodeMask;
        const int firstLength = single[index] >> kSingleLengthShift;
        std::uint32_t second = 0;
        std::uint32_t count = 1;
        int total = firstLength;
        if (first < kFirstInnerNode && firstLength < bits) {
            const std::uint16_t next = single[(index << firstLength) & (size - 1)];
            const std::uint32_t nextNode = next & kSingleNodeMask;
            const int nextLength = next >> kSingleLengthShift;
            if (nextNode < kFirstInnerNode && nextLength <= bits - firstLength) {
                second = nextNode;
                count = 2;
                total += nextLength;
            }
        }
        lookup.entry[index] = HuffmanLookupEntry::Make(first, firstLength, second, count, total);
    }
}
