// The key table's shared shorthands, steps and rows.

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "acquisition/records/record_fixture.h"
#include "platform/ini_file.h"
#include "shell/meas_status_manager.h"
#include "shell/screen.h"
#include "support/test_support.h"
#include "widgets/btn_bar.h"
#include "widgets/list_box.h"

namespace key_table {

Key on(K key, const wchar_t* caption, Act act, const wchar_t* what) {
    return {key, caption, On::Yes, act, what};
}
Key off(K key, const wchar_t* caption) {
    return {key, caption, On::No};
}
// A key whose state depends on what the instrument holds (its caption still checked).
Key either(K key, const wchar_t* caption) {
    return {key, caption, On::Either};
}
// A key that opens a menu with a title.
Key titled_menu(K key, const wchar_t* caption, const wchar_t* title) {
    Key k{key, caption, On::Yes, Act::Menu};
    k.title = title;
    return k;
}
Key titled_dialog(K key, const wchar_t* caption, const wchar_t* title) {
    Key k{key, caption, On::Yes, Act::Dialog};
    k.title = title;
    return k;
}
// A key of a pair (soft keys): its picture, and the pair's caption while one of the two is on.
Key pair_key(K key, const wchar_t* caption, On state) {
    Key k{key, caption, state};
    k.pair = true;
    return k;
}
Key rest_off() {
    return {REST, L"", On::No};
}

bool busy() {
    Screen* screen = ProgramWalker::TopScreen();
    return screen != nullptr && screen->IsBusy();
}

void wait_idle_with(ProgramWalker& w, const std::wstring& caption) {
    ASSERT_NE(test::wait_shown_key(w, caption), 0u);
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && !busy(); },
                          "the module idle"));
}

void start_run(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"START"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && busy(); },
                          "the run"));
    ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
}

// A box the end of a run shows (the motor-current analysis: a speed the record found
// unstable) answered by its OK.
void answer_end_boxes(ProgramWalker& w) {
    ASSERT_TRUE(w.Settle());
    for (int i = 0; i < 2 && w.View().dialog == "widgets::CMsgDlg"; ++i)
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.Settle());
}

void stop_run(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"STOP"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run stopped"));
    ASSERT_NO_FATAL_FAILURE(answer_end_boxes(w));
}

void open_module(ProgramWalker& w, int module, const char* screenClass) {
    ASSERT_TRUE(test::open_from_launcher(w, module));
    ASSERT_TRUE(w.WaitForScreen(screenClass));
}

// The key shown with the caption opens a pop-up menu.
void open_menu(ProgramWalker& w, const std::wstring& caption) {
    ASSERT_TRUE(test::press_shown(w, caption));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
}

void close_menu(ProgramWalker& w) {
    ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.popup.empty(); }, "the menu closed"));
}

// The open menu's row with the text chosen: DOWN until it is the selected row, then ENTER.
void choose_menu_row(ProgramWalker& w, const std::wstring& text) {
    auto selected = [&w] {
        std::wstring row;
        w.OnUi([&row] {
            Screen* s = ProgramWalker::TopScreen();
            MyListBox* menu = s != nullptr ? s->PopupList() : nullptr;
            if (menu != nullptr && menu->CurrentIndex() < menu->Count())
                row = menu->GetRow(menu->CurrentIndex())->label;
        });
        return row;
    };
    for (int i = 0; i < 16 && selected() != text; ++i) {
        ASSERT_TRUE(w.Key(ui::VK_DOWN));
    }
    ASSERT_EQ(selected(), text) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.Settle());
}

// The tools menu (the classic layout's "Global", the soft keys' "MENU"), its row beginning
// with `row` and, in the list that opens, the row beginning with `choice`.
void choose_tool(ProgramWalker& w, const std::wstring& row, const std::wstring& choice) {
    auto selected = [&w] {
        std::wstring text;
        const ProgramView v = w.View();
        w.OnUi([&text] {
            Screen* s = ProgramWalker::TopScreen();
            MyListBox* list = s == nullptr                ? nullptr
                              : s->PopupList() != nullptr ? s->PopupList()
                                                          : s->SecondList();
            if (list != nullptr && list->CurrentIndex() < list->Count())
                text = list->GetSelectedText();
        });
        if (text.empty() && v.menuSelected >= 0)
            text = v.menu[size_t(v.menuSelected)];
        return text;
    };
    auto choose = [&w, &selected](const std::wstring& prefix) {
        for (int i = 0; i < 24 && selected().rfind(prefix, 0) != 0; ++i)
            ASSERT_TRUE(w.Key(ui::VK_DOWN));
        ASSERT_EQ(selected().rfind(prefix, 0), 0u) << w.View().Describe();
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
        ASSERT_TRUE(w.Settle());
    };
    ASSERT_TRUE(test::press_shown(w, w.Layout() == kSide ? L"Global" : L"MENU"));
    ASSERT_NO_FATAL_FAILURE(choose(row));
    ASSERT_NO_FATAL_FAILURE(choose(choice));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && v.popup.empty(); },
                          "the tool done"));
}

