#pragma once
// ScreenModulStethoscope: the stethoscope module (module id of "stethoscope"). It plays one
// input channel (mono) or two (stereo: side 0 left, side 1 right) through the audio output
// while a values window shows the peak level of every measuring channel. The channel keys
// (F10, TAB, ESC, F2 and the soft keys "AC 1" to "AC 4") put a channel on the current
// side, F5 moves to the next side, LEFT and RIGHT change the loudness, UP the mute, F7 the
// playback settings (speed, kept in memory, and "stereo", saved in "STETHOSCOPE").
//
// Listening pattern, states and threads: see ScreenModulListening. Timer 2 runs at 25 ms.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/value_reading.h"
#include "modules/screen_modul_listening.h"
#include "system/settings_records.h"

class CGraphValues;

class ScreenModulStethoscope : public ScreenModulListening {
  public:
    static constexpr int kValuesWindowId = 1;

    ScreenModulStethoscope();
    ~ScreenModulStethoscope() override;

    // --- Screen operations ---
    void OnInit() override;
    void Deactivate(bool final) override;
    bool OnF5Key() override;
    bool OnF7Key() override;
    bool OnF10Key() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    void OnSettingsChanged() override { RebuildLayer(); }
    void OnLanguageChanged() override;
    void OnLayoutChanged();

    // --- Listening ---
    void StartListening() override;
    // Puts input channel `channel` (0-3) on the current side; while listening the device
    // gets the whole list.
    void SelectInputChannel(uint8_t channel);
    // Wraps the current side and shows it in the values window's caption ("Left", "Right",
    // or nothing with one side).
    void UpdateSideCaption();
    // The playback settings dialog and what a confirmed change does.
    void EditPlaybackSettings();

    std::array<ValueReading, MeasEngineStethoscope::kChannels> levels;
    std::vector<uint8_t> sideChannels;  // entry i: the input channel of side i
    int currentSide = 0;
    std::unique_ptr<CGraphValues> valuesWindow;

  protected:
    const std::wstring& ModuleName() const override;
    // The channel of each side: "AC n", or "L: AC n, R: AC m" in stereo.
    std::wstring InfoText() const override;
    // Input channel 3 on the current side.
    bool OnOwnEscKey() override;
    // The meters cleared.
    void OnListeningEnded() override;
    const std::wstring& SettingsCaption() const override;
    // F5 switching the side in every state, the playback settings also while listening.
    void AddOwnFrameKeys(ScreenKeys& k) override;
    bool LoudnessOnSoftArrows() const override { return true; }
    // Page 0: the channel keys and "Volume"; the volume page.
    void AddOwnKeys(ScreenKeys& k) override;
    // The playback dialog over a copy of the settings; true on OK. Tests answer it.
    virtual bool EditSettings(StethoscopeSettings& settings);
    void OnTimer(uint32_t id) override;

  private:
    // One entry per side (two in stereo), entry i holding input channel i.
    void BuildSideChannels();
    // The text of soft key 6 and side button F5: "Left /\nRight".
    static std::wstring SideKeyText();
};

// Registers the stethoscope's screen in the module table.
void register_stethoscope_module();
