/*
 * Runs the whole program on a thread of its own, over a headless display and faked machine
 * services, and drives it from the test's thread as a user would. Keys and touches are injected
 * into the display; the driver then raises a request counter, and an idle hook on the UI thread
 * answers once no injected input is pending and the condition, if there is one, holds. Windows are
 * read on the UI thread, in posted closures or in that hook. One lock and one condition variable
 * join the two sides. Start comes first; a program that stops answering aborts the process.
 */
#include "support/program_walker.h"

#include <cxxabi.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <typeinfo>

#include <gtest/gtest.h>

#include "platform/audio_playback/fake_playback.h"
#include "platform/code_page.h"
#include "platform/disk_space.h"
#include "platform/ini_file.h"
#include "platform/power_status.h"
#include "platform/process_runner.h"
#include "platform/system_time_setter.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui/window.h"
#include "platform/ui_headless/headless_backend.h"
#include "platform/volumes.h"
#include "platform/wall_clock_setter.h"
#include "shell/interactive_run.h"
#include "shell/screen.h"
#include "shell/screen_launcher.h"
#include "start/program_start.h"
#include "system/current_module.h"
#include "texts/text_registry.h"
#include "program/vantri_program.h"
#include "widgets/btn_bar.h"
#include "widgets/launcher_icon.h"
#include "widgets/list_box.h"
#include "widgets/main_window_link.h"
#include "widgets/menu_dialog.h"
#include "widgets/msg_dlg.h"
#include "widgets/select_dlg.h"
#include "widgets/soft_key_manager.h"
#include "widgets/soft_key_panels.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
// The program installs its own crash report for SIGSEGV; under the sanitizers the report of
// AddressSanitizer (with the walker's context) is the one a failed walk needs.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    // With 0 the sanitizer's runtime turns down later attempts to replace its SIGSEGV handler. The
    // runtime finds this function by its C name while it starts, before main.
    return "allow_user_segv_handler=0";
}
#endif

namespace test {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

namespace {

// --- The context printed with a failure -------------------------------------------------

std::mutex g_contextLock;
// A fixed array, so that print_context can read it in a dying process without the heap.
// print_context does not take g_contextLock either, as the thread that is dying might hold it.
char g_context[1024] = "";

void print_context() {
    // Also from the sanitizers' death callback: no allocation, one write.
    char line[1100];
    // The longest context, 1023 bytes, makes a line of 1040 bytes with the prefix and the line
    // feed, so it fits. snprintf answers the length of the full text, hence the min before the
    // write.
    const int n = std::snprintf(line, sizeof line, "walker context: %s\n", g_context);
    if (n > 0)
        (void)!::write(2, line, size_t(std::min<int>(n, int(sizeof line) - 1)));
}


// --- The machine around the program ------------------------------------------------------

std::mutex g_startedLock;
// Reached under g_startedLock, since the process runner may add a line on a thread of the program
// while the test asks for the list.
std::vector<std::string>& started_programs() {
    static std::vector<std::string> programs;
    return programs;
}

// One script for both ends: the fake playback is given it, and SoundBytesPlayed reads from the
// same object.
std::shared_ptr<audio_playback::FakePlaybackScript>& loudspeaker() {
    static auto script = std::make_shared<audio_playback::FakePlaybackScript>();
    return script;
}

// Installed once per process: the fakes live as long as it.
void install_machine() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Starts nothing: the command line is recorded and the caller is told ENOENT. The arguments
    // count from index 1 because the program's name already stands in front: program "tool" with
    // argv {"tool", "-a"} is kept as "tool -a".
    platform::set_process_runner([](const platform::ProcessRequest& request) {
        std::string line = request.program;
        for (size_t i = 1; i < request.argv.size(); ++i)
            line += " " + request.argv[i];
        {
            std::lock_guard<std::mutex> guard(g_startedLock);
            started_programs().push_back(line);
        }
        platform::ProcessResult result;
        result.outcome = platform::ProcessResult::Outcome::StartFailed;
        result.error = ENOENT;
        return result;
    });
    // Both ways of setting the clock are refused with EPERM, so a walk through a time setting
    // leaves the machine's clock as it is. This one answers the error number, the next one false
    // with errno set.
    platform::set_wall_clock_backend([](int64_t) { return EPERM; });
    platform::set_system_time_setter([](uint64_t) {
        errno = EPERM;
        return false;
    });
    static platform::FixedVolumeTable volumes;
    platform::set_volume_table(&volumes);
    // The figures are 50 GiB and 100 GiB, a shift by 30 being a factor of 1024 three times over.
    // The fakes are static because the platform is given their addresses and not the objects.
    static platform::FixedDiskSpace disk(50ULL << 30, 100ULL << 30);
    platform::set_disk_space_source(&disk);
    platform::PowerStatus mains;
    mains.pluggedIn = true;
    static platform::FixedPowerStatus power(mains);
    platform::set_power_status_source(&power);
    audio_playback::use_fake_playback(loudspeaker());
    audio_playback::use_fake_speaker_mute(std::make_shared<audio_playback::FakeSpeakerMute>());
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(print_context);
#endif
}

// __cxa_demangle allocates its result with malloc, hence the free, which also accepts null. Should
// it fail, the mangled name is used. The names include the namespace, so a test has to write
// "widgets::MenuDialog" and not "MenuDialog".
std::string demangled(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return out;
}

std::string narrow(const std::wstring& text) {
    return platform::to_utf8(text);
}

// Links in the source tree stay links in the copy; their targets are not copied in their place.
void copy_tree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

}  // namespace

