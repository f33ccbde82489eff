#pragma once
// The processor factory: the processor class of a measurement's data type. The engine makes
// the processor of every measurement of a run through it, and a wrapping processor (the
// density) the processor of its inner measurement. Pure: any thread.

#include <memory>

class DataProcessor;
namespace r6600 {
class DataBuffer;
}

// A new processor of the class of the buffer's data type (of its inner type when
// useInnerType is set: the min/max wrapper asks for it), not yet initialised. The class may
// depend on the definition's flags: speed controlled, two-sided, zoom. Null for a null
// buffer, for a type without a class, and for a wrapper as the inner type (a wrapper inside
// a wrapper has no class).
std::unique_ptr<DataProcessor> new_processor_of_type(r6600::DataBuffer* buffer, bool useInnerType);
