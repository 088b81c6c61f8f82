#include "core/KelBusyNotice.h"

#include <atomic>

namespace {
std::atomic<KelBusyNoticeSink*> g_sink{nullptr};
} // namespace

KelBusyNoticeSink* KelSetBusyNoticeSink(KelBusyNoticeSink* sink)
{
    return g_sink.exchange(sink);
}

void KelPostBusyChanged()
{
    if (KelBusyNoticeSink* sink = g_sink.load()) {
        sink->PostBusyChanged();
    }
}
