/*
 * Turns palette indices into the bytes of one sheet. EncodeSheet groups equal neighbours into
 * runs, counts the runs per palette entry, and has BuildTree make a Huffman tree from those
 * counts. BitWriter then packs a length and a code for each run. The counts have to be complete
 * before the tree is built, and the tree before the first code is put, so the runs are walked
 * twice.
 */
#include "libs/glyfbank/generator/GlyfEncoder.h"

#include <cstddef>
#include <queue>
#include <stdexcept>
#include <utility>

namespace glyf {

namespace {

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Fills each byte from the top down, so the first bit put ends up as bit 7. Between calls m_count
// stays within 0 to 7.
class BitWriter {
public:
    void Put(unsigned bit)
    {
        m_acc = static_cast<std::uint8_t>(m_acc << 1 | (bit & 1));
        if (++m_count == 8) {
            m_bytes.push_back(m_acc);
            m_acc = 0;
            m_count = 0;
        }
    }
    void PutBits(std::uint64_t value, unsigned count)
    {
        while (count > 0)
            Put(static_cast<unsigned>(value >> --count));
    }
    std::vector<std::uint8_t> Finish()
    {
        // A run length opens with 1 bits ended by a 0, so these at most seven 1s cannot form a
        // whole run, while a 0 would read as a length of 1.
        while (m_count != 0)
            Put(1);
        return std::move(m_bytes);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint8_t m_acc = 0;
    unsigned m_count = 0;
};

struct Tree {
    // Inner nodes as written: children are palette indices (< P) or P + inner node number.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> nodes;
    // The code of each palette index, most significant bit first.
    std::vector<std::vector<std::uint8_t>> codes;
};

// Needs two or more weights, which the palette check in EncodeSheet ensures. Weights {5, 1, 2}
// join leaves 1 and 2 as id 3, then id 3 and leaf 0 as id 4; the nodes become {4, 0} and {1, 2},
// and the codes 1, 00 and 01.
Tree BuildTree(const std::vector<std::uint64_t>& weights)
{
    const std::size_t leaves = weights.size();
    // Build nodes: ids below `leaves` are leaves; the rest are merges in creation order.
    struct Merge {
        std::size_t child[2];
    };
    std::vector<Merge> merges;
    using Item = std::pair<std::uint64_t, std::size_t>; // weight, id (ties by id keep it deterministic)
    std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
    for (std::size_t i = 0; i < leaves; ++i)
        heap.emplace(weights[i], i);
    while (heap.size() > 1) {
        const Item a = heap.top();
        heap.pop();
        const Item b = heap.top();
        heap.pop();
        merges.push_back(Merge{{a.second, b.second}});
        heap.emplace(a.first + b.first, leaves + merges.size() - 1);
    }
    // Number the inner nodes from the root down, breadth first, so the root is inner node 0.
    Tree tree;
    tree.codes.resize(leaves);
    std::vector<std::size_t> order{leaves + merges.size() - 1};
    std::vector<std::size_t> number(merges.size());
    // The list grows while it is walked, so the loop goes by index; push_back could invalidate
    // iterators.
    for (std::size_t i = 0; i < order.size(); ++i) {
        number[order[i] - leaves] = i;
        for (std::size_t c : merges[order[i] - leaves].child) {
            if (c >= leaves)
                order.push_back(c);
        }
    }
    std::vector<std::vector<std::uint8_t>> prefix(merges.size());
    tree.nodes.resize(merges.size());
    // Parents come before their children in this order, so a node's prefix is filled before it is
    // read here.
    for (std::size_t id : order) {
        const std::size_t k = number[id - leaves];
        std::uint16_t out[2];
        for (int bit = 0; bit < 2; ++bit) {
            const std::size_t c = merges[id - leaves].child[bit];
            std::vector<std::uint8_t> code = prefix[id - leaves];
            code.push_back(static_cast<std::uint8_t>(bit));
            if (c < leaves) {
                out[bit] = static_cast<std::uint16_t>(c);
                tree.codes[c] = std::move(code);
            } else {
                out[bit] = static_cast<std::uint16_t>(leaves + number[c - leaves]);
                prefix[c - leaves] = std::move(code);
            }
        }
        tree.nodes[k] = {out[0], out[1]};
        prefix[id - leaves].clear();
    }
    return tree;
}

} // namespace

std::vector<std::uint8_t> EncodeSheet(const std::vector<PaletteEntry>& palette,
                                      const std::vector<std::uint16_t>& indices)
{
    const std::size_t p = palette.size();
    // With 0x8000 entries the largest child number is 0x8000 + 0x7FFE, which still fits 16 bits.
    if (p < 2 || p > 0x8000)
        throw std::invalid_argument("palette size out of range");
    const bool wide = p >= 256;

    std::vector<std::pair<std::uint16_t, std::uint64_t>> runs;
    for (std::uint16_t index : indices) {
        if (index >= p)
            throw std::invalid_argument("index outside the palette");
        if (!runs.empty() && runs.back().first == index)
            ++runs.back().second;
        else
            runs.emplace_back(index, 1);
    }
    std::vector<std::uint64_t> weights(p, 0);
    // Counts runs, not pixels, since a run writes its code once whatever its length. Entries
    // without a run keep weight 0 and still get a code.
    for (const auto& r : runs)
        ++weights[r.first];
    const Tree tree = BuildTree(weights);

    BitWriter bits;
    for (const auto& [index, length] : runs) {
        // n is the position of the length's top bit. The length goes out as n 1 bits, a 0 and the
        // n bits below the top one: 5 gives 110 then 01, and 1 gives a lone 0.
        unsigned n = 0;
        while ((length >> (n + 1)) != 0)
            ++n;
        for (unsigned i = 0; i < n; ++i)
            bits.Put(1);
        bits.Put(0);
        bits.PutBits(length - (std::uint64_t(1) << n), n);
        for (std::uint8_t b : tree.codes[index])
            bits.Put(b);
    }
    const std::vector<std::uint8_t> stream = bits.Finish();

    std::vector<std::uint8_t> out;
    PutBe32(out, static_cast<std::uint32_t>(p));
    for (const PaletteEntry& e : palette)
        out.insert(out.end(), {e.opacity, e.red, e.green, e.blue});
    PutBe32(out, static_cast<std::uint32_t>(tree.nodes.size()));
    for (const auto& [zero, one] : tree.nodes)
        out.insert(out.end(), {static_cast<std::uint8_t>(zero >> 8), static_cast<std::uint8_t>(zero),
                               static_cast<std::uint8_t>(one >> 8), static_cast<std::uint8_t>(one)});
    // The size of the expanded indices in bytes, two per index once the palette reaches 256
    // entries.
    PutBe32(out, static_cast<std::uint32_t>(indices.size() * (wide ? 2 : 1)));
    PutBe32(out, static_cast<std::uint32_t>(stream.size()));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

} // namespace glyf
