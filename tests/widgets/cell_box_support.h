#pragma once
// Shared pieces of the cell-grid tests: a cell of a given size, a fixture with fixed list
// metrics and an owner window that receives the notifications, and pixel probes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/image.h"
#include "platform/ui/message.h"
#include "widgets/cell_box.h"
#include "widgets/drawing_style.h"
#include "widgets/window_bases.h"
#include "widgets_fixture.h"

namespace test {

// A cell of a fixed preferred size that fills its rectangle with one colour.
class BlockCell : public MyCell {
  public:
    BlockCell(std::wstring text, int width, int height, bool on = true, int cellId = 0)
        : text_(std::move(text)) {
        preferredWidth = width;
        preferredHeight = height;
        enabled = on;
        id = cellId;
    }
    void Draw(gfx::DrawContext& dc, const gfx::Rect& rect, bool selected) override {
        ++draws;
        dc.FillSolidRect(rect, selected ? gfx::Colour{200, 0, 0} : colour);
    }
    const std::wstring& Text() const override { return text_; }

    int draws = 0;
    gfx::Colour colour{0, 0, 200};

  private:
    std::wstring text_;
};

// One posted notification, reduced to what the owner reads.
struct Posted {
    uint32_t message;
    uintptr_t code;
    intptr_t controlId;
    bool operator==(const Posted&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Posted& p) {
    return os << std::hex << "{0x" << p.message << ", " << std::dec << p.code << ", " << p.controlId
              << "}";
}

class CellGridTest : public WidgetsTest {
  public:
    static constexpr int kControlId = 77;

  protected:
    // The soft-key layout unless facelift says otherwise; fixed list metrics: marker 12,
    // indent 10, margin 5, row height 20, scroll bar 6.
    void StartGrid(const wchar_t* facelift = L"2") {
        SetGlobal(L"facelift", facelift);
        StartLayout();
        drawing_style().CellMetrics = {12, 10, 5, 20, 6};
        ASSERT_TRUE(owner_.Create(widgets::kPlainWindowClass, L"", ui::WS_VISIBLE, {0, 0, 700, 500},
                                  &main_, 1));
    }
    void TearDown() override {
        owner_.DestroyWindow();
        WidgetsTest::TearDown();
    }

    BlockCell* Add(MyCellBox& box, const std::wstring& text, int width, int height, bool on = true,
                   int id = 0, int columns = 1, int rows = 1) {
        auto cell = std::make_unique<BlockCell>(text, width, height, on, id);
        BlockCell* raw = cell.get();
        box.AddCell(std::move(cell), columns, rows);
        return raw;
    }
    bool CreateBox(MyCellBox& box, const gfx::Rect& rect) {
        return box.Create(widgets::kPlainWindowClass, L"", ui::WS_CHILD | ui::WS_VISIBLE, rect,
                          &owner_, kControlId);
    }
    // A point of the box's client area on the screen, where the harness injects input.
    static gfx::Point At(const ui::Window& box, int x, int y) {
        return box.ClientToScreen(gfx::Point{x, y});
    }
    // The notifications posted to the owner since the last call.
    std::vector<Posted> TakePosted() {
        harness_.RunUntilIdle();
        std::vector<Posted> out;
        for (const ui::Message& m : harness_.PostedAppMessages()) {
            if (m.target == owner_.Handle())
                out.push_back({m.id, m.wparam, m.lparam});
        }
        harness_.ClearPostedAppMessages();
        return out;
    }
    // Pixels of the colour inside r (screen coordinates of the main window's frame).
    int CountColour(const gfx::Rect& r, gfx::Colour colour) const {
        int n = 0;
        const gfx::Image& frame = main_.FrameBuffer();
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x)
                n += frame.GetPixel(x, y) == colour;
        }
        return n;
    }

    ui::Window owner_;
};

}  // namespace test
