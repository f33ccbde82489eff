// The stethoscope and ultrasound modules on the demo source with the fake sound card and
// speaker mixer: the loudness keys and their limits, sides and channel keys, the channel list
// handed to a running device, the playback settings kept over an opening, the buffering
// notice, the audio-error box at the end, the time graph's range and the ultrasound sensor
// put back when the module closes.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/device/audio_output.h"
#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "graphs/graph_values.h"
#include "modules/screen_modul_stethoscope.h"
#include "modules/screen_modul_ultrasound.h"
#include "platform/audio_playback/fake_playback.h"
#include "platform/ui/virtual_keys.h"
#include "shell/meas_status_manager.h"
#include "storage/data_buffer_time.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/settings_store.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_support.h"
#include "widgets/msg_dlg.h"
#include "widgets/notify_wnd.h"
#include "widgets/progress_bar.h"
#include "widgets/soft_key_manager.h"

namespace {

using namespace std::chrono_literals;

// Waits on the real clock for the device thread.
template <typename F>
bool eventually(F done) {
    for (int i = 0; i < 1000 && !done(); ++i)
        std::this_thread::sleep_for(10ms);
    return done();
}

// The listening device with a scripted buffering state and ultrasound chunk; everything
// else is the real device on the demo source.
struct DeviceScript {
    std::atomic<int32_t> audioState{-1};
    std::mutex lock;
    // Held by the test while it steps the screen: the device's sound output waits for room
    // on the platform clock, which is the harness's manual clock, so a device cycle running
    // during a step would move time under the screen's timers (and, on a loaded machine,
    // keep them due for ever).
    std::mutex cycleLock;
    std::vector<double> band;
    bool scriptUltrasound = false;
};

class ScriptedDevice : public MeasEngineStethoscope {
  public:
    ScriptedDevice(int32_t mode, DeviceScript& script)
        : MeasEngineStethoscope(mode), script_(script) {}
    int32_t GetAudioState() override { return script_.audioState.load(); }
    UltrasoundState GetUltrasoundState() override {
        UltrasoundState state = MeasEngineStethoscope::GetUltrasoundState();
        std::lock_guard<std::mutex> guard(script_.lock);
        if (script_.scriptUltrasound)
            state.mixer.band = script_.band;
        return state;
    }

  protected:
    // The sound card sets the pace of a real device; here a short rest after each block
    // leaves the lock to the screen's queries.
    void ProcessCycle() override {
        {
            std::lock_guard<std::mutex> cycle(script_.cycleLock);
            MeasEngineStethoscope::ProcessCycle();
        }
        std::this_thread::sleep_for(1ms);
    }

  private:
    DeviceScript& script_;
};

// The two modules with the scripted device and a scripted settings dialog (answer false:
// Cancel).
class TestStethoscope : public ScreenModulStethoscope {
  public:
    explicit TestStethoscope(DeviceScript& script) : script_(script) {}
    bool answer = false;
    StethoscopeSettings settingsAnswer;

  protected:
    std::unique_ptr<MeasEngineStethoscope> NewDevice(int32_t mode) override {
        return std::make_unique<ScriptedDevice>(mode, script_);
    }
    bool EditSettings(StethoscopeSettings& settings) override {
        if (answer)
            settings = settingsAnswer;
        return answer;
    }

  private:
    DeviceScript& script_;
};

class TestUltrasound : public ScreenModulUltrasound {
  public:
    explicit TestUltrasound(DeviceScript& script) : script_(script) {}
    bool answer = false;
    UltrasoundSettings settingsAnswer;

  protected:
    std::unique_ptr<MeasEngineStethoscope> NewDevice(int32_t mode) override {
        return std::make_unique<ScriptedDevice>(mode, script_);
    }
    bool EditSettings(UltrasoundSettings& settings) override {
        if (answer)
            settings = settingsAnswer;
        return answer;
    }

