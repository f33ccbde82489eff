#pragma once
// The maker of processors that a wrapping processor asks for the processor of its inner
// measurement: the measurement engine registers its factory (the class of a buffer's data
// type, not yet initialised); without one nothing can be made. Any thread; the
// registration is expected before a run is set up.

#include <functional>
#include <memory>

class DataProcessor;
namespace r6600 {
class DataBuffer;
}

using ProcessorFactory = std::function<std::unique_ptr<DataProcessor>(r6600::DataBuffer*)>;

void set_processor_factory(ProcessorFactory factory);
// A new processor of the class of the buffer's type; null without a factory or a class.
std::unique_ptr<DataProcessor> make_processor(r6600::DataBuffer* buffer);