// --- The display ------------------------------------------------------------------------

// The headless display, with the walker's view of the loop: the first surface means the
// loop exists; the idle hook serves the driver's waits.
class WalkerDisplay final : public ui::DisplayBackend {
  public:
    explicit WalkerDisplay(std::function<void()> onLoop) : onLoop_(std::move(onLoop)) {}

    ui::HeadlessBackend& Inner() { return inner_; }
    ui::WindowHandle MainWindow() const { return main_; }

    gfx::Size DisplaySize() override { return inner_.DisplaySize(); }
    // The first window to get a surface is taken for the main window. main_ is never reset, so
    // onLoop_ runs once in a display's life, and Start therefore makes a new display for each run.
    void UpdateSurface(ui::TopLevelWindow& window) override {
        inner_.UpdateSurface(window);
        if (main_ == 0) {
            main_ = window.Handle();
            onLoop_();
        }
    }
    void DestroySurface(ui::WindowHandle window) override;
    void RaiseSurface(ui::TopLevelWindow& window) override { inner_.RaiseSurface(window); }
    void SetIcon(ui::TopLevelWindow& window, const gfx::Image& icon) override {
        inner_.SetIcon(window, icon);
    }
    void Present(ui::TopLevelWindow& window, std::span<const gfx::Rect> dirty) override {
        (void)window;
        (void)dirty;  // the frame buffers are read directly; no record is kept
    }
    void WaitEvents(int timeout_ms, std::vector<ui::DeviceEvent>& out) override {
        inner_.WaitEvents(timeout_ms, out);
    }
    void Wake() override { inner_.Wake(); }
    void DropPendingInput() override { inner_.DropPendingInput(); }
    void SetCursorVisible(bool visible) override { inner_.SetCursorVisible(visible); }
    void KeepDisplayOn(bool on) override { (void)on; }

    std::function<void()> onMainGone;

  private:
    ui::HeadlessBackend inner_{{1920, 1080}};
    std::function<void()> onLoop_;
    ui::WindowHandle main_ = 0;
};

// Reports the main window's end after its surface is gone. Start uses this to clear the loop
// pointer, so that the driver posts nothing more to a loop that is about to end.
void WalkerDisplay::DestroySurface(ui::WindowHandle window) {
    inner_.DestroySurface(window);
    if (window == main_ && onMainGone)
        onMainGone();
}

// What the test's thread and the program's thread have in common. The program's thread holds a
// reference of its own, so the state lives as long as either side needs it. The loop pointer, the
// flags and the counters change under the lock, with a notification where the other side may be
// waiting.
struct ProgramWalker::Shared {
    std::mutex lock;
    std::condition_variable changed;
    std::thread thread;
    std::unique_ptr<WalkerDisplay> display;
    ui::EventLoop* loop = nullptr;  // while the main window exists
    // True before the first start, so that Running and the steps answer false at once instead of
    // waiting for a program that is not there.
    bool ended = true;
    bool restartAsked = false;
    bool logOffAsked = false;
    int exitCode = 0;
    // The waits: the driver asks, the idle hook serves.
    uint64_t asked = 0;
    // A request is open while served is below asked. Settling raises asked from 4 to 5, say; the
    // idle hook sets served to 5, and the waiter with target 5 returns.
    uint64_t served = 0;
    // Counts the loop's idle turns. The waits read it as a sign of life: as long as it moves, the
    // program is slow but not stuck.
    uint64_t idles = 0;
    std::function<bool()> condition;  // null: only idle
    bool checking = false;            // the idle hook runs the condition

    // Makes the loop take a turn (it goes idle after it). Under the lock.
    void Kick() {
        // An empty closure is enough: the loop wakes, runs it, finds nothing more to do and calls
        // its idle hooks. A loop that sleeps already would otherwise leave a new request
        // unanswered.
        if (loop != nullptr)
            loop->InvokeLater([] {});
    }
    void OnIdle();
};

// Runs on the UI thread. The condition is copied and called without the lock, because it reads
// windows and perhaps files, and onMainGone or the driver may need the lock meanwhile. The
// checking flag tells the driver that such a call is under way.
void ProgramWalker::Shared::OnIdle() {
    std::function<bool()> check;
    uint64_t target = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        ++idles;
        changed.notify_all();
        // With injected input still waiting, this idle turn does not mark the end of the step. The
        // request stays open, and a later turn looks again.
        if (served >= asked || display->Inner().PendingInjections() != 0)
            return;
        check = condition;
        target = asked;
        checking = true;
    }
    const bool holds = !check || check();
    std::lock_guard<std::mutex> guard(lock);
    checking = false;
    // A request raised during the check is not answered with the old result: with target 5 and
    // asked now at 6, served stays as it was and the next idle turn serves number 6.
    if (holds && asked == target)
        served = target;
    changed.notify_all();
}

// --- ProgramView ------------------------------------------------------------------------

int ProgramView::EnabledKey(const std::wstring& caption) const {
    // The caption has to match in full. Of several equal captions the first enabled one counts, so
    // a disabled key in front does not hide an enabled one behind it.
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == caption && keyEnabled[i])
            return int(i);
    return -1;
}

int ProgramView::EnabledButton(const std::wstring& caption) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == caption && buttonEnabled[i])
            return int(i);
    return -1;
}

// Turns a caption into the key code that Key takes, by the layout in the view. 0 means that no
// enabled key shows the caption.
uint32_t ProgramView::KeyOf(const std::wstring& caption) const {
    if (layout == KeyLayout::SideButtons) {
        const int i = EnabledButton(caption);
        return i >= 0 ? kSideButtonKeys[size_t(i)] : 0;
    }
    const int n = EnabledKey(caption);
    return n >= 0 ? SoftKeyManager::KeyCode(n) : 0;
}

