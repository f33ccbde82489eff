#pragma once
// Views: the mouse routing of a graph body. A view passes a button press, a drag and a
// wheel turn to the first of its plot areas whose area rectangle holds the pointer, and
// turns a click into a new cursor position (ViewDynamics, ViewCombined) or a chosen
// reading time (ViewTrends, ViewCombined).
//
// The graph owns its view; the plot areas, the sample window and type parameters of the
// graph's data buffer, the graph window and the trend store are not owned and outlive it.
// The sample window is moved without the buffer's lock: the graph holds it around mouse
// handling. A chosen time is stored in the trend state, then WM_APP+31 is posted (never
// sent: the page re-lays itself out on it, which would delete this view inside the click)
// to the parent of the graph window. UI thread only.

#include <cstdint>
#include <vector>

#include "platform/gfx/geometry.h"

class SignalWindow;
namespace ui {
class Window;
}
namespace r6600 {
class DataCellTypeParam;
class SampleWindow;
class TrendRowStore;
}  // namespace r6600

// The message a trend view posts to the graph page after storing the trend-selected time.
inline constexpr uint32_t kTrendTimeSelectedMessage = 0x8000 + 31;

class View {
  public:
    virtual ~View() = default;

    void AddWindow(SignalWindow* area);
    // False when no plot area holds the point.
    bool OnLButtonDown(int32_t x, int32_t y);
    bool OnMouseMove(int32_t x, int32_t y, int32_t x2, int32_t y2);
    bool OnMouseWheel(int32_t x, int32_t y, double factor, bool zoomX, bool zoomY);
    virtual bool OnClick(gfx::Point point) = 0;

  protected:
    SignalWindow* AreaAt(int32_t x, int32_t y) const;
    // The cursor stored in the sample window and followed, then every plot area shows the
    // visible window (rounding its top when revolution-based data are shown whole).
    void MoveCursor(r6600::SampleWindow& window, const r6600::DataCellTypeParam* type,
                    int32_t index) const;

    std::vector<SignalWindow*> areas_;  // not owned
};

// Dynamic graphs: a click places the cursor on the nearest sample.
class ViewDynamics : public View {
  public:
    ViewDynamics(const r6600::DataCellTypeParam* type, r6600::SampleWindow* window)
        : type_(type), window_(window) {}
    bool OnClick(gfx::Point point) override;
    void SetCursorIndex(int32_t index);

  private:
    const r6600::DataCellTypeParam* type_;  // not owned
    r6600::SampleWindow* window_;           // not owned
};

// Cascades: a click places the cursor and, with a time under the pointer, chooses the
// reading at that many seconds after the trend start.
class ViewCombined : public View {
  public:
    ViewCombined(const r6600::DataCellTypeParam* type, r6600::SampleWindow* window,
                 ui::Window* graph)
        : type_(type), window_(window), graph_(graph) {}
    bool OnClick(gfx::Point point) override;
    void SetCursorIndex(int32_t index);

  private:
    const r6600::DataCellTypeParam* type_;  // not owned
    r6600::SampleWindow* window_;           // not owned
    ui::Window* graph_;                     // not owned
};

// Trend graphs: a click chooses the reading under the pointer.
class ViewTrends : public View {
  public:
    ViewTrends(ui::Window* graph, const r6600::TrendRowStore* trend)
        : graph_(graph), trend_(trend) {}
    bool OnClick(gfx::Point point) override;

  private:
    ui::Window* graph_;                  // not owned
    const r6600::TrendRowStore* trend_;  // not owned
};
