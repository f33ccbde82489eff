/*
 * Calibrates the AC inputs against a reference voltage and then measures again to check the
 * result. In Cals mode Prepare reads the block, brings the factors to 1.0 and asks for the
 * reference; after the run Evaluate turns the readings into factors and offers to write them.
 * block_ and reference_ carry the data from one to the other, so Evaluate relies on the Prepare
 * that came before it.
 */
#include "modules/self_test/self_test_screen_calib_ac.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/device_hooks.h"
#include "core/unit.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "texts/menu_texts.h"
#include "modules/self_test/calibration_steps.h"
#include "modules/self_test/screen_modul_tests.h"
#include "widgets/msg_dlg.h"

TestScreenCalibAc::TestScreenCalibAc(ScreenModulTests& module) : TestScreenMeas(module) {
    r6600::DataCellTypeParam definition;
    definition.type = r6600::DataTypeWideband;
    definition.LoadDefaultSettings();
    if (auto* s = definition.GetSettings<r6600::OverallSettings>()) {
        s->highpass = 10.0f;
        s->lowpass = 12800.0f;
        s->numSamples = 32768;
        s->numAvg = 8;
        s->unit = r6600::kUnitMillivolt;
    }
    // The buffers are made from this definition, so the settings above have to be complete first.
    MakeBuffers(definition);
}

void TestScreenCalibAc::SetSoftKeys(PageKeys& keys) {
    const bool idle = !IsRunning();
    keys.soft[0] = {L"Cals", idle, mode_ == Mode::Cals};
    keys.soft[1] = {L"Meas", idle, mode_ == Mode::Meas};
}

void TestScreenCalibAc::Select(Mode mode) {
    if (IsRunning())
        return;
    mode_ = mode;
    // Readings taken in the other mode must not stay on show under the new one.
    ClearMeasurements();
    Draw();
}

bool TestScreenCalibAc::Prepare() {
    if (mode_ == Mode::Cals) {
        if (!read_calibration_block(module_, block_))
            return false;
        bool changed = false;
        std::wstring lines;
        const std::wstring& label = texts::MenuSensors().Ac;
        for (int channel = 0; channel < kCalibrationChannels; ++channel) {
            const float factor = ac_factor(block_, channel);
            // Lists each channel, also those already at 1.0, so the question shows the full set of
            // old factors.
            lines += fmt::sprintf(L"%s %d: cal = %g\n", label, channel + 1, double(factor));
            if (factor != 1.0f) {
                set_ac_factor(block_, channel, 1.0f);
                changed = true;
            }
        }
        if (changed) {
            if (!ask_yes(module_, L"AC calibration constants are not default!!!\nWrite defaults?",
                         lines))
                return false;
            if (!write_calibration_block(module_, block_))
                return false;
        }
        if (!ask_reference(module_, L"ac ref", L"mV", reference_))
            return false;
    }
    // At least one average is used: a setting of 0 or below becomes 1, and a negative number
    // cannot turn into a huge unsigned count.
    SetAverages(uint32_t(std::max(1, tests_setting_int(L"ac cal avgs", 8))));
    // Set last, after the steps that can cancel the start, so a cancelled start leaves no delay
    // behind.
    if (mode_ == Mode::Cals)
        minimumSettleSeconds.store(tests_setting_int(L"ac cal meas delay", 0));
    return true;
}

void TestScreenCalibAc::Evaluate() {
    if (mode_ != Mode::Cals)
        return;
    std::array<Reading, kCalibrationChannels> readings;
    for (int channel = 0; channel < kCalibrationChannels; ++channel) {
        readings[size_t(channel)] = ReadChannel(channel);
        if (!readings[size_t(channel)].Complete())
            return;
    }
    std::array<double, kCalibrationChannels> values{};
    for (int channel = 0; channel < kCalibrationChannels; ++channel)
        values[size_t(channel)] = readings[size_t(channel)].value;
    // The factors go into a copy, and block_ takes it over only when the result is writable. A
    // failed evaluation therefore leaves no half-changed block.
    CalibrationBlock block = block_;
    std::wstring lines;
    const bool writable =
        compute_factors(values, reference_, tests_setting(L"ac cal min", 0.5),
                        tests_setting(L"ac cal max", 1.5), texts::MenuSensors().Ac, set_ac_factor,
                        block, lines);
    if (writable)
        block_ = block;
    // The mode changes only when offer_write reports success; otherwise the page stays in Cals and
    // the calibration can be repeated.
    if (offer_write(module_, block_, L"Write ac calibration constants?", lines, writable))
        mode_ = Mode::Meas;
}

std::vector<PageLine> TestScreenCalibAc::Lines() const {
    return ValueLines(texts::MenuSensors().Ac, r6600::kUnitMillivolt.GetText());
}
