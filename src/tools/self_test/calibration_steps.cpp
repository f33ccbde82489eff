/*
 * Shared steps for the self-test modules: settings from the TESTS section of the configuration
 * file, questions in the module's message box, and transfers of the calibration block to and from
 * flash. A block is written only as a sealed copy and counts as written only once a second object
 * has read the same content back.
 */
#include "tools/self_test/calibration_steps.h"

#include <cmath>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/signal_source_hw.h"
#include "system/app_paths.h"
#include "system/ini_values.h"
#include "tools/self_test/screen_modul_tests.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"

namespace {

constexpr const wchar_t* kSection = L"TESTS";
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
    // The incoming value is the default, and the setting replaces it even when the user then
    // cancels. A value of 1.5 with unit V asks "SET 1.5 V !!!".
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
        // The scopes set the order: the writer is gone before the reader is made, and the notice
        // is gone before a message box opens.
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
    // Negative values pass; -0.0 equals 0.0 and is refused.
    return std::isfinite(value) && value != 0.0;
}
