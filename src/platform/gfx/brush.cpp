/*
 * Holds the stock brushes as function-local statics, built on first use under the language's
 * thread-safe initialisation and returned by reference.
 */
#include "platform/gfx/brush.h"

namespace gfx {

const BrushPtr& Brush::Null() {
    static const BrushPtr brush = std::make_shared<const Brush>();
    return brush;
}

const BrushPtr& Brush::White() {
    static const BrushPtr brush = Create(Colour(255, 255, 255));
    return brush;
}

const BrushPtr& Brush::Black() {
    static const BrushPtr brush = Create(Colour(0, 0, 0));
    return brush;
}

}  // namespace gfx
