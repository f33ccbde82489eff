#pragma once
// AdvBalancerWnd: the window of an open advanced-balancer job inside its module screen
// (ScreenModulAdvBalancer). It shows one run at a time, either in its measurement view
// (speed of the initial run, trial weight of a trial run, channel, amplitude and phase of
// every point) or, for a run from the last trial run on, in its result view (correction
// weights, predicted residual vibration and sensitivity of every solution). The user types
// values, chooses channels, moves between runs and point groups; the module measures the
// current point group through its engine, and every measurement or typed value starts the
// computation on the algorithm's worker. The end of a computation arrives as the window
// message 0x8027; only then is the algorithm's copy of the job taken over, once per
// computation. The job is saved after every step, and F5 writes the text report
// "<project>.txt" into "KT7balancer_protocol" on the instrument disc.
//
// Both views are laid out on a GridLayout in percent of the window: 17 weighted columns
// (labels, then value columns 2, 4, ..., 16 with gaps between them) and 19 rows
// (measurement view) or 38 rows (result view).
//
// While a computation runs (IsBusy), every action that would change the job is refused and
// the notice "Wait" is shown. The job belongs to the module (not owned); the window owns its
// children, the algorithm and the measurement buffers of a running measurement.
//
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "balancing/adv_balancer_algorithm.h"
#include "balancing/adv_balancer_project.h"
#include "modules/project2_wnd.h"
#include "storage/data_buffer_ptr.h"
#include "widgets/ftion.h"
#include "widgets/percent_layout.h"
#include "widgets/smart_display.h"
#include "widgets/smart_num_entry.h"
#include "widgets/smart_select_entry.h"

class BalancerCrossCheck;
class CrossCheckPeer;
namespace widgets {
class CNotifyWnd;
}

class AdvBalancerWnd : public Project2Wnd {
  public:
    // Menu ids.
    static constexpr int kReportItem = 35;
    static constexpr int kBasicSettingsItem = 11;
    static constexpr int kUnitsSettingsItem = 12;
    // Grid rows of the two views.
    static constexpr size_t kMeasurementRows = 19;
    static constexpr size_t kResultRows = 38;

    // A child and the rectangle it was given in the percent layout.
    struct Placed {
        smart::Display* control = nullptr;
        PercentRect rect;
    };

    AdvBalancerWnd(ScreenModulProject2* module, std::wstring projectName,
                   r6600::AdvBalancerProject* project);
    ~AdvBalancerWnd() override;

    // Creates the window as a visible child of the module with an empty rectangle; the
    // module places it.
    bool CreateChild();

    // --- What the module asks ---
    void OnAppearanceChanged() override;
    void OnSettingsChanged() override {}
    void OnOpened() override;
    std::wstring GetInfoText() override { return ProjectName(); }
    std::wstring GetStateText() override;
    void SetSoftKeys() override;
    void SetSideButtons() override;
    const std::wstring& GetMenuCaption() override;
    bool OnMenuKey() override { return false; }
    void FillMenu(MyListBox& menu) override;
    void OnMenuItem(int id) override;
    const std::wstring& GetMenu2Caption() override;
    bool OnMenu2Key() override { return false; }
    void FillMenu2(MyListBox& menu) override;
    void OnMenu2Item(int id) override;
    bool OnOtherKey(uint32_t code) override;
    bool OnTabKey() override;
    bool OnF10Key() override;
    bool OnF2Key() override;
    bool OnF3Key() override { return false; }
    bool OnEscKey() override { return false; }
    bool CanMeasure() override { return !resultView_; }
    bool PrepareMeasurement() override { return BeforeStartMeasurement(); }
    void OnEngineReady() override;
    void GetMeasurementBuffers(std::vector<r6600::DataBuffer*>& buffers) override;
    void OnMeasurementTimer() override;
    void OnMeasurementStopped() override;
    void Save() override;
    bool RefusesClose() override { return IsBusy(); }
    RecordPreviewKeys* GetLayerWindow() override { return nullptr; }