// A code that belongs to no key of the layout gives a negative index and counts as enabled, since
// no caption can switch it off. An index beyond the lists, as in a view that holds no keys, counts
// as disabled.
bool ProgramView::KeyEnabled(uint32_t vk) const {
    if (layout == KeyLayout::SideButtons) {
        const int i = side_button_index(vk);
        return i < 0 || (size_t(i) < buttonEnabled.size() && buttonEnabled[size_t(i)]);
    }
    const int n = SoftKeyManager::KeyIndexOf(vk);
    return n < 0 || (size_t(n) < keyEnabled.size() && keyEnabled[size_t(n)]);
}

// Looks for a part of the text, in the message first and then field by field. A field holds its
// left, centred and right parts joined by "|", so a text that spans two parts has to contain the
// bar.
bool ProgramView::StatusHas(const std::wstring& text) const {
    if (message.find(text) != std::wstring::npos)
        return true;
    for (const std::wstring& field : status)
        if (field.find(text) != std::wstring::npos)
            return true;
    return false;
}

std::string ProgramView::Describe() const {
    std::ostringstream out;
    out << (running ? "running" : "not running") << ", module " << module << ", screen "
        << screen << " \"" << narrow(title) << "\"";
    if (!dialog.empty())
        out << ", dialog " << dialog << " \"" << narrow(dialogText) << "\""
            << (dialogFocused ? "" : " (without the focus)");
    if (layout == KeyLayout::SideButtons) {
        out << "\n  side buttons:";
        for (size_t i = 0; i < buttons.size(); ++i)
            if (!buttons[i].empty() || buttonEnabled[i])
                out << " [" << i << (buttonEnabled[i] ? "" : " off") << "] \""
                    << narrow(buttons[i]) << "\"";
    } else {
        out << "\n  keys:";
        // A key without a caption is listed if it is enabled, and one with a caption even if it is
        // not, as in [2 off]. Keys with neither are left out.
        for (size_t i = 0; i < keys.size(); ++i)
            if (!keys[i].empty() || keyEnabled[i])
                out << " [" << i << (keyEnabled[i] ? "" : " off") << "] \"" << narrow(keys[i])
                    << "\"";
    }
    for (const std::wstring& field : status)
        out << "\n  status: " << narrow(field);
    if (!message.empty())
        out << "\n  message: " << narrow(message);
    // A list's rows, the selected one in brackets.
    auto rows = [&out](const char* what, const std::vector<std::wstring>& texts, int selected) {
        if (texts.empty())
            return;
        out << "\n  " << what << ":";
        for (size_t i = 0; i < texts.size(); ++i)
            out << (int(i) == selected ? " [\"" : " \"") << narrow(texts[i])
                << (int(i) == selected ? "\"]" : "\"");
    };
    // -1 equals no row index, so no row of this list is bracketed as selected.
    rows("pop-up", popup, -1);
    rows("menu", menu, menuSelected);
    rows("list", list, -1);
    rows("second list", secondList, -1);
    return out.str();
}

// --- ProgramWalker ----------------------------------------------------------------------

ProgramWalker::ProgramWalker() : ProgramWalker(Options()) {}

ProgramWalker::ProgramWalker(Options options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
    if (options_.workTemplate.empty())
        options_.workTemplate = fs::path(R6600_SOURCE_DIR) / "workdirs/analyser";
}

