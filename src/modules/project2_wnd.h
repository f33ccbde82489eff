#pragma once
// Project2Wnd: the window in which a project-folder module (ScreenModulProject2) shows its
// open project. The module asks everything that depends on a project's content of this
// window through the 30 operations below, in their slot order; the module keeps the
// window as its project window from opening to closing the project.
//
// The window lays its children out in percent of its client area: the subclasses register
// each child in the percent layout, and every WM_SIZE places them and gives all the
// smart::Display windows below it (its descendants, depth first) one common font: the
// largest index of the 30-entry font tables at which every display's text fits (displays
// with an empty text or a fixed font take no part and keep their font).
//
// UI thread only. The module given to the constructor is borrowed and outlives the window.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "widgets/percent_layout.h"

class MyListBox;
class RecordPreviewKeys;
class ScreenModulProject2;
namespace r6600 {
class DataBuffer;
}

class Project2Wnd : public ui::Window {
  public:
    Project2Wnd(ScreenModulProject2* module, std::wstring projectName)
        : module_(module), projectName_(std::move(projectName)) {}

    const std::wstring& ProjectName() const { return projectName_; }
    ScreenModulProject2* Module() const { return module_; }
    PercentLayout& Layout() { return layout_; }

    // --- The operations the module calls ---
    virtual void OnAppearanceChanged() = 0;
    virtual void OnSettingsChanged() = 0;
    virtual void OnOpened() = 0;
    virtual std::wstring GetInfoText() = 0;
    virtual std::wstring GetStateText() = 0;
    virtual void SetSoftKeys() = 0;
    virtual void SetSideButtons() = 0;
    virtual const std::wstring& GetMenuCaption() = 0;
    virtual bool OnMenuKey() = 0;
    virtual void FillMenu(MyListBox& menu) = 0;
    virtual void OnMenuItem(int id) = 0;
    virtual const std::wstring& GetMenu2Caption() = 0;
    virtual bool OnMenu2Key() = 0;
    virtual void FillMenu2(MyListBox& menu) = 0;
    virtual void OnMenu2Item(int id) = 0;
    virtual bool OnOtherKey(uint32_t code) = 0;
    virtual bool OnTabKey() = 0;
    virtual bool OnF10Key() = 0;
    virtual bool OnF2Key() = 0;
    virtual bool OnF3Key() = 0;
    // ESC while no run is active; false lets the module close the project.
    virtual bool OnEscKey() = 0;
    virtual bool CanMeasure() = 0;
    // False cancels the start silently.
    virtual bool PrepareMeasurement() = 0;
    virtual void OnEngineReady() = 0;
    // The buffers to measure into (borrowed: the window or its project owns them).
    virtual void GetMeasurementBuffers(std::vector<r6600::DataBuffer*>& buffers) = 0;
    virtual void OnMeasurementTimer() = 0;
    virtual void OnMeasurementStopped() = 0;
    virtual void Save() = 0;
    // True keeps the project open.
    virtual bool RefusesClose() = 0;
    virtual RecordPreviewKeys* GetLayerWindow() = 0;

    // The percent layout applied, then the common display font (see above).
    void ApplyLayout();

  protected:
    void OnSize(int cx, int cy) override;

  private:
    ScreenModulProject2* module_;  // not owned
    std::wstring projectName_;
    PercentLayout layout_;
};
