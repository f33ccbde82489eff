/*
 * Holds what the calculator pages share: palette colours and display styles, labels, escape
 * handling and font fitting. A resize runs in a fixed order: the layout places the children, then
 * FitDisplayFonts measures them at their new sizes. Escape arrives through the action bound in
 * SetSoftKeys, which calls the virtual OnEscape.
 */
#include "calculator/pages/calculator_layer.h"

#include <algorithm>

#include "platform/ui/virtual_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/smart_display.h"

namespace {

constexpr int kEscapeKey = 10;
constexpr int kLargestFontIndex = 29;
// The palette entry of the calculator page background.
constexpr size_t kPageBackgroundColour = 37;
// The palette entries of text, pressed fields and field frames.
constexpr size_t kNormalTextColour = 43;
constexpr size_t kPressedColour = 40;
constexpr size_t kFrameColour = 35;

}  // namespace

gfx::Colour page_background_colour() {
    return drawing_style().Colors[kPageBackgroundColour];
}

smart::DisplayStyle page_display_style(bool field, uint32_t format) {
    smart::DisplayStyle s;
    s.textFormat = format | gfx::DT_VCENTER;
    s.textColour = drawing_style().Colors[kNormalTextColour].ToColorRef();
    s.backgroundColour = field ? gfx::rgb(255, 255, 255) : page_background_colour().ToColorRef();
    s.innerMargin = 5.0f;
    s.tappable = field;
    s.pressedColour = drawing_style().Colors[kPressedColour].ToColorRef();
    if (field) {
        s.border = 3.0f;
        s.borderColour = drawing_style().Colors[kFrameColour].ToColorRef();
    }
    s.font = FontTableNormal().At(kLargestFontIndex);
    return s;
}

CalculatorLayer::~CalculatorLayer() {
    // The layout is emptied while the labels it refers to still exist; they are declared after it
    // and so are destroyed before it.
    layout.Clear();
}

void CalculatorLayer::SetSoftKeys(SoftKeyManager& keys) {
    // The old action has to be read before the next line replaces it. Read afterwards, it would be
    // the page's own action, and OnEscape would call itself without end.
    savedEscape = keys.GetCallback(ui::VK_ESCAPE);
    keys.SetKey(kEscapeKey, nullptr, true, nullptr, &escapeAction);
}

void CalculatorLayer::OnEscape() {
    if (savedEscape)
        savedEscape->Invoke();
}

void CalculatorLayer::AddLabel(const std::wstring& text, const PercentRect& rect, uint32_t format) {
    labels.push_back(std::make_unique<smart::Display>());
    labels.back()->Create(this, gfx::Rect(), page_display_style(false, format), text);
    layout.Set(labels.back().get(), rect, 15);
}

void CalculatorLayer::OnSize(int cx, int cy) {
    ui::Window::OnSize(cx, cy);
    layout.Apply();
    FitDisplayFonts();
}

bool CalculatorLayer::OnEraseBkgnd(gfx::DrawContext& dc) {
    (void)dc;
    return true;  // OnPaint covers the whole client area
}

void CalculatorLayer::OnPaint(gfx::DrawContext& dc) {
    dc.FillSolidRect(GetClientRect(), page_background_colour());
}

void CalculatorLayer::FitDisplayFonts() {
    // The displays have no font-table choice of their own: they are measured and set in
    // the text font table, so the common index fits every one of them.
    const gfx::FontTable& table = FontTableNormal();
    // Each display starts from the index the earlier ones left, so the index can only go down: if
    // one display fits at 20 and the next at 14, all of them get 14. A negative index stops the
    // measuring, and font 0 is used.
    int index = kLargestFontIndex;
    {
        // The block ends the life of the device context before the fonts are changed.
        ui::WindowDC dc = GetDC();
        for (ui::Window* child : Children()) {
            if (auto* display = dynamic_cast<smart::Display*>(child); display && index >= 0)
                display->FitFontIndex(dc.Get(), table, index);
        }
    }
    displayFontIndex_ = index;
    for (ui::Window* child : Children()) {
        auto* display = dynamic_cast<smart::Display*>(child);
        if (!display || display->Style().keepFont)
            continue;
        display->Style().font = table.At(std::max(index, 0));
        display->Invalidate();
    }
}