    // --- Views ---
    // Destroys every child and builds the view of the shown run.
    void BuildLayout();
    void RefreshValues();
    void RefreshPoints();
    void RefreshRemoveTrial();
    void RefreshResults();

    // --- Navigation ---
    bool CanGoNext();
    void Next();
    void Previous();
    void GoToRun(int32_t n, bool resultViewWanted);
    // The group mark moves to the next point group (after the last back to the first).
    void NextGroup();

    // While computing: true, and the notice "Wait" shows.
    bool IsBusy();

    // --- Measuring and computing ---
    // Asked before the module starts a measurement; false refuses the start.
    bool BeforeStartMeasurement();
    // Asks "Delete next runs?" when later runs exist and removes them on Yes; false for No
    // (and while busy).
    bool ConfirmDeleteNextRuns();
    void Compute(int32_t n);
    // Computes the first complete result run that has no correction yet.
    void AutoCompleteResults();
    // The end of a computation (message 0x8027).
    void OnComputationDone();
    void ShowProjectMessages();
    void AdviseTrialWeight();

    // --- Edits of the measurement view ---
    void OnChannelChanged(int32_t p);
    void OnTrialWeightEntered();
    void OnRemoveTrialChanged();
    // Opens the editors after entry i of the edit chain one after the other, while each is
    // confirmed, then stores the values.
    void EditNextEntry(size_t i);
    // Stores the typed speed, amplitudes and phases of the shown run and computes.
    void OnValuesEntered();

    // --- Settings and report ---
    void OpenSettingsDialog();
    void OpenUnitsDialog();
    // Takes new settings into the job after the questions they need; false when refused.
    bool ApplySettings(const r6600::AdvBalancerSettings& settings);
    // Writes the text report to the instrument disc and says whether it was saved.
    void WriteResults();

    // --- Developer test ---
    // Only on a job without runs, so that no user data is overwritten: fills runs 0..P with
    // random readings (whole amplitudes 1 to 10, whole phases 0 to 360 degrees, 50 Hz) and
    // the trial weights with mass 100 at random whole angles, types every value into the
    // outside program through the cross-check harness and computes the shown run; the end
    // of the computation hands solution 1 to the harness. No key is bound to it.
    void RunRandomTest(CrossCheckPeer& peer);
    bool IsCrossChecking() const { return crossCheck_ != nullptr; }

    // --- State, for the module and tests ---
    int32_t RunShown() const { return run_; }
    bool IsResultView() const { return resultView_; }
    bool IsComputing() const { return computing_; }
    int32_t GroupFirst() const { return groupFirst_; }
    int32_t GroupEnd() const { return groupEnd_; }
    bool IsWaitShown() const { return waitNote_ != nullptr; }
    const std::vector<Placed>& Controls() const { return placed_; }
    r6600::AdvBalancerAlgorithm* Algorithm() const { return algorithm_.get(); }
    r6600::AdvBalancerProject& Project() const { return *project_; }
    // Entries of the measurement view (null or empty when the view has none).
    smart::NumEntry<double>* SpeedEntry() const { return speedEntry_; }
    smart::NumEntry<double>* TrialMassEntry() const { return trialMassEntry_; }
    smart::NumEntry<double>* TrialAngleEntry() const { return trialAngleEntry_; }
    const std::vector<smart::NumEntry<double>*>& AmplitudeEntries() const { return amplitudeEntries_; }
    const std::vector<smart::NumEntry<double>*>& PhaseEntries() const { return phaseEntries_; }
    const std::vector<smart::SelectEntry<int>*>& ChannelEntries() const { return channelEntries_; }
    const std::vector<smart::Display*>& PointHeaders() const { return pointHeaders_; }
    // The measurement buffers of the running measurement and the point of each.
    const std::vector<std::unique_ptr<r6600::DataBufferPtr>>& Buffers() const { return buffers_; }
    const std::vector<int32_t>& BufferPoints() const { return bufferPoints_; }

    // The columns and the rows of a view, in percent of the window.
    static std::vector<float> GridColumns();
    static std::vector<float> GridRows(size_t rows);

