#include "modules/screen_modul_panel.h"

#include <stdexcept>

#include "instrument/instrument.h"
#include "core/unit.h"
#include "engine/meas_engine.h"
#include "shell/meas_status_manager.h"
#include "texts/message_texts.h"
#include "widgets/msg_dlg.h"
#include "widgets/progress_bar.h"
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

void ScreenModulPanel::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (!IsAcquiringSpeed())
        PollPanel();
    TickRun();
}

void ScreenModulPanel::RunSettings(const std::wstring& message, const std::function<bool()>& edit) {
    show_status_message(message);
    if (edit())
        ClosePanel();
    if (!HasPanel())
        CreatePanel();
    hide_status_message();
    UpdateSoftKeys();
    UpdateInfoLine();
}

bool ScreenModulPanel::CreateEngine() {
    engine = NewEngine();
    MeasEngine::Messages errors;
    const bool ok = engine->Init(errors, L"", nullptr);
    if (!ok)
        widgets::show_message_lines(texts::Messages().Error, errors);
    UpdateInstrument();
    return ok;
}

bool ScreenModulPanel::AddToEngine(const std::vector<r6600::DataBuffer*>& buffers,
                                   bool (*ignored)(const r6600::DataBuffer&)) {
    for (r6600::DataBuffer* buffer : buffers) {
        int32_t code = 0;
        MeasEngine::Messages errors;
        MeasEngine::Messages warnings;
        if (engine->AddMeasurement(buffer, buffers, code, errors, warnings))
            continue;
        if (ignored != nullptr && ignored(*buffer))
            continue;
        widgets::show_message_lines(texts::Messages().Error, errors);
        return false;
    }
    return true;
}

bool ScreenModulPanel::LaunchEngine(bool continueRun, const std::function<void()>& beforeStart) {
    MeasEngine::Messages errors;
    bool ok = engine->EndInitialisation(errors, false);
    if (ok) {
        ChooseSourceStartMode(continueRun);
        MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
        if (beforeStart)
            beforeStart();
        ok = engine->Start(errors);
    }
    if (!ok) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        return false;
    }
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(this, false);
    else
        SetTimer(kMeasTimer, MeasStatusManager::kTimerMs);
    UpdateSoftKeys();
    return true;
}

void ScreenModulPanel::TickRun() {
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    TickMeasurement(true);
}

bool ScreenModulPanel::CloseRun(bool* finalMessageShown) {
    bool shown = false;
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        shown = status->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    if (finalMessageShown != nullptr)
        *finalMessageShown = shown;
    if (!engine)
        return false;
    engine->Close();
    engine.reset();
    return true;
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
    instrument().SetModulesSpeedInfo(speedHz, false);
}
