#pragma once
// ScreenModulZEP: the module screen of the deflection-shape module. The operator opens a
// project from the list, sees its wire model in a 3-D view, walks from direction to
// direction, looks at each one's stored result in the graph page, stores a new result under
// the selected direction and animates the measured shape.
//
// Layouts (F5, 0 to 3): the view alone; the view over the graph page; the same with the
// graph page taking the keys; the graph page alone. The graph is "active" while a page
// exists and takes the keys; the view is "shown" while its frame exists and the graph is
// not active. Whenever the active state changes the soft-key page returns to 0.
//
// Every error of the store, the binders or the view is caught where the screen calls them
// and shown by ShowError; the screen stays in its state.
//
// UI thread only.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "animation/zep_binder.h"
#include "animation/zep_manager.h"
#include "animation/zep_project.h"
#include "animation/zep_window.h"
#include "modules/screen_modul_project.h"
#include "widgets/ftion.h"
#include "widgets/window_bases.h"

class CGraphWnd;

class ScreenModulZEP : public ScreenModulProject {
  public:
    static constexpr int kLayoutCount = 4;
    static constexpr int kArrowModeCount = 5;
    static constexpr int kFrameWidth = 3;
    static constexpr int kMeasPeriodMs = 25;  // the fast measurement timer

    ScreenModulZEP();
    ~ScreenModulZEP() override;

    // --- Screen operations ---
    bool IsBusy() override { return engine != nullptr; }
    int GetBarFieldCount() override { return 2; }
    void FillKeys(ScreenKeys& keys) override;
    // The graph page's record strip, while a record plays.
    RecordPreviewKeys* GetLayerWindow() override;
    void UpdateInfoLine() override;
    bool OnF5Key() override;
    bool OnF7Key() override;
    bool OnEnterKey() override;
    bool OnEscKey() override;
    bool OnTabKey() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnF10Key() override;
    bool OnOtherKey(uint32_t code) override;
    void OnSettingsChanged() override;
    void OnGraphSettingsChanged() override;
    void StopMeasurement() override;
    void MeasurementStopped() override;
    void OnTimer(uint32_t id) override;

    // --- Project hooks ---
    bool IsProjectModified() override { return project_.IsMeasurementChanged(); }
    bool LoadProject(const std::wstring& name) override;
    void OnProjectOpened() override;
    void OnProjectClosing(bool shutdown) override;
    std::wstring GetProjectListTitle() override;
    std::wstring GetProjectMenuText() override;
    // New projects are proposed as ZEP01, ZEP02, ... (the module's name).
    std::wstring GetNewProjectStem() override;

    // --- Operations of the keys ---
    void SetLayout(int mode);
    void NextLayout() { SetLayout((layoutMode_ + 1) % kLayoutCount); }
    void NextArrowMode();
    void ShowDirection();
    void ShowDirection(int32_t direction);
    void SelectDirection(int32_t direction);
    void StartAnimation();
    void StopAnimation();
    void SaveLiveResult();
    void TogglePhaseShift();
    void Settings();
    void EnterDirection();
    // The pan step of a held key: 10 + 20 x (repeat count / 5) pixels.
    static int PanStep(int repeatCount) { return 10 + 20 * (repeatCount / 5); }

    // The error in flight turned into the box's two texts and the log line, then shown.
    // Call only inside a catch block.
    static void ShowError();
    struct ErrorTexts {
        std::wstring text;
        std::wstring second;
        std::wstring logDetail;
    };
    static ErrorTexts DescribeError(std::exception_ptr error);

    // --- State ---
    bool IsGraphActive() const;
    bool IsViewShown() const;
    // The open project's model has vertices or directions. A project without one ("mesh"
    // missing or empty: a new project) gets its model from "<name>.zep" on the instrument
    // disc, which the module imports when it opens; until then the view's keys are off and
    // the information line says so (NoModelText).
    bool HasModel() const;
    std::wstring NoModelText() const;
    bool IsLiveResultComplete() const;
    int LayoutMode() const { return layoutMode_; }
    int ArrowMode() const { return arrowMode_; }
    bool PhaseShift() const { return phaseShift180_ != 0; }
    zep::ZepWindow* View() const { return view_.get(); }
    zep::Project& GetProject() { return project_; }
    zep::Binder* GetBinder() const { return binder_.get(); }
    CGraphWnd* GraphPage() const { return graphPage_.get(); }
    // The record text of the information line for the selected direction; empty without a
    // project or a stored component.
    std::wstring RecordText();

