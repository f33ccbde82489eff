#pragma once
// The steps the calibration pages share: the settings of section "TESTS" of the main
// settings file (read at use, a missing or unreadable value gives the default, never
// written), the reference question, reading the calibration block from the board and
// writing it with its verification, and the rule for a measured value that may become a
// calibration constant.
//
// UI thread only.

#include <array>
#include <cstdint>
#include <string>

#include "modules/self_test/calibration_block.h"

class ScreenModulTests;

double tests_setting(const wchar_t* key, double defaultValue);
int32_t tests_setting_int(const wchar_t* key, int32_t defaultValue);

// The reference read from its key (the current reference as default) becomes the
// reference; then the OK/Cancel box "SET %g %s !!!" with it and the unit; true on OK.
bool ask_reference(ScreenModulTests& module, const wchar_t* key, const wchar_t* unit,
                   double& reference);
// A Yes/No box with the caption; true for Yes.
bool ask_yes(ScreenModulTests& module, const std::wstring& question, const std::wstring& caption);
// A new source reads the block; "Error while reading flash!" and false when it fails.
bool read_calibration_block(ScreenModulTests& module, CalibrationBlock& block);
// Behind the notice "Writing": the sealed copy written by one new source and read back by
// another; "Writing successful" and true when all 528 bytes came back, else "Error while
// reading flash!" (write or read-back failed) or "Error while verification!" and false.
bool write_calibration_block(ScreenModulTests& module, const CalibrationBlock& block);
// The four factors reference / value set into the block (channel 4 gets 1.0 when the
// extended-tests flag is set) and their lines "%s %d: %g " with "WARNING" outside [min, max]
// or when the value cannot give a factor (0 or not a number); false in that last case.
bool compute_factors(const std::array<double, 4>& values, double reference, double min, double max,
                     const std::wstring& label, void (*set)(CalibrationBlock&, int, float),
                     CalibrationBlock& block, std::wstring& lines);
// After an evaluation: when writable, the question with the lines as caption and on Yes the
// verified write (true when it succeeded); otherwise the lines in a "WARNING" box and false.
bool offer_write(ScreenModulTests& module, const CalibrationBlock& block,
                 const std::wstring& question, const std::wstring& lines, bool writable);
// A measured value a factor may be computed from: finite and not 0 (reference / 0 would
// be infinite).
bool is_calibration_value(double value);