  private:
    DeviceScript& script_;
};

class ListeningTest : public test::DialogTest {
  protected:
    void SetUp() override {
        test::DialogTest::SetUp();
        audio_playback::use_fake_playback(playback_);
        audio_playback::use_fake_speaker_mute(mute_);
        instrument().InitCnt(1, 0);
        instrument().InitCnt(1, 1);
        const std::wstring demo = demo_dir();
        const std::filesystem::path dir(std::string(demo.begin(), demo.end()));
        std::filesystem::create_directories(dir);
        test::write_bytes(dir / "listen.txt", "0 50 1");
        // A device without sound does not pace a replay to the harness's manual clock.
        recPlaySpeed_ = instrument_globals().recPlaySpeed;
        instrument_globals().recPlaySpeed = 0;
        instrument().GetModule(0)->SetDemoSource(L"listen.txt");
        stethoscope_settings() = StethoscopeSettings();
        ultrasound_settings() = UltrasoundSettings();
        AudioOutput::SetLevel(0);
    }
    void TearDown() override {
        Close();
        MeasStatusManager::DestroyGlobal();
        audio_playback::use_fake_speaker_mute(nullptr);
        audio_playback::set_playback_factory({});
        stethoscope_settings() = StethoscopeSettings();
        ultrasound_settings() = UltrasoundSettings();
        AudioOutput::SetLevel(0);
        instrument_globals().recPlaySpeed = recPlaySpeed_;
        instrument().InitCnt(1, 0);
        test::DialogTest::TearDown();
    }

    template <typename Module>
    Module& Open() {
        Close();
        auto made = std::make_unique<Module>(script_);
        Module& module = *made;
        screen_ = std::move(made);
        EXPECT_TRUE(screen_->CreateScreen(&recMain_));
        harness_.RunUntilIdle();
        return module;
    }
    void Close() {
        if (!screen_)
            return;
        screen_->Deactivate(true);
        screen_->DestroyWindow();
        harness_.RunUntilIdle();
        screen_.reset();
    }
    // The next message box noted as "title|message" and answered OK.
    void AnswerBox() {
        harness_.OnModalIdle({}, [this] {
            if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost())) {
                boxes_.push_back(box->Title() + L"|" + box->Message());
                box->EndModalLoop(int(widgets::kMsgOk));
            }
        });
    }
    // One tick of timer 2 at the module's interval.
    void Tick(int ms) {
        std::lock_guard<std::mutex> cycle(script_.cycleLock);
        harness_.Advance(ms);
        harness_.RunUntilIdle();
    }
    uint32_t PlaybackChannels() {
        std::lock_guard<std::mutex> guard(playback_->lock);
        return playback_->format.channels;
    }
    SoftKeyManager& Keys() { return soft_key_manager(); }

    std::shared_ptr<audio_playback::FakePlaybackScript> playback_ =
        std::make_shared<audio_playback::FakePlaybackScript>();
    std::shared_ptr<audio_playback::FakeSpeakerMute> mute_ =
        std::make_shared<audio_playback::FakeSpeakerMute>();
    DeviceScript script_;
    int32_t recPlaySpeed_ = 0;
    std::unique_ptr<ScreenModulListening> screen_;
    std::vector<std::wstring> boxes_;
};

// --- Loudness and mute ---------------------------------------------------------------------

TEST_F(ListeningTest, LoudnessKeysStopAtTheirLimits) {
    UseSoftKeys();
    auto& m = Open<TestStethoscope>();
    struct Case {
        int level;
        uint32_t key;
        int after;
        bool raiseEnabled;
        bool lowerEnabled;
    };
    // LEFT raises, RIGHT lowers; -50 and 100 are the ends.
    const Case cases[] = {
        {0, ui::VK_LEFT, 1, true, true},       {0, ui::VK_RIGHT, -1, true, true},
        {100, ui::VK_LEFT, 100, false, true},  {99, ui::VK_LEFT, 100, false, true},
        {-50, ui::VK_RIGHT, -50, true, false}, {-49, ui::VK_RIGHT, -50, true, false},
    };
    for (const Case& c : cases) {
        AudioOutput::SetLevel(c.level);
        EXPECT_TRUE(m.OnOtherKey(c.key));
        m.UpdateSoftKeys();
        EXPECT_EQ(AudioOutput::GetLevel(), c.after) << c.level;
        EXPECT_EQ(Keys().IsKeyEnabledAt(11), c.raiseEnabled) << c.level;
        EXPECT_EQ(Keys().IsKeyEnabledAt(14), c.lowerEnabled) << c.level;
    }
    // The volume page shows the level + 50.
    AudioOutput::SetLevel(-50);
    m.SetSoftKeyPage(6);
    m.UpdateSoftKeys();
    EXPECT_EQ(Keys().PairCaption(2), L"\U0001F508 0");
    EXPECT_EQ(Keys().GetKeyCaption(6), L"Mute");

    EXPECT_TRUE(m.OnOtherKey(ui::VK_UP));
    EXPECT_TRUE(mute_->muted);
    m.UpdateSoftKeys();
    EXPECT_EQ(Keys().GetKeyCaption(6), L"Unmute");
}

