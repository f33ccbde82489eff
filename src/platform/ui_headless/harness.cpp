/*
 * Drives a real event loop from a test, with injected device events and a clock that the test
 * moves. Each input helper hands an event to the backend and then runs the loop until it is idle,
 * so its effects have happened when the helper returns. Advance and RunUntil move the clock from
 * deadline to deadline, running the loop at each stop. A handler that opens a modal loop blocks
 * the helper that triggered it, so the idle hook plays scripts registered beforehand against that
 * modal window. The inspection methods read the loop's state, the recorded messages and the frame
 * buffers.
 */
#include "platform/ui_headless/harness.h"

#include <algorithm>
#include <sstream>

#include "platform/ui/top_level_window.h"

namespace ui {

namespace {

// Keeps the tree dump plain ASCII: each character outside 32 to 126 becomes one question mark, so
// a tab or an accented letter does not disturb the line.
std::string narrow(const std::wstring& s) {
    std::string out;
    for (wchar_t c : s)
        out += (c >= 32 && c < 127) ? char(c) : '?';
    return out;
}

// An empty field matches anything, so a match with both fields empty takes whichever modal window
// comes first. Filled fields must be equal in full, including case.
bool matches(const ModalMatch& m, const Window& w) {
    return (m.class_name.empty() || m.class_name == w.GetClassName()) &&
           (m.text.empty() || m.text == w.GetWindowText());
}

void describe(const Window& w, int depth, const Window* focus, const Window* capture,
              std::ostringstream& os) {
    const gfx::Rect r = w.GetNormalRect();
    os << std::string(size_t(depth) * 2, ' ') << narrow(w.GetClassName()) << " \""
       << narrow(w.GetWindowText()) << "\" id=" << w.GetDlgCtrlID() << " (" << r.left << ","
       << r.top << "," << r.right << "," << r.bottom << ")";
    // Tells the window's own style bits only: a child without this mark may still be invisible
    // because an ancestor is hidden.
    if (!(w.GetStyle() & WS_VISIBLE))
        os << " hidden";
    if (w.GetStyle() & WS_DISABLED)
        os << " disabled";
    if (&w == focus)
        os << " focus";
    if (&w == capture)
        os << " capture";
    os << "\n";
    for (const Window* c : w.Children())
        describe(*c, depth + 1, focus, capture, os);
}

}  // namespace

Harness::Harness(gfx::Size display) : backend_(display), loop_(backend_), display_(display) {
    idle_hook_ = loop_.AddIdleHook([this] { OnIdle(); });
    loop_.SetPostObserver([this](const Message& m) {
        if (m.id < WM_APP)
            return;
        // Messages may be posted from any thread, so the recorder is locked here and in the
        // methods that read or clear it.
        std::lock_guard<std::mutex> g(recorder_lock_);
        app_messages_.push_back(m);
    });
}

Harness::~Harness() {
    // Both callbacks capture this, so they are detached before the members they use are destroyed.
    loop_.SetPostObserver(nullptr);
    loop_.RemoveIdleHook(idle_hook_);
}

// Does not run the loop, so several events can be handed over before one RunUntilIdle.
void Harness::Inject(DeviceEvent e) {
    backend_.Inject(std::move(e));
}

// --- Input ---

void Harness::KeyDown(uint32_t vk, std::wstring text, bool alt) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::KeyDown;
    e.key = vk;
    e.text = std::move(text);
    e.alt = alt;
    Inject(std::move(e));
    RunUntilIdle();
}

void Harness::KeyUp(uint32_t vk) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::KeyUp;
    e.key = vk;
    Inject(std::move(e));
    RunUntilIdle();
}

void Harness::Key(uint32_t vk, int held_ms, std::wstring text) {
    KeyDown(vk, std::move(text));
    // Timers that fall due during the hold run before the key goes up; with 0 or less the clock
    // does not move.
    if (held_ms > 0)
        Advance(held_ms);
    KeyUp(vk);
}

void Harness::Chars(std::wstring text) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::Text;
    e.text = std::move(text);
    Inject(std::move(e));
    RunUntilIdle();
}

void Harness::ControllerKey(int n) {
    // Numbers outside 13 to 24 are pulled to the nearer end: 5 is sent as 13 and 30 as 24.
    const uint32_t vk = vk_f(std::clamp(n, 13, 24));
    KeyDown(vk);
    KeyUp(vk);
}

void Harness::PointerDown(gfx::Point p) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::ButtonDown;
    e.point = p;
    Inject(std::move(e));
    RunUntilIdle();
}

void Harness::PointerUp(gfx::Point p) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::ButtonUp;
    e.point = p;
    Inject(std::move(e));
    RunUntilIdle();
}

void Harness::PointerMove(gfx::Point p) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::MouseMove;
    e.point = p;
    Inject(std::move(e));
    RunUntilIdle();
}

void Harness::Tap(gfx::Point p) {
    PointerDown(p);
    PointerUp(p);
}

void Harness::DoubleTap(gfx::Point p) {
    Tap(p);
    Advance(100);
    Tap(p);
}

void Harness::Drag(gfx::Point from, gfx::Point to, int steps) {
    PointerDown(from);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the points spread out, and the last one lands exactly
        // on the target: x from 0 to 10 in 4 steps gives 2, 5, 7, 10.
        PointerMove({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    }
    PointerUp(to);
}

void Harness::Wheel(gfx::Point p, int notches) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::Wheel;
    e.point = p;
    e.notches = notches;
    Inject(std::move(e));
    RunUntilIdle();
}

void Harness::LoseFocus() {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::FocusLost;
    Inject(std::move(e));
    RunUntilIdle();
}

