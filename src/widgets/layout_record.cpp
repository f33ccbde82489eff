#include "widgets/layout_record.h"

#include <array>
#include <limits>
#include <sstream>
#include <string>

#include "core/app_constants.h"
#include "core/display_settings.h"
#include "core/log_sink.h"
#include "platform/gfx/font.h"
#include "platform/ui/window.h"
#include "system/ini_values.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "system/text_tools.h"
#include "widgets/main_window_link.h"

namespace {

// The soft-key layout's stop lists, for its initial window size.
constexpr std::array<int32_t, LayoutRecord::kSideTopCount> kDefaultSideTops{0,   123, 257, 389,
                                                                            522, 654, 788};
constexpr std::array<int32_t, LayoutRecord::kBottomLeftCount> kDefaultBottomLefts{191, 382, 573,
                                                                                  764, 955};

// The launcher's icon metrics of the classic layouts: a large window (at least 1125 x 800)
// gets the lower grid top and the wider vertical spacing.
constexpr int32_t kLargeWidth = 1125;
constexpr int32_t kLargeHeight = 800;

int32_t normal_layout(int32_t layout) {
    if (layout >= LayoutRecord::kSoftKeyLayout)
        return LayoutRecord::kSoftKeyLayout;
    return layout == LayoutRecord::kSideButtonLayout ? layout : LayoutRecord::kClassicLayout;
}

// The largest size or position a layout value may have.
constexpr int32_t kLayoutValueLimit = 1000000;

bool within_limit(int32_t v) {
    return v >= -kLayoutValueLimit && v <= kLayoutValueLimit;
}

// A keyed number from its text; an empty text, one without a number or a number beyond the
// limit keeps the value.
void read_number(const std::wstring& text, int32_t& field) {
    if (text.empty())
        return;
    const int32_t v = parse_int_or_default(text, field);
    if (within_limit(v))
        field = v;
}

// The list of the text when it has exactly count entries, else the defaults scaled by
// actual / initial (rounded to the nearest; all 0 when initial is 0).
template <size_t N>
std::vector<int32_t> stop_list(const std::wstring& text, const std::array<int32_t, N>& defaults,
                               int32_t actual, int32_t initial) {
    std::vector<int32_t> list = parse_layout_list(text);
    if (list.size() == N)
        return list;
    list.assign(defaults.begin(), defaults.end());
    if (actual == initial)
        return list;
    for (int32_t& v : list)
        v = initial == 0 ? 0 : gfx::mul_div(v, actual, initial);
    return list;
}

// The right panel's stops: both ends of the side tops and the span split in sevenths,
// without the stop at a + 2 steps (that key band holds the four arrow keys).
std::vector<int32_t> right_key_tops(const std::vector<int32_t>& side) {
    const int32_t a = side.front();
    const int32_t b = side.back();
    const int32_t step = (b - a) / 7;
    const int32_t rest = (b - a) % 7;
    return {a,
            a + step,
            a + 3 * step + rest,
            a + 4 * step + rest,
            a + 5 * step + rest,
            a + 6 * step + rest,
            b};
}

}  // namespace

void LayoutRecord::Apply(int32_t newLayout, bool newUseRightButtons) {
    layout = normal_layout(newLayout);
    useRightButtons = newUseRightButtons;
    topBarHeight = 0;
    windowY = 0;

    sideButtonsHeight = 86;
    bottomButtonsHeight = 64;
    keyboardX = 12421;
    keyboardY = 50375;
    splitKeyboardY = 50875;
    recPreviewHeight = 4;
    iconSpacingX = 10;
    switch (layout) {
        case kSoftKeyLayout:
            windowX = 66;
            windowWidth = 1125;
            windowHeight = 800;
            bottomButtonsWidth = 98;
            leftButtonsWidth = 100;
            frameWidth = 5;
            iconGridTop = 60;
            iconWidth = 200;
            iconHeight = 163;
            iconSpacingY = 0;
            if (r6600::display_settings().IsVirtualWindowOff()) {
                // The instrument: the right panel only when asked for, no logo bar.
                rightButtonsWidth = useRightButtons ? 120 : 0;
            } else {
                windowWidth += 100;
                windowHeight += 64;
                topBarHeight = 64;
                rightButtonsWidth = 100;
            }
            break;
        case kSideButtonLayout:
        case kClassicLayout:
            windowX = layout == kSideButtonLayout ? 85 : 0;
            windowWidth = layout == kSideButtonLayout ? 1140 : 800;
            windowHeight = layout == kSideButtonLayout ? 800 : 600;
            bottomButtonsWidth = layout == kSideButtonLayout ? 98 : 86;
            leftButtonsWidth = 86;
            rightButtonsWidth = 86;
            frameWidth = 0;
            // The grid top and vertical spacing follow the placed size (ApplyWindowRect).
            iconGridTop = 249;
            iconWidth = 196;
            iconHeight = 65;
            iconSpacingY = 6;
            break;
    }
    initialWidth = windowWidth;
    initialHeight = windowHeight;

    const LayoutSettings& texts = layout_settings();
    read_number(texts.screenX, windowX);
    read_number(texts.screenY, windowY);
    read_number(texts.screenWidth, windowWidth);
    read_number(texts.screenHeight, windowHeight);
    read_number(texts.sideButtonsHeight, sideButtonsHeight);
    read_number(texts.bottomButtonsWidth, bottomButtonsWidth);
    read_number(texts.leftButtonsWidth, leftButtonsWidth);
    read_number(texts.rightButtonsWidth, rightButtonsWidth);
    read_number(texts.bottomButtonsHeight, bottomButtonsHeight);
    read_number(texts.keyboardX, keyboardX);
    read_number(texts.keyboardY, keyboardY);
    read_number(texts.splitedKeyboardY, splitKeyboardY);
    read_number(texts.keyboardPenWidth, frameWidth);
    read_number(texts.recPreviewHeight, recPreviewHeight);
}

