#pragma once
// WavAnimationWnd: the project window of the waveform-animation module. It shows either the
// graph page with the recorded waveforms of the project's actual set (the page shown at
// first) or the animation view that plays them on the wire model; F7 switches. The set-up
// (the dialog of WavAnimationDialog) chooses the model, one input channel per direction and
// the record settings, and rebuilds the set's measurements when any of these changed; the
// animation's settings and bindings live in the project extra "wav animation".
//
// Time is kept in step both ways: a new time of the animation view puts every graph's
// cursor on the sample that time falls on, and a cursor the user moves gives the view its
// time. Cursor reports that the window's own placements cause are ignored, otherwise two
// graphs with different sample intervals would answer each other for ever.
//
// Ownership: the project holder is the module's (not owned); the window owns the graph
// page, the animation and its view, and destroys the children first. UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/animation_wnd.h"
#include "animation/wav_animation.h"
#include "modules/holder_page_source.h"
#include "modules/project2_wnd.h"
#include "params/data_cell.h"

class CGraph;
class CGraphWnd;
namespace r6600 {
class AnalyserProjectHolder;
}

class WavAnimationWnd : public Project2Wnd {
  public:
    static constexpr int kAnimationPage = 0;
    static constexpr int kGraphPage = 1;
    // Commands of the project menu.
    static constexpr int kCmdTrend = 27;
    static constexpr int kCmdActual = 28;
    static constexpr int kCmdSave = 29;
    static constexpr int kCmdClear = 30;
    static constexpr int kCmdSettings = 51;
    static constexpr char kExtraKey[] = "wav animation";

    WavAnimationWnd(ScreenModulProject2* module, std::wstring projectName,
                    r6600::AnalyserProjectHolder* project);
    ~WavAnimationWnd() override;

    // Creates the window as a visible child of the module; the module places it.
    bool CreateChild();

    // --- What the module asks ---
    void OnAppearanceChanged() override;
    void OnSettingsChanged() override;
    void OnOpened() override { Settings(); }
    std::wstring GetInfoText() override { return ProjectName(); }
    std::wstring GetStateText() override { return {}; }
    void SetSoftKeys() override;
    void SetSideButtons() override;
    const std::wstring& GetMenuCaption() override;
    bool OnMenuKey() override { return false; }
    void FillMenu(MyListBox& menu) override;
    void OnMenuItem(int id) override;
    const std::wstring& GetMenu2Caption() override;
    bool OnMenu2Key() override;
    void FillMenu2(MyListBox& menu) override { (void)menu; }
    void OnMenu2Item(int id) override { (void)id; }
    bool OnOtherKey(uint32_t code) override;
    bool OnTabKey() override;
    bool OnF10Key() override;
    bool OnF2Key() override;
    bool OnF3Key() override;
    bool OnEscKey() override;
    bool CanMeasure() override;
    bool PrepareMeasurement() override;
    void OnEngineReady() override;
    void GetMeasurementBuffers(std::vector<r6600::DataBuffer*>& buffers) override;
    void OnMeasurementTimer() override;
    void OnMeasurementStopped() override {}
    void Save() override {}
    bool RefusesClose() override;
    RecordPreviewKeys* GetLayerWindow() override;

    // --- Operations ---
    // The set-up dialog; only OK changes anything (see the header comment).
    void Settings();
    // Page shown: the animation view (0) or the graph page (1), then the page update.
    void ShowPage(int page);
    // The stored history of the set in place of the actual data, and back.
    void ShowHistory();
    void ShowActual();
    void SaveData();
    void ClearData();
    // Every graph's cursor on the sample that the time falls on.
    void DistributeTime(double t);
    // A graph reported a moved cursor.
    void OnGraphCursor(CGraph& graph);

    // --- State, for the module and tests ---
    int Page() const { return page_; }
    bool IsGraphActive() const { return page_ == kGraphPage && graphPage_ != nullptr; }
    bool IsHistoryView() const;
    CGraphWnd* GraphPage() const { return graphPage_.get(); }
    zep::AnimationWnd* View() const { return view_.get(); }
    WavAnimation& GetAnimation() { return animation_; }
    r6600::AnalyserProjectHolder& Project() const { return *project_; }
    // The graphs of the page (its child windows), in creation order.
    std::vector<CGraph*> Graphs() const;

  protected:
    int OnCreate() override;
    void OnSize(int cx, int cy) override;
    void OnDestroy() override;

  private:
    void UpdatePage();
    void BindCursorCallbacks();
    void StoreExtra();
    // The cell the set-up edits: the first measurement's, else the window's record cell.
    r6600::DataCell EditedCell() const;
    bool ModuleBusy() const;

    r6600::AnalyserProjectHolder* project_;  // the module's
    HolderPageSource source_;
    std::unique_ptr<CGraphWnd> graphPage_;
    r6600::DataCell recordCell_;
    WavAnimation animation_;
    std::unique_ptr<zep::AnimationWnd> view_;
    int page_ = kGraphPage;
    // Set while the window places the cursors itself: their reports are not the user's.
    bool distributing_ = false;
};
