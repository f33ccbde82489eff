#pragma once
// ScreenModulUltrasound: the ultrasound module (module id of "ultrasound"). The listening
// device in ultrasound mode plays input channel 1 mixed down from the ultrasonic band and
// delivers the band's level and crest factor, which the level bar (CGraphUltrasound) shows
// in dB, and the latest chunk of the band signal, which a time graph shows. While the
// module is open input channel 1 measures with the ultrasound sensor of the settings; the
// channel's own sensor comes back when it closes.
//
// The time graph's range: the first chunk after a start or an Auto Scale (F2) gives plus
// and minus three times its largest absolute sample, every later one plus and minus its
// largest absolute sample; a silent or non-finite chunk keeps the range it had.
//
// The settings (F7: the dB scale) change memory only; the next save of the settings file
// writes them. Listening pattern, states and threads: see ScreenModulListening. Timer 2
// runs at 125 ms; the time graph reads the time buffer under its lock.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphs/graph_time.h"
#include "graphs/graph_ultrasound.h"
#include "modules/screen_modul_listening.h"
#include "storage/data_buffer_ptr.h"
#include "system/settings_records.h"

namespace r6600 {
class DataBufferTime;
}

class ScreenModulUltrasound : public ScreenModulListening {
  public:
    static constexpr int kLevelBarId = 1;
    static constexpr float kTimeRangeHz = 90000.0f;
    static constexpr double kFirstBlockFactor = 3.0;

    ScreenModulUltrasound();
    ~ScreenModulUltrasound() override;

    // --- Screen operations ---
    void OnInit() override;
    void Deactivate(bool final) override;
    bool OnF7Key() override;
    bool OnTabKey() override { return true; }
    bool OnF10Key() override { return true; }
    bool OnF2Key() override;
    void OnSettingsChanged() override;
    void OnLanguageChanged() override;
    void OnLayoutChanged() { LayOut(); }

    // --- Listening ---
    void StartListening() override;
    void LayOut();
    void AutoScale();
    void EditUltrasoundSettings();
    // Takes a chunk of the band signal into the time buffer with its range; nothing for an
    // empty chunk.
    void TakeSignalBlock(const std::vector<double>& samples);

    r6600::DataBufferTime* TimeBuffer() const;
    // The time buffer holds a complete record.
    bool HasTimeRecord() const;

    UltrasoundReading values;
    r6600::DataBufferPtr timeBuffer;
    CGraphTime timeGraph;
    bool firstBlockDone = false;
    std::unique_ptr<CGraphUltrasound> levelBar;

  protected:
    const std::wstring& ModuleName() const override;
    // Nothing: the second field stays empty.
    std::wstring InfoText() const override { return {}; }
    // Leaves the module.
    bool OnOwnEscKey() override;
    // The level bar redrawn.
    void OnListeningEnded() override;
    const std::wstring& SettingsCaption() const override;
    // Page 0: Auto Scale, the loudness pair and the mute; ESC leaving the module.
    void AddOwnKeys(ScreenKeys& k) override;
    // The settings dialog over a copy of the settings; true on OK. Tests answer it.
    virtual bool EditSettings(UltrasoundSettings& settings);
    void OnTimer(uint32_t id) override;

  private:
    // Plus and minus m, times three for the first block; a silent or non-finite m keeps the
    // range. Under the buffer lock.
    void SetTimeRange(double m);
    // The time buffer's unit: that of the ultrasound sensor record.
    void TakeSensorUnit();
};

// Registers the ultrasound screen in the module table.
void register_ultrasound_module();