void LayoutRecord::ApplyWindowRect() {
    ui::Window* main = main_window();
    if (!main)
        return;
    const gfx::Size display = display_size();
    int32_t width = windowWidth > 0 ? windowWidth : display.cx;
    int32_t height = windowHeight > 0 ? windowHeight : display.cy;

    // What the window adds around its client area.
    const gfx::Rect outer = main->GetWindowRect();
    const gfx::Rect client = main->GetClientRect();
    const int32_t borderX = outer.Width() - client.Width();
    const int32_t borderY = outer.Height() - client.Height();
    int32_t outerWidth = width + borderX;
    int32_t outerHeight = height + borderY;
    if (outerWidth > display.cx) {
        outerWidth = display.cx;
        width = display.cx - borderX;
    }
    if (outerHeight > display.cy) {
        outerHeight = display.cy;
        height = display.cy - borderY;
    }
    windowWidth = width;
    windowHeight = height;
    if (height < initialHeight)
        topBarHeight = 0;

    if (windowX + outerWidth > display.cx)
        windowX = display.cx - outerWidth;
    if (windowY + outerHeight > display.cy)
        windowY = display.cy - outerHeight;
    if (windowX < 0 || windowX > display.cx)
        windowX = 0;
    if (windowY < 0 || windowY > display.cy)
        windowY = 0;

    main->MoveWindow(gfx::Rect(windowX, windowY, windowX + width, windowY + height));
    main->ShowWindow(true);
    utils::log_format(L"x = %d, y = %d, cx = %d, cy = %d", windowX, windowY, width, height);

    if (!IsSoftKeyLayout()) {
        const bool large = width >= kLargeWidth && height >= kLargeHeight;
        iconGridTop = large ? 349 : 249;
        iconWidth = 196;
        iconHeight = 65;
        iconSpacingX = 10;
        iconSpacingY = large ? 16 : 6;
        return;
    }
    iconGridTop = 60;
    iconWidth = 200;
    iconHeight = 163;
    iconSpacingX = 10;
    iconSpacingY = 0;
    const gfx::Rect placed = main->GetClientRect();
    const LayoutSettings& texts = layout_settings();
    sideButtonTops =
        stop_list(texts.sideButtonsTops, kDefaultSideTops, placed.Height(), initialHeight);
    bottomButtonLefts =
        stop_list(texts.bottomButtonsLefts, kDefaultBottomLefts, placed.Width(), initialWidth);
    rightKeyTops = right_key_tops(sideButtonTops);
}

void LayoutRecord::SetWindowRect(int left, int top, int right, int bottom) {
    windowX = left;
    windowY = top;
    windowWidth = right - left;
    windowHeight = bottom - top;
    LayoutSettings& texts = layout_settings();
    texts.screenX = std::to_wstring(windowX);
    texts.screenY = std::to_wstring(windowY);
    texts.screenWidth = std::to_wstring(windowWidth);
    texts.screenHeight = std::to_wstring(windowHeight);
    settings_store().SaveLayout();
    Apply(layout, useRightButtons);
}

gfx::Rect LayoutRecord::FactoryWindowRect() const {
    switch (layout) {
        case kSoftKeyLayout:
            return {66, 0, 66 + 1125, 800};
        case kSideButtonLayout:
            return {85, 0, 85 + 1140, 800};
        default:
            return {0, 0, 800, 600};
    }
}

gfx::Rect LayoutRecord::ClockStripRect() const {
    const ui::Window* main = main_window();
    if (!main)
        return {};
    const r6600::ScreenArea& area = r6600::screen_area();
    const int32_t right = bottomButtonLefts.empty() ? area.left : bottomButtonLefts.front();
    return {area.left, area.bottom, right, main->GetClientRect().bottom - 1};
}

std::vector<int32_t> parse_int_list(const std::wstring& text, wchar_t separator) {
    // The blank after the text lets the last number end before the stream's end.
    std::wistringstream stream(text + L' ');
    std::vector<int32_t> numbers;
    int32_t value = 0;
    while (stream >> value) {
        numbers.push_back(value);
        stream.ignore(std::numeric_limits<std::streamsize>::max(), separator);
    }
    return numbers;
}

std::vector<int32_t> parse_layout_list(const std::wstring& text) {
    std::vector<int32_t> list = parse_int_list(text, L',');
    for (int32_t v : list) {
        if (!within_limit(v))
            return {};
    }
    return list;
}

LayoutRecord& layout_record() {
    static LayoutRecord record;
    return record;
}