// The program has to end before its directory goes, as it may write there until then. The error
// code keeps a failed removal from throwing out of the destructor.
ProgramWalker::~ProgramWalker() {
    Stop();
    if (!root_.empty()) {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
}

void ProgramWalker::SetContext(const std::string& context) {
    std::lock_guard<std::mutex> guard(g_contextLock);
    // The text goes through "%s", so a percent sign in it stays plain text. Beyond 1023 bytes it
    // is cut.
    std::snprintf(g_context, sizeof g_context, "%s", context.c_str());
}

bool ProgramWalker::Running() const {
    std::lock_guard<std::mutex> guard(shared_->lock);
    // The program counts as running from its first window until the main window has gone, which is
    // shorter than the life of its thread.
    return !shared_->ended && shared_->loop != nullptr;
}

// Does nothing when the program already runs. Otherwise the thread of a run that ended by itself
// is joined first, because assigning to a std::thread that is still joinable terminates the
// process. Then come the fakes, the directories, the shared state, the thread and the wait for the
// first page.
bool ProgramWalker::Start() {
    if (Running())
        return true;
    Stop();
    if (shared_->thread.joinable())
        shared_->thread.join();
    // Each start begins with the built-in texts, as a new process does: the texts of a
    // language an earlier run of this process loaded would otherwise stay.
    text_registry().ResetAll();
    install_machine();
    // The directories are made once per walker. A later Start finds the files and settings the
    // last run left, so a test can see what survives a restart; the prepare functions do not run
    // again.
    if (root_.empty()) {
        // mkdtemp writes the name it chose over the X's, so the pattern afterwards holds the real
        // path.
        std::string pattern = (fs::temp_directory_path() / "r6600-walk-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no scratch directory";
            return false;
        }
        root_ = pattern;
        work_ = root_ / "work";
        copy_tree(options_.workTemplate, work_);
        fs::create_directories(root_ / "run");
        fs::permissions(root_ / "run", fs::perms::owner_all);
        const std::wstring settings = platform::from_utf8((work_ / "data/KT7.cfg").string());
        if (!options_.openModule.empty())
            platform::write_ini_string(L"globals", L"open", options_.openModule, settings);
        if (options_.layout == KeyLayout::SideButtons)
            platform::write_ini_string(L"globals", L"facelift", L"1", settings);
        // Runs after the settings above are written, so it can overrule them.
        if (options_.prepare)
            options_.prepare(work_);
        programFile_ = R6600_PROGRAM_FILE;
        // The program finds its files beside itself, so a test that changes them gets a directory
        // of links instead of the built one. A change inside a linked directory would still reach
        // the built files; the link itself has to be replaced for that.
        if (options_.prepareProgram) {
            const fs::path built = programFile_.parent_path();
            const fs::path own = root_ / "program";
            fs::create_directories(own);
            for (const char* name : {"Bmp", "KT7coef", "KT7template", "help", "help2"})
                if (fs::exists(built / name))
                    fs::create_directory_symlink(built / name, own / name);
            programFile_ = own / programFile_.filename();
            fs::create_symlink(R6600_PROGRAM_FILE, programFile_);
            options_.prepareProgram(own);
        }
    }
    // The program's runtime directory (its single-instance lock) is the walk's own, and it
    // has no login session to end.
    ::setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
    ::unsetenv("XDG_SESSION_ID");
    restartAsked_ = false;
    logOffAsked_ = false;

    std::shared_ptr<Shared> s = shared_;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        // Reset before the thread is made: the wait further down would take a flag left from the
        // last run for an early end of this one.
        s->ended = false;
        s->loop = nullptr;
        s->restartAsked = false;
        s->logOffAsked = false;
        // The display belongs to the shared state: its callbacks hold it by address.
        Shared* state = s.get();
        // A shared pointer captured here would make the state own itself through its display, and
        // it would never be freed.
        s->display = std::make_unique<WalkerDisplay>([state] {
            // The first window: the loop exists (UI thread).
            ui::EventLoop* loop = ui::EventLoop::Current();
            // A key is released once the loop is idle; a slow step must not repeat it.
            loop->SetKeyRepeat(24 * 3600 * 1000, 1000);
            // The hook is in place before the loop is made known, so no request can reach a loop
            // that would not answer it.
            loop->AddIdleHook([state] { state->OnIdle(); });
            std::lock_guard<std::mutex> guard(state->lock);
            state->loop = loop;
            state->changed.notify_all();
        });
        s->display->onMainGone = [state] {
            std::lock_guard<std::mutex> guard(state->lock);
            state->loop = nullptr;
            state->changed.notify_all();
        };
    }
    const std::vector<std::wstring> arguments{L"-workdir:" + platform::from_utf8(work_.string())};
    const std::wstring programFile = platform::from_utf8(programFile_.string());
    // The arguments are copied into the closure, because Start returns while the thread goes on
    // using them.
    s->thread = std::thread([s, arguments, programFile] {
        // The program's crash report gives its thread an alternate signal stack of its own;
        // the sanitizers' one goes back before the thread ends, for them to release.
        stack_t sanitizers{};
        ::sigaltstack(nullptr, &sanitizers);
        install_vantri_program();
        StartOptions options = interactive_start_options(s->display.get());
        options.programFile = programFile;
        // The original function is kept and wrapped, so that the requests can be collected after
        // the main run and before run_program goes on.
        const std::function<int()> mainRun = options.mainRun;
        options.mainRun = [s, mainRun] {
            const int code = mainRun();
            // The walker's machine is not restarted and has no session to end.
            std::lock_guard<std::mutex> guard(s->lock);
            // exchange reads and clears in one step. The two flags belong to the process, and one
            // left set would still stand at the next start.
            s->restartAsked = restart_requested().exchange(false);
            s->logOffAsked = log_off_requested().exchange(false);
            return code;
        };
        const int code = run_program(arguments, options);
        if (sanitizers.ss_sp != nullptr)
            ::sigaltstack(&sanitizers, nullptr);
        // Announced last, with the signal stack already given back, since the driver goes on to
        // join this thread. The fields change under one lock, so whoever sees ended also sees the
        // exit code.
        std::lock_guard<std::mutex> guard(s->lock);
        s->ended = true;
        s->loop = nullptr;
        s->exitCode = code;
        s->changed.notify_all();
    });

    // The loop first, then the first page.
    {
        std::unique_lock<std::mutex> guard(s->lock);
        // An end counts as an answer too: a program that gives up before it shows a window is
        // reported as a failure with its exit code and not as a hang.
        const bool up = s->changed.wait_for(guard, std::chrono::milliseconds(options_.guardMs),
                                            [&] { return s->loop != nullptr || s->ended; });
        if (!up) {
            guard.unlock();
            Hang("the start: no window");
        }
        if (s->loop == nullptr) {
            ADD_FAILURE() << "the program ended at its start (exit code " << s->exitCode << ")";
            return false;
        }
    }
    // The first page, or a box its start shows before its window exists.
    return WaitFor([](const ProgramView& v) { return !v.screen.empty() || !v.dialog.empty(); },
                   "the first page") &&
           Settle();
}

