// The keys of every module screen, state by state, in both key layouts: a table of what each
// key shows (its caption or picture) and whether it is on, for each screen, state and layout,
// checked against the running program.
//
// A screen's walk starts the program once per layout and reaches its states one after the
// other through the program's keys, as a user does (open the module, open a list's menu,
// START, ...). At each state the rows of that screen, state and layout are read from the
// keys as drawn: the soft keys of the soft-key layout, the fifteen side buttons of the
// classic one. A key of a row that names an action is then pressed once and must do what its
// caption names: open a menu or a dialog (closed again by ESC), move something shown. The
// steps between states are themselves key presses by caption (START starts a run, STOP ends
// it), so a step that fails to reach its state is a key that does not do what it shows.
//
// Adding a state is one row (and, when no walk reaches it yet, one step of its screen's walk).
// Each walk runs as a test of its own: KeyTable/ScreenKeys.ByState/<Walk>[OnSideButtons].

#include "program/key_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/gfx/picture.h"
#include "shell/screen.h"
#include "support/test_support.h"
#include "widgets/btn_bar.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_manager.h"
#include "widgets/soft_key_panels.h"

namespace key_table {

int side_button_of(K key) {
    return side_button_index(SoftKeyManager::KeyCode(int(key)));
}

std::vector<Group>& group_list() {
    static std::vector<Group> list;
    return list;
}

bool add_group(Group group) {
    group_list().push_back(group);
    return true;
}

const std::vector<Group>& groups() {
    return group_list();
}

namespace {

const char* const kKeyNames[] = {"F2",  "F3", "F4",   "F5",    "F6",    "F7",   "F8",
                                 "F9",  "F10", "F11", "ESC",   "UP",    "LEFT", "RIGHT",
                                 "DOWN", "ENTER", "BACK", "TAB", "HOME"};


// Every group's walks, in the order of their names.
const std::vector<Walk>& walks() {
    static const std::vector<Walk> all = [] {
        std::vector<Walk> list;
        for (const Group& g : groups())
            for (Walk& walk : g.walks())
                list.push_back(std::move(walk));
        std::stable_sort(list.begin(), list.end(), [](const Walk& a, const Walk& b) {
            return std::string(a.screen) < std::string(b.screen);
        });
        return list;
    }();
    return all;
}

std::string row_id(const KeyRow& row) {
    return std::string(row.screen) + "/" + row.state + (row.layout == kSide ? "/side" : "/soft");
}

// The keys a layout has: the nineteen soft keys, or the keys of the fifteen side buttons.
std::vector<K> layout_keys(KeyLayout layout) {
    std::vector<K> keys;
    for (int i = 0; i < kKeyCount; ++i)
        if (layout == kSoft || side_button_of(K(i)) >= 0)
            keys.push_back(K(i));
    return keys;
}

// Every group's rows as written, in the groups' order.
const std::vector<KeyRow>& written_rows() {
    static const std::vector<KeyRow> rows = [] {
        std::vector<KeyRow> all;
        for (const Group& g : groups())
            for (KeyRow& row : g.rows())
                all.push_back(std::move(row));
        return all;
    }();
    return rows;
}

// The rows as checked: rest_off stands for each key of the layout the row does not name,
// off with no caption.
const std::vector<KeyRow>& registered_rows() {
    static const std::vector<KeyRow> rows = [] {
        std::vector<KeyRow> all;
        for (KeyRow row : written_rows()) {
            const auto rest = std::find_if(row.keys.begin(), row.keys.end(),
                                           [](const Key& k) { return k.key == REST; });
            if (rest != row.keys.end()) {
                const Key restKey = *rest;
                row.keys.erase(rest);
                for (K key : layout_keys(row.layout))
                    if (std::none_of(row.keys.begin(), row.keys.end(),
                                     [key](const Key& k) { return k.key == key; })) {
                        Key k = restKey;
                        k.key = key;
                        row.keys.push_back(k);
                    }
            }
            all.push_back(std::move(row));
        }
        return all;
    }();
    return rows;
}

// --- Reading and pressing the keys -----------------------------------------------------

// What one key shows: its caption, whether it is on, and the pixels drawn on its face.
struct Shown {
    bool exists = false;
    std::wstring caption;
    std::wstring pairCaption;
    bool enabled = false;
    gfx::Rect rect;
};

// The key as the layout shows it (UI thread).
Shown shown_key(K key, KeyLayout layout) {
    Shown s;
    const CMyButton* button = nullptr;
    if (layout == kSide) {
        const int i = side_button_of(key);
        if (i < 0 || !side_button_windows().Exist())
            return s;
        button = &side_button_windows().At(i);
    } else if (widgets::SoftKeyPanels* panels = widgets::soft_key_panels()) {
        button = &panels->buttons[size_t(key)];
    }
    if (button == nullptr || !button->IsWindow())
        return s;
    s.exists = true;
    s.caption = layout == kSide ? button->Face().ShownCaption()
                                : soft_key_manager().GetKeyCaption(int(key));
    s.enabled = layout == kSide ? button->IsWindowEnabled() && button->IsWindowVisible()
                                : soft_key_manager().IsKeyEnabledAt(int(key));
    if (layout == kSoft && key <= F11)
        s.pairCaption = soft_key_manager().PairCaption(int(key) / 2);
    s.rect = main_window()->ScreenToClient(button->ClientToScreen(button->GetClientRect()));
    return s;
}

// The hint lines drawn (UI thread): the side buttons' hint labels, top to bottom, or the
// soft keys' message bar.
std::vector<std::wstring> shown_hints(KeyLayout layout) {
    std::vector<std::wstring> lines;
    if (layout == kSoft) {
        if (Screen* screen = ProgramWalker::TopScreen();
            screen != nullptr && screen->MessageBar().IsWindowVisible() &&
            !screen->MessageBar().Message().empty())
            lines.push_back(screen->MessageBar().Message());
        return lines;
    }
    // The text each label's window holds is the one drawn: a label blanked by
    // set_hint_labels_visible keeps its text for later, and shows none.
    for (const widgets::MyStaticDisplay& label : hint_labels())
        if (label.IsWindow() && label.IsWindowVisible() && !label.GetWindowText().empty())
            lines.push_back(label.GetWindowText());
    return lines;
}

std::string joined(const std::vector<std::wstring>& lines) {
    std::string text;
    for (const std::wstring& line : lines)
        text += (text.empty() ? "" : " | ") + platform::to_utf8(line);
    return text;
}

std::string narrow(const wchar_t* text) {
    return text == nullptr ? "(any)" : is_picture(text) ? "(a picture)" : platform::to_utf8(text);
}

// The faults of the row's keys as they stand; empty when all are right. With holds, whether
// the state held when they were read goes to held.
std::string key_faults(ProgramWalker& w, const KeyRow& row,
                       const std::function<bool()>& holds = {}, bool* held = nullptr) {
    std::vector<Shown> shown;
    std::vector<std::wstring> hints;
    w.OnUi([&shown, &hints, &row, &holds, held] {
        for (const Key& k : row.keys)
            shown.push_back(shown_key(k.key, row.layout));
        hints = shown_hints(row.layout);
        if (held != nullptr)
            *held = !holds || holds();
    });
    const gfx::Image frame = w.Frame();
    std::string faults;
    for (size_t i = 0; i < row.keys.size(); ++i) {
        const Key& k = row.keys[i];
        const Shown& s = shown[i];
        const std::string name = kKeyNames[k.key];
        if (!s.exists) {
            if (k.on == On::Yes)
                faults += name + " is not shown; ";
            continue;
        }
        if (k.on == On::Yes && !s.enabled)
            faults += name + " \"" + platform::to_utf8(s.caption) + "\" is off; ";
        if (k.on == On::No && s.enabled)
            faults += name + " \"" + platform::to_utf8(s.caption) + "\" is on; ";
        if (k.pair) {
            if (s.enabled && s.pairCaption != k.caption)
                faults += name + " is under \"" + platform::to_utf8(s.pairCaption) + "\", not \"" +
                          narrow(k.caption) + "\"; ";
            if (s.enabled && test::off_ground_pixels(frame, s.rect) <= 20)
                faults += name + " is blank; ";
            continue;
        }
        if (k.caption == nullptr || (k.on == On::No && row.layout == kSide))
            continue;
        if (is_picture(k.caption)) {
            if (!s.caption.empty())
                faults += name + " shows \"" + platform::to_utf8(s.caption) + "\", not a picture; ";
            else if (test::off_ground_pixels(frame, s.rect) <= 20)
                faults += name + " is blank; ";
        } else if (s.caption != k.caption) {
            faults += name + " shows \"" + platform::to_utf8(s.caption) + "\", not \"" +
                      narrow(k.caption) + "\"; ";
        }
    }
    if (row.hints && hints != *row.hints)
        faults += "the hint lines read \"" + joined(hints) + "\", not \"" + joined(*row.hints) +
                  "\"; ";
    return faults;
}

uint32_t key_code(K key) {
    return SoftKeyManager::KeyCode(int(key));
}

// The pixels of the screen's content (without the key column and rows), to see that a key
// changed what is drawn.
std::vector<uint32_t> content_pixels(ProgramWalker& w) {
    gfx::Rect area;
    w.OnUi([&area] {
        if (Screen* s = ProgramWalker::TopScreen())
            area = test::in_frame(*s, s->GetClientRect());
    });
    const gfx::Image frame = w.Frame();
    std::vector<uint32_t> pixels;
    area = area.Intersect(frame.Bounds());
    for (int y = area.top; y < area.bottom; ++y) {
        const uint32_t* line = frame.Row(y);
        pixels.insert(pixels.end(), line + area.left, line + area.right);
    }
    return pixels;
}

// Presses the key once and checks what it does (then undoes it where it opened something).
void press_and_check(ProgramWalker& w, const KeyRow& row, const Key& k) {
    const std::string where = std::string(row.screen) + ", " + row.state + ": " +
                              kKeyNames[k.key] + " \"" + narrow(k.caption) + "\"";
    SCOPED_TRACE(where);
    const ProgramView before = w.View();
    const std::vector<uint32_t> drawn = k.act == Act::Moves ? content_pixels(w) : std::vector<uint32_t>();
    ASSERT_TRUE(w.Key(key_code(k.key)));
    ASSERT_TRUE(w.Settle());
    const ProgramView after = w.View();
    switch (k.act) {
    case Act::None:
        break;
    case Act::Menu:
        if (after.popup.empty() || after.popup == before.popup) {
            ADD_FAILURE() << "opens no menu; " << after.Describe();
            return;
        }
        if (k.what != nullptr) {
            EXPECT_EQ(after.popup[0], k.what) << after.Describe();
        }
        if (k.title != nullptr) {
            EXPECT_EQ(after.message, k.title) << "the menu's title; " << after.Describe();
        }
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.WaitFor([&before](const ProgramView& v) { return v.popup == before.popup; },
                              "the menu closed by ESC"));
        break;
    case Act::Dialog:
        if (after.dialog.empty() || after.dialog == before.dialog) {
            ADD_FAILURE() << "opens no dialog; " << after.Describe();
            return;
        }
        if (k.what != nullptr) {
            EXPECT_TRUE(after.dialogText.find(k.what) != std::wstring::npos ||
                        after.StatusHas(k.what))
                << "no \"" << narrow(k.what) << "\" in the dialog or its title; "
                << after.Describe();
        }
        if (k.title != nullptr) {
            EXPECT_EQ(after.message, k.title) << "the dialog's title; " << after.Describe();
        }
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
        ASSERT_TRUE(w.WaitFor([&before](const ProgramView& v) { return v.dialog == before.dialog; },
                              "the dialog closed by ESC"));
        break;
    case Act::Moves:
        EXPECT_NE(content_pixels(w), drawn) << "nothing drawn changed; " << after.Describe();
        break;
    case Act::Toggles: {
        auto caption = [&w, &row, &k] {
            std::wstring text;
            w.OnUi([&text, &row, &k] { text = shown_key(k.key, row.layout).caption; });
            return text;
        };
        EXPECT_EQ(caption(), k.what) << after.Describe();
        ASSERT_TRUE(w.Key(key_code(k.key)));
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(caption(), k.caption) << "pressed again; " << w.View().Describe();
        break;
    }
    }
    ASSERT_TRUE(w.Settle());
}

// Checks the row in the state the step reached (reaching it again while it ended before its
// keys were read).
void check_state(ProgramWalker& w, const Step& step, const KeyRow& row) {
    SCOPED_TRACE(std::string(row.screen) + ", " + row.state);
    ASSERT_TRUE(w.Settle());
    bool held = true;
    std::string faults = key_faults(w, row, step.holds, &held);
    for (int again = 0; !held && again < 3; ++again) {
        ASSERT_NO_FATAL_FAILURE(step.reach(w)) << w.View().Describe();
        faults = key_faults(w, row, step.holds, &held);
    }
    ASSERT_TRUE(held) << "the state ended before its keys were read, three times";
    EXPECT_EQ(faults, "") << w.View().Describe();
    if (!faults.empty())
        return;
    for (const Key& k : row.keys)
        if (k.act != Act::None && k.on == On::Yes) {
            ASSERT_NO_FATAL_FAILURE(press_and_check(w, row, k));
        }
    // The state is the same after the keys pressed (the next step starts from it).
    EXPECT_EQ(key_faults(w, row), "") << "after its keys were pressed; " << w.View().Describe();
}

// With R6600_KEY_TABLE_FRAMES set to a folder, each state's frame is saved there as a PNG
// (<walk>-<state>.png), to look at the keys as drawn.
// With R6600_KEY_TABLE_DUMP set, every key of the layout is printed as drawn, with the hint
// lines: what a row of the state would read today (to compare with what the screen's keys
// ought to be, not to copy).
void dump_keys(ProgramWalker& w, KeyLayout layout, const std::string& name) {
    const char* dump = std::getenv("R6600_KEY_TABLE_DUMP");
    if (dump == nullptr || *dump == '\0')
        return;
    std::string text = "[keys] " + name + ":";
    w.OnUi([&text, layout] {
        for (K key : layout_keys(layout)) {
            const Shown s = shown_key(key, layout);
            text += std::string(" ") + kKeyNames[key] + (s.enabled ? "=on" : "=off");
            if (!s.caption.empty())
                text += "\"" + platform::to_utf8(s.caption) + "\"";
            if (!s.pairCaption.empty())
                text += "(pair \"" + platform::to_utf8(s.pairCaption) + "\")";
        }
        text += " hints \"" + joined(shown_hints(layout)) + "\"";
    });
    std::replace(text.begin(), text.end(), '\n', '/');
    std::printf("%s\n", text.c_str());
}

void save_frame(ProgramWalker& w, std::string name) {
    const char* folder = std::getenv("R6600_KEY_TABLE_FRAMES");
    if (folder == nullptr || *folder == '\0')
        return;
    std::replace(name.begin(), name.end(), ' ', '-');
    ASSERT_TRUE(w.Settle());
    std::string error;
    EXPECT_TRUE(gfx::save_png(w.Frame(), std::filesystem::path(folder) / (name + ".png"), &error))
        << error;
}

// --- The tests -------------------------------------------------------------------------

struct WalkRun {
    const Walk* walk = nullptr;
    KeyLayout layout = kSoft;
    std::string Name() const {
        return std::string(walk->screen) + (layout == kSide ? "OnSideButtons" : "");
    }
};

void PrintTo(const WalkRun& run, std::ostream* out) {
    *out << run.Name();
}

std::vector<WalkRun> walk_runs() {
    std::vector<WalkRun> runs;
    for (const Walk& walk : walks())
        for (KeyLayout layout : walk.layouts)
            runs.push_back({&walk, layout});
    return runs;
}

class ScreenKeys : public ::testing::TestWithParam<WalkRun> {};

TEST_P(ScreenKeys, ByState) {
    const Walk& walk = *GetParam().walk;
    const KeyLayout layout = GetParam().layout;
    ProgramWalker::Options options;
    options.openModule = walk.open;
    options.prepare = walk.prepare;
    options.layout = layout;
    ProgramWalker w(options);
    ProgramWalker::SetContext("key table " + GetParam().Name());
    ASSERT_TRUE(w.Start());
    for (const Step& step : walk.steps) {
        if (!in_layout(step, layout))
            continue;
        ProgramWalker::SetContext("key table " + GetParam().Name() + ", " + step.state);
        SCOPED_TRACE(step.state);
        ASSERT_NO_FATAL_FAILURE(step.reach(w)) << w.View().Describe();
        save_frame(w, GetParam().Name() + "-" + step.state);
        dump_keys(w, layout, GetParam().Name() + ", " + step.state);
        // Every state a walk reaches has its row: a state without one would check nothing.
        bool checked = false;
        for (const KeyRow& row : registered_rows())
            if (row.layout == layout && walk.screen == std::string(row.screen) &&
                step.state == std::string(row.state)) {
                checked = true;
                ASSERT_NO_FATAL_FAILURE(check_state(w, step, row));
            }
        EXPECT_TRUE(checked) << "the state \"" << step.state << "\" has no row";
    }
}

INSTANTIATE_TEST_SUITE_P(KeyTable, ScreenKeys, ::testing::ValuesIn(walk_runs()),
                         [](const ::testing::TestParamInfo<WalkRun>& info) {
                             return info.param.Name();
                         });

// Every row is a state a walk reaches in the row's layout, written once, and names each key
// of its layout once (the keys it does not name, by rest_off): a key the row leaves out would
// go unchecked.
TEST(KeyTableRows, EveryRowIsAStateAWalkReachesAndNamesEveryKey) {
    std::set<std::string> reached;
    for (const WalkRun& run : walk_runs())
        for (const Step& step : run.walk->steps)
            if (in_layout(step, run.layout))
                reached.insert(std::string(run.walk->screen) + "/" + step.state +
                               (run.layout == kSide ? "/side" : "/soft"));
    std::set<std::string> seen;
    for (const KeyRow& row : written_rows()) {
        const std::string id = row_id(row);
        EXPECT_TRUE(reached.count(id)) << id << " is reached by no walk";
        EXPECT_TRUE(seen.insert(id).second) << id << " is written twice";
        std::map<int, int> named;
        bool rest = false;
        for (const Key& k : row.keys) {
            if (k.key == REST) {
                EXPECT_FALSE(rest) << id << ": rest_off twice";
                rest = true;
                continue;
            }
            EXPECT_TRUE(row.layout == kSoft || side_button_of(k.key) >= 0)
                << id << ": " << kKeyNames[k.key] << " has no side button";
            ++named[k.key];
        }
        std::string twice;
        std::string missing;
        for (K key : layout_keys(row.layout)) {
            if (named[key] > 1)
                twice += std::string(" ") + kKeyNames[key];
            if (named[key] == 0 && !rest)
                missing += std::string(" ") + kKeyNames[key];
        }
        EXPECT_EQ(twice, "") << id << ": keys named twice";
        EXPECT_EQ(missing, "") << id << ": keys the row leaves out (name them, or rest_off)";
    }
}

}  // namespace
}  // namespace key_table
