#pragma once
// CrossCheckPeer: how the balancing cross-check reaches the windows of the outside
// balancing program it compares with: find a top-level window by its exact title, find a
// descendant by its exact text (depth first, in window order), whether a window has
// children, list direct children of a class (in window order), ask visibility and the screen rectangle, set a text and read a
// text of at most kMaxTextUnits UTF-16 units.
//
// Handles are the peer's own; 0 is no window. This system has no such outside program: the
// production peer (production_cross_check_peer) finds no window, so the harness types and
// compares nothing. Tests give a peer of their own. UI thread.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/geometry.h"

class CrossCheckPeer {
  public:
    using Handle = uint64_t;
    // A read text holds at most this many UTF-16 units (a 32-unit buffer with its terminator).
    static constexpr size_t kMaxTextUnits = 31;

    virtual ~CrossCheckPeer() = default;

    virtual Handle FindTopLevel(std::wstring_view title) = 0;
    virtual Handle FindDescendantByText(Handle window, std::wstring_view text) = 0;
    virtual bool HasChildren(Handle window) = 0;
    virtual std::vector<Handle> ChildrenOfClass(Handle window, std::wstring_view className) = 0;
    virtual bool IsVisible(Handle window) = 0;
    virtual gfx::Rect ScreenRect(Handle window) = 0;
    virtual void SetText(Handle window, std::wstring_view text) = 0;
    virtual std::wstring GetText(Handle window) = 0;
};

// The peer of the program: there is no outside balancing program to reach, so it finds no
// window and does nothing.
CrossCheckPeer& production_cross_check_peer();
