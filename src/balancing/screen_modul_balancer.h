#pragma once
// ScreenModulBalancer: the module screen of the classic one- and two-plane field balancer.
// While no project is open it shows the project list of "KT7balancer" (one plain file per
// project, mirrored to the instrument disc) with the project operations; while one is open
// the measurement window (BalancerMeasWnd) fills the content area and the screen leads the
// operator from the initial run over one trial run per plane to the correction runs:
// measuring a run on the engine, evaluating it into error and warning boxes, the
// trial-weight instructions and the typed values.
//
// The balancing state is the embedded BalancerData; the balancing arithmetic is the
// project's. The settings dialogs are reached through RunSettingsDialog.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "balancing/balancer_data.h"
#include "balancing/balancer_meas_wnd.h"
#include "modules/screen_modul_panel.h"

class ScreenModulBalancer : public ScreenModulPanel {
  public:
    static constexpr int kProjectListId = 2;
    // The module's menu items.
    static constexpr int kCmdNew = 1;
    static constexpr int kCmdCopy = 5;
    static constexpr int kCmdRename = 6;
    static constexpr int kCmdDelete = 7;
    static constexpr int kCmdClear = 8;
    static constexpr int kCmdExport = 11;
    static constexpr int kCmdReport = 35;
    static constexpr int kCmdVectors = 36;
    static constexpr int kCmdTotalMass = 37;
    static constexpr int kCmdSplit = 40;              // + plane
    static constexpr int kCmdComponents = 42;         // + plane
    static constexpr int kCmdDefaultAngle = 44;       // + plane
    static constexpr int kCmdDefaultComponents = 46;  // + plane
    static constexpr int kCmdCsvReport = 53;
    // The settings menu.
    static constexpr int kBasicSettings = 11;
    static constexpr int kUnitsSettings = 12;
    static constexpr int kRotorSettings = 13;
    // The names of the project directory and of its mirror on the disc.
    static constexpr const wchar_t* kDirName = L"KT7balancer";

    ScreenModulBalancer();
    ~ScreenModulBalancer() override;

    // --- Screen operations ---
    void OnInit() override;
    void Deactivate(bool final) override;
    std::wstring GetTitle() override;
    bool IsBusy() override { return engine != nullptr; }
    void FillKeys(ScreenKeys& keys) override;
    void UpdateInfoLine() override;
    void FillF5Menu(MyListBox& list) override;
    void FillF7Menu(MyListBox& list) override;
    bool OnF5Key() override;
    bool OnF7Key() override;
    bool OnExitKey() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnOtherKey(uint32_t code) override;
    void OnF5MenuItem(int index, int id, const std::wstring& text) override;
    void OnF7MenuItem(int index, int id, const std::wstring& text) override;
    void OnMainListEvent(int code, int controlId, int rowId, int index,
                         const std::wstring& text) override;
    void OnSettingsChanged() override;
    void UpdateInstrument() override;
    void StartMeasurement(bool) override { StartBalancingRun(); }
    void StopMeasurement() override;
    void MeasurementStopped() override;

    // The panel of the module base: the measurement window.
    void OpenSettings() override { OpenSettingsDialog(kBasicSettings); }
    bool HasPanel() const override { return measWnd_ != nullptr; }
    void CreatePanel() override { ShowMeasWindow(); }
    void ClosePanel() override;

    // --- The balancing view ---
    void OnProjectOpened();
    void ShowMeasWindow();
    void ApplySetup(const r6600::BalancingSetup& setup,
                    const std::vector<r6600::BalancingPlane>* planes);
    void Refresh();
    void OpenSettingsDialog(int which);
    // The RTF report into "KT7balancer_protocol" on the instrument disc (nothing without a
    // disc), with the box that tells whether it was saved.
    void WriteRtfReport();
    // The modal picture dialog of item 36 (the vector diagram of every point) or 37 (the
    // total correction weight of every plane), placed over the screen.
    void ShowPicture(int id);
    // Runs the settings dialog `which` (kBasicSettings, kUnitsSettings, kRotorSettings) on
    // the setup and the plane channels; true when it ended with OK and they hold the edit.
    virtual bool RunSettingsDialog(int which, r6600::BalancingSetup& setup,
                                   std::vector<r6600::BalancingPlane>& planes);

    // --- Runs ---
    void StartBalancingRun();
    bool PrepareRun(bool checkTrialWeight);
    void EvaluateRun(bool errorsOnly);
    void ShowTrialWeightInstructions();
    bool IsTrialRun() const;
    void EnterTrialWeight();
    void EnterSlidingBlockAngles();
    void EnterDynamicFactors();
    void EditRunValues();
    void SplitCorrectionWeight(int plane);
    void ChangeComponents(int plane);
    void SetDefaultAngle(int plane);
    void SetDefaultComponents(int plane);

    // --- Project list ---
    void FillProjectList();
    bool OpenProject(const std::wstring& name);
    void CloseProject();
    void ReturnToProjectList();
    void NewProject();
    void CopyProject();
    void RenameProject();
    void DeleteProjects();
    void ClearProjects();
    void ExportProjects();
    void CopyProjectToFlash(const std::wstring& name);
    bool HasProjectWithData() const;
    bool IsProjectListShown() const;
    // The marked rows' names (first: the index of the first), else the selected row's.
    std::vector<std::wstring> ChosenProjects(int& first) const;
    // The balancer directory of the data directory.
    static std::wstring ProjectDirectory();

    BalancerData& Data() { return data_; }
    BalancerMeasWnd* MeasWindow() { return measWnd_.get(); }
    bool InstructionsPending() const { return instructionsPending_; }
    void SetInstructionsPending(bool pending) { instructionsPending_ = pending; }

  protected:
    void OnTimer(uint32_t id) override;

  private:
    int Page() const { return measWnd_ ? measWnd_->Mode() : 0; }
    bool IsOpen() const { return data_.Project().IsOpen(); }
    void DestroyMeasWindow();
    // The message lines of one entry's flags.
    std::vector<std::wstring> FlagLines(uint8_t flags, int32_t plane, bool errors) const;
    void RedrawAndInstruct();
    // The value entry of a field of the window; false when cancelled.
    bool EnterField(Display3& field, const r6600::BoundSet& bounds, const std::wstring& title);
    // A whole number typed in an 8-character entry (with the title); false when cancelled.
    bool AskNumber(const std::wstring& title, double& value, bool whole);

    BalancerData data_;
    std::unique_ptr<BalancerMeasWnd> measWnd_;
    bool instructionsPending_ = false;
};

void register_balancer_module();
