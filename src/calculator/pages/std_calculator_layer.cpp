/*
 * Runs a keypad calculator whose keys are painted by the page itself, with two display lines above
 * them. A press is matched to a key by its rectangle and runs that key's action; an EngineAction
 * calls the engine and then UpdateDisplay, which copies the engine's texts to the lines and its
 * state to the memory keys. Hardware keys bound in SetSoftKeys share these action objects with the
 * painted keys. During a press, pressedKey is the index of the key shown as pressed, and leftKey
 * remembers the key the pointer slid off.
 */
#include "calculator/pages/std_calculator_layer.h"

#include <algorithm>

#include "platform/ui/virtual_keys.h"
#include "system/gui/text_measure.h"
#include "widgets/drawing_style.h"
#include "widgets/grid_layout.h"

using widgets::CalcKey;

namespace {

constexpr int kEnterKey = 15;
constexpr int kBackKey = 16;
constexpr int kLargestFontIndex = 29;
// The palette entry of the keys' and lines' text.
constexpr size_t kNormalTextColour = 43;

// Key styles: digits, standard operators, function keys, memory keys.
constexpr int kDigitStyle = CalcKey::kLargeFont | CalcKey::kFillBackground;
constexpr int kOperatorStyle = CalcKey::kFillBackground;

std::array<float, 4> corners(const PercentRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

}  // namespace

// One engine operation, then the page's display refresh.
class StdCalculatorLayer::EngineAction final : public Ftion {
  public:
    EngineAction(StdCalculatorLayer& page, void (CalculatorEngine::*operation)(), bool repeats)
        : Ftion(repeats), page_(page), operation_(operation) {}
    void Invoke() override {
        (page_.engine.*operation_)();
        page_.UpdateDisplay();
    }
    // Lets ActionOf recognise an action that already exists for an operation.
    void (CalculatorEngine::*Operation() const)() { return operation_; }

