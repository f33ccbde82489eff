#include "modules/screen_modul_ultrasound.h"

#include <algorithm>
#include <cmath>

#include "instrument/instrument.h"
#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/log_sink.h"
#include "dialogs/ultrasound_dlg.h"
#include "dsp/signal_statistics.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "platform/ui/virtual_keys.h"
#include "shell/module_table.h"
#include "shell/screen_keys.h"
#include "shell/screen_services.h"
#include "storage/data_buffer_time.h"
#include "texts/menu_texts.h"
#include "texts/module_texts.h"
#include "texts/sound_texts.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

constexpr int kUltrasoundModuleId = 14;

r6600::DataCellTypeParam time_buffer_params() {
    r6600::DataCellTypeParam params;
    params.type = r6600::DataTypeTime;
    params.LoadDefaultSettings();
    if (auto* s = params.GetSettings<r6600::TimeSettings>()) {
        // The record is the run's first chunk of the band, whole blocks of the device and
        // 65536 samples or more: its length is known only then, and until then the graph's
        // header names none (no sample count, no duration).
        s->numSamples = 0;
        s->lowpass = ScreenModulUltrasound::kTimeRangeHz;
    }
    return params;
}

// The settings caption on one line, for the status line.
std::wstring one_line(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\n', L' ');
    return text;
}

}  // namespace

ScreenModulUltrasound::ScreenModulUltrasound() {
    timeBuffer.Reset(time_buffer_params(), 0);
}

ScreenModulUltrasound::~ScreenModulUltrasound() {
    Deactivate(true);
}

r6600::DataBufferTime* ScreenModulUltrasound::TimeBuffer() const {
    return dynamic_cast<r6600::DataBufferTime*>(timeBuffer.Get());
}

bool ScreenModulUltrasound::HasTimeRecord() const {
    r6600::DataBufferTime* buffer = TimeBuffer();
    if (buffer == nullptr)
        return false;
    r6600::BufferLock lock(*buffer);
    return buffer->IsFinal() && buffer->GetLength() > 0;
}

// --- Life cycle ----------------------------------------------------------------------------

