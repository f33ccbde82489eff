#pragma once
// PercentLayout: places child windows by percentages of their parent's client size. Each
// entry gives a child its rectangle in percent (left, top, right, bottom) and a mask of
// the edges to place (1 top, 2 bottom, 4 left, 8 right); Apply moves every child, edges
// outside its mask staying where they are.
//
// The children are kept by handle, so an entry whose window is gone is passed over. UI
// thread only.

#include <cstdint>
#include <map>

#include "platform/ui/message.h"

namespace ui {
class Window;
}

struct PercentRect {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
};

class PercentLayout {
  public:
    static constexpr uint32_t kTop = 1;
    static constexpr uint32_t kBottom = 2;
    static constexpr uint32_t kLeft = 4;
    static constexpr uint32_t kRight = 8;

    // Adds or replaces the child's entry; a null window is ignored.
    void Set(ui::Window* child, const PercentRect& rect, uint32_t mask);
    // Each placed edge becomes the percentage of the parent's client width (left, right) or
    // height (top, bottom), rounded half away from zero; the child is moved with repaint.
    void Apply();
    void Clear() { entries_.clear(); }

  private:
    struct Entry {
        PercentRect rect;
        uint32_t mask = 0;
    };
    std::map<ui::WindowHandle, Entry> entries_;
};
