#pragma once
// ChildWindowWalker: visits every descendant of a window, depth first, in pre-order: a
// window, then its descendants, then its next sibling; siblings in creation order. Dialogs
// use it to find and restyle their widgets: call Next until it returns null and test each
// window's class.
//
// The windows are not owned; the tree must not change during a walk. The walker owns its
// chain of child walkers. UI thread only.

#include <memory>

namespace ui {
class Window;
}

class ChildWindowWalker {
  public:
    explicit ChildWindowWalker(ui::Window* root) : current_(root) {}
    ~ChildWindowWalker();
    ChildWindowWalker(const ChildWindowWalker&) = delete;
    ChildWindowWalker& operator=(const ChildWindowWalker&) = delete;

    // The next descendant, or null when all were visited (or the root is null).
    ui::Window* Next();

  private:
    bool firstCall_ = true;
    ui::Window* current_;                       // not owned
    std::unique_ptr<ChildWindowWalker> child_;  // the walk below current_
};