  private:
    StdCalculatorLayer& page_;
    void (CalculatorEngine::*operation_)();
};

StdCalculatorLayer::StdCalculatorLayer() = default;

StdCalculatorLayer::~StdCalculatorLayer() {
    // The window goes while the keys, lines and actions that its messages use still exist.
    if (IsWindow())
        DestroyWindow();
}

// The repeats flag counts only when the action is created: a later call for the same operation
// gets the existing object with its first flag. Callers therefore have to agree on it, as the
// painted and the hardware Backspace do with true.
Ftion* StdCalculatorLayer::ActionOf(void (CalculatorEngine::*operation)(), bool repeats) {
    // One action per operation, shared by its key and its hardware keys.
    for (const auto& a : actions) {
        auto* engineAction = dynamic_cast<EngineAction*>(a.get());
        if (engineAction && engineAction->Operation() == operation)
            return engineAction;
    }
    actions.push_back(std::make_unique<EngineAction>(*this, operation, repeats));
    return actions.back().get();
}

CalcKey* StdCalculatorLayer::AddKey(GridLayout& grid, const wchar_t* caption,
                                    void (CalculatorEngine::*operation)(), int style,
                                    bool repeats) {
    return AddKey(grid, caption, ActionOf(operation, repeats), style);
}

CalcKey* StdCalculatorLayer::AddKey(GridLayout& grid, const wchar_t* caption, Ftion* action,
                                    int style) {
    // The corners are percentages; OnSize turns them into pixels through Layout. The returned
    // pointer stays valid while keys holds the entry, even when the vector grows.
    keys.push_back(std::make_unique<CalcKey>(caption, corners(grid.NextCell()), action, style));
    return keys.back().get();
}

smart::DisplayStyle StdCalculatorLayer::LineStyle() {
    smart::DisplayStyle s;
    s.textFormat = gfx::DT_RIGHT | gfx::DT_VCENTER;
    s.textColour = drawing_style().Colors[kNormalTextColour].ToColorRef();
    s.backgroundColour = page_background_colour().ToColorRef();
    s.innerMargin = 10.0f;
    s.border = 0.0f;
    s.tappable = true;
    s.pressedColour = gfx::rgb(0, 0, 0);
    s.keepFont = false;
    s.font = FontTableNormal().At(kLargestFontIndex);
    return s;
}

void StdCalculatorLayer::CreateLine(smart::Display& line, const PercentRect& rect) {
    line.Create(this, gfx::Rect(), LineStyle(), L"");
    layout.Set(&line, rect, 15);
}

void StdCalculatorLayer::BuildKeys(float& keysTop) {
    using E = CalculatorEngine;
    GridLayout grid(GridLayout::MakePositions(100, 0, 0, 4),
                    GridLayout::MakePositions(100, 0, 0, 7));
    // Rows 0 and 1 stay free for the display lines. The Cell call also moves the grid's position,
    // so the 20 keys fill rows 2 to 6 in the order of the calls.
    keysTop = grid.Cell(3, 1).bottom;
    AddKey(grid, L"ANS", &E::AddAns, kOperatorStyle);
    AddKey(grid, L"C", &E::Clear, kOperatorStyle);
    AddKey(grid, L"\u232B", &E::Backspace, kOperatorStyle, true);
    AddKey(grid, L"/", &E::AddDivide, kOperatorStyle);
    AddKey(grid, L"7", &E::AddDigit7, kDigitStyle);
    AddKey(grid, L"8", &E::AddDigit8, kDigitStyle);
    AddKey(grid, L"9", &E::AddDigit9, kDigitStyle);
    AddKey(grid, L"*", &E::AddTimes, kOperatorStyle);
    AddKey(grid, L"4", &E::AddDigit4, kDigitStyle);
    AddKey(grid, L"5", &E::AddDigit5, kDigitStyle);
    AddKey(grid, L"6", &E::AddDigit6, kDigitStyle);
    AddKey(grid, L"+", &E::AddPlus, kOperatorStyle);
    AddKey(grid, L"1", &E::AddDigit1, kDigitStyle);
    AddKey(grid, L"2", &E::AddDigit2, kDigitStyle);
    AddKey(grid, L"3", &E::AddDigit3, kDigitStyle);
    AddKey(grid, L"-", &E::AddMinus, kOperatorStyle);
    AddKey(grid, L"\u00B1", &E::AddSign, kOperatorStyle);
    AddKey(grid, L"0", &E::AddDigit0, kDigitStyle);
    AddKey(grid, L".", &E::AddPoint, kOperatorStyle);
    AddKey(grid, L"=", &E::Evaluate, kOperatorStyle);
}

int StdCalculatorLayer::OnCreate() {
    if (CalculatorLayer::OnCreate() == -1)
        return -1;
    // With this flag Windows does not hold touches back for palm detection, so taps arrive without
    // that delay.
    RegisterTouchWindow(ui::TWF_WANTPALM);
    layout.Clear();
    keys.clear();
    float keysTop = 0;
    BuildKeys(keysTop);
    // BuildKeys has to run first, as it sets keysTop. In the standard grid of seven rows keysTop
    // is about 28.6 percent, so each of the two lines gets about 14.3 percent of the height.
    GridLayout lines(GridLayout::MakeRange(1, 0, 100), GridLayout::MakeRange(2, 0, keysTop));
    CreateLine(historyLine, lines.Cell(0, 0));
    CreateLine(mainLine, lines.Cell(0, 1));
    UpdateDisplay();
    return 0;
}

void StdCalculatorLayer::SetSoftKeys(SoftKeyManager& keyManager) {
    using E = CalculatorEngine;
    CalculatorLayer::SetSoftKeys(keyManager);
    keyManager.SetKey(kBackKey, nullptr, true, nullptr, ActionOf(&E::Backspace, true));
    // This replaces the accept action that the host dialog bound to the same key, so Enter
    // evaluates and does not close the page.
    keyManager.SetKey(kEnterKey, nullptr, true, nullptr, ActionOf(&E::Evaluate, false));
    constexpr void (E::*kDigits[10])() = {
        &E::AddDigit0, &E::AddDigit1, &E::AddDigit2, &E::AddDigit3, &E::AddDigit4,
        &E::AddDigit5, &E::AddDigit6, &E::AddDigit7, &E::AddDigit8, &E::AddDigit9};
    // The numpad key codes are consecutive, so entry d of the table has to be the operation for
    // digit d.
    for (uint32_t d = 0; d < 10; ++d)
        keyManager.SetKeyCallback(ui::VK_NUMPAD0 + d, true, ActionOf(kDigits[d], false));
    keyManager.SetKeyCallback(ui::VK_DECIMAL, true, ActionOf(&E::AddPoint, false));
    keyManager.SetKeyCallback(ui::VK_ADD, true, ActionOf(&E::AddPlus, false));
    keyManager.SetKeyCallback(ui::VK_SUBTRACT, true, ActionOf(&E::AddMinus, false));
    keyManager.SetKeyCallback(ui::VK_MULTIPLY, true, ActionOf(&E::AddTimes, false));
    keyManager.SetKeyCallback(ui::VK_DIVIDE, true, ActionOf(&E::AddDivide, false));
}

void StdCalculatorLayer::OnEscape() {
    // Escape works in two steps: the first press clears an expression and keeps the page open, and
    // a press on an empty one runs the saved action of the host.
    if (engine.IsExpressionEmpty()) {
        CalculatorLayer::OnEscape();
        return;
    }
    engine.Clear();
    UpdateDisplay();
}

void StdCalculatorLayer::UpdateDisplay() {
    if (historyLine.IsWindow())
        historyLine.SetText(engine.HistoryText(), true);
    if (mainLine.IsWindow())
        mainLine.SetText(engine.DisplayText(), true);
    UpdateMemoryDisplay();
}

void StdCalculatorLayer::UpdateMemoryDisplay() {
    // A null msKey means that the keypad has no memory keys, as on the standard page, so there is
    // nothing to update.
    if (!msKey)
        return;
    if (memoryLine.IsWindow())
        memoryLine.SetText(engine.MemoryText(), true);
    msKey->SetEnabled(engine.HasResult());
    if (mcKey)
        mcKey->SetEnabled(engine.HasMemory());
    if (mrKey)
        mrKey->SetEnabled(engine.HasMemory());
}

void StdCalculatorLayer::OnMemoryStore() {
    engine.MemoryStore();
    // This has to come before the disabling below, because it sets MS from HasResult and would
    // enable it again.
    UpdateMemoryDisplay();
    // One result is stored once; the next display update enables the key again.
    if (msKey)
        msKey->SetEnabled(false);
}

// Compares the whole caption and gives null when no key has it. The angle key is found only under
// the caption of its current mode.
CalcKey* StdCalculatorLayer::FindKey(const std::wstring& caption) const {
    for (const auto& k : keys) {
        if (k->Caption() == caption)
            return k.get();
    }
    return nullptr;
}

void StdCalculatorLayer::RepaintKey(int index) {
    // An index of -1, meaning no key, is ignored.
    if (index >= 0 && size_t(index) < keys.size())
        InvalidateRect(keys[size_t(index)]->Rect(), false);
}

void StdCalculatorLayer::PressDown(gfx::Point p) {
    // Disabled keys are hit too: they show the pressed look but do nothing.
    int hit = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i]->Rect().Contains(p)) {
            hit = int(i);
            break;
        }
    }
    if (hit < 0)
        return;
    pressedKey = hit;
    leftKey = -1;
    RepaintKey(hit);
    // With the capture the page still gets the moves and the release when the pointer leaves its
    // window.
    SetCapture();
    CalcKey& key = *keys[size_t(hit)];
    // A repeating key runs at once and then by timer; the others wait for the release in
    // OnLButtonUp, which skips the repeating ones.
    if (key.Repeats()) {
        key.Run();
        SetTimer(kRepeatTimer, kFirstRepeatDelayMs);
    }
}