// A record "rec1" in the recorder's folder, to play as the signal source.
void with_a_record(const std::filesystem::path& work) {
    test::RecordShape shape;
    shape.rate = 4096;
    shape.frames = 24;
    ASSERT_TRUE(test::make_record(work / "data/KT7recorder", "rec1", shape));
}

// "rec1" as recorded by a board whose first input's sensor supply failed all along: every
// frame's header carries the ICP fault bit of input 1 (with its checksum). Played in a module
// that measures that input with an ICP sensor, a run shows the ICP notice.
void with_an_icp_fault_record(const std::filesystem::path& work, int32_t rate, int32_t seconds) {
    test::RecordShape shape;
    shape.rate = rate;
    shape.frames = int64_t(rate) * seconds / (64 * 8);
    ASSERT_TRUE(test::make_record(work / "data/KT7recorder", "rec1", shape));
    const std::filesystem::path data = work / "data/KT7recorder/rec1/data";
    std::vector<char> bytes;
    {
        std::ifstream in(data, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The record's frames: two signal channels of 64 groups of 8 samples (3 bytes each, a
    // mark byte a group), then the 16-byte header; header byte 6 holds the ICP fault bits
    // (0x80 for input 1), byte 15 the XOR of the others.
    constexpr size_t kFrame = (2 * 24 + 1) * 64 + 16;
    ASSERT_EQ(bytes.size() % kFrame, 0u) << "not frames of the expected shape";
    ASSERT_GT(bytes.size(), 0u);
    for (size_t at = 0; at < bytes.size(); at += kFrame) {
        char* head = bytes.data() + at + kFrame - 16;
        ASSERT_EQ(std::string(head, 3), "KT7");
        head[6] = char(uint8_t(head[6]) | 0x80u);
        head[15] = char(uint8_t(head[15]) ^ 0x80u);
    }
    std::ofstream out(data, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good());
}

void playing_an_icp_fault_record(const std::filesystem::path& work, int32_t rate, int32_t seconds) {
    ASSERT_NO_FATAL_FAILURE(with_an_icp_fault_record(work, rate, seconds));
    const std::wstring cfg = test::wide(work / "data/KT7.cfg");
    platform::write_ini_string(L"SIGNAL SOURCE 0", L"type", L"1", cfg);
    platform::write_ini_string(L"SIGNAL SOURCE 0", L"name", L"rec1", cfg);
}

bool notice_shown(const ProgramView& v) {
    return v.KeyOf(L"Continue") != 0 && v.KeyOf(L"Stop\nMeas") != 0;
}

// The side buttons' hint lines under a notice are blanked, their text kept for after: none
// may be drawn (the text a label would show read through its visibility).
void expect_no_hints_drawn(ProgramWalker& w) {
    if (w.Layout() != kSide)
        return;
    ASSERT_TRUE(w.Settle());
    std::vector<std::wstring> drawn;
    w.OnUi([&drawn] {
        for (widgets::MyStaticDisplay& label : hint_labels()) {
            const uint8_t shown = label.SetTextVisible(0);
            label.SetTextVisible(shown);
            if (shown != 0 && label.IsWindowVisible() && !label.GetStoredText().empty())
                drawn.push_back(label.GetStoredText());
        }
    });
    EXPECT_TRUE(drawn.empty()) << "hint lines drawn under the notice";
}

void reach_icp_notice(ProgramWalker& w, const std::function<void(ProgramWalker&)>& start) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "no run"));
    if (start) {
        ASSERT_NO_FATAL_FAILURE(start(w));
    } else if (w.View().KeyOf(L"START") != 0) {
        ASSERT_TRUE(test::press_shown(w, L"START"));
    } else {
        // The soft keys' F2 is the record strip's while a record plays: the start is ENTER.
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    }
    // A run with a speed step asks for its speed first (ENTER takes the one found).
    for (int i = 0; i < 4 && !notice_shown(w.View()); ++i) {
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.dialog.empty() || notice_shown(v); },
                              "a question of the run or the notice"));
        if (!w.View().dialog.empty()) {
            ASSERT_TRUE(w.Key(ui::VK_RETURN));
        }
    }
    ASSERT_TRUE(w.WaitFor(notice_shown, "the ICP notice"));
    // The record's run would end by itself: paused while the keys are read.
    ASSERT_TRUE(w.Key(ui::VK_SPACE));
    ASSERT_NO_FATAL_FAILURE(expect_no_hints_drawn(w));
}