void ScreenModulUltrasound::OnInit() {
    ScreenModul::OnInit();
    auto bar = std::make_unique<CGraphUltrasound>();
    if (bar->CreateChild(this, GetContentRect(), kLevelBarId))
        levelBar = std::move(bar);
    TakeSensorUnit();
    if (r6600::DataBuffer* buffer = timeBuffer.Get()) {
        timeGraph.Attach(this, buffer);
        timeGraph.SetActive(true, false);
    }
    LayOut();
    OverrideSensors(&ultrasound_settings().sensor, 1);
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulUltrasound::Deactivate(bool final) {
    (void) final;
    // Once: the base forgets the saved records, so a second Deactivate leaves both alone.
    RestoreSensors(&ultrasound_settings().sensor, 1);
    CloseListening();
    if (levelBar) {
        levelBar->DestroyWindow();
        levelBar.reset();
    }
}

void ScreenModulUltrasound::TakeSensorUnit() {
    // The device hands on the sensor's signal as it is: its unit is the sensor's, not the
    // default unit of a time signal.
    if (r6600::DataBuffer* buffer = timeBuffer.Get()) {
        if (r6600::Unit* unit = buffer->GetItemTypeParam().GetUnitPtr())
            *unit = ultrasound_settings().sensor.unit;
    }
}

void ScreenModulUltrasound::LayOut() {
    if (!levelBar) {
        CloseLayer();
        return;
    }
    const gfx::Rect rest = PlaceLayer(gfx::Rect());
    const int height = std::min(levelBar->RequiredHeight(), rest.Height());
    levelBar->MoveWindow(gfx::Rect(rest.left, rest.top, rest.right, rest.top + height), true);
    levelBar->SetScale(ultrasound_settings().dbMin, ultrasound_settings().dbMax);
    levelBar->Redraw();
    if (timeGraph.GetBuffer() != nullptr) {
        timeGraph.ShowAt(gfx::Rect(rest.left, rest.top + height, rest.right, rest.bottom), 0);
        timeGraph.Refresh();
    }
}

void ScreenModulUltrasound::OnSettingsChanged() {
    RebuildLayer();
    if (instrument().HasHardwareModule()) {
        if (const r6600::AcSensorSettings* input = instrument().GetInputRecordRaw(0))
            ultrasound_settings().sensor = *input;
    }
}

void ScreenModulUltrasound::OnLanguageChanged() {
    if (levelBar)
        levelBar->Redraw();
    OnLayoutChanged();
}

// --- Listening -------------------------------------------------------------------------------

void ScreenModulUltrasound::StartListening() {
    if (device)
        return;
    if (levelBar) {
        levelBar->ResetReading();
        levelBar->Redraw();
    }
    if (r6600::DataBufferTime* buffer = TimeBuffer()) {
        r6600::BufferLock lock(*buffer);
        buffer->ResetData();
    }
    if (timeGraph.GetBuffer() != nullptr)
        timeGraph.Refresh();
    if (StartDevice(MeasEngineStethoscope::kModeUltrasound, {0}, nullptr, false))
        firstBlockDone = false;
    UpdateSoftKeys();
    UpdateInfoLine();
}

void ScreenModulUltrasound::SetTimeRange(double m) {
    r6600::DataBufferTime* buffer = TimeBuffer();
    if (buffer == nullptr || !std::isfinite(m) || m <= 0.0)
        return;
    if (!firstBlockDone) {
        m *= kFirstBlockFactor;
        firstBlockDone = true;
    }
    buffer->minimum = -m;
    buffer->maximum = m;
}

void ScreenModulUltrasound::TakeSignalBlock(const std::vector<double>& samples) {
    r6600::DataBufferTime* buffer = TimeBuffer();
    if (buffer == nullptr || samples.empty())
        return;
    const auto n = int32_t(samples.size());
    bool lengthChanged = false;
    {
        r6600::BufferLock lock(*buffer);
        buffer->SetLength(n);
        std::copy(samples.begin(), samples.end(), buffer->samples.begin());
        std::fill_n(buffer->flags.begin(), n, uint8_t{0});
        // The device hands the band over in whole blocks, 65536 samples or more: the
        // definition takes the chunk's length, so the graph's header (its sample count and
        // duration) tells of the record its time axis shows.
        r6600::DataCellTypeParam& definition = buffer->GetItemTypeParam();
        if (const int32_t* count = definition.GetSampleCountPtr(); count != nullptr && *count != n)
            lengthChanged = definition.SetSampleCount(&n);
        // The chunk is the one reading the definition asks for: the header's count of
        // averages says so ("1/1"), not "0/1" under a waveform that is shown.
        r6600::DataRecordHeader header;
        header.SetDataLength(n);
        header.SetAverages(1);
        buffer->AppendRecord(header, true, false);
        SetTimeRange(peak_abs_in_range(buffer->samples.data(), 0, n - 1, n, 0.0));
    }
    if (lengthChanged && timeGraph.GetBuffer() != nullptr)
        timeGraph.Refresh();
}

void ScreenModulUltrasound::AutoScale() {
    timeGraph.ResetOrdinateRange();
    firstBlockDone = false;
    if (r6600::DataBufferTime* buffer = TimeBuffer()) {
        r6600::BufferLock lock(*buffer);
        const int32_t n = std::min<int32_t>(buffer->GetLength(), int32_t(buffer->samples.size()));
        if (n > 0)
            SetTimeRange(peak_abs_in_range(buffer->samples.data(), 0, n - 1, n, 0.0));
    }
    if (timeGraph.GetBuffer() != nullptr)
        timeGraph.Refresh();
}

void ScreenModulUltrasound::OnTimer(uint32_t id) {
    if (id != kMeasTimer) {
        ScreenModul::OnTimer(id);
        return;
    }
    if (levelBar && device) {
        const MeasEngineStethoscope::UltrasoundState state = device->GetUltrasoundState();
        values.level = state.mixer.peak;
        values.shockFactor = state.mixer.crestFactor;
        values.overload = state.flagA != 0;
        values.icpError = state.flagB != 0;
        values.reference = state.pascalScale;
        values.samples = state.mixer.band;
        values.series1 = state.mixer.audio;
        levelBar->SetReading(values);
        levelBar->Redraw();
        TakeSignalBlock(values.samples);
    }
    timeGraph.PollBuffer();
    PollListening();
}

void ScreenModulUltrasound::OnListeningEnded() {
    if (levelBar)
        levelBar->Redraw();
}

// --- Settings ------------------------------------------------------------------------------

bool ScreenModulUltrasound::EditSettings(UltrasoundSettings& settings) {
    return RunSettingsDialog<UltrasoundDlg>(settings);
}

void ScreenModulUltrasound::EditUltrasoundSettings() {
    EditModuleSettings(
        one_line(texts::Ultrasound().UltrasoundSettings), ultrasound_settings(),
        [this](UltrasoundSettings& edited) { return EditSettings(edited); },
        [this](const UltrasoundSettings& before) {
            const UltrasoundSettings& now = ultrasound_settings();
            if ((now.dbMin != before.dbMin || now.dbMax != before.dbMax) && levelBar) {
                levelBar->SetScale(now.dbMin, now.dbMax);
                levelBar->Redraw();
            }
            TakeSensorUnit();
            if (timeGraph.GetBuffer() != nullptr)
                timeGraph.Refresh();
        });
}

// --- Keys ------------------------------------------------------------------------------------

bool ScreenModulUltrasound::OnF7Key() {
    EditUltrasoundSettings();
    return true;
}

bool ScreenModulUltrasound::OnOwnEscKey() {
    return Exit();
}

bool ScreenModulUltrasound::OnF2Key() {
    AutoScale();
    return true;
}

// --- Info line, soft keys, side buttons ----------------------------------------------------

const std::wstring& ScreenModulUltrasound::ModuleName() const {
    return texts::Moduls().Ultrasound;
}

const std::wstring& ScreenModulUltrasound::SettingsCaption() const {
    return texts::Ultrasound().UltrasoundSettings;
}

void ScreenModulUltrasound::AddOwnKeys(ScreenKeys& k) {
    const bool busy = IsBusy();
    // Auto Scale: once the time buffer holds a record, or while listening.
    const bool scalable = HasTimeRecord() || busy;
    const std::wstring& autoScale = texts::Ultrasound().AutoScaleBtn;
    k.Key(1, ui::VK_F2, autoScale, scalable ? autoScale : std::wstring(), scalable);
    k.SoftOff({2, 3});
    k.SoftPair(2, volume_caption(), can_volume_up(), &volumeUpAction, can_volume_down(),
               &volumeDownAction, true);
    k.Soft(6, MuteText(), true, &muteAction);
    // F10 and TAB do nothing; ESC leaves the module (soft key 10 also stops listening).
    k.Side(ui::VK_F10, L"", false).Side(ui::VK_TAB, L"", false);
    k.Side(ui::VK_ESCAPE, texts::Menu().MainScreen, !busy);
}

// --- Registration ----------------------------------------------------------------------------

void register_ultrasound_module() {
    register_module_screen(kUltrasoundModuleId, [](const std::wstring&) {
        return std::make_unique<ScreenModulUltrasound>();
    });
}
