/*
 * Walks a window tree one step per call, without a list of what was visited: the position is held
 * by a chain of nested walkers, one for each level entered.
 */
#include "graphs/child_window_walker.h"

#include <algorithm>

#include "platform/ui/window.h"

namespace {

ui::Window* first_child(const ui::Window& w) {
    const auto& children = w.Children();
    return children.empty() ? nullptr : children.front();
}

ui::Window* next_sibling(const ui::Window& w) {
    const ui::Window* parent = w.GetParent();
    if (parent == nullptr)
        return nullptr;
    const auto& siblings = parent->Children();
    // The position is searched for again on each step, so a window removed from its parent during
    // the walk ends that level.
    auto it = std::find(siblings.begin(), siblings.end(), &w);
    if (it == siblings.end() || ++it == siblings.end())
        return nullptr;
    return *it;
}

}  // namespace

ChildWindowWalker::~ChildWindowWalker() = default;

ui::Window* ChildWindowWalker::Next() {
    if (current_ == nullptr)
        return nullptr;
    if (firstCall_) {
        firstCall_ = false;
        current_ = first_child(*current_);
    } else {
        // The descendants of the current window come before its next sibling.
        if (child_ != nullptr)
            if (ui::Window* w = child_->Next())
                return w;
        current_ = next_sibling(*current_);
    }
    // The new walker starts at the window being returned, so the next call enters its children
    // first. At the end current_ is null and further calls keep returning null.
    child_ = current_ != nullptr ? std::make_unique<ChildWindowWalker>(current_) : nullptr;
    return current_;
}
