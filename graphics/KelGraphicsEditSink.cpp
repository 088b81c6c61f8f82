#include "graphics/KelGraphicsEditSink.h"

#include <atomic>

namespace {
std::atomic<KelGraphicsEditSink*> g_sink{nullptr};
} // namespace

KelGraphicsEditSink* KelSetGraphicsEditSink(KelGraphicsEditSink* sink)
{
    return g_sink.exchange(sink);
}

KelGraphicsEditSink* KelGetGraphicsEditSink()
{
    return g_sink.load();
}
