#pragma once
// SensorHelperWindow: the sensor placement picture in the lower right corner of the
// application, shown by the sensor and measuring-point dialogs while a sensor is edited.
// It never takes input (created disabled) and sits on top of its siblings; the owning
// dialog shows and hides it and keeps at most one. The picture is the program's
// "Bmp/SensorAngles" vector artwork; without it the window shows only its frame.
// UI thread only.

#include "graphs/metafile_holder.h"
#include "platform/ui/window.h"

class SensorHelperWindow : public ui::Window {
  public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 247;
    static constexpr int kControlId = 1;

    // Loads the picture (a missing one is not reported).
    SensorHelperWindow();
    ~SensorHelperWindow() override;

    // Creates the hidden, disabled child of the main window in the corner of its area;
    // false without a main window or when creation failed.
    bool Create();
    // The top edge of the window's placement: dialogs keep their content above it.
    int GetTop() const;
    bool HasPicture() const { return !picture_.IsEmpty(); }

  protected:
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    MetaFileHolder picture_;
};
