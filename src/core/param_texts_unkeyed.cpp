#include "core/param_texts_unkeyed.h"

namespace r6600::param_text::unkeyed {

// clang-format off
R6600_LOCAL_TEXT(Hits, L"Hits", nullptr)
R6600_LOCAL_TEXT(SeverityType, L"Severity Type", nullptr)

R6600_LOCAL_TEXT(SeverityAbsolute, L"absolute", nullptr)
R6600_LOCAL_TEXT(SeverityBySpeed, L"by speed", nullptr)

R6600_LOCAL_TEXT(OctResolution1_1, L"1/1", nullptr)
R6600_LOCAL_TEXT(OctResolution1_3, L"1/3", nullptr)
R6600_LOCAL_TEXT(OctResolution1_12, L"1/12", nullptr)
R6600_LOCAL_TEXT(OctResolution1_24, L"1/24", nullptr)

R6600_LOCAL_TEXT(OctWeightingA, L"A", nullptr)
R6600_LOCAL_TEXT(OctWeightingB, L"B", nullptr)
R6600_LOCAL_TEXT(OctWeightingC, L"C", nullptr)
R6600_LOCAL_TEXT(OctWeightingD, L"D", nullptr)

R6600_LOCAL_TEXT(DataTypeIrTemperature, L"ir temperature", nullptr)
R6600_LOCAL_TEXT(DataTypeQvmxSpec, L"QVMX spectrum", nullptr)
R6600_LOCAL_TEXT(DataTypeQvmxWideband, L"QVMX overall", nullptr)
R6600_LOCAL_TEXT(DataTypeQvmxDemodWideband, L"QVMX g-demod overall", nullptr)

R6600_LOCAL_TEXT(ShortWideband, L"", nullptr)
R6600_LOCAL_TEXT(ShortTime, L"time", nullptr)
R6600_LOCAL_TEXT(ShortOrbit, L"orbit", nullptr)
R6600_LOCAL_TEXT(ShortSpec, L"spec", nullptr)
R6600_LOCAL_TEXT(ShortSpeed, L"speed", nullptr)
R6600_LOCAL_TEXT(ShortQvmxTime, L"qvmx time", nullptr)
R6600_LOCAL_TEXT(ShortOrders, L"orders", nullptr)
R6600_LOCAL_TEXT(ShortAps, L"amp+phase", nullptr)
R6600_LOCAL_TEXT(ShortFresp, L"frf", nullptr)
R6600_LOCAL_TEXT(ShortDemodWideband, L"g-demod ", nullptr)
R6600_LOCAL_TEXT(ShortDemodSpec, L"g-demod spec", nullptr)
R6600_LOCAL_TEXT(ShortDemodTime, L"g-demod time", nullptr)
R6600_LOCAL_TEXT(ShortDc, L"dc", nullptr)
R6600_LOCAL_TEXT(ShortCenterLine, L"center line", nullptr)
R6600_LOCAL_TEXT(ShortSmax, L"smax", nullptr)
R6600_LOCAL_TEXT(ShortBinaryInput, L"bin", nullptr)
R6600_LOCAL_TEXT(ShortOctaveSpectrum, L"oct spec", nullptr)
R6600_LOCAL_TEXT(ShortSoundLevel, L"sound level", nullptr)
R6600_LOCAL_TEXT(ShortEqSoundLevel, L"eq sound level", nullptr)
R6600_LOCAL_TEXT(ShortCepstrum, L"ceps", nullptr)
R6600_LOCAL_TEXT(ShortTevra, L"tevra", nullptr)
R6600_LOCAL_TEXT(ShortPhaseShift, L"phase shift", nullptr)
R6600_LOCAL_TEXT(ShortRecord, L"record", nullptr)
R6600_LOCAL_TEXT(ShortIrTemperature, L"ir temperature", nullptr)
R6600_LOCAL_TEXT(ShortUltrasound, L"ultrasound", nullptr)
R6600_LOCAL_TEXT(ShortFilteredOrbit, L"forbit", nullptr)
R6600_LOCAL_TEXT(ShortOrderSpectrum, L"ord spec", nullptr)
R6600_LOCAL_TEXT(ShortIRCamera, L"ir camera", nullptr)
R6600_LOCAL_TEXT(ShortImage, L"image", nullptr)
R6600_LOCAL_TEXT(ShortMcsa, L"mcsa", nullptr)
R6600_LOCAL_TEXT(ShortComplexSmax, L"complex smax", nullptr)
R6600_LOCAL_TEXT(ShortDensity, L"density", nullptr)
R6600_LOCAL_TEXT(ShortMinMax, L"min/max", nullptr)
R6600_LOCAL_TEXT(ShortQvmxDemodTime, L"qvmx g-demod time", nullptr)
R6600_LOCAL_TEXT(ShortQvmxSpec, L"qvmx spec", nullptr)
R6600_LOCAL_TEXT(ShortQvmxDemodSpec, L"qvmx g-demod spec", nullptr)
R6600_LOCAL_TEXT(ShortQvmxWideband, L"qvmx ", nullptr)
R6600_LOCAL_TEXT(ShortQvmxDemodWideband, L"qvmx g-demod ", nullptr)
R6600_LOCAL_TEXT(ShortUlmexPoint, L"Ulmex point", nullptr)

R6600_LOCAL_TEXT(integrator, L"integrator", nullptr)
R6600_LOCAL_TEXT(AvailableSpace, L"Available space", nullptr)
R6600_LOCAL_TEXT(RequiredLengthShortened, L"Required length shortened!", nullptr)
// clang-format on

}  // namespace r6600::param_text::unkeyed