void Harness::RequestClose(WindowHandle top_level) {
    DeviceEvent e;
    e.kind = DeviceEvent::Kind::CloseRequest;
    e.window = top_level;
    Inject(std::move(e));
    RunUntilIdle();
}

// --- Running ---

void Harness::RunUntilIdle() {
    loop_.RunPending();
}

// Stops at each deadline on the way instead of jumping to the end, so a timer handler sees the
// time at which it was due. With a 30 ms timer, advancing 100 from 0 stops at 30, 60 and 90 and
// then goes to 100. A negative ms counts as 0 and still runs pending work.
void Harness::Advance(int ms) {
    const int64_t target = Now() + std::max(0, ms);
    RunUntilIdle();
    for (;;) {
        const int64_t now = Now();
        std::optional<int64_t> due = loop_.NextDeadline();
        if (due && *due <= target) {
            if (*due > now)
                clock_.Advance(*due - now);
            RunUntilIdle();
            // A deadline the loop did not take (it was not due) cannot repeat for ever.
            if (Now() == now && *due <= now) {
                if (target > now)
                    clock_.Advance(target - now);
                RunUntilIdle();
                return;
            }
        } else {
            if (target > now)
                clock_.Advance(target - now);
            RunUntilIdle();
            return;
        }
    }
}

// The condition is tested after the first run, after each step and once more at the limit itself,
// so a limit of 0 still gives pending work a chance.
bool Harness::RunUntil(const std::function<bool()>& pred, int limit_ms) {
    const int64_t limit = Now() + std::max(0, limit_ms);
    RunUntilIdle();
    while (!pred()) {
        const int64_t now = Now();
        if (now >= limit)
            return false;
        std::optional<int64_t> due = loop_.NextDeadline();
        // Only a deadline after now and within the limit is a stop; otherwise the step goes
        // straight to the limit. Each step therefore moves the clock forward and the loop must
        // end. With a limit of 1000 and deadlines at 300 and 1500, the stops are 300 and 1000.
        const int64_t step_to = due && *due > now && *due <= limit ? *due : limit;
        clock_.Advance(step_to - now);
        RunUntilIdle();
    }
    return true;
}

// --- Scripts ---

void Harness::OnModalIdle(ModalMatch match, std::function<void()> actions) {
    scripts_.push_back({std::move(match), std::move(actions), false});
}

// Finished entries stay in the list and are only marked, so 0 here means that every script found
// its window.
size_t Harness::PendingScripts() const {
    return size_t(
        std::count_if(scripts_.begin(), scripts_.end(), [](const Script& s) { return !s.done; }));
}

void Harness::OnIdle() {
    std::vector<WindowHandle> stack = loop_.ModalStack();
    if (stack.empty())
        return;
    // The last handle on the modal stack is the loop that input must answer now; scripts for
    // windows beneath it wait until it has ended.
    Window* w = loop_.FromHandle(stack.back());
    if (!w)
        return;
    for (size_t i = 0; i < scripts_.size(); ++i) {
        if (scripts_[i].done || !matches(scripts_[i].match, *w))
            continue;
        // Marked before the call, because actions that send input run the loop and come back into
        // this hook; the entry would otherwise start again.
        scripts_[i].done = true;
        // The actions may add entries: call a copy.
        std::function<void()> actions = scripts_[i].actions;
        actions();
        // Give the loop a piece of work, so that it becomes idle once more instead of
        // waiting: the next entry may be meant for this same loop.
        loop_.InvokeLater([] {});
        // One entry for each idle pass, in order of registration. The actions may have destroyed
        // the window, so w must not be used for another match.
        return;
    }
}

// --- Inspection ---

std::string Harness::DescribeTree() const {
    std::ostringstream os;
    const Window* focus = loop_.GetFocus();
    const Window* capture = loop_.GetCapture();
    for (const TopLevelWindow* top : loop_.TopLevels())
        describe(*top, 0, focus, capture, os);
    return os.str();
}

std::vector<Window*> Harness::ModalWindows() const {
    std::vector<Window*> out;
    for (WindowHandle h : loop_.ModalStack()) {
        Window* w = loop_.FromHandle(h);
        // A loop that was told to end can still be on the stack until it unwinds; its window no
        // longer counts as open.
        if (w && !loop_.IsModalLoopEnding(*w))
            out.push_back(w);
    }
    return out;
}

std::vector<Message> Harness::PostedAppMessages() const {
    std::lock_guard<std::mutex> g(recorder_lock_);
    return app_messages_;
}

void Harness::ClearPostedAppMessages() {
    std::lock_guard<std::mutex> g(recorder_lock_);
    app_messages_.clear();
}

// --- Rendering ---

gfx::Image Harness::Snapshot(const Window& window) const {
    const TopLevelWindow* top = window.GetTopLevel();
    if (!top)
        return {};
    const gfx::Image& fb = top->FrameBuffer();
    const gfx::Rect top_screen = top->GetNormalRect();
    // Moves the screen rectangle into frame coordinates: with the top-level window at (100,50), a
    // window at (120,80,220,110) is read from (20,30,120,60).
    const gfx::Rect r =
        window.GetWindowRect().Offset(-top_screen.left, -top_screen.top).Intersect(fb.Bounds());
    gfx::Image out(r.Width(), r.Height(), gfx::PixelFormat::Rgb24);
    if (out.IsEmpty())
        return out;
    for (int y = 0; y < r.Height(); ++y)
        std::copy_n(fb.Row(r.top + y) + r.left, r.Width(), out.Row(y));
    // The pixels were written through row pointers, so the image has to be told that they changed.
    out.MarkDirty();
    return out;
}

gfx::Image Harness::Screen() const {
    return loop_.CaptureScreen(gfx::Rect(0, 0, display_.cx, display_.cy));
}

}  // namespace ui
