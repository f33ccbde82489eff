/*
 * Runs one listening session for the modules built on it, with the `device` pointer as the state
 * the methods share: set means listening, null means idle. StartDevice builds the device, its
 * status manager and the timer in that order and undoes what it has built when a step fails.
 * PollListening does the work of a timer tick, from the strip's redraw to noticing that the
 * device's loop has gone. MeasurementStopped then takes the session apart and shows the audio
 * failure, while CloseListening drops everything without a report. FillKeys and UpdateInfoLine
 * derive keys and texts from the same state, so they are refreshed after `device` has changed.
 */
#include "modules/screen_modul_listening.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "acquisition/device/audio_output.h"
#include "instrument/instrument.h"
#include "core/log_sink.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "shell/screen_keys.h"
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
    // A second start is refused here before anything is touched, so the running device keeps its
    // timer and status manager.
    if (device || !CheckHardwareDriver())
        return false;
    utils::log_line(L"Starting meas");
    device = NewDevice(mode);
    // The window must be known before Start so that the device can report its end there. Without a
    // main window the end is noticed by PollListening through IsLoopAlive.
    if (ui::Window* main = main_window())
        device->SetNotifyWindow(main->Handle());
    instrument().ClearModulesState();
    std::vector<std::wstring> errors;
    // The status manager does not exist yet at this point, so a failed Init has only the device to
    // drop.
    if (!device->Init(errors, channels)) {
        widgets::show_message_lines(texts::Messages().Error, errors);
        device.reset();
        return false;
    }
    if (settings != nullptr)
        device->SetAudioSettings(*settings);
    ChooseSourceStartMode(false);
    MeasStatusManager::CreateGlobal(&StatusBar(), false, false);
    // PollListening asks for an error text only while this line is empty. A text left from the
    // previous run would be shown again and would hide a new one.
    audioErrorLine.clear();
    if (!device->Start()) {
        MeasStatusManager::DestroyGlobal();
        device.reset();
        return false;
    }
    // The status manager runs the timer when there is one. Otherwise the screen sets it itself
    // with the same intervals, 25 ms for a fast timer and 125 ms for a normal one.
    if (MeasStatusManager* status = MeasStatusManager::Global())
        status->StartTimer(this, fastTimer);
    else
        SetTimer(kMeasTimer,
                 fastTimer ? MeasStatusManager::kFastTimerMs : MeasStatusManager::kTimerMs);
    return true;
}

// The device object stays, so IsBusy remains true until MeasurementStopped resets it. A new start
// is refused in between.
void ScreenModulListening::StopMeasurement() {
    if (device)
        device->Stop();
}

void ScreenModulListening::StopListening() {
    StopMeasurement();
}

void ScreenModulListening::ShowBufferingState(int32_t percent) {
    // A negative value means there is nothing to show and removes the window. With readings of 0,
    // 40 and -1 the window is created at 0, updated at 40 and destroyed at -1.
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
    // A selected strip uses the arrow buttons for itself, so the volume text is refreshed only
    // while none is selected.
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
    // Here the poll takes over the end itself. If the device's end message arrives as well, the
    // later of the two finds no device in MeasurementStopped and does nothing more.
    if (!device->IsLoopAlive()) {
        KillTimer(kMeasTimer);
        MeasurementStopped();
    }
}

void ScreenModulListening::BeginSettingsCaption(const std::wstring& caption) {
    // Set before the caption is posted, so that a timer tick in ShowAudioError cannot write over
    // it.
    settingsCaptionShown = true;
    show_status_message(caption);
}

