/*
 * A release store and an acquire load share one pointer, so readers see a fully built factory.
 */
#include "instrument/source_factory.h"

#include <atomic>

namespace {
std::atomic<SourceFactory*> g_factory{nullptr};
}

void set_source_factory(SourceFactory* factory) {
    g_factory.store(factory, std::memory_order_release);
}

SourceFactory* source_factory() {
    return g_factory.load(std::memory_order_acquire);
}
