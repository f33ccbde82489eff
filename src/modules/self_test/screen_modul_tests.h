#pragma once
// ScreenModulTests: the self-test module (launcher id 13). Service staff check and calibrate
// an instrument here one page at a time: PREV and NEXT (F5, F6) step through the pages,
// ENTER starts and stops the page's measurement, the page soft keys (F10, TAB, ESC, F2, F3)
// and the arrows go to the page. The pages, in order (those in brackets only with the
// instrument-wide extended-tests flag): [Temperature / Battery], [Strobo], ICP Separation,
// Calibration AC, Calibration DC, [Calibration Battery].
//
// Leaving the module or changing the page re-loads every input record from the settings and
// sends the channel settings to the boards. A start sets the device loop's minimum settling
// time to 0 before the page's Prepare (the calibration pages raise it for their run); the
// end of a run and the module's destruction set it back to 0.
//
// Timer 2 (125 ms, the status manager's when one exists) ticks the running page and sees
// the end of its run; MeasurementStopped runs the page's Evaluate once per run.
//
// The message boxes and the number entry of the pages go through ShowBox and EnterNumber,
// which tests answer.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/screen_modul.h"
#include "modules/self_test/self_test_screen.h"

class ScreenModulTests : public ScreenModul {
  public:
    static constexpr int kTimerMs = 125;

    ScreenModulTests();
    ~ScreenModulTests() override;

    // --- Screen operations ---
    void OnInit() override;
    void Deactivate(bool final) override;
    std::wstring GetTitle() override;
    bool IsBusy() override;
    bool CanChooseSignalSource() override { return false; }
    bool HasTriggerSettings() override { return false; }
    bool HasGraphProperties() override { return false; }
    bool HasProfilesAndNotes() override { return false; }
    RecordPreviewKeys* GetLayerWindow() override { return nullptr; }
    void FillKeys(ScreenKeys& keys) override;
    void UpdateInfoLine() override;
    bool OnF5Key() override;
    bool OnF6Key() override;
    bool OnF7Key() override { return true; }
    bool OnF8Key() override { return true; }
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnLeftKey() override;
    bool OnRightKey() override;
    bool OnUpKey() override;
    bool OnDownKey() override;

    // --- The run ---
    void StartMeasurement(bool speedReady) override;
    void StopMeasurement() override;
    void MeasurementStopped() override;
    void UpdateInstrument() override;

    // --- Pages ---
    // Changes to the page (ignored outside the list): the configured channel settings back
    // on the hardware, the new page shown and its Apply.
    void ShowPage(std::size_t index);
    std::size_t PageCount() const { return pages_.size(); }
    std::size_t CurrentIndex() const { return current_; }
    TestScreen* CurrentPage() const;
    TestScreen* Page(std::size_t index) const;
    // Every input record re-loaded from the settings and the channel settings sent, between
    // a snapshot of the channel enables and its release.
    void RestoreChannelSettings();

    // --- Services of the pages ---
    // A message box (CMsgDlg answer flags) with the text as its heading and the caption (the
    // channel lines of a question, often empty) in the smaller font under it; the answer's
    // flag.
    virtual uint32_t ShowBox(const std::wstring& caption, const std::wstring& text, uint32_t flags);
    // A box headed by the title with the lines under it.
    void ShowLines(const std::wstring& title, const std::vector<std::wstring>& lines);
    // The number entry with the title over the text; true on OK, with the text entered.
    virtual bool EnterNumber(const std::wstring& title, std::wstring& text);
    // A new engine for a page's run.
    std::unique_ptr<MeasEngine> NewPageEngine();
    // The side buttons and soft keys again.
    void RefreshKeys();

  protected:
    void OnTimer(uint32_t id) override;

  private:
    void BuildPages();

    std::vector<std::unique_ptr<TestScreen>> pages_;
    std::size_t current_ = 0;
    bool runOpen_ = false;  // a page was started and MeasurementStopped has not ended it
};

void register_tests_module();
