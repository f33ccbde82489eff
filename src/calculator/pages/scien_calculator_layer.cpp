/*
 * Lays out the scientific keypad on a grid of nine columns and eight rows. The base class calls
 * BuildKeys while it creates the window and uses the returned keysTop to place its two lines above
 * the keys. MS and the angle key have actions of their own; the other keys run an engine operation
 * and then refresh the display. The order of the AddKey calls is the order on the screen, as each
 * key takes the next cell.
 */
#include "calculator/pages/scien_calculator_layer.h"

#include "widgets/grid_layout.h"

using widgets::CalcKey;

namespace {

constexpr int kDigitStyle = CalcKey::kLargeFont | CalcKey::kFillBackground;
constexpr int kOperatorStyle = CalcKey::kFillBackground;
// With no flag set, function keys take the text font and keep their frame.
constexpr int kFunctionStyle = 0;
constexpr int kMemoryStyle = CalcKey::kNoFrame;

}  // namespace

void ScienCalculatorLayer::BuildKeys(float& keysTop) {
    using E = CalculatorEngine;
    GridLayout grid(GridLayout::MakePositions(100, 0, 0, 9),
                    GridLayout::MakePositions(100, 0, 0, 8));
    // The keys start below row 1. Asking for the last cell of that row also moves the grid's
    // position, so the MS key goes to the start of row 2.
    keysTop = grid.Cell(8, 1).bottom;

    msKey = AddKey(grid, L"MS", &memoryStoreAction, kMemoryStyle);
    mrKey = AddKey(grid, L"MR", &E::MemoryRecall, kMemoryStyle);
    mcKey = AddKey(grid, L"MC", &E::MemoryClear, kMemoryStyle);
    // The rest of row 2 holds the memory line: the keys go on in row 3.
    const float memoryLeft = grid.Cell(3, 2).left;
    // This has to be the last Cell call before the next key, because the grid goes on from here to
    // the start of row 3. If Cell(3, 2) came last, the square key would land in column 4 of row 2.
    const PercentRect memoryRow = grid.Cell(8, 2);

    AddKey(grid, L"x\u00B2", &E::AddSquare, kFunctionStyle);
    AddKey(grid, L"x\u00B3", &E::AddCube, kFunctionStyle);
    AddKey(grid, L"^", &E::AddPower, kFunctionStyle);
    AddKey(grid, L"10\u02E3", &E::AddTenPower, kFunctionStyle);
    AddKey(grid, L"e\u02E3", &E::AddExp, kFunctionStyle);
    AddKey(grid, L"ANS", &E::AddAns, kOperatorStyle);
    AddKey(grid, L"C", &E::Clear, kOperatorStyle);
    // Backspace is the one key here that repeats while it is held down.
    AddKey(grid, L"\u232B", &E::Backspace, kOperatorStyle, true);
    AddKey(grid, L"/", &E::AddDivide, kOperatorStyle);

    AddKey(grid, L"\u221A", &E::AddSqrt, kFunctionStyle);
    AddKey(grid, L"\u00B3\u221A", &E::AddCbrt, kFunctionStyle);
    AddKey(grid, L"\u02E3\u221A", &E::AddRoot, kFunctionStyle);
    AddKey(grid, L"log", &E::AddLog, kFunctionStyle);
    AddKey(grid, L"ln", &E::AddLn, kFunctionStyle);
    AddKey(grid, L"7", &E::AddDigit7, kDigitStyle);
    AddKey(grid, L"8", &E::AddDigit8, kDigitStyle);
    AddKey(grid, L"9", &E::AddDigit9, kDigitStyle);
    AddKey(grid, L"*", &E::AddTimes, kOperatorStyle);

    AddKey(grid, L"sin", &E::AddSin, kFunctionStyle);
    AddKey(grid, L"cos", &E::AddCos, kFunctionStyle);
    AddKey(grid, L"tan", &E::AddTan, kFunctionStyle);
    AddKey(grid, L"cot", &E::AddCot, kFunctionStyle);
    AddKey(grid, L"(", &E::AddOpenParen, kFunctionStyle);
    AddKey(grid, L"4", &E::AddDigit4, kDigitStyle);
    AddKey(grid, L"5", &E::AddDigit5, kDigitStyle);
    AddKey(grid, L"6", &E::AddDigit6, kDigitStyle);
    AddKey(grid, L"+", &E::AddPlus, kOperatorStyle);

    AddKey(grid, L"sin\u207B\u00B9", &E::AddASin, kFunctionStyle);
    AddKey(grid, L"cos\u207B\u00B9", &E::AddACos, kFunctionStyle);
    AddKey(grid, L"tan\u207B\u00B9", &E::AddATan, kFunctionStyle);
    AddKey(grid, L"cot\u207B\u00B9", &E::AddACot, kFunctionStyle);
    AddKey(grid, L")", &E::AddCloseParen, kFunctionStyle);
    AddKey(grid, L"1", &E::AddDigit1, kDigitStyle);
    AddKey(grid, L"2", &E::AddDigit2, kDigitStyle);
    AddKey(grid, L"3", &E::AddDigit3, kDigitStyle);
    AddKey(grid, L"-", &E::AddMinus, kOperatorStyle);

    // The pointer is kept because OnAngleMode changes this key's caption later.
    angleKey = AddKey(grid, engine.AngleModeText().c_str(), &angleAction, kFunctionStyle);
    AddKey(grid, L"\u03C0", &E::AddPi, kFunctionStyle);
    AddKey(grid, L"e", &E::AddEuler, kFunctionStyle);
    AddKey(grid, L"x\u207B\u00B9", &E::AddReciprocal, kFunctionStyle);
    AddKey(grid, L"E", &E::AddExponent, kFunctionStyle);
    AddKey(grid, L"\u00B1", &E::AddSign, kOperatorStyle);
    AddKey(grid, L"0", &E::AddDigit0, kDigitStyle);
    AddKey(grid, L".", &E::AddPoint, kOperatorStyle);
    AddKey(grid, L"=", &E::Evaluate, kOperatorStyle);

    // The memory line: the lower half of row 2 from column 3 to the right edge.
    GridLayout memory(GridLayout::MakeRange(1, memoryLeft, memoryRow.right),
                      GridLayout::MakeRange(2, memoryRow.top, memoryRow.bottom));
    CreateLine(memoryLine, memory.Cell(0, 1));
    UpdateMemoryDisplay();
}

void ScienCalculatorLayer::OnAngleMode() {
    // The mode has to advance before the caption is read. The key is painted by the page and has
    // no window of its own, so its rectangle is invalidated on the page.
    engine.NextAngleMode();
    if (angleKey) {
        angleKey->SetCaption(engine.AngleModeText());
        InvalidateRect(angleKey->Rect(), false);
    }
}
