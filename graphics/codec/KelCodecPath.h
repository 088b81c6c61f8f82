#pragma once
// The instruction sets the row loops of the image front ends are built for. Each row loop runs the build of
// the current path: the fastest the processor runs, unless a test or benchmark picks another to compare
// the builds on one machine. Every path gives the same bytes.

enum class KelCodecPath {
    kBase,   // the base x86-64 set, or the only build on other processors
    kAvx2,   // AVX2
    kAvx512, // AVX-512 BW and VL with byte permutes (VBMI)
};

constexpr int kKelCodecPathCount = 3;

bool KelCodecPathRuns(KelCodecPath path);
KelCodecPath KelFastestCodecPath();
KelCodecPath KelCurrentCodecPath();

// False, changing nothing, for a path the processor cannot run. Meant for tests and benchmarks: decodes
// running at the same time may see either path for a row.
bool KelUseCodecPath(KelCodecPath path);

// "base", "avx2", "avx512".
const char* KelCodecPathName(KelCodecPath path);