// Asks the program to end as a SIGTERM would, waits for that and joins the thread. Without a
// thread to join there is nothing to do, so a second call is harmless. It does not answer false,
// as a program that fails to end aborts the process in Hang.
bool ProgramWalker::Stop() {
    std::shared_ptr<Shared> s = shared_;
    if (!s->thread.joinable())
        return true;
    bool ended = false;
    {
        std::unique_lock<std::mutex> guard(s->lock);
        // A program whose window has gone is ending already; a request now would wait for
        // the next run's window.
        if (!s->ended && s->loop != nullptr) {
            // Released around the request, because the ending it sets off takes this lock in
            // onMainGone and at the end of the thread.
            guard.unlock();
            request_session_end(SIGTERM);
            guard.lock();
        }
        ended = s->changed.wait_for(guard, std::chrono::milliseconds(options_.guardMs),
                                    [&] { return s->ended; });
    }
    if (!ended)
        Hang("the end of the program after a session end");
    s->thread.join();
    // Read without the lock: after the join no other thread writes these.
    restartAsked_ = s->restartAsked;
    logOffAsked_ = s->logOffAsked;
    return true;
}

// Does not return. A stuck thread cannot be stopped from outside, and going on would leave the
// destructor waiting in a join for good, so the process is aborted after the context and the end
// of the log are printed.
void ProgramWalker::Hang(const std::string& what) {
    std::fprintf(stderr, "walker: the program stopped answering: %s\n", what.c_str());
    print_context();
    const std::vector<std::wstring> lines = LogLines();
    // 100 entries are printed from index 70. The comparison comes first because the unsigned
    // difference would wrap below 30.
    const size_t from = lines.size() > 30 ? lines.size() - 30 : 0;
    for (size_t i = from; i < lines.size(); ++i)
        std::fprintf(stderr, "  log: %s\n", narrow(lines[i]).c_str());
    std::fflush(stderr);
    std::abort();
}

// Waits until the loop has gone idle with the injected input handled; call it after the Inject it
// belongs to. There is no limit on the whole wait: each idle turn starts the guard time afresh, so
// a long step passes as long as the loop keeps answering.
bool ProgramWalker::SettleAfter(const char* what) {
    std::shared_ptr<Shared> s = shared_;
    std::unique_lock<std::mutex> guard(s->lock);
    if (s->ended || s->loop == nullptr)
        return false;
    // Null asks for idleness alone.
    s->condition = nullptr;
    const uint64_t target = ++s->asked;
    s->Kick();
    uint64_t idles = s->idles;
    auto lastProgress = SteadyClock::now();
    for (;;) {
        // Wakes at a notification or after 250 ms and looks again either way, so a wake-up without
        // a cause does no harm. The kick at the end of the round gives the hook another turn if
        // the last one came while input was still pending.
        s->changed.wait_for(guard, std::chrono::milliseconds(250));
        if (s->served >= target)
            return true;
        if (s->ended || s->loop == nullptr)
            return false;
        if (s->idles != idles) {
            idles = s->idles;
            lastProgress = SteadyClock::now();
        }
        if (SteadyClock::now() - lastProgress > std::chrono::milliseconds(options_.guardMs)) {
            guard.unlock();
            Hang(what);
        }
        s->Kick();
    }
}

bool ProgramWalker::Settle() {
    return SettleAfter("settling");
}

// Puts the event in the display's queue and returns; its effect shows after a settle. Before the
// first start there is no display, and the event is dropped.
void ProgramWalker::Inject(int kind, uint32_t key, gfx::Point point, std::wstring text) {
    ui::DeviceEvent e;
    e.kind = ui::DeviceEvent::Kind(kind);
    e.key = key;
    e.point = point;
    e.text = std::move(text);
    std::lock_guard<std::mutex> guard(shared_->lock);
    if (shared_->display)
        shared_->display->Inner().Inject(std::move(e));
}

// The press is settled before the release goes in, so a window opened by the press is there when
// the release arrives.
bool ProgramWalker::Key(uint32_t vk) {
    std::wstring text;
    // The codes of the digit keys equal their characters, so the code of '5' brings the text "5"
    // along. Other keys bring no text; Type sends text without a key.
    if (vk >= '0' && vk <= '9')
        text = std::wstring(1, wchar_t(vk));
    Inject(int(ui::DeviceEvent::Kind::KeyDown), vk, {}, text);
    if (!SettleAfter("a key press"))
        return false;
    Inject(int(ui::DeviceEvent::Kind::KeyUp), vk, {}, {});
    return SettleAfter("a key release");
}

bool ProgramWalker::Keys(std::initializer_list<uint32_t> keys) {
    for (uint32_t vk : keys)
        if (!Key(vk))
            return false;
    return true;
}

bool ProgramWalker::Type(const std::wstring& text) {
    Inject(int(ui::DeviceEvent::Kind::Text), 0, {}, text);
    return SettleAfter("typed text");
}

// Takes a point of the screen, not of a window. Press and release are settled one after the other,
// so what the press alone changes has happened before the release.
bool ProgramWalker::Tap(gfx::Point screen) {
    Inject(int(ui::DeviceEvent::Kind::MouseMove), 0, screen, {});
    Inject(int(ui::DeviceEvent::Kind::ButtonDown), 0, screen, {});
    if (!SettleAfter("a touch"))
        return false;
    Inject(int(ui::DeviceEvent::Kind::ButtonUp), 0, screen, {});
    return SettleAfter("a touch's release");
}

bool ProgramWalker::DoubleTap(gfx::Point screen) {
    Inject(int(ui::DeviceEvent::Kind::MouseMove), 0, screen, {});
    // No settling between the two taps: waiting for the loop there would put time between the
    // presses.
    for (int i = 0; i < 2; ++i) {
        Inject(int(ui::DeviceEvent::Kind::ButtonDown), 0, screen, {});
        Inject(int(ui::DeviceEvent::Kind::ButtonUp), 0, screen, {});
    }
    return SettleAfter("a double tap");
}

