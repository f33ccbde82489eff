#pragma once
// Pens: shared immutable drawing objects (brushes, their companions, are in brush.h).
//
// A drawing context holds the selected pen by shared pointer, so deleting (that is,
// dropping) a pen that is still selected is harmless. Pens never change after creation;
// any thread may create or share them.
//
// Pen styles keep Windows' numbers (PS_SOLID 0, PS_DOT 2, PS_NULL 5, PS_INSIDEFRAME 6).
// A width below 1 counts as 1. Wide pens end their lines with round caps unless made with
// the flat cap, which stops a line exactly at its end points (one-pixel lines have no cap).

#include <memory>

#include "platform/gfx/brush.h"
#include "platform/gfx/colour.h"

namespace gfx {

enum class PenStyle { Solid = 0, Dot = 2, Null = 5, InsideFrame = 6 };
enum class LineCap { Round, Flat };

class Pen;
using PenPtr = std::shared_ptr<const Pen>;

class Pen {
  public:
    Pen(PenStyle style, int width, Colour colour, LineCap cap = LineCap::Round)
        : style_(style), width_(width < 1 ? 1 : width), colour_(colour), cap_(cap) {}
    static PenPtr Create(PenStyle style, int width, Colour colour,
                         LineCap cap = LineCap::Round) {
        return std::make_shared<const Pen>(style, width, colour, cap);
    }
    // Stock pens (shared, created once).
    static const PenPtr& Null();
    static const PenPtr& Black();
    static const PenPtr& White();

    PenStyle Style() const { return style_; }
    int Width() const { return width_; }
    Colour GetColour() const { return colour_; }
    bool IsNull() const { return style_ == PenStyle::Null; }
    LineCap Cap() const { return cap_; }

  private:
    PenStyle style_;
    int width_;
    Colour colour_;
    LineCap cap_;
};

}  // namespace gfx
