#pragma once
// ChildWindowWalker: visits every descendant of a window, depth first, in pre-order: a
// window, then its descendants, then its next sibling; siblings in the window layer's order
// (creation order, bottom of the z-order first). A window that finds and restyles its
// widgets calls Next until it returns null and tests each window's kind itself.
//
// The walker keeps one walker per level below it: the chain of child walkers, which it owns
// and which goes with it. The windows are not owned; the tree must not change during a
// walk. UI thread only.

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
    ui::Window* current_;                       // not owned: the root, then the child visited
    std::unique_ptr<ChildWindowWalker> child_;  // the walk below current_
};