TEST_F(ListeningTest, ClassicButtonsOfferTheChannelsAndTheLoudness) {
    UseClassic();
    AudioOutput::SetLevel(100);
    auto& m = Open<TestStethoscope>();
    m.UpdateSoftKeys();
    const BtnBar& bar = screen_button_bar();
    const uint32_t channels = instrument().GetAcChannelCount();
    ASSERT_GE(channels, 1u);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(bar.Button(b).enabled != 0, uint32_t(b) < channels) << b;
        if (uint32_t(b) < channels) {
            EXPECT_EQ(bar.Button(b).caption, L"AC " + std::to_wstring(b + 1));
        }
    }
    EXPECT_EQ(bar.Button(12).caption, L"START");
    EXPECT_EQ(bar.Button(11).enabled, 0);  // LEFT raises: at 100 no more
    EXPECT_NE(bar.Button(10).enabled, 0);
    EXPECT_EQ(bar.Button(5).enabled, 0);  // mono: no side to switch to
    // The two-part hint: "Volume" over the level + 50.
    EXPECT_EQ(hint_labels()[1].GetStoredText(), L"Volume");
    EXPECT_EQ(hint_labels()[2].GetStoredText(), L"150");
    m.OnOtherKey(ui::VK_RIGHT);
    m.UpdateSoftKeys();
    EXPECT_EQ(hint_labels()[2].GetStoredText(), L"149");
    EXPECT_NE(bar.Button(11).enabled, 0);
}

// --- Sides and channels --------------------------------------------------------------------

TEST_F(ListeningTest, MonoHasOneSideAndNoCaption) {
    UseSoftKeys();
    auto& m = Open<TestStethoscope>();
    EXPECT_EQ(m.sideChannels, (std::vector<uint8_t>{0}));
    EXPECT_TRUE(m.OnF5Key());
    EXPECT_EQ(m.currentSide, 0);
    ASSERT_NE(m.valuesWindow, nullptr);
    EXPECT_EQ(m.valuesWindow->message, L"");
    EXPECT_FALSE(Keys().IsKeyEnabledAt(6));
    EXPECT_EQ(m.StatusBar().Field(1)->left, L"AC 1");
}

