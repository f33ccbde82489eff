#include "system/gui/window_helpers.h"

#include "platform/ui/event_loop.h"
#include "platform/ui/top_level_window.h"
#include "system/text_helpers.h"
#include "system/gui/text_measure.h"

namespace utils {

namespace {

bool matches_no_case(std::wstring_view wanted, std::wstring_view value) {
    if (wanted.empty())
        return true;
    if (wanted.size() != value.size())
        return false;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (fold_case(wanted[i]) != fold_case(value[i]))
            return false;
    }
    return true;
}

}  // namespace

void pump_messages() {
    if (ui::EventLoop* loop = ui::EventLoop::Current())
        loop->FlushInput();
}

ui::Window* find_child_by_text(const ui::Window& window, std::wstring_view text) {
    for (ui::Window* child : window.Children()) {
        if (child->GetWindowText() == text)
            return child;
        if (ui::Window* found = find_child_by_text(*child, text))
            return found;
    }
    return nullptr;
}

std::vector<ui::Window*> find_child_windows(const ui::Window& parent, std::wstring_view class_name,
                                            std::wstring_view window_name, bool visible_only) {
    std::vector<ui::Window*> out;
    for (ui::Window* child : parent.Children()) {
        if (!matches_no_case(class_name, child->GetClassName()) ||
            !matches_no_case(window_name, child->GetWindowText()))
            continue;
        if (visible_only && !child->IsWindowVisible())
            continue;
        out.push_back(child);
    }
    return out;
}

bool window_above_or_left(const ui::Window& a, const ui::Window& b) {
    const gfx::Rect ra = a.GetWindowRect(), rb = b.GetWindowRect();
    return ra.top < rb.top || (ra.top == rb.top && ra.left < rb.left);
}

void bring_to_top(ui::Window& window) {
    window.BringWindowToTop();
}

void force_focus(ui::Window& window) {
    if (window.SetFocus())
        return;
    ui::Window* parent = window.GetParent();
    if (parent == nullptr || parent->IsWindowEnabled())
        return;
    parent->EnableWindow(true);
    window.SetFocus();
    parent->EnableWindow(false);
}

gfx::Rect client_rect(const ui::Window& window) {
    return window.GetClientRect();
}

int client_width(const ui::Window& window) {
    return window.GetClientRect().Width();
}

int client_height(const ui::Window& window) {
    return window.GetClientRect().Height();
}

gfx::Rect client_rect_on_screen(const ui::Window& window) {
    return window.ClientToScreen(window.GetClientRect());
}

gfx::Rect client_rect_in_main_window(const ui::Window& window) {
    const ui::TopLevelWindow* main = window.GetTopLevel();
    const gfx::Point origin = main ? main->GetWindowRect().TopLeft() : gfx::Point{};
    return client_rect_on_screen(window).Offset(-origin.x - 2, -origin.y);
}

gfx::Rect normal_window_rect(const ui::Window& window) {
    return window.GetNormalRect();
}

int normal_left(const ui::Window& window) {
    return window.GetNormalRect().left;
}

int normal_top(const ui::Window& window) {
    return window.GetNormalRect().top;
}

int window_top(const ui::Window* window) {
    return window != nullptr ? window->GetNormalRect().top : -1;
}

int normal_right(const ui::Window& window) {
    return window.GetNormalRect().right;
}

int normal_bottom(const ui::Window& window) {
    return window.GetNormalRect().bottom;
}

gfx::Point normal_top_left(const ui::Window& window) {
    return window.GetNormalRect().TopLeft();
}

void move_to_normal_rect(const ui::Window& source, ui::Window& target) {
    target.MoveWindow(source.GetNormalRect(), true);
}

std::wstring window_text(const ui::Window& window) {
    return window.GetWindowText();
}

gfx::Size window_text_extent(const ui::Window& window) {
    return measure_text_with_font(window.GetFont(), window.GetWindowText());
}

int window_text_width(const ui::Window& window, int margin) {
    return window_text_extent(window).cx + margin;
}

}  // namespace utils
