#pragma once
// ScreenModulListening: what the stethoscope and the ultrasound module share around their
// listening device (MeasEngineStethoscope), which they create and start themselves instead
// of a MeasEngine: the start with its status manager and timer 2, the poll of the strip,
// the status manager and the buffering notice, the end of listening with the audio-error
// box, the settings dialog with its caption, the keys both modules give (FillKeys: the
// notice's and the lists', the bottom frame, ENTER and ESC, the record-preview strip's
// page and buttons, the run's START and STOP key, the loudness and mute buttons) and the
// information line.
//
// States: idle (no device) <-> listening (device, timer 2). The end of listening comes
// from the device's end message (0x8008 through the main dialog) or from the timer seeing
// the device's loop gone, whichever is first; it runs once.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/meas_engine_stethoscope.h"
#include "shell/screen_modul.h"

namespace widgets {
class CNotifyWnd;
}

class ScreenModulListening : public ScreenModul {
  public:
    ScreenModulListening();
    ~ScreenModulListening() override;

    std::wstring GetTitle() override { return {}; }
    bool IsBusy() override { return device != nullptr; }
    void StopMeasurement() override;
    // The end of listening: once (nothing without a device), then the module's view of it
    // (OnListeningEnded), the keys and the info line.
    void MeasurementStopped() override;
    // The keys of the listening pattern, with the module's own where marked below.
    void FillKeys(ScreenKeys& k) override;
    // ENTER: closes open notices first, else stops listening or starts it.
    bool OnEnterKey() override;
    // ESC: a notice shown is closed and listening stops; else the module's own ESC.
    bool OnEscKey() override;
    // F3: the record-preview strip selected, or not.
    bool OnF3Key() override;
    // The strip's and the loudness keys (OnListeningKey).
    bool OnOtherKey(uint32_t code) override;
    // The hint line, the module's name in the first field and its own text in the second,
    // then the audio failure (last: in the side-button layout it takes the line the second
    // field is on).
    void UpdateInfoLine() override;
    virtual void StartListening() = 0;

    // The mute key's caption: "Unmute" while the speakers are muted, else "Mute".
    static const std::wstring& MuteText();
    // The box text of an audio failure at the end of listening.
    static std::wstring AudioErrorMessage(const std::wstring& deviceText);

    std::unique_ptr<MeasEngineStethoscope> device;
    std::unique_ptr<widgets::CNotifyWnd> bufferingNotice;
    // The device's audio failure of this run as the message line shows it while listening;
    // empty until the device reports one.
    std::wstring audioErrorLine;

  protected:
    // The module's name and the text of the info line's second field.
    virtual const std::wstring& ModuleName() const = 0;
    virtual std::wstring InfoText() const = 0;
    // ESC without a notice.
    virtual bool OnOwnEscKey() = 0;
    // What the end of listening clears or redraws of the module's own windows.
    virtual void OnListeningEnded() = 0;

    // --- The module's keys in the table of FillKeys ---
    // The caption of the settings key (soft key 8, side button F7) in the bottom frame.
    virtual const std::wstring& SettingsCaption() const = 0;
    // Rows after the frame where the module's keys differ from it, in every state but a
    // notice (also under a list); none by default.
    virtual void AddOwnFrameKeys(ScreenKeys& k) { (void)k; }
    // Soft keys UP and DOWN raise and lower the loudness (else all four arrows are off).
    virtual bool LoudnessOnSoftArrows() const { return false; }
    // The module's own keys on its pages (not under a notice or a list, nor on the strip's
    // page), after the run's keys.
    virtual void AddOwnKeys(ScreenKeys& k) = 0;

    // The module's settings dialog over `settings`; true on OK, which leaves the dialog's
    // values in it.
    template <typename Dialog, typename Settings, typename... LoadArgs>
    static bool RunSettingsDialog(Settings& settings, const LoadArgs&... load) {
        Dialog dialog;
        dialog.Load(settings, load...);
        if (!dialog.DoModal(false))
            return false;
        settings = dialog.GetSettings();
        return true;
    }
    // The settings dialog with its caption in the line of status messages (see
    // BeginSettingsCaption): edit(copy) runs the dialog; when confirmed the copy replaces
    // `current` and apply(before) brings the module in line with the change.
    template <typename Settings, typename Edit, typename Apply>
    void EditModuleSettings(const std::wstring& caption, Settings& current, Edit&& edit,
                            Apply&& apply) {
        BeginSettingsCaption(caption);
        Settings edited = current;
        if (edit(edited)) {
            const Settings before = current;
            current = edited;
            apply(before);
        }
        EndSettingsCaption();
    }

    // The device of a start; tests give one with scripted readings.
    virtual std::unique_ptr<MeasEngineStethoscope> NewDevice(int32_t mode);

    // Creates, sets up and starts the device on the channel list (playback settings only
    // where given) with timer 2 at the fast (25 ms) or normal (125 ms) interval. Set-up
    // errors are shown under "Error"; any failure leaves the module idle. False then.
    bool StartDevice(int32_t mode, const std::vector<uint8_t>& channels,
                     const MeasEngineStethoscope::AudioSettings* settings, bool fastTimer);
    // Timer 2 after the module's own step: the strip, the hint line's volume text, the
    // status manager (its stop request stops the device), the buffering notice, the audio
    // failure in the message line as soon as the device reports it (the box follows at the
    // end); then the end of listening when the device's loop has gone.
    void PollListening();
    // While listening without a sound card: the failure in the message line (in the
    // side-button layout, which has none, in the status bar's last line), unless a list or
    // menu holds the line (a module's info line hides it at every refresh: the info line
    // calls this last).
    void ShowAudioError();
    // The module's settings dialog with its caption in the line of status messages: the
    // caption is posted and the audio failure waits while the dialog runs (the timer goes
    // on beneath it); the end hides the caption and gives the line back to the failure.
    void BeginSettingsCaption(const std::wstring& caption);
    void EndSettingsCaption();
    // Deactivate: every listening state ends without the end's box.
    void CloseListening();
    // The arrows: the selected strip's steps, else LEFT louder, RIGHT softer, UP mute.
    bool OnListeningKey(uint32_t code);
    void ShowBufferingState(int32_t percent);

    void StopListening();
    bool settingsCaptionShown = false;
    FtionVoid<ScreenModulListening> stopListeningAction{this, &ScreenModulListening::StopListening};
    // The module's own start (a virtual call).
    FtionVoid<ScreenModulListening> startListeningAction{this,
                                                         &ScreenModulListening::StartListening};
};