// Looks up the key's place on the UI thread and taps from the test's thread. A tap inside the
// closure would wait for the very loop that is busy running it.
bool ProgramWalker::TapSoftKey(int n) {
    gfx::Point centre;
    bool shown = false;
    OnUi([&] {
        widgets::SoftKeyPanels* panels = widgets::soft_key_panels();
        if (panels == nullptr || n < 0 || n >= int(panels->buttons.size()))
            return;
        const CMyButton& button = panels->buttons[size_t(n)];
        if (!button.IsWindow() || !button.IsWindowVisible())
            return;
        const gfx::Rect r = button.GetWindowRect();
        centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        shown = true;
    });
    if (!shown) {
        ADD_FAILURE() << "soft key " << n << " is not shown";
        return false;
    }
    return Tap(centre);
}

bool ProgramWalker::TapSideButton(int i) {
    gfx::Point centre;
    bool shown = false;
    OnUi([&] {
        if (i < 0 || i >= BtnWindows::kCount || !side_button_windows().Exist())
            return;
        const CMyButton& button = side_button_windows().At(i);
        if (!button.IsWindowVisible())
            return;
        const gfx::Rect r = button.GetWindowRect();
        centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // An empty rectangle has no point inside that a touch could hit.
        shown = !r.IsEmpty();
    });
    if (!shown) {
        ADD_FAILURE() << "side button " << i << " is not shown";
        return false;
    }
    return Tap(centre);
}

bool ProgramWalker::TapKey(const std::wstring& caption) {
    // Layout and index come from the same view, so they fit together even if the program changes
    // meanwhile.
    const ProgramView v = View();
    const int n = v.layout == KeyLayout::SideButtons ? v.EnabledButton(caption)
                                                     : v.EnabledKey(caption);
    if (n < 0) {
        ADD_FAILURE() << "no enabled key shows \"" << narrow(caption) << "\": " << v.Describe();
        return false;
    }
    return v.layout == KeyLayout::SideButtons ? TapSideButton(n) : TapSoftKey(n);
}

// Posts fn to the loop and waits until it has run. Callers pass closures that refer to their own
// local variables, so this must not return while fn could still run: it waits for the run or the
// loop's end, or aborts. Not for use on the UI thread, which would wait for itself.
bool ProgramWalker::RunOnUi(const std::function<void()>& fn, const char* what) {
    std::shared_ptr<Shared> s = shared_;
    auto done = std::make_shared<bool>(false);
    std::unique_lock<std::mutex> guard(s->lock);
    if (s->ended || s->loop == nullptr)
        return false;
    s->loop->InvokeLater([s, done, fn] {
        // Called without the lock: fn may close the main window, and onMainGone then takes the
        // lock, which cannot be taken twice by one thread.
        fn();
        std::lock_guard<std::mutex> g(s->lock);
        *done = true;
        s->changed.notify_all();
    });
    const bool ran = s->changed.wait_for(guard, std::chrono::milliseconds(options_.guardMs), [&] {
        return *done || s->ended || s->loop == nullptr;
    });
    if (!ran) {
        guard.unlock();
        Hang(what);
    }
    // A closure the loop dropped at its end never ran (and never will: fn may go).
    return *done;
}

// When the program is not running, fn is not called and the test gets a failure. What fn should
// have filled in keeps its first value, so Frame then answers an empty image.
void ProgramWalker::OnUi(const std::function<void()>& fn) {
    if (!RunOnUi(fn, "a call on the UI thread"))
        ADD_FAILURE() << "the program is not running";
}

// Reads the pointer on the calling thread, without posting. The screen belongs to the UI thread,
// so call this and use the result inside OnUi.
Screen* ProgramWalker::TopScreen() {
    return current_screen();
}

