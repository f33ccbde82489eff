#include "processors/processor_factory.h"

#include <mutex>

#include "processors/data_processor.h"

namespace {

std::mutex& factory_lock() {
    static std::mutex lock;
    return lock;
}
ProcessorFactory& factory() {
    static ProcessorFactory f;
    return f;
}

}  // namespace

void set_processor_factory(ProcessorFactory f) {
    std::lock_guard guard(factory_lock());
    factory() = std::move(f);
}

std::unique_ptr<DataProcessor> make_processor(r6600::DataBuffer* buffer) {
    ProcessorFactory f;
    {
        std::lock_guard guard(factory_lock());
        f = factory();
    }
    if (!f || buffer == nullptr)
        return nullptr;
    return f(buffer);
}
