#pragma once
// smart::UnitEntry: the unit field of a value row, a pick list over Unit records. The
// field shows the unit's display text, the list its long name with the display text in
// brackets when the two differ; "no unit" (the empty unit) shows as an empty text in both.
//
// While the field offers units and its marker is on, a check mark stands right of the
// text as a hint that the unit can be changed: the text rectangle gives up three quarters
// of its height on the right, and the mark, half the height wide, starts a quarter of the
// height right of the text's end. UI thread only.

#include "core/unit.h"
#include "widgets/smart_select_entry.h"

namespace smart {

class UnitEntry : public SelectEntry<r6600::Unit> {
  public:
    UnitEntry();

    bool Marker() const { return marker_; }

    gfx::Rect TextRect() const override;

  protected:
    void DrawExtra(gfx::DrawContext& dc) override;

  private:
    bool ShowsMarker() const { return marker_ && OptionCount() > 0; }

    bool marker_ = true;
};

// The texts of a unit in the field and in its pick list.
std::wstring unit_field_text(const r6600::Unit& unit);
std::wstring unit_list_text(const r6600::Unit& unit);

}  // namespace smart