void reach_status_notice(ProgramWalker& w, const std::function<void(ProgramWalker&)>& start) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "no run"));
    ASSERT_NO_FATAL_FAILURE(start(w));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && busy(); }, "the run"));
    ASSERT_TRUE(w.Key(ui::VK_SPACE));  // paused: the run would end by itself
    ASSERT_TRUE(w.Settle());
    w.OnUi([] {
        if (MeasStatusManager* status = MeasStatusManager::Global())
            status->ShowNotice(L"Check the sensor");
    });
    ASSERT_TRUE(w.WaitFor(notice_shown, "the notice"));
    ASSERT_NO_FATAL_FAILURE(expect_no_hints_drawn(w));
}

void continue_notice(ProgramWalker& w) {
    ASSERT_TRUE(test::press_shown(w, L"Continue"));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !notice_shown(v); }, "the notice closed"));
    ASSERT_TRUE(w.Settle());
}

std::vector<Step> icp_notice_steps(std::function<void(ProgramWalker&)> start, bool byStatus) {
    return {{"notice",
             [start, byStatus](ProgramWalker& w) {
                 if (byStatus) {
                     ASSERT_NO_FATAL_FAILURE(reach_status_notice(w, start));
                 } else {
                     ASSERT_NO_FATAL_FAILURE(reach_icp_notice(w, start));
                 }
             }},
            {"notice continued", continue_notice, {}, [] { return busy(); }}};
}

std::vector<KeyRow> notice_rows(const char* screen) {
    return {{screen, "notice", kSoft,
             {on(F2, L"Continue"), on(F3, L"Stop\nMeas"), on(ENTER, nullptr), on(ESC, nullptr),
              rest_off()},
             kNoHints},
            {screen, "notice", kSide,
             {on(ENTER, L"Continue"), on(ESC, L"Stop\nMeas"), rest_off()},
             kNoHints}};
}

// Every dialog the module opens with closed by ESC (at most n).
void escape_dialogs(ProgramWalker& w, int n) {
    for (int i = 0; i < n && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); },
                          "no dialog left"));
}

// The project "Demo" of the work directory copied into the mode's folder.
void copy_demo_project(const std::filesystem::path& work, const char* folder) {
    const std::filesystem::path to = work / "data" / folder / "Demo";
    std::filesystem::create_directories(to);
    for (const char* file : {"script", "info"})
        std::filesystem::copy_file(work / "data/KT7analyser/Demo" / file, to / file);
}

// The one project of a module's list opened with ENTER.
void open_demo(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "the list"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Demo"; },
                          "the project Demo"));
    ASSERT_TRUE(w.Settle());
}

// A module's first project through its list's menu ("New", the proposed name), opened with
// ENTER; the dialogs a new project opens with closed by the key that shows `close` (ESC
// without one).
void new_listed_project(ProgramWalker& w, const std::wstring& close, int dialogs) {
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    const ProgramView v = w.View();
    ASSERT_FALSE(v.popup.empty()) << v.Describe();
    ASSERT_EQ(v.popup[0], L"New") << v.Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& pv) { return pv.list.size() == 1; },
                          "the new project listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    for (int i = 0; i < dialogs && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(close.empty() ? w.Key(ui::VK_ESCAPE) : test::press_shown(w, close));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& pv) { return pv.dialog.empty(); },
                          "the project open"));
}

std::function<void(const std::filesystem::path&)> demo_in(const char* folder) {
    return [folder](const std::filesystem::path& work) {
        test::without_demo_disc(work);
        copy_demo_project(work, folder);
    };
}