void StdCalculatorLayer::OnLButtonDown(const ui::Message& m) {
    PressDown(m.point);
}

void StdCalculatorLayer::OnLButtonDblClk(const ui::Message& m) {
    // The second of two quick clicks arrives as a double click, so without this the second 1 of a
    // fast "11" would be lost.
    PressDown(m.point);
}

void StdCalculatorLayer::OnMouseMove(const ui::Message& m) {
    if (pressedKey >= 0) {
        if (!keys[size_t(pressedKey)]->Rect().Contains(m.point)) {
            // Sliding off the key shows it released, and letting go there runs nothing. Sliding
            // back presses the same key again; other keys on the way are not pressed.
            leftKey = pressedKey;
            pressedKey = -1;
            RepaintKey(leftKey);
        }
    } else if (leftKey >= 0 && keys[size_t(leftKey)]->Rect().Contains(m.point)) {
        pressedKey = leftKey;
        RepaintKey(pressedKey);
    }
}

void StdCalculatorLayer::OnLButtonUp(const ui::Message& m) {
    if (pressedKey >= 0) {
        CalcKey& key = *keys[size_t(pressedKey)];
        // The state is reset before the action runs, so a repaint during it draws the key
        // released. The copied index is still needed for RepaintKey.
        const int index = pressedKey;
        pressedKey = -1;
        leftKey = -1;
        if (!key.Repeats() && key.Rect().Contains(m.point))
            key.Run();
        RepaintKey(index);
    }
    leftKey = -1;
    ReleaseCapture();
}

