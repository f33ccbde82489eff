/*
 * Provides a peer without any windows: lookups give 0, false or empty results, and a text that is
 * set is dropped.
 */
#include "balancing/cross_check_peer.h"

namespace {

class NoPeer final : public CrossCheckPeer {
  public:
    Handle FindTopLevel(std::wstring_view) override { return 0; }
    Handle FindDescendantByText(Handle, std::wstring_view) override { return 0; }
    bool HasChildren(Handle) override { return false; }
    std::vector<Handle> ChildrenOfClass(Handle, std::wstring_view) override { return {}; }
    bool IsVisible(Handle) override { return false; }
    gfx::Rect ScreenRect(Handle) override { return {}; }
    void SetText(Handle, std::wstring_view) override {}
    std::wstring GetText(Handle) override { return {}; }
};

}  // namespace

CrossCheckPeer& production_cross_check_peer() {
    // One instance serves all callers, which is possible because it holds no state.
    static NoPeer peer;
    return peer;
}
