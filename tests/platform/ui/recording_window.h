/*
 * Writes the input, timers, paints and application messages a window receives as short lines into
 * a log that several windows can share, so a test can compare the order across windows with one
 * list. Keys and mouse messages may pass PreTranslateMessage first and then reach a handler that
 * records them through Note. The hooks let a test act from inside a handler.
 */
#pragma once
// A window for tests that writes what it sees into a shared log.

#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/gfx/pen.h"
#include "platform/ui/message.h"
#include "platform/ui/window.h"

namespace ui::test {

// Application messages are named in OnMessage, not here. An id without a case comes out in hex, so
// 255 would give "0xFF".
inline std::string message_name(uint32_t id) {
    switch (id) {
        case WM_KEYDOWN:
            return "KEYDOWN";
        case WM_KEYUP:
            return "KEYUP";
        case WM_CHAR:
            return "CHAR";
        case WM_SYSKEYDOWN:
            return "SYSKEYDOWN";
        case WM_SYSKEYUP:
            return "SYSKEYUP";
        case WM_SYSCHAR:
            return "SYSCHAR";
        case WM_MOUSEMOVE:
            return "MOVE";
        case WM_LBUTTONDOWN:
            return "DOWN";
        case WM_LBUTTONUP:
            return "UP";
        case WM_LBUTTONDBLCLK:
            return "DOUBLE";
        case WM_MOUSEWHEEL:
            return "WHEEL";
        case WM_TIMER:
            return "TIMER";
        default:
            return fmt::format("0x{:X}", id);
    }
}

using Log = std::vector<std::string>;

// The log is not owned and is used without a null check, so it must exist and outlive the window's
// last message.
class RecordingWindow : public Window {
  public:
    RecordingWindow(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

    // Consumes a message in pre_translate when the predicate says so.
    std::function<bool(const Message&)> consume;
    // Paints fill the client area with colour when fill is set; they are logged only when
    // log_paints is set.
    bool fill = false;
    bool log_paints = false;
    gfx::Colour colour{0, 0, 0};
    // Counted whether or not log_paints is set, and not reset by this class.
    int paints = 0;
    int erases = 0;
    gfx::Region last_paint_clip;
    // Copies of the key and mouse messages that reached Note; timers and application messages are
    // not kept here.
    std::vector<Message> received;
    // The hooks run after the line for their event is logged, so lines they add come later. An
    // empty hook is skipped.
    std::function<void(const Message&)> on_app;
    std::function<void(uint32_t)> on_timer;
    std::function<void(gfx::DrawContext&)> on_paint;

    const std::string& name() const { return name_; }

    // Other kinds of message return early and are not offered to consume. A consumed key leaves
    // two lines, ":pre" and then ":consumed"; a mouse message leaves just the second.
    bool PreTranslateMessage(Message& m) override {
        if (!is_key_message(m.id) && !is_mouse_message(m.id))
            return false;
        if (is_key_message(m.id))
            log_->push_back(name_ + ":pre");
        if (consume && consume(m)) {
            log_->push_back(name_ + ":consumed");
            return true;
        }
        return false;
    }

  protected:
    void Note(const Message& m) {
        received.push_back(m);
        log_->push_back(name_ + ":" + message_name(m.id));
    }
    void OnKeyDown(const Message& m) override { Note(m); }
    void OnKeyUp(const Message& m) override { Note(m); }
    void OnChar(const Message& m) override {
        Note(m);
        // Extends the line Note has just added, so nothing may be logged in between. For window A,
        // 'q' gives "A:CHAR(113)".
        log_->back() += fmt::format("({})", int(m.character));
    }
    void OnMouseMove(const Message& m) override { Note(m); }
    void OnLButtonDown(const Message& m) override { Note(m); }
    void OnLButtonUp(const Message& m) override { Note(m); }
    void OnLButtonDblClk(const Message& m) override { Note(m); }
    bool OnMouseWheel(const Message& m) override {
        Note(m);
        return true;
    }
    void OnTimer(uint32_t id) override {
        log_->push_back(fmt::format("{}:TIMER{}", name_, id));
        if (on_timer)
            on_timer(id);
    }
    bool OnEraseBkgnd(gfx::DrawContext& dc) override {
        ++erases;
        if (log_paints)
            log_->push_back(name_ + ":erase");
        return Window::OnEraseBkgnd(dc);
    }
    void OnPaint(gfx::DrawContext& dc) override {
        ++paints;
        last_paint_clip = dc.GetClipRegion();
        if (log_paints)
            log_->push_back(name_ + ":paint");
        if (fill)
            dc.FillSolidRect(GetClientRect(), colour);
        // Runs after the fill, so the hook draws on top of it.
        if (on_paint)
            on_paint(dc);
    }
    intptr_t OnMessage(Message& m) override {
        if (m.id >= WM_APP) {
            // The number is the distance from WM_APP: WM_APP + 1 sent to A is logged as "A:APP1".
            log_->push_back(fmt::format("{}:APP{}", name_, m.id - WM_APP));
            if (on_app)
                on_app(m);
        }
        return 0;
    }

  private:
    std::string name_;
    Log* log_;
};

}  // namespace ui::test