namespace {

// For the UI thread, as it reads live windows and asks for that thread's loop. Everything is
// copied into plain strings and numbers, so the view can be used on the test's thread after the
// windows have gone.
ProgramView read_view() {
    ProgramView v;
    v.running = true;
    v.module = CurrentModuleId.load();
    if (Screen* screen = current_screen()) {
        v.screen = demangled(typeid(*screen));
        v.title = screen->GetTitle();
        // The list object can exist without a window; its rows are then not on display and are
        // left out.
        if (MyListBox* popup = screen->PopupList(); popup != nullptr && popup->IsWindow())
            for (unsigned i = 0; i < popup->Count(); ++i)
                v.popup.push_back(popup->GetRow(i)->label);
        if (widgets::MySelectDlg* list = screen->MainList(); list != nullptr && list->IsWindow())
            for (unsigned i = 0; i < list->Count(); ++i)
                v.list.push_back(list->GetRow(i)->label);
        if (MyListBox* second = screen->SecondList(); second != nullptr && second->IsWindow())
            for (unsigned i = 0; i < second->Count(); ++i)
                v.secondList.push_back(second->GetRow(i)->label);
        CMyStatusBar& bar = screen->StatusBar();
        // The last index is included, hence <=. Missing fields are skipped, so a place in v.status
        // need not be the field's number.
        for (int i = 0; i <= bar.LastFieldIndex(); ++i)
            if (const StatusField* f = bar.Field(i))
                v.status.push_back(f->left + L"|" + f->centred + L"|" + f->right);
        v.message = screen->MessageBar().Message();
    }
    ui::EventLoop* loop = ui::EventLoop::Current();
    const ui::Window* main = main_window();
    const std::vector<ui::WindowHandle> stack = loop->ModalStack();
    // Goes from the end of the stack to its beginning and takes the first window that is neither
    // the main window nor a box already closing. A box on its way out thus does not hide the one
    // below it.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        ui::Window* w = loop->FromHandle(*it);
        if (w == nullptr || w == main || loop->IsModalLoopEnding(*w))
            continue;
        v.dialog = demangled(typeid(*w));
        const ui::Window* focus = loop->GetFocus();
        // False without a focus or with the focus on the main window. Otherwise the parents are
        // followed upwards from the focus, and meeting the current screen before the box makes it
        // false as well.
        v.dialogFocused = focus != nullptr && focus != main;
        for (const ui::Window* f = focus; f != nullptr && f != w && v.dialogFocused;
             f = f->GetParent())
            v.dialogFocused = f != current_screen();
        if (auto* box = dynamic_cast<widgets::CMsgDlg*>(w))
            v.dialogText = box->Title() + L"\n" + box->Message();
        else
            v.dialogText = w->GetWindowText();
        if (auto* menu = dynamic_cast<widgets::MenuDialog*>(w)) {
            // A missing cell becomes an empty text, so the places in v.menu stay those of the menu
            // and menuSelected points to the right row.
            for (unsigned i = 0; i < menu->box.Count(); ++i)
                v.menu.push_back(menu->box.GetCell(i) ? menu->box.GetCell(i)->Text() : L"");
            if (menu->box.CurrentIndex() < menu->box.Count())
                v.menuSelected = int(menu->box.CurrentIndex());
        }
        break;
    }
    const SoftKeyManager& keys = soft_key_manager();
    for (int n = 0; n < SoftKeyManager::kKeyCount; ++n) {
        // Read in both layouts; the side buttons are added below if they are in use.
        v.keys.push_back(keys.GetKeyCaption(n));
        v.keyEnabled.push_back(keys.IsKeyEnabledAt(n));
    }
    if (!soft_key_layout() && side_button_windows().Exist()) {
        v.layout = KeyLayout::SideButtons;
        for (int i = 0; i < BtnWindows::kCount; ++i) {
            const CMyButton& button = side_button_windows().At(i);
            v.buttons.push_back(button.Face().ShownCaption());
            // A hidden button counts as disabled, since a touch cannot reach it.
            v.buttonEnabled.push_back(button.IsWindowEnabled() && button.IsWindowVisible());
        }
    }
    return v;
}

}  // namespace

// A program that is not running gives the default view without a test failure, unlike OnUi.
ProgramView ProgramWalker::View() {
    ProgramView v;
    if (!RunOnUi([&v] { v = read_view(); }, "reading the view"))
        v = ProgramView();
    return v;
}

// The condition runs in the idle hook on a view read just before, so it must not call a step of
// the walker that waits for the loop. Two limits apply: after waitMs with the loop alive the test
// fails and false comes back, while guardMs without an idle turn counts as a hang and aborts.
bool ProgramWalker::WaitFor(const std::function<bool(const ProgramView&)>& condition,
                            const std::string& what) {
    std::shared_ptr<Shared> s = shared_;
    std::unique_lock<std::mutex> guard(s->lock);
    if (s->ended || s->loop == nullptr) {
        ADD_FAILURE() << "waiting for " << what << ": the program is not running";
        return false;
    }
    // Shared with the closure, because the idle hook works on a copy of the condition, and that
    // copy must find the view alive.
    auto last = std::make_shared<ProgramView>();
    s->condition = [condition, last] {
        *last = read_view();
        return condition(*last);
    };
    const uint64_t target = ++s->asked;
    s->Kick();
    uint64_t idles = s->idles;
    const auto start = SteadyClock::now();
    auto lastProgress = start;
    for (;;) {
        s->changed.wait_for(guard, std::chrono::milliseconds(250));
        if (s->served >= target) {
            s->condition = nullptr;
            return true;
        }
        if (s->ended || s->loop == nullptr) {
            s->condition = nullptr;
            ADD_FAILURE() << "waiting for " << what << ": the program ended";
            return false;
        }
        const auto now = SteadyClock::now();
        if (s->idles != idles) {
            idles = s->idles;
            lastProgress = now;
        }
        if (now - lastProgress > std::chrono::milliseconds(options_.guardMs)) {
            guard.unlock();
            Hang("waiting for " + what);
        }
        if (now - start > std::chrono::milliseconds(options_.waitMs)) {
            // Given up: once no check runs, the view read last is the one reported.
            s->condition = nullptr;
            // Closes the request that was given up, so later idle turns find nothing to serve. A
            // check already begun still writes to *last without the lock, hence the wait for the
            // checking flag before Describe reads it.
            s->served = target;
            s->changed.wait(guard, [&] { return !s->checking; });
            guard.unlock();
            print_context();
            ADD_FAILURE() << "no " << what << " within " << options_.waitMs << " ms; last seen: "
                          << last->Describe();
            return false;
        }
        // What the condition looks at may change without an event for the loop, so the loop is
        // pushed into another idle turn after at most 250 ms.
        s->Kick();
    }
}

// The name is compared whole, as demangled from the screen's type, namespace included.
bool ProgramWalker::WaitForScreen(const std::string& screenClass) {
    return WaitFor([screenClass](const ProgramView& v) { return v.screen == screenClass; },
                   "the screen " + screenClass);
}

bool ProgramWalker::WaitForDialog(const std::string& dialogClass) {
    return WaitFor([dialogClass](const ProgramView& v) { return v.dialog == dialogClass; },
                   "the dialog " + dialogClass);
}