  private:
    void CreateViews();
    void CloseViews();
    void CreateBinderAndGraphPage();
    void DestroyGraphPage();
    void PrepareLiveRecord();
    void WriteBackWindows();
    void UpdateMeasuredDirs();
    void UpdateReferenceDir();
    void BeforeSettings();
    bool IsReferenceSelected() const;
    void ArrowKey(uint32_t code);
    int HeldPanStep() const { return PanStep(HeldSteps()); }
    // The keys of the active graph page and of the shown view (below the frame).
    void AddGraphKeys(ScreenKeys& keys);
    void AddViewKeys(ScreenKeys& keys);
    void StartZepMeasurement();
    bool CheckSensors();

    // Key actions.
    void ActionSave() { SaveLiveResult(); }
    void Action180() { TogglePhaseShift(); }
    void ActionPreviousVertex();
    void ActionNextVertex();
    void ActionNextDir();
    void ActionPreviousDir();
    void ActionZoomIn();
    void ActionZoomOut();
    void ActionMoveUp();
    void ActionMoveDown();
    void ActionMoveRight();
    void ActionMoveLeft();
    void ActionElevationDown();
    void ActionElevationUp();
    void ActionAzimuthUp();
    void ActionAzimuthDown();
    void ActionBlink();
    void ActionHide();

    zep::Manager manager_;
    bool graphActive_ = false;
    int layoutMode_ = 0;
    int arrowMode_ = 0;
    std::unique_ptr<widgets::CWndFramed> frame_;
    std::unique_ptr<zep::ZepWindow> view_;
    uint8_t resumeAnimation_ = 0;
    uint8_t liveRecordPrepared_ = 0;
    uint8_t phaseShift180_ = 0;
    // The live buffer's reading count when its result was stored: that result is no
    // longer a new one.
    int32_t savedAppendCount_ = -1;
    zep::Project project_;
    std::unique_ptr<zep::Binder> binder_;
    std::unique_ptr<CGraphWnd> graphPage_;

    using Action = FtionVoid<ScreenModulZEP>;
    Action save_{this, &ScreenModulZEP::ActionSave};
    Action phase180_{this, &ScreenModulZEP::Action180};
    Action previousVertex_{this, &ScreenModulZEP::ActionPreviousVertex, true};
    Action nextVertex_{this, &ScreenModulZEP::ActionNextVertex, true};
    Action nextDir_{this, &ScreenModulZEP::ActionNextDir, true};
    Action previousDir_{this, &ScreenModulZEP::ActionPreviousDir, true};
    Action zoomIn_{this, &ScreenModulZEP::ActionZoomIn, true};
    Action zoomOut_{this, &ScreenModulZEP::ActionZoomOut, true};
    Action moveUp_{this, &ScreenModulZEP::ActionMoveUp, true};
    Action moveDown_{this, &ScreenModulZEP::ActionMoveDown, true};
    Action moveRight_{this, &ScreenModulZEP::ActionMoveRight, true};
    Action moveLeft_{this, &ScreenModulZEP::ActionMoveLeft, true};
    Action elevationDown_{this, &ScreenModulZEP::ActionElevationDown, true};
    Action elevationUp_{this, &ScreenModulZEP::ActionElevationUp, true};
    Action azimuthUp_{this, &ScreenModulZEP::ActionAzimuthUp, true};
    Action azimuthDown_{this, &ScreenModulZEP::ActionAzimuthDown, true};
    Action blink_{this, &ScreenModulZEP::ActionBlink};
    Action hide_{this, &ScreenModulZEP::ActionHide};
};

// The module id of the deflection-shape module in the module table.
inline constexpr int kZepModuleId = 12;
// Registers the screen with the module switcher and installs the progress window of the
// project manager's transfers (at program start).
void register_zep_module();
