#pragma once
// LayoutRecord: how the main window is laid out. The user-interface layout (classic side
// buttons or soft keys), where the main window sits on the display and how large it is,
// the geometry of the soft-key panels, the on-screen keyboard's position, the height of
// the record-preview strip and the launcher's icon metrics.
//
// The values are numbers derived from the layout texts of section "globals" of the
// settings (LayoutSettings, system/settings_records.h, which the settings store reads and
// writes) over defaults that depend on the layout. Apply derives them after the store has
// loaded the texts; ApplyWindowRect places the main window (main_window_link.h) and works
// out the launcher metrics and the soft-key stop lists.
//
// Layout levels: 0 and 1 are the classic layout with side buttons, 2 the soft keys. A
// level of 2 or more is held as 2 and one below 1 as 0, so every reader sees the same
// level.
//
// Keyed numbers are read as a decimal integer after leading blanks; an empty text, a text
// without a number or a number beyond +-1,000,000 keeps the default (no screen is that
// large, and sums of such values stay far inside 32 bits). The soft-key stop lists are
// comma-separated; a list of another length than 7 (side tops) or 5 (bottom lefts), or
// with a number beyond that bound, takes the defaults scaled to the placed window.
//
// One global instance (layout_record()). UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"

class LayoutRecord {
  public:
    static constexpr int32_t kClassicLayout = 0;
    static constexpr int32_t kSideButtonLayout = 1;
    static constexpr int32_t kSoftKeyLayout = 2;
    static constexpr size_t kSideTopCount = 7;
    static constexpr size_t kBottomLeftCount = 5;

    // Layout -1, empty lists: nothing applied yet.
    LayoutRecord() = default;

    // Sets the defaults of the layout, then reads the layout texts over them.
    void Apply(int32_t layout, bool useRightButtons);
    // Places the main window on the display (cut to it, kept inside it), logs
    // "x = %d, y = %d, cx = %d, cy = %d" and works out the launcher metrics and, in the
    // soft-key layout, the stop lists. Nothing without a main window.
    void ApplyWindowRect();
    // Takes a new window rectangle: the position and size texts become its decimal
    // numbers, the layout keys are saved and the record is applied again.
    void SetWindowRect(int left, int top, int right, int bottom);

    // (factory x, 0, factory x + factory width, factory height) of the current layout.
    gfx::Rect FactoryWindowRect() const;
    // The strip below the screen area and left of the bottom keys, in the main window's
    // client coordinates: (screen area left, screen area bottom, first bottom key left,
    // client bottom - 1); all zero without a main window.
    gfx::Rect ClockStripRect() const;

    bool IsSoftKeyLayout() const { return layout >= kSoftKeyLayout; }

    // --- The record (pixels unless stated) ---
    int32_t layout = -1;
    bool useRightButtons = false;
    int32_t windowX = 0;
    int32_t windowY = 0;
    int32_t windowWidth = 0;   // client width; 0 or less: the display's width
    int32_t windowHeight = 0;  // client height; 0 or less: the display's height
    int32_t topBarHeight = 0;  // the logo bar at the top of the main window
    int32_t sideButtonsHeight = 0;
    int32_t bottomButtonsWidth = 0;
    int32_t leftButtonsWidth = 0;
    int32_t rightButtonsWidth = 0;
    int32_t bottomButtonsHeight = 0;
    int32_t initialWidth = 0;  // the window size after the defaults, before the texts
    int32_t initialHeight = 0;
    int32_t keyboardX = 0;  // on-screen keyboard positions, in the keyboard's own units
    int32_t keyboardY = 0;
    int32_t splitKeyboardY = 0;
    int32_t frameWidth = 0;  // the soft-key panel frame pen
    int32_t iconGridTop = 0;
    int32_t iconWidth = 0;
    int32_t iconHeight = 0;
    int32_t iconSpacingX = 0;
    int32_t iconSpacingY = 0;
    int32_t recPreviewHeight = 0;  // rows of the label font
    // Soft-key layout: the left panel's 7 stops (relative to the content top), the right
    // panel's 7 derived from them and the bottom panel's 5 (client x).
    std::vector<int32_t> sideButtonTops;
    std::vector<int32_t> rightKeyTops;
    std::vector<int32_t> bottomButtonLefts;
};

LayoutRecord& layout_record();

// The integers of a list with one separator character, read as a stream: a number, then
// everything up to and including the next separator, then the next number. Reading stops at
// the first item that is not a number ("4,x,246" gives 4 alone), so a damaged list comes out
// short and its user falls back to its defaults.
std::vector<int32_t> parse_int_list(const std::wstring& text, wchar_t separator);

// The numbers of a comma-separated layout list; empty when one of them lies beyond
// +-1,000,000 (the list is then as good as missing).
std::vector<int32_t> parse_layout_list(const std::wstring& text);
