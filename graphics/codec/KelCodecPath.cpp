/*
 * Picks which instruction-set variant of the codec loops is used. The processor is probed for the
 * fastest path, which becomes the initial value of one process-wide atomic; callers read it and
 * may switch it to another path that runs here.
 */
#include "graphics/codec/KelCodecPath.h"

#include <atomic>

namespace {

bool Runs(KelCodecPath path)
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The benchmark asks from its static initialisers, which may run before the compiler's own.
    __builtin_cpu_init();
#endif
    switch (path) {
    case KelCodecPath::kBase:
        return true;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    case KelCodecPath::kAvx2:
        return __builtin_cpu_supports("avx2");
    case KelCodecPath::kAvx512:
        return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
               __builtin_cpu_supports("avx512vbmi");
#endif
    // Where the AVX cases are not compiled in, their paths end here, leaving kBase alone.
    default:
        return false;
    }
}

KelCodecPath Fastest()
{
    if (Runs(KelCodecPath::kAvx512))
        return KelCodecPath::kAvx512;
    if (Runs(KelCodecPath::kAvx2))
        return KelCodecPath::kAvx2;
    return KelCodecPath::kBase;
}

// Initialised on first use, so it also works from other files' static initialisers.
std::atomic<KelCodecPath>& Current()
{
    static std::atomic<KelCodecPath> current{Fastest()};
    return current;
}

} // namespace

bool KelCodecPathRuns(KelCodecPath path)
{
    return Runs(path);
}

KelCodecPath KelFastestCodecPath()
{
    // Kept apart from Current, so it stays the same after KelUseCodecPath selects a slower path.
    static const KelCodecPath fastest = Fastest();
    return fastest;
}

KelCodecPath KelCurrentCodecPath()
{
    return Current().load(std::memory_order_relaxed);
}

// A path the processor cannot run leaves the current one in place.
bool KelUseCodecPath(KelCodecPath path)
{
    if (!Runs(path))
        return false;
    Current().store(path, std::memory_order_relaxed);
    return true;
}

const char* KelCodecPathName(KelCodecPath path)
{
    switch (path) {
    case KelCodecPath::kAvx2:
        return "avx2";
    case KelCodecPath::kAvx512:
        return "avx512";
    default:
        return "base";
    }
}
