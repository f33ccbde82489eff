#include "modules/self_test/self_test_screen_icp.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "instrument/instrument.h"
#include "core/ac_sensor_settings.h"
#include "core/unit.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "texts/menu_texts.h"
#include "texts/number_texts.h"
#include "modules/self_test/calibration_steps.h"
#include "modules/self_test/screen_modul_tests.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"

namespace {

// The skin's colours of the battery indicator: good and low.
constexpr std::size_t kPassColour = 12;
constexpr std::size_t kFailColour = 14;

}  // namespace

TestScreenIcp::TestScreenIcp(ScreenModulTests& module) : TestScreenMeas(module) {
    r6600::DataCellTypeParam definition;
    definition.type = r6600::DataTypeWideband;
    definition.LoadDefaultSettings();
    if (auto* s = definition.GetSettings<r6600::OverallSettings>()) {
        s->highpass = 0.0f;
        s->lowpass = 25600.0f;
        s->numSamples = 65536;
        s->numAvg = 1;
        s->unit = r6600::kUnitMillivolt;
    }
    MakeBuffers(definition);
}

void TestScreenIcp::Apply() {
    Instrument& inst = instrument();
    inst.SaveIcpSnapshots();
    for (uint32_t channel = 0; channel < 4; ++channel) {
        r6600::AcSensorSettings record = r6600::raw_millivolt_input();
        record.icp = supply_[channel];
        inst.SetInputRecord(channel, &record);
    }
    module_.ApplyChannelSettings();
    inst.DiscardIcpSnapshots();
}

void TestScreenIcp::SetSoftKeys(PageKeys& keys) {
    const std::wstring& label = texts::MenuSensors().Ac;
    for (int channel = 0; channel < 4; ++channel)
        keys.soft[size_t(channel)] = {fmt::sprintf(L"%s %d", label, channel + 1), true,
                                      supply_[size_t(channel)]};
    const bool all = std::all_of(supply_.begin(), supply_.end(), [](bool on) { return on; });
    keys.soft[4] = {L"ALL", true, all};
}

void TestScreenIcp::Toggle(int channel) {
    if (IsRunning())
        return;
    supply_[size_t(channel)] = !supply_[size_t(channel)];
    Apply();
}

void TestScreenIcp::SoftKey5() {
    // Switching supplies during a run would change the inputs under the measurement.
    if (IsRunning())
        return;
    const bool anyOff = std::any_of(supply_.begin(), supply_.end(), [](bool on) { return !on; });
    supply_.fill(anyOff);
    Apply();
}

bool TestScreenIcp::Prepare() {
    onLow_ = tests_setting(L"icp on low limit", 1.0);
    onHigh_ = tests_setting(L"icp on high limit", 12000.0);
    offLow_ = tests_setting(L"icp off low limit", 0.0);
    offHigh_ = tests_setting(L"icp off high limit", 0.2);
    return true;
}

void TestScreenIcp::Evaluate() {
    const auto on = std::count(supply_.begin(), supply_.end(), true);
    if (on == 0) {
        supply_[0] = true;
    } else if (on == 1) {
        const auto first = std::find(supply_.begin(), supply_.end(), true);
        const std::size_t channel = std::size_t(first - supply_.begin());
        supply_[channel] = false;
        if (channel + 1 < supply_.size())
            supply_[channel + 1] = true;
        else
            supply_.fill(true);
    }
    Apply();
}

bool TestScreenIcp::Passes(bool valid, double value, bool supplied) const {
    if (!valid)
        return true;
    return supplied ? value >= onLow_ && value <= onHigh_ : value >= offLow_ && value <= offHigh_;
}

std::vector<PageLine> TestScreenIcp::Lines() const {
    const DrawingStyle& style = drawing_style();
    const std::wstring& label = texts::MenuSensors().Ac;
    std::vector<PageLine> lines;
    for (int channel = 0; channel < 4; ++channel) {
        const Reading r = ReadChannel(channel);
        PageLine line;
        line.text = fmt::sprintf(L"%s %d: ", label, channel + 1) +
                    format_number_text(r.value, 6, false, false, false, false) + L" mV";
        line.coloured = true;
        line.colour = style.Colors[Passes(r.valid, r.value, supply_[size_t(channel)]) ? kPassColour
                                                                                      : kFailColour];
        lines.push_back(line);
    }
    return lines;
}