TEST_F(ListeningTest, OpeningKeepsStereoAndResetsThePlaybackSpeed) {
    UseSoftKeys();
    stethoscope_settings().stereo = true;
    settings_store().SaveStethoscope();
    stethoscope_settings().playbackSpeed = 2.5;
    stethoscope_settings().stereo = false;

    auto& m = Open<TestStethoscope>();
    EXPECT_TRUE(stethoscope_settings().stereo);
    EXPECT_EQ(stethoscope_settings().playbackSpeed, 1.0);
    EXPECT_EQ(m.sideChannels, (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(m.valuesWindow->message, L"Left");
    EXPECT_TRUE(Keys().IsKeyEnabledAt(6));

    // F5 to the right side; ESC puts input channel 3 there, F10 channel 1.
    m.OnF5Key();
    EXPECT_EQ(m.valuesWindow->message, L"Right");
    m.OnEscKey();
    EXPECT_EQ(m.sideChannels, (std::vector<uint8_t>{0, 2}));
    m.UpdateInfoLine();
    EXPECT_EQ(m.StatusBar().Field(1)->left, L"L: AC 1, R: AC 3");
    m.OnF5Key();
    EXPECT_EQ(m.currentSide, 0);
    m.OnF2Key();
    EXPECT_EQ(m.sideChannels, (std::vector<uint8_t>{3, 2}));
}

TEST_F(ListeningTest, StereoSwitchedOnWhileListeningPlaysChannelsOneAndTwo) {
    UseSoftKeys();
    auto& m = Open<TestStethoscope>();
    m.OnEnterKey();
    ASSERT_NE(m.device, nullptr);
    EXPECT_TRUE(m.IsBusy());
    ASSERT_TRUE(
        eventually([&] { return PlaybackChannels() == 1 && !m.device->IsRestartPending(); }));

    m.answer = true;
    m.settingsAnswer.stereo = true;
    m.OnF7Key();
    EXPECT_EQ(m.sideChannels, (std::vector<uint8_t>{0, 1}));
    // The device rebuilds its sound for the new list: two channels.
    EXPECT_TRUE(eventually([&] { return PlaybackChannels() == 2; }));
    // Saved: a fresh load reads it back.
    stethoscope_settings() = StethoscopeSettings();
    settings_store().LoadStethoscope(true);
    EXPECT_TRUE(stethoscope_settings().stereo);

    m.OnEnterKey();  // stops; the end comes with the device's loop
    ASSERT_TRUE(eventually([&] { return !m.device->IsLoopAlive(); }));
    Tick(MeasStatusManager::kFastTimerMs);
    EXPECT_EQ(m.device, nullptr);
    EXPECT_FALSE(m.IsBusy());
}

// --- Buffering and the end of listening ----------------------------------------------------

TEST_F(ListeningTest, BufferingNoticeFollowsTheDevice) {
    UseSoftKeys();
    auto& m = Open<TestStethoscope>();
    m.StartListening();
    ASSERT_NE(m.device, nullptr);
    script_.audioState = 40;
    Tick(MeasStatusManager::kFastTimerMs);
    ASSERT_NE(m.bufferingNotice, nullptr);
    EXPECT_EQ(m.bufferingNotice->Text(), L"Buffering");
    ASSERT_NE(m.bufferingNotice->Bar(), nullptr);
    EXPECT_EQ(m.bufferingNotice->Bar()->Text(), L"40%");
    script_.audioState = 0;
    Tick(MeasStatusManager::kFastTimerMs);
    EXPECT_EQ(m.bufferingNotice->Bar()->Text(), L"0%");
    script_.audioState = -1;
    Tick(MeasStatusManager::kFastTimerMs);
    EXPECT_EQ(m.bufferingNotice, nullptr);
}

TEST_F(ListeningTest, AnAudioFailureIsShownOnceAtTheEnd) {
    UseSoftKeys();
    playback_->failures["open"] = 5;
    auto& m = Open<TestStethoscope>();
    m.StartListening();
    ASSERT_NE(m.device, nullptr);
    ASSERT_TRUE(eventually([&] { return !m.device->IsRestartPending(); }));
    m.StopMeasurement();
    ASSERT_TRUE(eventually([&] { return !m.device->IsLoopAlive(); }));

    AnswerBox();
    m.MeasurementStopped();  // as the main dialog passes on the device's end message
    ASSERT_EQ(boxes_.size(), 1u);
    const std::wstring prefix = L"Audio Error:\n";
    EXPECT_EQ(boxes_[0].substr(0, prefix.size()), prefix);
    EXPECT_GT(boxes_[0].size(), prefix.size() + 1);  // the device's text and "|"
    EXPECT_EQ(m.device, nullptr);
    m.MeasurementStopped();
    EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(ListeningTest, EscWithANoticeStopsInsteadOfChoosingChannelThree) {
    UseSoftKeys();
    auto& m = Open<TestStethoscope>();
    EXPECT_EQ(Keys().GetCallbackAt(10), &m.exitAction);  // idle: key 10 leaves the module
    m.StartListening();
    ASSERT_NE(m.device, nullptr);
    EXPECT_NE(Keys().GetCallbackAt(10), &m.exitAction);
    EXPECT_NE(Keys().GetCallbackAt(10), &m.escAction);
    // The meters take the device's peak levels with the channel's sensor factor.
    ASSERT_TRUE(eventually([&] {
        Tick(MeasStatusManager::kFastTimerMs);
        return m.valuesWindow->GetMeter(0).input.value > 0.0;
    }));
    EXPECT_EQ(m.valuesWindow->GetMeter(0).input.sensitivity, m.levels[0].factor);

    ASSERT_NE(MeasStatusManager::Global(), nullptr);
    MeasStatusManager::Global()->ShowNotice(L"board fault");
    EXPECT_TRUE(m.OnEscKey());
    EXPECT_FALSE(MeasStatusManager::Global()->HasNotification());
    EXPECT_EQ(m.sideChannels, (std::vector<uint8_t>{0}));
    ASSERT_TRUE(eventually([&] { return !m.device->IsLoopAlive(); }));
    Tick(MeasStatusManager::kFastTimerMs);  // the timer sees the loop gone
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(m.device, nullptr);
    EXPECT_EQ(MeasStatusManager::Global(), nullptr);
    EXPECT_EQ(Keys().GetKeyCaption(0), L"START");
    EXPECT_EQ(m.valuesWindow->GetMeter(0).input.value, 0.0);

    // Without a notice ESC chooses input channel 3.
    EXPECT_TRUE(m.OnEscKey());
    EXPECT_EQ(m.sideChannels, (std::vector<uint8_t>{2}));
}

// --- Ultrasound ----------------------------------------------------------------------------

class UltrasoundTest : public ListeningTest {
  protected:
    void SetUp() override {
        ListeningTest::SetUp();
        UseSoftKeys();
        ownSensor_.sensitivity = 12.5f;
        instrument().SetInputRecordRaw(0, &ownSensor_);
    }
    TestUltrasound& OpenUltrasound() {
        AnswerBox();  // the sensor taken over is listed
        return Open<TestUltrasound>();
    }
    void Give(std::vector<double> band) {
        std::lock_guard<std::mutex> guard(script_.lock);
        script_.scriptUltrasound = true;
        script_.band = std::move(band);
    }
    static std::pair<double, double> Range(const ScreenModulUltrasound& m) {
        const r6600::DataBufferTime* b = m.TimeBuffer();
        return {b->minimum, b->maximum};
    }
    r6600::AcSensorSettings ownSensor_;
};

TEST_F(UltrasoundTest, FirstBlockTriplesTheRangeLaterBlocksSetItSilenceKeepsIt) {
    auto& m = OpenUltrasound();
    EXPECT_FALSE(Keys().IsKeyEnabledAt(1));  // Auto Scale: nothing to scale yet
    m.StartListening();
    ASSERT_NE(m.device, nullptr);
    EXPECT_TRUE(Keys().IsKeyEnabledAt(1));

    Give({1.0, -2.0, 0.5});
    Tick(MeasStatusManager::kTimerMs);
    EXPECT_EQ(m.TimeBuffer()->GetLength(), 3);
    EXPECT_EQ(Range(m), std::make_pair(-6.0, 6.0));
    EXPECT_TRUE(m.HasTimeRecord());

    Give({0.5, -1.0});
    Tick(MeasStatusManager::kTimerMs);
    EXPECT_EQ(m.TimeBuffer()->GetLength(), 2);
    EXPECT_EQ(Range(m), std::make_pair(-1.0, 1.0));

    // Silence and a non-finite block keep the range; an empty block changes nothing.
    Give({0.0, 0.0, 0.0});
    Tick(MeasStatusManager::kTimerMs);
    EXPECT_EQ(Range(m), std::make_pair(-1.0, 1.0));
    Give({std::numeric_limits<double>::infinity(), 1.0});
    Tick(MeasStatusManager::kTimerMs);
    EXPECT_EQ(Range(m), std::make_pair(-1.0, 1.0));
    Give({0.25, 4.0});
    Tick(MeasStatusManager::kTimerMs);
    const int32_t length = m.TimeBuffer()->GetLength();
    Give({});
    Tick(MeasStatusManager::kTimerMs);
    EXPECT_EQ(m.TimeBuffer()->GetLength(), length);
    EXPECT_EQ(Range(m), std::make_pair(-4.0, 4.0));

    // Auto Scale: three times the data's peak again, then the plain peak.
    EXPECT_TRUE(m.OnF2Key());
    EXPECT_EQ(Range(m), std::make_pair(-12.0, 12.0));
    Give({0.5, -1.5});
    Tick(MeasStatusManager::kTimerMs);
    EXPECT_EQ(Range(m), std::make_pair(-1.5, 1.5));

    m.StopMeasurement();
    ASSERT_TRUE(eventually([&] { return !m.device->IsLoopAlive(); }));
    m.MeasurementStopped();
    EXPECT_FALSE(m.IsBusy());
}

// The device hands the band over in whole blocks of 65536 samples or more (three blocks
// of 24576 at 196608 Hz: 73728). The header's sample count and duration are the record's
// that the time axis shows; before the first chunk the length is not known and the header
// names none.
TEST_F(UltrasoundTest, TheHeaderTellsTheRecordItsTimeAxisShows) {
    auto& m = OpenUltrasound();
    EXPECT_NE(m.timeGraph.Title().find(L" FS:196608Hz"), std::wstring::npos)
        << m.timeGraph.Title();
    EXPECT_EQ(m.timeGraph.Title().find(L" NS:"), std::wstring::npos) << m.timeGraph.Title();
    EXPECT_EQ(m.timeGraph.TimeLabel().GetCurrentText(), L"") << "no duration before a chunk";
    m.StartListening();
    ASSERT_NE(m.device, nullptr);
    constexpr int32_t kChunk = 3 * 24576;
    Give(std::vector<double>(kChunk, 0.5));
    Tick(MeasStatusManager::kTimerMs);
    ASSERT_EQ(m.TimeBuffer()->GetLength(), kChunk);
    EXPECT_NE(m.timeGraph.Title().find(L" FS:196608Hz NS:73728"), std::wstring::npos)
        << m.timeGraph.Title();
    EXPECT_EQ(m.timeGraph.TimeLabel().GetCurrentText(), L" T:0.375s");
    // The axis in ms over the samples shown: the last one a sample period before the end
    // of the duration.
    const double stepMs = 1000.0 / 196608.0;
    EXPECT_NEAR(m.timeGraph.LinearArea().xAxis.GetFactor(), stepMs, 1e-12);
    const r6600::SampleWindow& shown = m.TimeBuffer()->GetView();
    EXPECT_EQ(shown.first, 0);
    EXPECT_NEAR(shown.last * stepMs, 375.0 - stepMs, 1e-6);

    m.StopMeasurement();
    ASSERT_TRUE(eventually([&] { return !m.device->IsLoopAlive(); }));
    m.MeasurementStopped();
}

TEST_F(UltrasoundTest, TheSensorOfChannelOneIsTheModulesUntilItCloses) {
    ultrasound_settings().sensor.sensitivity = 200.0f;
    auto& m = OpenUltrasound();
    EXPECT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(instrument().GetInputRecordRaw(0)->sensitivity, 200.0f);
    EXPECT_EQ(m.StatusBar().Field(0)->left, L"Ultrasound");

    m.Deactivate(false);
    EXPECT_EQ(instrument().GetInputRecordRaw(0)->sensitivity, 12.5f);
    EXPECT_EQ(ultrasound_settings().sensor.sensitivity, 200.0f);
    // Deactivated again (the page switch after F9): the module's sensor stays its own.
    m.Deactivate(true);
    EXPECT_EQ(ultrasound_settings().sensor.sensitivity, 200.0f);
    EXPECT_EQ(instrument().GetInputRecordRaw(0)->sensitivity, 12.5f);
}

// The time graph shows the sensor's signal in the sensor's unit (a 200 mV/Pa microphone:
// Pa), also after the settings give another sensor.
TEST_F(UltrasoundTest, TheTimeGraphCarriesTheUnitOfTheUltrasoundSensor) {
    ultrasound_settings().sensor.unit = r6600::kUnitPascal;
    ultrasound_settings().sensor.sensitivity = 200.0f;
    auto& m = OpenUltrasound();
    EXPECT_EQ(m.timeGraph.YUnitText(), L"Pa");
    m.answer = true;
    m.settingsAnswer = ultrasound_settings();
    m.settingsAnswer.sensor.unit = r6600::kUnitGAcceleration;
    EXPECT_TRUE(m.OnF7Key());
    EXPECT_EQ(m.timeGraph.YUnitText(), L"g");
}

TEST_F(UltrasoundTest, SettingsChangeTheScaleInMemoryOnly) {
    auto& m = OpenUltrasound();
    m.answer = true;
    m.settingsAnswer = ultrasound_settings();
    m.settingsAnswer.dbMin = 10;
    m.settingsAnswer.dbMax = 90;
    EXPECT_TRUE(m.OnF7Key());
    EXPECT_EQ(ultrasound_settings().dbMin, 10);
    EXPECT_EQ(ultrasound_settings().dbMax, 90);
    ultrasound_settings() = UltrasoundSettings();
    settings_store().LoadUltrasound(false);
    EXPECT_EQ(ultrasound_settings().dbMax, UltrasoundSettings().dbMax);
}

}  // namespace