void ScreenModulListening::EndSettingsCaption() {
    // Cleared first because UpdateInfoLine finishes with ShowAudioError, which returns at once
    // while the flag is set.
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

bool ScreenModulListening::OnEscKey() {
    if (CloseNoticesAndStop())
        return true;
    return OnOwnEscKey();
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

void ScreenModulListening::MeasurementStopped() {
    KillTimer(kMeasTimer);
    // This makes the end run once: the first call resets the device below, and any later one only
    // kills the timer again.
    if (!device)
        return;
    if (LayerWndRecPreview* strip = GetLayer())
        strip->Repaint();
    if (MeasStatusManager::Global() != nullptr) {
        MeasStatusManager::Global()->Finish();
        MeasStatusManager::DestroyGlobal();
    }
    // The loop has ended (or ends now): the device's error record is final.
    device->Stop();
    device->StopMeasLoop();
    // The text is copied while the device still exists, since the box needs it afterwards. The
    // device goes before the box opens, so an end report delivered while the box is up finds the
    // module idle.
    const std::wstring audioError = device->GetAudioErrorText();
    device.reset();
    bufferingNotice.reset();
    if (!audioError.empty()) {
        widgets::CMsgDlg box(AudioErrorMessage(audioError), widgets::kMsgOk | widgets::kMsgCancel,
                             0, L"");
        box.DoModal();
    }
    // Called with the device gone, so the module's hook and the keys rebuilt next see IsBusy as
    // false.
    OnListeningEnded();
    UpdateSoftKeys();
    UpdateInfoLine();
    utils::log_line(L"Meas stopped");
}

void ScreenModulListening::CloseListening() {
    CloseCountDown();
    // Unlike MeasurementStopped this neither calls Finish nor runs OnListeningEnded. The status
    // manager and the timer go before the device.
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
    // A selected strip gets the key first: LEFT then belongs to the strip and does not change the
    // volume. Keys that neither the strip nor the switch takes return false.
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

void ScreenModulListening::FillKeys(ScreenKeys& k) {
    using namespace soft_keys;
    // The stages go from the most to the least restrictive state, and each early return keeps the
    // later keys out. An open notice leaves only its own keys, a list keeps the frame but gets no
    // run keys, and the strip's page stops before the run and the module's own keys.
    if (AddNoticeKeys(k))
        return;
    const texts::ButtonsSection& b = texts::Buttons();
    const bool busy = IsBusy();
    const bool popup = PopupList() != nullptr;
    const bool list = MainList() != nullptr || SecondList() != nullptr;
    if (popup)
        k.SoftStep([this] { SetPopupListSoftKeys(); });
    else if (list)
        k.SoftStep([this] { SetListSoftKeys(false); });
    ModuleFrameKeys frame;
    frame.f6 = texts::Menu().Level2;
    frame.settings = SettingsCaption();
    frame.exit = texts::Menu().MainScreen;
    AddFrameKeys(k, frame);
    // Added after the common frame because these rows state where the module differs from it.
    AddOwnFrameKeys(k);
    if (popup) {
        k.SideStep([this] { SetListButtons(); });
        return;
    }
    if (list) {
        k.SideStep([this] { SetListNavigationButtons(); });
        return;
    }

    // Soft keys of every page: ENTER starts, ESC stops listening or leaves the module.
    k.Soft(kEnter, L"", !busy, &startListeningAction);
    if (LoudnessOnSoftArrows()) {
        k.Soft(kUp, L"", can_volume_up(), &volumeUpAction);
        k.Soft(kDown, L"", can_volume_down(), &volumeDownAction);
        k.SoftOff({kLeft, kRight});
    } else {
        k.SoftOff({kUp, kLeft, kRight, kDown});
    }
    // The cast gives both branches of the conditional one pointer type, the common base of the two
    // actions.
    k.Soft(kEsc, L"", true, busy ? static_cast<Ftion*>(&stopListeningAction) : &exitAction);
    if (SoftKeyPage() == 1) {
        k.SoftStep([this] { SetGraphSoftKeys(nullptr, GetLayer(), 1, false, false); });
        return;
    }

    // The run: soft key 0 leads to the strip's page while a strip is shown.
    const std::wstring& run = busy ? b.Stop : b.Start;
    // Soft key 0 can carry only one function. With a visible strip it opens the strip's page, and
    // START or STOP stays on the ENTER side button; without one, Key puts the run on both.
    if (GetLayer() != nullptr && layout_record().recPreviewHeight > 0) {
        k.Soft(0, texts::Menu().Record, true, &page1Action);
        k.Side(ui::VK_RETURN, run, true);
    } else {
        k.Key(0, ui::VK_RETURN, run, true);
    }
    // The arrow buttons: the selected strip's, else LEFT louder, RIGHT softer, UP the mute,
    // with the volume in the hint line.
    if (IsLayerSelected()) {
        k.SideStep([this] { GetLayer()->UpdateKeys(); });
    } else {
        k.SideStep([] {
            set_hint_labels_visible(true);
            refresh_standard_button_texts();
        });
        k.SideState({ui::VK_LEFT}, can_volume_up());
        k.SideState({ui::VK_RIGHT}, can_volume_down());
        k.SideState({ui::VK_DOWN}, false);
        k.Side(ui::VK_UP, MuteText(), true);
        k.SideStep([] {
            show_volume_hint();
            show_hint_line2(std::wstring());
        });
    }
    // F3 selects the strip (no caption without its height).
    k.Side(ui::vk_f(3), layout_record().recPreviewHeight > 0 ? texts::Menu().Record : L"",
           GetLayer() != nullptr);
    AddOwnKeys(k);
}

// --- Info line -----------------------------------------------------------------------------

void ScreenModulListening::UpdateInfoLine() {
    // The result names the field the hint line has taken, which must not be overwritten. With 0
    // only the info text is written, with 1 only the module name, and with any other value both.
    const int used = UpdateHintLine();
    if (used != 0)
        StatusBar().SetFieldText(ModuleName(), 0, CMyStatusBar::kLeftPart);
    if (used != 1)
        StatusBar().SetFieldText(InfoText(), 1, CMyStatusBar::kLeftPart);
    ShowAudioError();
}
