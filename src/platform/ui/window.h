#pragma once
// A window: a node of the window tree with a message handler for each message kind.
//
// The layer keeps Windows' window semantics without its API: a window has a handle (a
// 32-bit id never reused in a run), a parent and children (bottom to top), an owner, a
// control id, a class name and styles; its rectangle is in its parent's client
// coordinates (on the screen for a top-level window) and its client area lies inside a
// 1-pixel border when it has the border style.
//
// Life: Create runs OnCreate (which may refuse with -1), sends a size message and shows
// the window when it has the visible style. DestroyWindow runs OnDestroy parent first and
// OnNcDestroy children first, releases focus and capture, kills timers, drops the queued
// messages of the window and its children and ends their modal loops with 2. A window may
// be destroyed inside its own handler: the layer never touches it after the handler
// returns, and OnNcDestroy may delete the object. Deleting the object of a live window
// destroys the window (without the subclass's handlers, which are gone by then); deleting
// it while its tree is being destroyed (a parent's OnDestroy freeing a child object) only
// unlinks it from the tree, which the destruction then goes on without.
//
// Input and focus reach a window only while it and all its ancestors are visible and
// enabled; hit testing passes through hidden and disabled windows to what lies beneath.
//
// Painting is asynchronous: Invalidate* adds to the window's update region (and to the
// same area of its descendants); the event loop paints pending windows when nothing else
// is to do: OnEraseBkgnd first when erase was requested (by default a fill with the
// background brush), then OnPaint, with a context clipped to the update region within the
// window's visible area (its client area minus siblings above it, and minus its children
// with the clip-children style). GetDC draws at once into the frame buffer outside paint;
// what was drawn is shown at the end of the current pass.
//
// Everything here is UI-thread only (asserted in test builds), except PostMessage.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"
#include "platform/ui/message.h"
#include "platform/ui/stock_controls.h"

namespace ui {

// Window styles (Windows' values).
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_TABSTOP = 0x00010000;

// RegisterTouchWindow flags (Windows' value).
constexpr uint32_t TWF_WANTPALM = 0x00000002;

class EventLoop;
class TopLevelWindow;
class WindowDC;

class Window {
  public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // --- Life ---
    // Creates the window as a child of parent (required: only TopLevelWindow creates
    // windows without one). False when creation failed or OnCreate refused.
    bool Create(std::wstring_view class_name, std::wstring_view text, uint32_t style,
                const gfx::Rect& rect, Window* parent, int control_id, Window* owner = nullptr);
    // False when the window does not exist or is already being destroyed.
    bool DestroyWindow();
    WindowHandle Handle() const { return handle_; }
    // True while the window exists.
    bool IsWindow() const { return handle_ != 0; }
    // The window of a handle, or null when there is none (any more).
    static Window* FromHandle(WindowHandle handle);

    // --- Tree ---
    Window* GetParent() const { return parent_; }
    // The owner given at creation, else the parent.
    Window* GetOwner() const { return owner_ ? owner_ : parent_; }
    // The top-level window this one belongs to (itself for a top-level window).
    TopLevelWindow* GetTopLevel() const;
    bool IsTopLevel() const { return top_level_; }
    // Children from the bottom of the z-order to the top.
    const std::vector<Window*>& Children() const { return children_; }
    Window* GetDlgItem(int control_id) const;
    int GetDlgCtrlID() const { return control_id_; }
    void SetDlgCtrlID(int control_id) { control_id_ = control_id; }
    const std::wstring& GetClassName() const { return class_name_; }
    uint32_t GetStyle() const { return style_; }
    // Changes style bits other than visible and disabled (use ShowWindow, EnableWindow).
    void ModifyStyle(uint32_t remove, uint32_t add);
    // True when w is this window or one of its descendants.
    bool IsSelfOrDescendant(const Window* w) const;

    // --- Geometry ---
    // The window's rectangle in its parent's client coordinates (on the screen for a
    // top-level window): its normal position.
    gfx::Rect GetNormalRect() const { return rect_; }
    // The window's rectangle on the screen.
    gfx::Rect GetWindowRect() const;
    // (0, 0, client width, client height).
    gfx::Rect GetClientRect() const;
    gfx::Point ClientToScreen(gfx::Point p) const;
    gfx::Rect ClientToScreen(const gfx::Rect& r) const;
    gfx::Point ScreenToClient(gfx::Point p) const;
    gfx::Rect ScreenToClient(const gfx::Rect& r) const;