// The listening and single-run modules: idle on their screen, then a run, then idle again.
// Where the soft-key layout starts and stops by a key without a caption (ENTER and ESC),
// softStart and softStop name them.
std::vector<Step> run_steps(std::function<void(ProgramWalker&)> reach,
                            std::function<void(ProgramWalker&)> answerStart,
                            uint32_t softStart, uint32_t softStop) {
    return {
        {"idle", std::move(reach)},
        {"busy",
         [answerStart, softStart](ProgramWalker& w) {
             if (softStart != 0 && w.Layout() == kSoft) {
                 ASSERT_TRUE(w.View().KeyEnabled(softStart)) << w.View().Describe();
                 ASSERT_TRUE(w.Key(softStart));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return busy(); }, "the run"));
             } else if (answerStart) {
                 ASSERT_TRUE(test::press_shown(w, L"START"));
                 ASSERT_NO_FATAL_FAILURE(answerStart(w));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty() && busy(); },
                                       "the run"));
                 ASSERT_NE(test::wait_shown_key(w, L"STOP"), 0u);
             } else {
                 ASSERT_NO_FATAL_FAILURE(start_run(w));
             }
         }},
        {"stopped",
         [softStop](ProgramWalker& w) {
             if (softStop != 0 && w.Layout() == kSoft) {
                 ASSERT_TRUE(w.View().KeyEnabled(softStop)) << w.View().Describe();
                 ASSERT_TRUE(w.Key(softStop));
                 ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return !busy(); }, "the run stopped"));
                 ASSERT_NO_FATAL_FAILURE(answer_end_boxes(w));
             } else {
                 ASSERT_NO_FATAL_FAILURE(stop_run(w));
             }
         }},
    };
}

std::vector<Key> panel_bottom(const wchar_t* settings, bool idle, const wchar_t* title) {
    if (idle)
        return {off(F8), titled_dialog(F10, settings, title), on(F11, L"MENU", Act::Dialog)};
    return {off(F8), off(F9), off(F10), off(F11)};
}

std::vector<Key> join(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A project list's soft keys: the list's menu on F8, MENU on F11, the list's ENTER.
// The analyser's, recorder's, balancer's and deflection shape's lists have it on F5, the
// project lists of the advanced balancer and the waveform animation on F8.
std::vector<Key> soft_list(const wchar_t* menu, bool rows, K menuKey) {
    Key menuOn = on(menuKey, menu, Act::Menu, L"New");
    if (menuKey == F8)
        menuOn.title = menu;
    std::vector<Key> keys{menuOn, on(F11, L"MENU", Act::Dialog)};
    keys.push_back(rows ? on(ENTER, nullptr) : off(ENTER));
    return keys;
}

// The side buttons of a project list's bottom row (F5 to F9).
std::vector<Key> side_list(const wchar_t* menu, const wchar_t* f7) {
    std::vector<Key> keys{on(F5, menu, Act::Menu, L"New"), on(F6, L"Sensors", Act::Menu),
                          on(F8, L"Global", Act::Menu), on(F9, L"Main\nScreen")};
    keys.push_back(f7 != nullptr ? on(F7, f7) : off(F7));
    return keys;
}

// A pop-up menu's keys: in the soft-key layout its ENTER, ESC, UP, DOWN and HOME (the menu's
// back), F2 to F7 cleared, LEFT and RIGHT off (the keys F8 to F11 stay the screen's); in the
// classic layout the standard buttons of a menu (ENTER "OK", ESC "Cancel", UP and DOWN on;
// LEFT, RIGHT, F10, TAB, F2 and F3 off).
std::vector<Key> soft_menu() {
    return {on(ENTER, nullptr), on(ESC, nullptr), on(UP, nullptr), on(DOWN, nullptr),
            on(HOME, nullptr),  off(LEFT),        off(RIGHT),      off(F2, L""),
            off(F3, L""),       off(F4, L""),     off(F5, L""),    off(F6, L""),
            off(F7, L"")};
}
std::vector<Key> side_menu() {
    return {on(ENTER, L"OK"), on(ESC, L"Cancel"), on(UP, nullptr), on(DOWN, nullptr),
            off(LEFT),        off(RIGHT),         off(F10),        off(TAB),
            off(F2),          off(F3)};
}


}  // namespace key_table
