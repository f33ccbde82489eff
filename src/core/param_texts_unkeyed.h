#pragma once
// The translatable texts of the parameter layer that no text section lists: a few labels,
// item names and messages, and the short data-type names. No language file reaches them,
// so they always show their English default; they are LocalText constants all the same, so
// that every parameter text is read the one way (see core/local_text.h).
//
// Beside them, two plain texts that are never translated.

#include "core/local_text.h"

namespace r6600::param_text::unkeyed {

// Shown for a value that cannot be formatted.
inline constexpr wchar_t kNoValueText[] = L"-";
// Shown in place of a missing unit text of a frequency parameter.
inline constexpr wchar_t kNoUnitText[] = L"???";

// clang-format off
// Labels.
LocalText& Hits();          // "Hits"
LocalText& SeverityType();  // "Severity Type"

// Severity types 0 and 1.
LocalText& SeverityAbsolute();  // "absolute"
LocalText& SeverityBySpeed();   // "by speed"

// Octave resolutions 0 to 3.
LocalText& OctResolution1_1();   // "1/1"
LocalText& OctResolution1_3();   // "1/3"
LocalText& OctResolution1_12();  // "1/12"
LocalText& OctResolution1_24();  // "1/24"

// Octave weightings 1 to 4 (0 is the keyed "none").
LocalText& OctWeightingA();  // "A"
LocalText& OctWeightingB();  // "B"
LocalText& OctWeightingC();  // "C"
LocalText& OctWeightingD();  // "D"

// Long data-type names of the codes that no section lists.
LocalText& DataTypeIrTemperature();      // "ir temperature" (26)
LocalText& DataTypeQvmxSpec();           // "QVMX spectrum" (48)
LocalText& DataTypeQvmxWideband();       // "QVMX overall" (50)
LocalText& DataTypeQvmxDemodWideband();  // "QVMX g-demod overall" (51)

// Short data-type names, used as prefixes of composed titles (so some end in a blank, and
// the overall value's is empty).
LocalText& ShortWideband();           // "" (1)
LocalText& ShortTime();               // "time" (2)
LocalText& ShortOrbit();              // "orbit" (3)
LocalText& ShortSpec();               // "spec" (4)
LocalText& ShortSpeed();              // "speed" (6)
LocalText& ShortQvmxTime();           // "qvmx time" (7)
LocalText& ShortOrders();             // "orders" (9)
LocalText& ShortAps();                // "amp+phase" (10)
LocalText& ShortFresp();              // "frf" (11)
LocalText& ShortDemodWideband();      // "g-demod " (12)
LocalText& ShortDemodSpec();          // "g-demod spec" (13)
LocalText& ShortDemodTime();          // "g-demod time" (14)
LocalText& ShortDc();                 // "dc" (15)
LocalText& ShortCenterLine();         // "center line" (16)
LocalText& ShortSmax();               // "smax" (17)
LocalText& ShortBinaryInput();        // "bin" (18)
LocalText& ShortOctaveSpectrum();     // "oct spec" (19)
LocalText& ShortSoundLevel();         // "sound level" (20)
LocalText& ShortEqSoundLevel();       // "eq sound level" (21)
LocalText& ShortCepstrum();           // "ceps" (22)
LocalText& ShortTevra();              // "tevra" (23)
LocalText& ShortPhaseShift();         // "phase shift" (24)
LocalText& ShortRecord();             // "record" (25)
LocalText& ShortIrTemperature();      // "ir temperature" (26)
LocalText& ShortUltrasound();         // "ultrasound" (27)
LocalText& ShortFilteredOrbit();      // "forbit" (28)
LocalText& ShortOrderSpectrum();      // "ord spec" (29)
LocalText& ShortIRCamera();           // "ir camera" (30)
LocalText& ShortImage();              // "image" (31)
LocalText& ShortMcsa();               // "mcsa" (32)
LocalText& ShortComplexSmax();        // "complex smax" (33)
LocalText& ShortDensity();            // "density" (34)
LocalText& ShortMinMax();             // "min/max" (35)
LocalText& ShortQvmxDemodTime();      // "qvmx g-demod time" (47)
LocalText& ShortQvmxSpec();           // "qvmx spec" (48)
LocalText& ShortQvmxDemodSpec();      // "qvmx g-demod spec" (49)
LocalText& ShortQvmxWideband();       // "qvmx " (50)
LocalText& ShortQvmxDemodWideband();  // "qvmx g-demod " (51)
LocalText& ShortUlmexPoint();         // "Ulmex point" (52)

// Hint and message words.
LocalText& integrator();               // "integrator": hint of a lower band edge at 0
LocalText& AvailableSpace();           // "Available space": stem of the recording-length hint
LocalText& RequiredLengthShortened();  // "Required length shortened!"
// clang-format on

}  // namespace r6600::param_text::unkeyed
