#include "modules/self_test/calibration_steps.h"

#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/signal_source_hw.h"
#include "core/app_constants.h"
#include "instrument/instrument_globals.h"
#include "modules/self_test/screen_modul_tests.h"
#include "system/app_paths.h"
#include "system/ini_values.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"

namespace {

constexpr const wchar_t* kSection = r6600::kTestsSection;
constexpr const wchar_t* kFlashError = L"Error while reading flash!";

}  // namespace

double tests_setting(const wchar_t* key, double defaultValue) {
    return ini_read_double(kSection, key, defaultValue, app_paths().config_file);
}

int32_t tests_setting_int(const wchar_t* key, int32_t defaultValue) {
    return ini_read_int(kSection, key, defaultValue, app_paths().config_file);
}

bool ask_reference(ScreenModulTests& module, const wchar_t* key, const wchar_t* unit,
                   double& reference) {
    reference = tests_setting(key, reference);
    const std::wstring text = fmt::sprintf(L"SET %g %s !!!", reference, std::wstring(unit));
    return module.ShowBox(L"", text, widgets::kMsgOk | widgets::kMsgCancel) == widgets::kMsgOk;
}

bool ask_yes(ScreenModulTests& module, const std::wstring& question, const std::wstring& caption) {
    return module.ShowBox(caption, question, widgets::kMsgYes | widgets::kMsgNo) == widgets::kMsgYes;
}

bool read_calibration_block(ScreenModulTests& module, CalibrationBlock& block) {
    bool read = false;
    {
        SignalSourceHw source;
        read = source.ReadFlash(block);
    }
    if (!read)
        module.ShowBox(L"", kFlashError, widgets::kMsgOk);
    return read;
}

bool write_calibration_block(ScreenModulTests& module, const CalibrationBlock& block) {
    const CalibrationBlock sealed = sealed_copy(block);
    CalibrationBlock back{};
    bool written = false;
    bool readBack = false;
    {
        widgets::CNotifyWnd notice(L"Writing", false, false);
        {
            SignalSourceHw writer;
            written = writer.WriteFlash(sealed);
        }
        if (written) {
            SignalSourceHw reader;
            readBack = reader.ReadFlash(back);
        }
    }
    if (!written || !readBack) {
        module.ShowBox(L"", kFlashError, widgets::kMsgOk);
        return false;
    }
    if (back != sealed) {
        module.ShowBox(L"", L"Error while verification!", widgets::kMsgOk);
        return false;
    }
    module.ShowBox(L"", L"Writing successful", widgets::kMsgOk);
    return true;
}

bool is_calibration_value(double value) {
    return std::isfinite(value) && value != 0.0;
}

bool compute_factors(const std::array<double, 4>& values, double reference, double min, double max,
                     const std::wstring& label, void (*set)(CalibrationBlock&, int, float),
                     CalibrationBlock& block, std::wstring& lines) {
    const bool extended = instrument_globals().extendedTests != 0;
    bool writable = true;
    for (int channel = 0; channel < kCalibrationChannels; ++channel) {
        const double value = values[size_t(channel)];
        float factor = 1.0f;
        bool warning = false;
        if (!(extended && channel == 3)) {
            factor = calibration_factor(reference, value);
            if (!is_calibration_value(value) || !std::isfinite(factor)) {
                writable = false;
                warning = true;
            }
        }
        warning = warning || factor < min || factor > max;
        set(block, channel, factor);
        lines += fmt::sprintf(L"%s %d: %g ", label, channel + 1, double(factor));
        if (warning)
            lines += L"WARNING";
        lines += L"\n";
    }
    return writable;
}

bool offer_write(ScreenModulTests& module, const CalibrationBlock& block,
                 const std::wstring& question, const std::wstring& lines, bool writable) {
    if (!writable) {
        module.ShowBox(lines, L"WARNING", widgets::kMsgOk);
        return false;
    }
    return ask_yes(module, question, lines) && write_calibration_block(module, block);
}