void StdCalculatorLayer::OnTimer(uint32_t id) {
    if (id != kRepeatTimer) {
        CalculatorLayer::OnTimer(id);
        return;
    }
    if (pressedKey >= 0) {
        keys[size_t(pressedKey)]->Run();
        // Setting the same timer id again replaces the longer or shorter first delay with the
        // repeat interval. A tick that finds no pressed key ends the repetition.
        SetTimer(kRepeatTimer, kRepeatIntervalMs);
    } else {
        KillTimer(kRepeatTimer);
    }
}

void StdCalculatorLayer::OnPaint(gfx::DrawContext& dc) {
    // The base fills the whole client area, so the keys have to be painted after it.
    CalculatorLayer::OnPaint(dc);
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i]->Paint(dc, this, int(i) == pressedKey);
}

void StdCalculatorLayer::OnSize(int cx, int cy) {
    // The base call comes first: it places the lines, whose text rectangles are read below, and
    // gives them a common font that is then replaced line by line.
    CalculatorLayer::OnSize(cx, cy);
    const gfx::FontTable& keyTable = FontTableBold();
    const gfx::FontTable& textTable = FontTableNormal();
    int index = kLargestFontIndex;
    {
        ui::WindowDC dc = GetDC();
        for (const auto& key : keys) {
            key->Layout(cx, cy);
            const gfx::Rect& r = key->Rect();
            // The margin is a tenth of the shorter side: on a key of 80 by 50 pixels it is 5, so
            // the caption has to fit into 75 by 45. The index carries over from key to key, so the
            // tightest caption decides for all.
            const int margin = std::min(r.Width(), r.Height()) / 10;
            if (index >= 0)
                index = fit_font_index(keyTable.Fonts(), dc.Get(), r.Width() - margin,
                                       r.Height() - margin, key->Caption(), index);
        }
        keyFontIndex = index;
        // Keys without the large font go two steps lower in the text table: index 20 gives 18, and
        // index 1 is held at 0.
        for (const auto& key : keys)
            key->SetFont(key->UsesLargeFont() ? keyTable.At(std::max(index, 0))
                                              : textTable.At(std::max(index - 2, 0)));
        // The lines take the largest font in which "888" fits.
        for (smart::Display* line : {&historyLine, &mainLine, &memoryLine}) {
            if (!line->IsWindow() || (line == &memoryLine && !msKey))
                continue;
            const gfx::Rect t = line->TextRect();
            // Measuring a fixed text makes the font depend on the line's size alone, so it does
            // not change while the user types.
            const int fit = fit_font_index(textTable.Fonts(), dc.Get(), t.Width(), t.Height(),
                                           L"888", kLargestFontIndex);
            line->Style().font = textTable.At(std::max(fit, 0));
            line->Invalidate();
        }
    }
    Invalidate(false);
}
