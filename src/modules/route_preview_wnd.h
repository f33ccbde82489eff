#pragma once
// RoutePreviewWnd: beside the route's item list, the latest values of the selected item's
// measurements with their change against the previous values and the references, or,
// for a measurement without a latest value, its previous value and reference.
//
// Two tables share the window: the value table (names, latest values, change texts) on
// the left and the reference table (previous values and references) on the right, drawn
// over the whole client area, on the main screen's ground in its text colour
// (widgets::screen_colours: the fixed near-black of a light ground could not be read on the
// skins' dark ones). The font index starts at 6 and only ever decreases: a
// rebuild lowers it until both tables fit or it reaches 0.
//
// The window follows the list through its selection and move handlers, which outlive it
// and do nothing once it is gone. The project is borrowed. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "graphs/table.h"
#include "platform/gfx/font.h"
#include "platform/ui/window.h"
#include "storage/route_preview_values.h"

class MyListBox;

class RoutePreviewWnd : public ui::Window {
  public:
    static constexpr int kStartFontIndex = 6;
    static constexpr int kWindowId = 0x4712;

    RoutePreviewWnd(MyListBox& list, r6600::ProjectAnalyser* project);
    ~RoutePreviewWnd() override;

    // Creates the window over the room right of the list and builds the tables once.
    bool Create();

    void OnListLayout();
    void OnListSelection();

    int FontIndex() const { return fontIndex_; }
    const Tools::Table& ValueTable() const { return values_; }
    const Tools::Table& ReferenceTable() const { return references_; }

  protected:
    // The summaries of the item (a measurement's own, else its children's).
    virtual std::vector<r6600::RoutePreviewEntry> GetSummaries(int32_t id);

    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    void AddSummary(const r6600::RoutePreviewEntry& entry);
    void TakeFonts();

    MyListBox& list_;  // not owned
    r6600::RoutePreviewValues source_;
    Tools::Table values_;
    Tools::Table references_;
    int fontIndex_ = kStartFontIndex;
    gfx::FontPtr normal_;
    gfx::FontPtr bold_;
    std::shared_ptr<RoutePreviewWnd*> self_;
};