// mark is the number of log entries to pass over, usually LogLines().size() taken before the step.
// With mark 12 the search begins at index 12, so the same text from an earlier step does not
// count.
bool ProgramWalker::WaitForLog(const std::wstring& text, size_t mark) {
    // The log is written on the program's threads; the loop goes idle after each post of
    // theirs, and the idle hook's turn is the moment to look again.
    return WaitFor(
        [this, text, mark](const ProgramView&) {
            const std::vector<std::wstring> lines = LogLines();
            for (size_t i = mark; i < lines.size(); ++i)
                if (lines[i].find(text) != std::wstring::npos)
                    return true;
            return false;
        },
        "the log line \"" + narrow(text) + "\"");
}

gfx::Image ProgramWalker::Frame() {
    gfx::Image frame;
    OnUi([&frame] {
        const ui::Window* main = main_window();
        if (main != nullptr)
            frame = ui::EventLoop::Current()->CaptureScreen(main->GetWindowRect());
    });
    return frame;
}

gfx::Rect ProgramWalker::WindowRect() {
    gfx::Rect rect;
    OnUi([&rect] {
        if (const ui::Window* main = main_window())
            rect = main->GetWindowRect();
    });
    return rect;
}

// Reads the files afresh at each call, without the shared lock, so Hang can use it too. If the log
// directory does not exist yet, the error code makes the loop end at once and the answer is empty.
std::vector<std::wstring> ProgramWalker::LogLines() const {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(work_ / "data/KT7log", ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() > 4 && name.ends_with(".log") && name.find("_(usb)") == std::string::npos)
            files.push_back(e.path());
    }
    // Start stamps sort by time; a run's rotation files follow its first one.
    std::sort(files.begin(), files.end());
    std::vector<std::wstring> lines;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            // The file is opened as binary and getline cuts at the line feed, so a CR LF ending
            // leaves its CR on the line.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // "2024/03/05 14:07:09.123;message"; a line without a stamp continues the last.
            const size_t semicolon = line.find(';');
            // In the example the date, a space and the time take 19 characters and ".123" four
            // more, which puts the semicolon at index 23, within the limit of 24. The size is
            // tested first, so that indices 4 and 7 exist.
            const bool stamped = line.size() > 19 && line[4] == '/' && line[7] == '/' &&
                                 semicolon != std::string::npos && semicolon <= 24;
            // The entry is kept without its stamp. A line without one is appended to the entry
            // before it, and dropped if there is none.
            if (stamped)
                lines.push_back(platform::from_utf8(line.substr(semicolon + 1)));
            else if (!lines.empty())
                lines.back() += L"\n" + platform::from_utf8(line);
        }
    }
    return lines;
}

// Counts what the process has played, not this walker alone, since the script lives as long as the
// process. Take the value before a step and compare.
size_t ProgramWalker::SoundBytesPlayed() const {
    std::lock_guard<std::mutex> guard(loudspeaker()->lock);
    return loudspeaker()->written.size();
}

std::vector<std::string> ProgramWalker::StartedPrograms() const {
    // The list is copied under the lock, and it too covers the whole process.
    std::lock_guard<std::mutex> guard(g_startedLock);
    return started_programs();
}

// --- The launcher -----------------------------------------------------------------------

std::vector<int> launcher_modules(ProgramWalker& walker) {
    std::vector<int> ids;
    walker.OnUi([&ids] {
        // With another screen in front the cast gives null and the answer stays empty.
        if (auto* launcher = dynamic_cast<ScreenLauncher*>(current_screen()))
            for (const auto& icon : launcher->Icons())
                ids.push_back(icon->GetDlgCtrlID());
    });
    return ids;
}

bool open_from_launcher(ProgramWalker& walker, int module) {
    auto focused = [&walker] {
        // -1 stands for no launcher in front or no icon with the focus.
        int id = -1;
        walker.OnUi([&id] {
            if (auto* launcher = dynamic_cast<ScreenLauncher*>(current_screen())) {
                const int index = launcher->FocusedIndex();
                if (index >= 0)
                    id = launcher->Icons()[size_t(index)]->GetDlgCtrlID();
            }
        });
        return id;
    };
    const std::vector<int> ids = launcher_modules(walker);
    if (std::find(ids.begin(), ids.end(), module) == ids.end()) {
        ADD_FAILURE() << "the launcher shows no icon of module " << module;
        return false;
    }
    // One press more than there are icons: with three icons up to four, which leaves one for a
    // focus that starts outside them. The focus is asked before each press, so an icon that
    // already has it needs none.
    for (size_t i = 0; i <= ids.size() && focused() != module; ++i)
        if (!walker.Key(ui::VK_RIGHT))
            return false;
    if (focused() != module) {
        // Where the keys went instead: the window holding the focus and the program's view.
        std::string focus = "nowhere";
        walker.OnUi([&focus] {
            if (const ui::Window* w = ui::Window::GetFocus())
                focus = demangled(typeid(*w)) + " " + std::to_string(w->GetDlgCtrlID());
        });
        ADD_FAILURE() << "the arrows do not reach the icon of module " << module
                      << " (the focus is on " << focus << ")\n  " << walker.View().Describe();
        return false;
    }
    // True means that the key was handled. The module's screen may come later, so wait for it with
    // WaitForScreen.
    return walker.Key(ui::VK_RETURN);
}

}  // namespace test

#if defined(__SANITIZE_ADDRESS__)
// UndefinedBehaviorSanitizer's runtime calls this after each report (the suite stops at the
// first); AddressSanitizer's reports reach the context through its death callback.
extern "C" __attribute__((visibility("default"), used)) void __ubsan_on_report() {
    // Allocates nothing and takes no lock, so it can run whatever the reporting thread holds at
    // that moment.
    test::print_context();
}
#endif
