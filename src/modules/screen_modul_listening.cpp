#include "modules/screen_modul_listening.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/audio_output.h"
#include "instrument/instrument.h"
#include "core/log_sink.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_services.h"
#include "texts/button_texts.h"
#include "texts/menu_texts.h"
#include "texts/message_texts.h"
#include "texts/sound_texts.h"
#include "texts/status_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

constexpr int kButtonF3 = 4;
constexpr int kButtonRight = 10;
constexpr int kButtonLeft = 11;
constexpr int kButtonEnter = 12;
constexpr int kButtonDown = 13;
constexpr int kButtonUp = 14;

}  // namespace

ScreenModulListening::ScreenModulListening() = default;

ScreenModulListening::~ScreenModulListening() {
    // The device's loop reads nothing of the screen, but the notice is a window of ours.
    device.reset();
    bufferingNotice.reset();
}

std::unique_ptr<MeasEngineStethoscope> ScreenModulListening::NewDevice(int32_t mode) {
    return std::make_unique<MeasEngineStethoscope>(mode);
}

const std::wstring& ScreenModulListening::MuteText() {
    return IsSpeakerMuted() ? texts::Stethoscope().Unmute : texts::Stethoscope().Mute;
}

std::wstring ScreenModulListening::AudioErrorMessage(const std::wstring& deviceText) {
    return L"Audio Error:\n" + deviceText;
}

// --- Start, poll, end ------------------------------------------------------------------------

bool ScreenModulListening::StartDevice(int32_t mode, const std::vector<uint8_t>& channels,
                                       const MeasEngineStethoscope::AudioSettings* settings,
                                       bool fastTimer) {
    if (device || !CheckHardwareDriver())
        return false;
    utils::log_line(L"Starting meas");
    device = NewDevice(mode);
    if (ui::Window* main = main_window())
        device->SetNotifyWindow(main->Handle());
    instrument().ClearModulesState();
    std::vector<std::wstring> errors;
    if (!device->Init(errors, channels)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        device.reset();
        return false;
    }
    if (settings != nullptr)
        device->SetAudioSettings(*settings);
    ChooseSourceStartMode(false);
    MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
    audioErrorLine.clear();
    if (!device->Start()) {
        MeasStatusManager::DestroyGlobal();
        device.reset();
        return false;
    }
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(this, fastTimer);
    else
        SetTimer(kMeasTimer,
                 fastTimer ? MeasStatusManager::kFastTimerMs : MeasStatusManager::kTimerMs);
    return true;
}

void ScreenModulListening::StopMeasurement() {
    if (device)
        device->Stop();
}

void ScreenModulListening::StopListening() {
    StopMeasurement();
}

void ScreenModulListening::ShowBufferingState(int32_t percent) {
    if (percent < 0) {
        bufferingNotice.reset();
        return;
    }
    if (!bufferingNotice)
        bufferingNotice =
            std::make_unique<widgets::CNotifyWnd>(texts::Stethoscope().Buffering, true, true);
    bufferingNotice->SetPercent(percent);
}

void ScreenModulListening::PollListening() {
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    if (!soft_key_layout() && !IsLayerSelected())
        show_volume_hint();
    if (MeasStatusManager* status = MeasStatusManager::Global()) {
        status->OnTimer();
        if (status->stopRequested && device)
            device->Stop();
    }
    if (!device)
        return;
    ShowBufferingState(device->GetAudioState());
    // Listening goes on silently without the sound card: the user learns why at once.
    if (audioErrorLine.empty()) {
        const std::wstring text = device->GetAudioErrorText();
        if (!text.empty())
            audioErrorLine = AudioErrorMessage(text);
    }
    ShowAudioError();
    if (!device->IsLoopAlive()) {
        KillTimer(kMeasTimer);
        MeasurementStopped();
    }
}

void ScreenModulListening::BeginSettingsCaption(const std::wstring& caption) {
    settingsCaptionShown = true;
    show_status_message(caption);
}

void ScreenModulListening::EndSettingsCaption() {
    settingsCaptionShown = false;
    UpdateSoftKeys();
    UpdateInfoLine();
    hide_status_message();
}

