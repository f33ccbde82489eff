#include "modules/screen_modul_stethoscope.h"

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <algorithm>

#include "acquisition/device/audio_output.h"
#include "instrument/instrument.h"
#include "core/log_sink.h"
#include "dialogs/stethoscope_dialog.h"
#include "graphs/graph_values.h"
#include "platform/ui/virtual_keys.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "shell/screen_services.h"
#include "system/settings_store.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"
#include "texts/sound_texts.h"
#include "widgets/my_button.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

constexpr int kStethoscopeModuleId = 6;
constexpr int kVolumePage = 6;
// The keys of input channels 1 to 4 (soft keys 1 to 4).
constexpr std::array<uint32_t, 4> kChannelKeys{ui::VK_F10, ui::VK_TAB, ui::VK_ESCAPE, ui::VK_F2};

uint32_t channel_count() {
    return instrument().GetAcChannelCount();
}

std::wstring channel_text(int channel) {
    return fmt::sprintf(L"%s %d", texts::MenuSensors().Ac, channel + 1);
}

}  // namespace

ScreenModulStethoscope::ScreenModulStethoscope() = default;

ScreenModulStethoscope::~ScreenModulStethoscope() {
    Deactivate(true);
}

// --- Life cycle ----------------------------------------------------------------------------

void ScreenModulStethoscope::OnInit() {
    ScreenModul::OnInit();
    // The playback speed starts at 1.0 every time; only "stereo" is kept.
    settings_store().LoadStethoscope(true);
    BuildSideChannels();
    auto window = std::make_unique<CGraphValues>();
    if (window->CreateChild(this, GetContentRect(), kValuesWindowId)) {
        window->SetMeterCount(channel_count());
        valuesWindow = std::move(window);
        ShowLayer(valuesWindow.get(), gfx::Rect());
    }
    UpdateSideCaption();
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulStethoscope::Deactivate(bool final) {
    (void) final;
    CloseListening();
    if (valuesWindow) {
        valuesWindow->DestroyWindow();
        valuesWindow.reset();
    }
}

void ScreenModulStethoscope::OnLanguageChanged() {
    if (!valuesWindow)
        return;
    valuesWindow->Redraw();
    OnLayoutChanged();
}

void ScreenModulStethoscope::OnLayoutChanged() {
    if (valuesWindow)
        ShowLayer(valuesWindow.get(), gfx::Rect());
}

// --- Sides and channels --------------------------------------------------------------------

void ScreenModulStethoscope::BuildSideChannels() {
    sideChannels.clear();
    const int sides = stethoscope_settings().stereo ? 2 : 1;
    for (int i = 0; i < sides; ++i)
        sideChannels.push_back(uint8_t(i));
}

void ScreenModulStethoscope::UpdateSideCaption() {
    if (currentSide < 0 || size_t(currentSide) >= sideChannels.size())
        currentSide = 0;
    std::wstring caption;
    if (sideChannels.size() > 1)
        caption = currentSide == 0 ? texts::Stethoscope().Left : texts::Stethoscope().Right;
    if (valuesWindow && valuesWindow->message != caption) {
        valuesWindow->message = caption;
        valuesWindow->Redraw();
    }
}

void ScreenModulStethoscope::SelectInputChannel(uint8_t channel) {
    UpdateSideCaption();
    if (sideChannels.empty())
        return;
    sideChannels[size_t(currentSide)] = channel;
    if (device)
        device->SetChannels(sideChannels);
}

std::wstring ScreenModulStethoscope::SideKeyText() {
    return texts::Stethoscope().Left + L" /\n" + texts::Stethoscope().Right;
}

// --- Listening -------------------------------------------------------------------------------

void ScreenModulStethoscope::StartListening() {
    const StethoscopeSettings& s = stethoscope_settings();
    MeasEngineStethoscope::AudioSettings playback;
    playback.speed = s.playbackSpeed;
    StartDevice(MeasEngineStethoscope::kModeStethoscope, sideChannels, &playback, true);
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulStethoscope::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (valuesWindow && device) {
        const int32_t count = int32_t(std::min<uint32_t>(channel_count(), uint32_t(levels.size())));
        device->GetReadings(levels.data(), count);
        std::array<PeakMeterInput, MeasEngineStethoscope::kChannels> inputs;
        std::array<const PeakMeterInput*, MeasEngineStethoscope::kChannels> pointers{};
        for (int32_t c = 0; c < count; ++c) {
            const ValueReading& r = levels[size_t(c)];
            PeakMeterInput& in = inputs[size_t(c)];
            in.value = r.value;
            in.sensitivity = r.factor;
            in.unitText = r.unit;
            in.overload = r.flagA != 0;
            in.icpError = r.flagB != 0;
            pointers[size_t(c)] = &in;
        }
        valuesWindow->SetInputs(pointers.data(), uint32_t(count));
        valuesWindow->Redraw();
    }
    PollListening();
}

void ScreenModulStethoscope::OnListeningEnded() {
    for (ValueReading& r : levels)
        r.Reset();
    if (valuesWindow) {
        valuesWindow->ResetMeters();
        valuesWindow->Redraw();
    }
}

// --- Playback settings -----------------------------------------------------------------------

bool ScreenModulStethoscope::EditSettings(StethoscopeSettings& settings) {
    return RunSettingsDialog<StethoscopeDialog>(settings, instrument().HasRecordModule());
}

void ScreenModulStethoscope::EditPlaybackSettings() {
    EditModuleSettings(
        texts::Stethoscope().PlaybackSettings, stethoscope_settings(),
        [this](StethoscopeSettings& edited) { return EditSettings(edited); },
        [this](const StethoscopeSettings& before) {
            const StethoscopeSettings& now = stethoscope_settings();
            settings_store().SaveStethoscope();
            if (now.stereo != before.stereo) {
                BuildSideChannels();
                UpdateSideCaption();
                if (device)
                    device->SetChannels(sideChannels);
            }
            if (now.playbackSpeed != before.playbackSpeed && device) {
                MeasEngineStethoscope::AudioSettings playback;
                playback.speed = now.playbackSpeed;
                device->SetAudioSettings(playback);
            }
        });
}

// --- Keys ------------------------------------------------------------------------------------

bool ScreenModulStethoscope::OnF5Key() {
    ++currentSide;
    UpdateSideCaption();
    UpdateSoftKeys();
    UpdateInfoLine();
    return true;
}

bool ScreenModulStethoscope::OnF7Key() {
    EditPlaybackSettings();
    return true;
}

bool ScreenModulStethoscope::OnOwnEscKey() {
    SelectInputChannel(2);
    return true;
}

bool ScreenModulStethoscope::OnF10Key() {
    SelectInputChannel(0);
    return true;
}

bool ScreenModulStethoscope::OnTabKey() {
    SelectInputChannel(1);
    return true;
}

bool ScreenModulStethoscope::OnF2Key() {
    SelectInputChannel(3);
    return true;
}

// --- Info line, soft keys, side buttons ----------------------------------------------------

const std::wstring& ScreenModulStethoscope::ModuleName() const {
    return texts::Moduls().Stethoscope;
}

std::wstring ScreenModulStethoscope::InfoText() const {
    const std::wstring& ac = texts::MenuSensors().Ac;
    if (sideChannels.size() == 1)
        return fmt::sprintf(L"%s %d", ac, int(sideChannels[0]) + 1);
    if (sideChannels.size() >= 2)
        return fmt::sprintf(L"L: %s %d, R: %s %d", ac, int(sideChannels[0]) + 1, ac,
                            int(sideChannels[1]) + 1);
    return {};
}

const std::wstring& ScreenModulStethoscope::SettingsCaption() const {
    return texts::Menu().PlaybackSettings;
}

void ScreenModulStethoscope::AddOwnFrameKeys(ScreenKeys& k) {
    // F5 switches the side in stereo, also while listening and under a list (soft key 6
    // without a list); the playback settings also change while listening.
    const bool stereo = sideChannels.size() > 1;
    if (MainList() == nullptr && SecondList() == nullptr && PopupList() == nullptr)
        k.Key(6, ui::vk_f(5), SideKeyText(), stereo);
    else
        k.Side(ui::vk_f(5), SideKeyText(), stereo);
    k.Key(8, ui::vk_f(7), SettingsCaption(), true);
}

void ScreenModulStethoscope::AddOwnKeys(ScreenKeys& k) {
    if (SoftKeyPage() == kVolumePage) {
        // The volume page: the loudness pair, the mute on key 6, the rest empty; BACK returns.
        k.SoftOff({0, 1, 2, 3, 7, 8, 9});
        k.SoftStep([] { soft_key_manager().ClearPairCaptions(); });
        k.SoftPair(2, volume_caption(), can_volume_up(), &volumeUpAction, can_volume_down(),
                   &volumeDownAction, true);
        k.Soft(6, MuteText(), true, &muteAction);
        return;
    }
    // A language change renames the sides.
    k.SoftStep([this] { UpdateSideCaption(); });
    // The channel keys put their channel on the current side; on the side buttons the channel
    // the current side plays shows the selected face.
    const uint32_t channels = channel_count();
    const size_t side = size_t(currentSide) < sideChannels.size() ? size_t(currentSide) : 0;
    const int playing = side < sideChannels.size() ? int(sideChannels[side]) : -1;
    const KeyPicture* selected = shared_button_pictures().faceSelectedMirrored;
    for (size_t c = 0; c < kChannelKeys.size(); ++c) {
        const std::wstring text = channel_text(int(c));
        const bool present = c < channels;
        k.Key(int(c) + 1, kChannelKeys[c], text, present ? text : std::wstring(), present);
        if (present && int(c) == playing)
            k.Side(kChannelKeys[c], text, true).Picture(selected);
    }
    k.Soft(5, texts::Stethoscope().Volume, true, &page6Action);
}

// --- Registration ----------------------------------------------------------------------------

void register_stethoscope_module() {
    register_module_screen(kStethoscopeModuleId, [](const std::wstring&) {
        return std::make_unique<ScreenModulStethoscope>();
    });
}
