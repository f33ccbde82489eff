#include "modules/self_test/self_test_screen_calib_dc.h"

#include <algorithm>
#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/device_hooks.h"
#include "instrument/instrument_globals.h"
#include "core/unit.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "texts/menu_texts.h"
#include "modules/self_test/calibration_steps.h"
#include "modules/self_test/screen_modul_tests.h"
#include "widgets/msg_dlg.h"

TestScreenCalibDc::TestScreenCalibDc(ScreenModulTests& module) : TestScreenMeas(module) {
    r6600::DataCellTypeParam definition;
    definition.type = r6600::DataTypeDc;
    definition.LoadDefaultSettings();
    if (auto* s = definition.GetSettings<r6600::DcSettings>()) {
        s->numAvg = 32;
        s->unit = r6600::kUnitVolt;
    }
    MakeBuffers(definition);
}

void TestScreenCalibDc::SetSoftKeys(PageKeys& keys) {
    const bool idle = !IsRunning();
    keys.soft[0] = {L"Offs", idle, mode_ == Mode::Offs};
    keys.soft[1] = {L"Cals", idle, mode_ == Mode::Cals};
    keys.soft[2] = {L"Meas", idle, mode_ == Mode::Meas};
}

void TestScreenCalibDc::Select(Mode mode) {
    if (IsRunning())
        return;
    mode_ = mode;
    ClearMeasurements();
    Draw();
}

bool TestScreenCalibDc::Prepare() {
    if (mode_ == Mode::Offs || (mode_ == Mode::Cals && !blockRead_)) {
        if (!read_calibration_block(module_, block_))
            return false;
        blockRead_ = true;
    }
    if (mode_ == Mode::Offs) {
        bool changed = false;
        std::wstring lines;
        const std::wstring& label = texts::MenuSensors().Dc;
        for (int channel = 0; channel < kCalibrationChannels; ++channel) {
            const float factor = dc_factor(block_, channel);
            const int16_t code = dc_offset_code(block_, channel);
            lines += fmt::sprintf(L"%s %d: cal = %g, off = %g\n", label, channel + 1, double(factor),
                                  dc_offset_mv_of_code(code));
            if (factor != 1.0f) {
                set_dc_factor(block_, channel, 1.0f);
                changed = true;
            }
            if (code != 0) {
                set_dc_offset_code(block_, channel, 0);
                changed = true;
            }
        }
        if (changed) {
            // Defaults declined or not written: the page's block no longer is the board's,
            // and a later Cals step reads the board again.
            if (!ask_yes(module_, L"DC calibration constants are not default!!!\nWrite defaults?",
                         lines) ||
                !write_calibration_block(module_, block_)) {
                blockRead_ = false;
                return false;
            }
        }
        if (module_.ShowBox(L"", L"SHORT ALL DC CHANNELS !!!", widgets::kMsgOk | widgets::kMsgCancel) !=
            widgets::kMsgOk)
            return false;
    } else if (mode_ == Mode::Cals) {
        if (!ask_reference(module_, L"dc ref", L"V", reference_))
            return false;
    }
    SetAverages(uint32_t(std::max(1, tests_setting_int(L"dc cal avgs", 32))));
    if (mode_ != Mode::Meas)
        minimumSettleSeconds.store(tests_setting_int(L"dc cal meas delay", 0));
    return true;
}

void TestScreenCalibDc::Evaluate() {
    if (mode_ == Mode::Meas)
        return;
    std::array<Reading, kCalibrationChannels> readings;
    for (int channel = 0; channel < kCalibrationChannels; ++channel) {
        readings[size_t(channel)] = ReadChannel(channel);
        if (!readings[size_t(channel)].Complete())
            return;
    }
    if (mode_ == Mode::Offs)
        EvaluateOffsets(readings);
    else
        EvaluateFactors(readings);
}

void TestScreenCalibDc::EvaluateOffsets(const std::array<Reading, 4>& readings) {
    const double min = tests_setting(L"dc off min", -1.0);
    const double max = tests_setting(L"dc off max", 1.0);
    const bool extended = instrument_globals().extendedTests != 0;
    const std::wstring& label = texts::MenuSensors().Dc;
    CalibrationBlock block = block_;
    std::wstring lines;
    bool writable = true;
    for (int channel = 0; channel < kCalibrationChannels; ++channel) {
        const double volts = readings[size_t(channel)].value;
        const bool fixed = extended && channel == 3;
        set_dc_offset_code(block, channel, fixed ? int16_t(0) : dc_offset_code_of_volts(volts));
        bool warning = false;
        if (!fixed && !std::isfinite(volts)) {
            writable = false;
            warning = true;
        }
        warning = warning || volts < min || volts > max;
        lines += fmt::sprintf(L"%s %d: %g ", label, channel + 1, volts);
        if (warning)
            lines += L"WARNING";
        lines += L"\n";
    }
    Offer(block, L"Write dc offsets?", lines, writable, Mode::Cals);
}

void TestScreenCalibDc::EvaluateFactors(const std::array<Reading, 4>& readings) {
    std::array<double, kCalibrationChannels> values{};
    for (int channel = 0; channel < kCalibrationChannels; ++channel)
        values[size_t(channel)] = readings[size_t(channel)].value;
    CalibrationBlock block = block_;
    std::wstring lines;
    const bool writable =
        compute_factors(values, reference_, tests_setting(L"dc cal min", 0.5),
                        tests_setting(L"dc cal max", 1.5), texts::MenuSensors().Dc, set_dc_factor,
                        block, lines);
    Offer(block, L"Write dc calibration constants?", lines, writable, Mode::Meas);
}

void TestScreenCalibDc::Offer(const CalibrationBlock& block, const std::wstring& question,
                              const std::wstring& lines, bool writable, Mode next) {
    if (offer_write(module_, block, question, lines, writable)) {
        block_ = block;
        mode_ = next;
    } else if (writable) {
        // Declined, or a write that failed or could not be verified: the page keeps no
        // constants the board has not taken, and a later Cals step reads the board again,
        // so that it never writes offsets the user refused.
        blockRead_ = false;
    }
}

std::vector<PageLine> TestScreenCalibDc::Lines() const {
    return ValueLines(texts::MenuSensors().Dc, r6600::kUnitVolt.GetText());
}
