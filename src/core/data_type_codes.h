#pragma once
// The data type codes of a measurement definition. They sit in the core library because the
// table of allowed settings (core/meas_param_limits.h) already decides by data type; the
// parameter layer re-exports them through params/meas_enums.h. Every code is stored as a
// signed 32-bit integer and a field may hold a code that has no enumerator (read from a
// file), so nothing here assumes that a value is one of the names below.

#include <cstdint>

namespace r6600 {

// What a data cell measures. 34 and 35 wrap an inner type; 0, 36 to 46 and codes above 52
// are no data types.
enum DataType : int32_t {
    DataTypeUndefined = 0,
    DataTypeWideband = 1,  // overall value
    DataTypeTime = 2,
    DataTypeOrbit = 3,
    DataTypeSpec = 4,
    DataTypeSpec2 = 5,  // two-channel spectrum
    DataTypeSpeed = 6,
    DataTypeQvmxTime = 7,
    DataTypeQvmx2 = 8,  // two-channel Qvmx signal
    DataTypeOrders = 9,
    DataTypeAps = 10,  // amplitude and phase
    DataTypeFresp = 11,
    DataTypeDemodWideband = 12,
    DataTypeDemodSpec = 13,
    DataTypeDemodTime = 14,
    DataTypeDc = 15,
    DataTypeCenterLine = 16,
    DataTypeSmax = 17,
    DataTypeBinaryInput = 18,
    DataTypeOctaveSpectrum = 19,
    DataTypeSoundLevel = 20,
    DataTypeEqSoundLevel = 21,
    DataTypeCepstrum = 22,
    DataTypeTevra = 23,
    DataTypePhaseShift = 24,
    DataTypeRecord = 25,
    DataTypeIrTemperature = 26,
    DataTypeUltrasound = 27,
    DataTypeFilteredOrbit = 28,
    DataTypeOrderSpectrum = 29,
    DataTypeIRCamera = 30,
    DataTypeImage = 31,
    DataTypeMcsa = 32,
    DataTypeComplexSmax = 33,
    DataTypeDensity = 34,  // wrapper
    DataTypeMinMax = 35,   // wrapper
    DataTypeQvmxDemodTime = 47,
    DataTypeQvmxSpec = 48,
    DataTypeQvmxDemodSpec = 49,
    DataTypeQvmxWideband = 50,
    DataTypeQvmxDemodWideband = 51,
    DataTypeUlmexPoint = 52,
};

}  // namespace r6600
