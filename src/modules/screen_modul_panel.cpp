#include "modules/screen_modul_panel.h"

#include <bit>
#include <stdexcept>

#include "acquisition/instrument.h"
#include "core/unit.h"
#include "engine/meas_engine.h"
#include "widgets/status_bar.h"

bool ScreenModulPanel::OnF7Key() {
    OpenSettings();
    return true;
}

bool ScreenModulPanel::OnEnterKey() {
    if (CloseNotices())
        return true;
    if (HasPanel())
        StartFromPanel();
    return true;
}

bool ScreenModulPanel::OnEscKey() {
    if (IsBusy()) {
        StopMeasurement();
        return true;
    }
    return Exit();
}

bool ScreenModulPanel::OnF3Key() {
    ToggleLayerSelection();
    return true;
}

void ScreenModulPanel::StopMeasurement() {
    if (engine)
        engine->Stop(false, true);
}

void ScreenModulPanel::ShowInfoLine(const std::wstring& first, const std::wstring& second) {
    const int used = UpdateHintLine();
    if (used != 0)
        StatusBar().UpdateFieldText(first, 0, CMyStatusBar::kLeftPart);
    if (used != 1)
        StatusBar().UpdateFieldText(second, 1, CMyStatusBar::kLeftPart);
}

double ScreenModulPanel::HertzOrZero(const AcquiredValue& value) {
    try {
        return value.ConvertTo(r6600::kUnitHz).GetValue();
    } catch (const std::runtime_error&) {
        return 0.0;
    }
}

void ScreenModulPanel::PassSpeedInfo(double speedHz) {
    const uint64_t bits = std::bit_cast<uint64_t>(speedHz);
    instrument().SetModulesSpeedInfo(int32_t(uint32_t(bits)), int32_t(uint32_t(bits >> 32)), 0, 0);
}