  protected:
    int OnCreate() override;
    void OnSize(int cx, int cy) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnDestroy() override;
    intptr_t OnMessage(ui::Message& m) override;

  private:
    enum class Look { kCaption, kLabel, kValue };

    // A child of the look placed at rect; the window keeps it until the next layout.
    template <typename T>
    T* Add(Look look, const PercentRect& rect, const std::wstring& text = {});
    void BuildMeasurementView();
    void BuildResultView();
    void ClearView();
    void CloseWaitNote();
    bool HostBusy() const;
    bool EditableView() const;
    // The detection shown: the job's own when set, else the instrument's default.
    int32_t ShownDetection() const;
    int32_t DefaultDetection() const;
    // "[unit]" texts.
    std::wstring VibrationUnitPart() const;
    std::wstring MassUnitPart() const;
    std::wstring SpeedUnitPart() const;
    std::wstring AngleUnitPart() const;
    std::wstring RunName(int32_t n) const;
    std::wstring SolutionName(int32_t s) const;
    std::wstring ChannelText(int channel) const;
    r6600::DataCellTypeParam MeasurementParams(int32_t channel) const;
    void DeleteBuffers();
    void OpenEditor(smart::Entry* entry);
    // The report's text (UTF-8, "\n" line ends).
    std::string ReportText() const;

    // Soft-key and side-button actions.
    void KeyPrevious() { Previous(); }
    void KeyNext() { Next(); }
    void KeyTrialWeight() { OnF10Key(); }
    void KeyEdit() { OnTabKey(); }
    void KeyNextGroup() { NextGroup(); }

    r6600::AdvBalancerProject* project_;  // the module's
    int32_t run_ = 0;
    bool resultView_ = false;
    std::unique_ptr<r6600::AdvBalancerAlgorithm> algorithm_;
    bool computing_ = false;
    std::unique_ptr<widgets::CNotifyWnd> waitNote_;
    std::unique_ptr<BalancerCrossCheck> crossCheck_;
    int32_t groupFirst_ = 0;
    int32_t groupEnd_ = 0;
    bool trialAdvicePending_ = false;
    std::wstring progressFormat_;

    std::vector<smart::SelectEntry<int>*> channelEntries_;
    std::vector<smart::NumEntry<double>*> amplitudeEntries_;
    std::vector<smart::NumEntry<double>*> phaseEntries_;
    std::vector<smart::Entry*> editChain_;
    std::vector<smart::Display*> pointHeaders_;
    smart::NumEntry<double>* trialMassEntry_ = nullptr;
    smart::NumEntry<double>* trialAngleEntry_ = nullptr;
    smart::NumEntry<double>* speedEntry_ = nullptr;
    smart::SelectEntry<bool>* removeTrialEntry_ = nullptr;
    std::vector<std::vector<smart::Display*>> residualEntries_;
    std::vector<std::vector<smart::Display*>> massEntries_;
    std::vector<std::vector<smart::Display*>> angleEntries_;
    std::vector<std::vector<std::vector<smart::Display*>>> sensitivityEntries_;
    std::vector<std::unique_ptr<smart::Display>> controls_;
    std::vector<Placed> placed_;
    std::unique_ptr<smart::Display> progressDisplay_;
    std::vector<int> channelChoices_;
    static constexpr bool kYesNo[2] = {true, false};

    std::vector<std::unique_ptr<r6600::DataBufferPtr>> buffers_;
    std::vector<int32_t> bufferPoints_;

    FtionVoid<AdvBalancerWnd> previousAction_{this, &AdvBalancerWnd::KeyPrevious};
    FtionVoid<AdvBalancerWnd> nextAction_{this, &AdvBalancerWnd::KeyNext};
    FtionVoid<AdvBalancerWnd> trialWeightAction_{this, &AdvBalancerWnd::KeyTrialWeight};
    FtionVoid<AdvBalancerWnd> editAction_{this, &AdvBalancerWnd::KeyEdit};
    FtionVoid<AdvBalancerWnd> nextGroupAction_{this, &AdvBalancerWnd::KeyNextGroup};
};
