#pragma once
// Display3: the value field of the balancing screens: a label, a right-aligned value in an
// edit field and a unit in square brackets, in one row. Display3Group gives the fields of
// one column one font size and one width for label plus value, so that the values of a
// column end at the same x and the units start there; groups chain so that a second
// column starts right of the first column's units.
//
// The screens own the fields (shared pointers) and the groups (members), and destroy the
// fields before the groups. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"
#include "widgets/my_display.h"
#include "widgets/my_static_display.h"

struct Display3Group;

class Display3 {
  public:
    Display3() = default;
    virtual ~Display3();
    Display3(const Display3&) = delete;
    Display3& operator=(const Display3&) = delete;

    // Creates the three parts (empty rectangles) and joins the group (may be null).
    void Create(Display3Group* group, ui::Window* parent, const gfx::FontPtr& valueFont,
                const gfx::FontPtr& labelFont, gfx::ColorRef textColour,
                const gfx::BrushPtr& focusBrush, const gfx::BrushPtr& normalBrush,
                const wchar_t* label);

    // Each sets its text when it differs and lays the group chain out again when a part
    // became too small for it. A unit shows as "[unit]", an empty one as nothing.
    void SetLabel(const std::wstring& text);
    void SetValueText(const std::wstring& text);
    void SetUnit(const std::wstring& text);
    void SetAll(const std::wstring& label, const std::wstring& value, const std::wstring& unit);
    // Empties the three texts, without a new layout.
    void Clear();
    // Label and unit take the colour and brush (null: transparent) at their next paint; the
    // value takes them at once as both of its brushes.
    void SetColours(gfx::ColorRef textColour, const gfx::BrushPtr& brush);
    void Enable(bool enable);
    void Show(bool show);
    void SetMinSixDigits(bool on) { minSixDigits_ = on; }
    // A mark of the field's state that the owning screen gives meaning to (an accepted
    // entry sets it before the field is repainted).
    void SetAttribute(int attribute) { attribute_ = attribute; }
    int Attribute() const { return attribute_; }
    // Repaints the three parts.
    void Repaint();

    // The field's row; the parts wait at its top-left corner until the group places them.
    // Return top + height and bottom - height.
    int Place(int left, int right, int top, int height);
    int PlaceAbove(int left, int right, int bottom, int height);
    int GetLeft() const { return rect_.left; }
    int GetRight() const { return rect_.right; }
    int GetTop() const { return rect_.top; }
    int GetBottom() const { return rect_.bottom; }

    // The value's text width plus one "8", at least six "8" with the flag set.
    int ValueWidth() const;
    std::wstring GetLabelText(bool trim) const;
    // "label value unit".
    std::wstring GetText(bool trim) const;

    widgets::MyStaticDisplay& Label() { return label_; }
    MyDisplay& Value() { return value_; }
    widgets::MyStaticDisplay& Unit() { return unit_; }

  private:
    friend struct Display3Group;
    void Park();
    void PlaceParts(int columnWidth);
    int LabelTextWidth() const;
    int UnitTextWidth() const;
    void CheckFit();

    widgets::MyStaticDisplay label_;
    MyDisplay value_;
    widgets::MyStaticDisplay unit_;
    Display3Group* group_ = nullptr;  // not owned
    gfx::Rect rect_;
    bool minSixDigits_ = true;
    int attribute_ = 0;
};

struct Display3Group {
    std::vector<Display3*> items;  // not owned
    int fontIndex = 29;            // into the normal font table; only falls
    int columnWidth = 0;
    std::vector<Display3*> leftNeighbours;  // not owned
    Display3Group* next = nullptr;          // not owned

    void SetNext(Display3Group* group) { next = group; }
    void SetLeftNeighbours(const std::vector<Display3*>& fields) { leftNeighbours = fields; }
    // Starts right of the left neighbours' units, finds the largest font (from the current
    // index down) at which every field fits, and places the parts.
    void Layout();
    // Layout of this group and every group after it.
    void LayoutChain();
};
