/*
 * Calibrates the battery reading against a reference voltage, using a single reply. Prepare resets
 * the factor and asks for the reference, Draw ends the run once a reply is there, and Evaluate
 * computes the new factor and offers to write it. In Meas mode the run goes on until it is stopped
 * and nothing is written.
 */
#include "modules/self_test/self_test_screen_calib_bat.h"

#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "modules/self_test/calibration_steps.h"
#include "modules/self_test/screen_modul_tests.h"

TestScreenCalibBat::TestScreenCalibBat(ScreenModulTests& module) : TestScreenStat(module) {}

void TestScreenCalibBat::SetSoftKeys(PageKeys& keys) {
    const bool idle = !IsRunning();
    keys.soft[0] = {L"Cals", idle, mode_ == Mode::Cals};
    keys.soft[1] = {L"Meas", idle, mode_ == Mode::Meas};
}

void TestScreenCalibBat::Select(Mode mode) {
    if (IsRunning())
        return;
    mode_ = mode;
    ClearRecord();
    Update();
}

bool TestScreenCalibBat::Prepare() {
    if (mode_ == Mode::Meas)
        return true;
    if (!read_calibration_block(module_, block_))
        return false;
    const float factor = battery_factor(block_);
    // The factor is set to 1.0 in block_ first, but the start goes on only if the user agrees and
    // the write succeeds.
    if (factor != 1.0f) {
        set_battery_factor(block_, 1.0f);
        const std::wstring lines = fmt::sprintf(L"battery: cal = %g\n", double(factor));
        if (!ask_yes(module_, L"Battery calibration constants is not default!!!\nWrite default?",
                     lines))
            return false;
        if (!write_calibration_block(module_, block_))
            return false;
    }
    return ask_reference(module_, L"battery ref", L"V", reference_);
}

void TestScreenCalibBat::Draw() {
    DrawLines();
    // One reading is enough for the evaluation.
    if (mode_ == Mode::Cals && record_.replies > 0 && IsRunning())
        Stop();
}

void TestScreenCalibBat::Evaluate() {
    // A run stopped before its first reply has nothing to compute from.
    if (mode_ != Mode::Cals || record_.replies == 0)
        return;
    const double min = tests_setting(L"battery cal min", 0.5);
    const double max = tests_setting(L"battery cal max", 1.5);
    const double volts = battery_volts(record_.battery);
    const float factor = calibration_factor(reference_, volts);
    std::wstring lines = fmt::sprintf(L"battery: %g ", double(factor));
    const bool writable = is_calibration_value(volts) && std::isfinite(factor);
    // A factor outside the limits is marked but can still be written. With the default limits 1.6
    // gives "battery: 1.6 WARNING" and writable stays true; an unusable voltage or a factor that
    // is not finite clears it.
    if (!writable || factor < min || factor > max)
        lines += L"WARNING";
    lines += L"\n";
    if (writable)
        set_battery_factor(block_, factor);
    if (offer_write(module_, block_, L"Write battery calibration constant?", lines, writable))
        mode_ = Mode::Meas;
}

std::vector<PageLine> TestScreenCalibBat::Lines() const {
    return {{L"Vbat: " + battery_text(record_.battery)}};
}
