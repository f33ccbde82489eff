/*
 * Creates each stock pen on first call in a function-local static, which C++ initialises once even
 * when several threads call together.
 */
#include "platform/gfx/pen.h"

namespace gfx {

const PenPtr& Pen::Null() {
    static const PenPtr pen = Create(PenStyle::Null, 1, Colour());
    return pen;
}

const PenPtr& Pen::Black() {
    static const PenPtr pen = Create(PenStyle::Solid, 1, Colour(0, 0, 0));
    return pen;
}

const PenPtr& Pen::White() {
    static const PenPtr pen = Create(PenStyle::Solid, 1, Colour(255, 255, 255));
    return pen;
}

}  // namespace gfx