void ScreenModulListening::ShowAudioError() {
    if (!device || audioErrorLine.empty() || settingsCaptionShown || PopupList() != nullptr ||
        MainList() != nullptr || SecondList() != nullptr)
        return;
    // The side-button layout has no message line: its status messages take the status
    // bar's last line (the module's own text there comes back with the next info line).
    if (!soft_key_layout()) {
        show_status_message(audioErrorLine);
        return;
    }
    // A message of the module's own (a settings dialog's caption) keeps the line meanwhile.
    CMyStatusBar& line = MessageBar();
    if (!line.IsWindowVisible())
        line.SetMessage(audioErrorLine);  // on one line
}

bool ScreenModulListening::OnEnterKey() {
    if (CloseNotices())
        return true;
    if (IsBusy())
        StopMeasurement();
    else
        StartListening();
    return true;
}

bool ScreenModulListening::EndListening() {
    KillTimer(kMeasTimer);
    if (!device)
        return false;
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    if (MeasStatusManager::Global() != nullptr) {
        MeasStatusManager::Global()->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    // The loop has ended (or ends now): the device's error record is final.
    device->Stop();
    device->StopMeasLoop();
    const std::wstring audioError = device->GetAudioErrorText();
    device.reset();
    bufferingNotice.reset();
    if (!audioError.empty()) {
        widgets::CMsgDlg box(AudioErrorMessage(audioError), widgets::kMsgOk | widgets::kMsgCancel,
                             0, L"");
        box.DoModal();
    }
    return true;
}

void ScreenModulListening::CloseListening() {
    CloseCountDown();
    MeasStatusManager::DestroyGlobal();
    KillTimer(kMeasTimer);
    device.reset();
    bufferingNotice.reset();
    CloseLayer();
}

// --- Keys --------------------------------------------------------------------------------------

bool ScreenModulListening::OnF3Key() {
    ToggleLayerSelection();
    return true;
}

bool ScreenModulListening::OnOtherKey(uint32_t code) {
    return OnListeningKey(code);
}

bool ScreenModulListening::OnListeningKey(uint32_t code) {
    if (StepSelectedLayer(code))
        return true;
    switch (code) {
        case ui::VK_LEFT:
            volumeUpAction.Invoke();
            return true;
        case ui::VK_RIGHT:
            volumeDownAction.Invoke();
            return true;
        case ui::VK_UP:
            muteAction.Invoke();
            return true;
        default:
            return false;
    }
}

void ScreenModulListening::FillLoudnessButtons() {
    BtnBar& bar = screen_button_bar();
    set_hint_labels_visible(true);
    refresh_standard_button_texts();
    bar.EnableButton(kButtonLeft, can_volume_up());
    bar.EnableButton(kButtonRight, can_volume_down());
    bar.EnableButton(kButtonDown, false);
    bar.SetButtonText(kButtonUp, nullptr, MuteText(), true);
    show_volume_hint();
    show_hint_line2(std::wstring());
}

void ScreenModulListening::SetRunSoftKey() {
    SoftKeyManager& keys = soft_key_manager();
    if (GetLayer() && layout_record().recPreviewHeight > 0)
        keys.SetKeyText(0, texts::Menu().Record, true, nullptr, &page1Action);
    else if (IsBusy())
        keys.SetKeyText(0, texts::Buttons().Stop, true, nullptr, &stopListeningAction);
    else
        keys.SetKeyText(0, texts::Buttons().Start, true, nullptr, &enterAction);
}

void ScreenModulListening::FillRunButtons() {
    BtnBar& bar = screen_button_bar();
    bar.SetButtonText(kButtonEnter, nullptr,
                      IsBusy() ? texts::Buttons().Stop : texts::Buttons().Start, true);
    if (IsLayerSelected())
        GetLayer()->UpdateKeys();
    else
        FillLoudnessButtons();
    bar.SetButtonText(kButtonF3, nullptr,
                      layout_record().recPreviewHeight > 0 ? texts::Menu().Record : std::wstring(),
                      GetLayer() != nullptr);
}

// --- Info line -----------------------------------------------------------------------------

void ScreenModulListening::UpdateInfoLine() {
    const int used = UpdateHintLine();
    if (used != 0)
        StatusBar().SetFieldText(ModuleName(), 0, CMyStatusBar::kLeftPart);
    if (used != 1)
        StatusBar().SetFieldText(InfoText(), 1, CMyStatusBar::kLeftPart);
    ShowAudioError();
}
