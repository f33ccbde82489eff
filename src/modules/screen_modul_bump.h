#pragma once
// ScreenModulBumpTest: the bump-test module. The user strikes the structure a set number of
// times; the module records the spectrum of one input averaged over those hits, each hit
// triggering one acquisition. A test has two phases on one screen:
//   1. trigger setting (values view): a live peak meter on the channel (MeasEngineValue);
//      the user makes a few hits and stops, and the largest absolute peak becomes the
//      reference of the trigger level;
//   2. measurement (graph view): the triggered, averaged spectrum (MeasEngine, CGraphSpectrum)
//      with the trigger level at a percentage of the reference (10 to 90 %); the run ends by
//      itself after the hits.
// A trigger setting that was stopped with an overload or a supply fault on the channel, or
// whose reference peak is 0 (a trigger level of 0 would trigger on noise), counts as aborted:
// the values view stays idle.
//
// The measured item is built here from the program-wide bump-test settings and is in no
// project until it is exported (F5: to the instrument disc or into the analyser's projects).
// A one-line message strip at the bottom of the content says what to do next. In the classic
// layout the graph view's arrows, TAB, F3 and F10 go to the GraphKeyPanel.
//
// Timer 2 polls the value engine (25 ms) or the graph (125 ms) and sees the end of a run;
// MeasurementStopped is idempotent. UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/value_reading.h"
#include "modules/graph_key_panel.h"
#include "shell/screen_modul.h"
#include "storage/data_buffer_ptr.h"
#include "system/settings_records.h"

class CGraphDisplay;
class CGraphSpectrum;
class CGraphValues;
class MeasEngineValue;

class ScreenModulBumpTest : public ScreenModul {
  public:
    static constexpr int32_t kItemId = 1;
    // The values window's control id (the graph's is the item id).
    static constexpr int kValuesId = 2;
    static constexpr int kCmdExportToDisc = 11;
    static constexpr int kCmdExportToAnalyzer = 14;
    static constexpr int kFastTimerMs = 25;
    static constexpr int kSlowTimerMs = 125;
    static constexpr int32_t kLowestTriggerPercent = 10;
    static constexpr int32_t kHighestTriggerPercent = 90;
    static constexpr const wchar_t* kBaseName = L"Bump Test";
    static constexpr const wchar_t* kAnalyserDirectory = L"KT7analyser";

    ScreenModulBumpTest();
    ~ScreenModulBumpTest() override;

    // --- Screen operations ---
    void OnOpened() override;
    void OnInit() override;
    void Deactivate(bool final) override;
    std::wstring GetTitle() override { return {}; }
    bool IsBusy() override;
    void FillKeys(ScreenKeys& keys) override;
    void UpdateInfoLine() override;
    void FillF5Menu(MyListBox& list) override;
    void OnF5MenuItem(int index, int id, const std::wstring& text) override;
    bool OnF5Key() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnF2Key() override { return true; }
    bool OnF3Key() override;
    bool OnF7Key() override { return true; }
    bool OnTabKey() override;
    bool OnF10Key() override;
    bool OnOtherKey(uint32_t code) override;
    void OnSettingsChanged() override { RebuildView(); }
    void OnLanguageChanged() override;

    // --- The run ---
    void StartMeasurement(bool speedReady) override;
    void StopMeasurement() override;
    void MeasurementStopped() override;
    void UpdateInstrument() override;

    // The settings dialog (also at opening); a changed record builds the item again.
    void OpenSettings();

    // --- Export of the measured item ---
    // To <disc>/"KT7analyser", after waiting for the disc; nothing with a null buffer.
    void ExportToDisc(r6600::DataBuffer* item, const std::wstring& defaultName);
    // Asks for a free, valid name in the directory (proposing defaultName01, ...) and runs
    // the export under a progress dialog with the title.
    void ExportBuffer(const std::wstring& directory, const std::wstring& title,
                      r6600::DataBuffer* item, const std::wstring& defaultName);

    // --- State for the owner and tests ---
    r6600::DataBuffer* Buffer() const { return buffer_.Get(); }
    bool InGraphView() const { return graph_ != nullptr; }
    bool InValuesView() const { return values_ != nullptr; }
    bool IsSettingTrigger() const { return valueEngine_ != nullptr; }
    const ValueReading& TriggerReading() const { return trigger_; }
    CGraphSpectrum* Graph() const { return graph_.get(); }
    CGraphDisplay* MessageStrip() const { return strip_.get(); }
    GraphKeyPanel& KeyPanel() { return keyPanel_; }

  protected:
    // The settings dialog over a copy; true on OK. Tests answer it.
    virtual bool EditSettings(BumpTestSettings& settings);
    // The readings of the value engine: the peak since the last poll and the overall one.
    virtual ValueReading ReadPeak();
    virtual ValueReading ReadMaximum();
    void OnTimer(uint32_t id) override;

  private:
    void BuildItem();
    void BuildValuesView();
    void BuildGraphView();
    void RebuildView();
    void DeleteViews();
    void CreateMessageStrip(bool dark);
    void Layout();
    void Start();
    void StartTriggerSetting();
    void StartBumpMeasurement();
    bool HasCompleteResult() const;
    int32_t AveragedHits() const;
    GraphKeyPanel::Context KeyContext();

    std::unique_ptr<MeasEngineValue> valueEngine_;
    ValueReading trigger_;
    r6600::DataBufferPtr buffer_;
    std::unique_ptr<CGraphDisplay> strip_;
    std::unique_ptr<CGraphValues> values_;
    bool waitingForResult_ = false;
    GraphKeyPanel keyPanel_;
    std::unique_ptr<CGraphSpectrum> graph_;
    // Soft key 10 when idle: leave the module.
    FtionBool<Screen> exitAction_{this, &Screen::Exit};
};

void register_bump_test_module();