    // --- State ---
    void ShowWindow(bool show);
    // The window and all its ancestors have the visible style.
    bool IsWindowVisible() const;
    // Returns true when the window was disabled before.
    bool EnableWindow(bool enable);
    bool IsWindowEnabled() const { return handle_ != 0 && !(style_ & WS_DISABLED); }
    // The window and all its ancestors are visible and enabled: it may take input and focus.
    bool CanTakeInput() const;
    // Moves and sizes the window (parent client coordinates), keeping its z-order. With
    // repaint the window is repainted and the area it uncovered is repainted beneath it;
    // without, nothing is invalidated.
    void MoveWindow(const gfx::Rect& rect, bool repaint = true);
    // Puts the window at the top of its siblings' z-order.
    void BringWindowToTop();
    void SetWindowText(std::wstring_view text);
    const std::wstring& GetWindowText() const { return text_; }
    // Sets the font (WM_SETFONT); with redraw the window is repainted.
    void SetFont(gfx::FontPtr font, bool redraw = true);
    const gfx::FontPtr& GetFont() const { return font_; }
    // The brush of the default erase; null: the window does not erase its background.
    void SetBackgroundBrush(gfx::BrushPtr brush) { background_ = std::move(brush); }
    // WM_SETREDRAW: while off, paints of the window and its children are held.
    void SetRedraw(bool on);
    bool IsRedrawOn() const { return redraw_; }

    // --- Messages ---
    // Queues a message for this window. Any thread (the handle is read once; use
    // EventLoop::Post with a kept handle from other threads).
    bool PostMessage(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) const;
    // Calls the window's handler at once, bypassing pre_translate.
    intptr_t SendMessage(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0);
    // The message handler: routes each message kind to its virtual handler below.
    virtual intptr_t WindowProc(Message& m);
    // Sees every message that a loop takes from the queue for this window or a
    // descendant (input, posted messages, timers) before it is dispatched; true consumes it.
    virtual bool PreTranslateMessage(Message& m);
    // A control asks its parent for its colours (WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC).
    ColourRequest RequestColours(uint32_t message);

    // --- Painting ---
    void Invalidate(bool erase = true);
    void InvalidateRect(const gfx::Rect& rect, bool erase = true);
    void InvalidateRgn(const gfx::Region& region, bool erase = true);
    // Removes the rectangle (the whole client area with null) from the update region.
    void ValidateRect(const gfx::Rect* rect = nullptr);
    bool HasPendingUpdate() const { return !update_.IsEmpty(); }
    const gfx::Region& GetUpdateRgn() const { return update_; }
    // Paints the window and its children now, when they have pending updates.
    void UpdateWindow();
    // Moves the pixels of the client area (or of rect within it) by (dx, dy) and
    // invalidates, with erase, the band that was uncovered. Pending updates move along;
    // child windows stay where they are.
    void ScrollWindow(int dx, int dy, const gfx::Rect* rect = nullptr);
    // A context that draws into the window's part of the frame buffer at once, clipped to
    // its visible area.
    WindowDC GetDC();

    // --- Timers, focus, capture ---
    // Starts or restarts timer id (minimum 10 ms; 0 runs at 10 ms).
    bool SetTimer(uint32_t id, int interval_ms);
    bool KillTimer(uint32_t id);
    // False when the window may not take the focus.
    bool SetFocus();
    static Window* GetFocus();
    void SetCapture();
    static void ReleaseCapture();
    static Window* GetCapture();
    // The next (or previous) visible, enabled tab-stop child of this window after from, in
    // z-order from bottom to top, wrapping around; from itself when no other qualifies.
    Window* GetNextDlgTabItem(Window* from, bool previous = false) const;

    // Touch arrives as mouse messages, so registering a touch window changes nothing;
    // kept so that code written for touch registration needs no special case.
    bool RegisterTouchWindow(uint32_t flags = 0) {
        (void)flags;
        return handle_ != 0;
    }

    // --- Modal loops ---
    // Runs a modal loop for this window; returns the code given to EndModalLoop (2 when
    // the window was destroyed, -1 when it did not exist or the program is quitting).
    int RunModalLoop();
    void EndModalLoop(int code);
    bool IsInModalLoop() const;

