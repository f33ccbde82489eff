#pragma once
// AboutDlg: the instrument's information page. Rows of label and value: version, the
// program file's dates, the data drive's and the instrument disc's space, the battery
// charge (refreshed every 5 s), the computer's identity and the calibration dates (the
// version and the identity from the display record, display_settings.h); keys
// for the log export to the instrument disc, the hardware-key test, the window-position
// tool (only when "kontrola.flg" is on the instrument disc) and a detail view with the
// battery levels. A hidden key sequence ("F9 F4 F8 F9" with side buttons, "F4 F3 F3 F4"
// with soft keys) then Yes unlocks the development test function for the rest of the run.
//
// The log export copies into a temporary folder beside the disc's "Log" and swaps it in
// only when every file was copied: a failed export keeps the previous one whole and says
// which file failed. Created on the caller's stack for one modal run; UI thread only.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/ret.h"
#include "widgets/my_dialog.h"
#include "widgets/my_static_display.h"

namespace widgets {

// The development test function, unlocked on the information page for the rest of the
// run (the analyser module reads it). UI thread.
bool& test_function_unlocked();

// Runs the window-position tool (WindowPosDlg unless replaced, for tests); empty: the tool
// cannot be opened.
using WindowPosDlgRunner = std::function<void()>;
WindowPosDlgRunner set_window_pos_dlg_runner(WindowPosDlgRunner runner);

class AboutDlg : public MyDialog {
  public:
    static constexpr int kRows = 14;
    static constexpr uint32_t kBatteryTimer = 0;
    static constexpr int kBatteryIntervalMs = 5000;

    struct Row {
        std::wstring label;  // empty: the row is hidden and disabled
        std::wstring value;
        MyStaticDisplay labelWnd;
        MyStaticDisplay valueWnd;
    };

    // Reads the identity texts of the instrument.
    AboutDlg();
    ~AboutDlg() override;

    bool PreTranslateMessage(ui::Message& m) override;
    // Exports the program logs into "Log" of the instrument disc; false when nothing was
    // exported (no disc, or a copy failed).
    bool ExportLogs();

    // The identity rows' values; a row whose value is empty is left out.
    std::wstring processorText;
    std::wstring computerText;
    std::wstring hardwareText;  // not held by the instrument record yet: empty unless set
    std::wstring chargerText;   // likewise
    // Copies one file (a seam for tests); the default overwrites the target.
    std::function<r6600::Ret(const std::wstring& source, const std::wstring& target)> copyFile;

    const std::array<Row, kRows>& Rows() const { return rows_; }
    bool WindowPosOffered() const { return windowPosOffered_; }
    int UnlockProgress() const { return unlockProgress_; }

  protected:
    bool OnInitDialog() override;
    void OnTimer(uint32_t id) override;

  private:
    void BuildKeys();
    void BuildRows();
    void LayoutRows();
    void ShowRows();
    // True when the key completed the unlock sequence (it is consumed).
    bool CheckUnlock(uint32_t vk);
    void RunWindowPos();
    void RunKeyTest();
    void ToggleDetail();

    bool windowPosOffered_ = false;
    bool detailShown_ = false;
    std::array<Row, kRows> rows_;
    std::array<MyStaticDisplay, 2> detail_;
    std::array<std::wstring, 2> detailTexts_;
    int unlockProgress_ = 0;
};

}  // namespace widgets
