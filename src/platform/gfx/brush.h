#pragma once
// Brushes: shared immutable fill objects, solid or null.
//
// A drawing context holds the selected brush by shared pointer, so dropping a brush that
// is still selected is harmless. Brushes never change after creation; any thread may create
// or share them.

#include <memory>

#include "platform/gfx/colour.h"

namespace gfx {

enum class BrushStyle { Solid, Null };

class Brush;
using BrushPtr = std::shared_ptr<const Brush>;

class Brush {
  public:
    explicit Brush(Colour colour) : style_(BrushStyle::Solid), colour_(colour) {}
    Brush() : style_(BrushStyle::Null) {}
    static BrushPtr Create(Colour colour) { return std::make_shared<const Brush>(colour); }
    // Stock brushes (shared, created once).
    static const BrushPtr& Null();
    static const BrushPtr& White();
    static const BrushPtr& Black();

    BrushStyle Style() const { return style_; }
    Colour GetColour() const { return colour_; }
    bool IsNull() const { return style_ == BrushStyle::Null; }

  private:
    BrushStyle style_;
    Colour colour_;
};

}  // namespace gfx