  protected:
    // The handlers. Keys, chars and mouse messages carry the decoded message; the plain
    // and system (SYS) kinds of key messages come to the same handler.
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    // The last call the window gets; the object may delete itself here.
    virtual void OnNcDestroy() {}
    virtual void OnSize(int cx, int cy) { (void)cx, (void)cy; }
    virtual void OnMove(int x, int y) { (void)x, (void)y; }
    virtual void OnWindowPosChanged() {}
    virtual void OnShowWindow(bool show) { (void)show; }
    virtual void OnEnable(bool enabled) { (void)enabled; }
    // Default: fills the area to paint with the background brush when there is one.
    // Returns true when the background was erased.
    virtual bool OnEraseBkgnd(gfx::DrawContext& dc);
    virtual void OnPaint(gfx::DrawContext& dc) { (void)dc; }
    virtual void OnKeyDown(const Message& m) { (void)m; }
    virtual void OnKeyUp(const Message& m) { (void)m; }
    virtual void OnChar(const Message& m) { (void)m; }
    virtual void OnMouseMove(const Message& m) { (void)m; }
    virtual void OnLButtonDown(const Message& m) { (void)m; }
    virtual void OnLButtonUp(const Message& m) { (void)m; }
    virtual void OnLButtonDblClk(const Message& m) { (void)m; }
    // True when handled; otherwise the wheel goes on to the parent.
    virtual bool OnMouseWheel(const Message& m) {
        (void)m;
        return false;
    }
    virtual void OnTimer(uint32_t id) { (void)id; }
    virtual void OnSetFocus(WindowHandle previous) { (void)previous; }
    virtual void OnKillFocus(WindowHandle next) { (void)next; }
    // The capture was taken away (next: the new capture window, or 0).
    virtual void OnCaptureChanged(WindowHandle next) { (void)next; }
    // Default: ends the window's modal loop with 2 when it runs one, else destroys it.
    virtual void OnClose();
    // WM_COMMAND from a child control (code, control id, control handle); true: handled.
    virtual bool OnCommand(uint16_t code, int control_id, WindowHandle control) {
        (void)code, (void)control_id, (void)control;
        return false;
    }
    virtual bool OnNotify(Notification& n) {
        (void)n;
        return false;
    }
    // A child's colour request; default: the child answers itself (OnCtlColorReflect).
    virtual bool OnCtlColor(ColourRequest& request);
    // The colour request of this control, passed back by its parent.
    virtual bool OnCtlColorReflect(ColourRequest& request) {
        (void)request;
        return false;
    }
    // Default: repaints when asked to.
    virtual void OnSetFont(const gfx::FontPtr& font, bool redraw);
    // Every message without a handler above: application messages (WM_USER, WM_APP + n),
    // WM_SYSCOMMAND, WM_CLIPBOARDUPDATE and the rest.
    virtual intptr_t OnMessage(Message& m) {
        (void)m;
        return 0;
    }

    // Marks this object as a top-level window (TopLevelWindow's constructor).
    void SetTopLevel() { top_level_ = true; }

  private:
    friend class EventLoop;
    friend class InputRouter;
    friend class TopLevelWindow;
    friend class WindowDC;

    void AddUpdate(const gfx::Region& client_region, bool erase);
    // The part of the region (client coordinates) over each visible child, added to it.
    void AddUpdateToChildren(const gfx::Region& client_region, bool erase);
    void ClearUpdatesInSubtree();
    void CollectSubtree(std::vector<WindowHandle>& out) const;
    // The client area's top-left corner and the window rectangle in the coordinates of
    // the top-level frame buffer.
    gfx::Point ClientOriginInFrame() const;
    gfx::Rect WindowRectInFrame() const;
    int BorderWidth() const { return (style_ & WS_BORDER) && !top_level_ ? 1 : 0; }
    // The part of the client area (window rectangle with whole_window) that is not
    // covered, in frame coordinates; empty when hidden.
    gfx::Region VisibleRegionInFrame(bool clip_children, bool whole_window = false) const;
    // Paints the pending update of this window now (the loop's paint pass).
    void PaintNow();
    void DrawBorder();

    WindowHandle handle_ = 0;
    bool top_level_ = false;
    bool destroying_ = false;
    Window* parent_ = nullptr;       // not owned
    Window* owner_ = nullptr;        // not owned
    std::vector<Window*> children_;  // not owned
    std::wstring class_name_;
    std::wstring text_;
    uint32_t style_ = 0;
    int control_id_ = 0;
    gfx::Rect rect_;
    gfx::FontPtr font_;
    gfx::BrushPtr background_;
    bool redraw_ = true;
    gfx::Region update_;  // client coordinates
    bool erase_pending_ = false;
    bool border_pending_ = false;
};

// An immediate drawing context of a window (Window::GetDC). What is drawn shows at the end
// of the current pass of the event loop.
class WindowDC {
  public:
    WindowDC();
    ~WindowDC();
    WindowDC(WindowDC&&) noexcept;
    WindowDC& operator=(WindowDC&&) noexcept;

    gfx::DrawContext& operator*() { return *dc_; }
    gfx::DrawContext* operator->() { return dc_.get(); }
    gfx::DrawContext& Get() { return *dc_; }

  private:
    friend class Window;
    void Release();
    // The frame is held while the context lives (the context goes first).
    std::shared_ptr<gfx::Image> frame_;
    std::unique_ptr<gfx::DrawContext> dc_;
    WindowHandle top_level_ = 0;
    gfx::Rect frame_bounds_;  // what the context may touch, in frame coordinates
};

}  // namespace ui
