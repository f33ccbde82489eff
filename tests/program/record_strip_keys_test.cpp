// Program paths of the record strip's keys: with a record as the signal source, a module's
// "Record" key hands the keys to the strip along its view. The strip's own keys then show and
// act (the cursor pair browses the record, the arrows in the side-button layout), and a key
// leads back to the module's keys with the module as it was: BACK with the soft keys, "Record"
// again with the side buttons. The balancer (a project open) and the motor-current module.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "acquisition/records/record_fixture.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"
#include "program/main_paths.h"
#include "support/test_support.h"
#include "graphs/graph_page.h"
#include "modules/screen_modul_analyser.h"
#include "shell/screen_modul.h"
#include "widgets/list_box.h"
#include "widgets/soft_key_manager.h"

namespace {

namespace fs = std::filesystem;
using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

constexpr int kSoftBack = 16;

// Two records of the recorder, long enough for the strip to have room to browse.
void make_records(const fs::path& work) {
    test::make_recorder_records(work, 64);
}

// On the launcher: the tools menu's signal source, then the record "rec1".
void play_rec1(ProgramWalker& w) {
    ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));
    if (w.Layout() == test::KeyLayout::SoftKeys) {
        ASSERT_TRUE(w.Key(ui::vk_f(11)));
        ASSERT_TRUE(w.WaitForDialog("widgets::MainMenuDialog"));
        for (int i = 0; i < 64; ++i) {
            const ProgramView v = w.View();
            if (v.menuSelected >= 0 && v.menu[size_t(v.menuSelected)].rfind(L"Signal Source", 0) == 0)
                break;
            ASSERT_TRUE(w.Key(ui::VK_DOWN));
        }
        ASSERT_TRUE(w.Key(ui::VK_RETURN));
    } else {
        ASSERT_TRUE(w.Key(ui::vk_f(8)));
        ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.popup.empty(); }, "the menu"));
        test::choose_list_row(w, L"Signal Source");
    }
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.secondList.empty(); },
                          "the signal sources"));
    test::choose_list_row(w, L"rec1");
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.secondList.empty(); },
                          "the source chosen"));
}

struct StripState {
    bool exists = false;
    bool selected = false;
    int64_t column = -1;  // the play position's overview column
};

StripState strip_state(ProgramWalker& w) {
    StripState s;
    w.OnUi([&s] {
        auto* module = dynamic_cast<ScreenModul*>(ProgramWalker::TopScreen());
        if (module != nullptr && module->GetLayer() != nullptr) {
            s.exists = true;
            s.selected = module->GetLayer()->IsSelected();
            s.column = module->GetLayer()->PositionColumn();
        }
    });
    return s;
}

// "Record" pressed; the strip's keys shown and browsing; the way back pressed. `back` checks
// the module's own keys afterwards.
void record_strip_round(ProgramWalker& w, const std::function<void(const ProgramView&)>& back) {
    const bool soft = w.Layout() == test::KeyLayout::SoftKeys;
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.KeyOf(L"Record") != 0; },
                          "the record key"));
    const StripState before = strip_state(w);
    ASSERT_TRUE(before.exists);
    ASSERT_FALSE(before.selected);
    ASSERT_TRUE(w.Key(w.View().KeyOf(L"Record")));
    ProgramView v = w.View();
    EXPECT_TRUE(strip_state(w).selected) << v.Describe();
    if (soft) {
        // The strip's page: the cursor and channel pairs, the volume, mute; in the
        // motor-current module nothing of the module beside them.
        std::wstring pairs;
        w.OnUi([&pairs] {
            for (int p = 0; p < 2; ++p)
                pairs += soft_key_manager().PairCaption(p) + L"|";
        });
        EXPECT_EQ(pairs.rfind(L"Cursor|Channel|", 0), 0u) << platform::to_utf8(pairs);
        EXPECT_TRUE(v.keyEnabled[1]) << "the cursor forward: " << v.Describe();
        for (int k = 7; k <= 9 && w.View().screen == "ScreenModulMca"; ++k)
            EXPECT_FALSE(v.keyEnabled[size_t(k)]) << "module key " << k << ": " << v.Describe();
        EXPECT_GE(v.EnabledKey(L"Mute") + v.EnabledKey(L"Unmute"), 5) << v.Describe();
        EXPECT_TRUE(v.keyEnabled[kSoftBack]) << "the way back: " << v.Describe();
        ASSERT_TRUE(w.Key(ui::vk_f(3)));  // the cursor forward
    } else {
        EXPECT_TRUE(v.KeyEnabled(ui::VK_RIGHT)) << v.Describe();
        ASSERT_TRUE(w.Key(ui::VK_RIGHT));
    }
    const StripState browsed = strip_state(w);
    EXPECT_TRUE(browsed.selected);
    EXPECT_GT(browsed.column, before.column) << "the strip was not browsed";
    if (soft)
        ASSERT_TRUE(w.TapSoftKey(kSoftBack));
    else
        ASSERT_TRUE(w.Key(w.View().KeyOf(L"Record")));
    EXPECT_FALSE(strip_state(w).selected);
    v = w.View();
    EXPECT_NE(v.KeyOf(L"Record"), 0u) << v.Describe();
    back(v);
}

// A new project of the balancer, opened, its settings taken as they are.
void open_new_balancer_project(ProgramWalker& w) {
    ASSERT_TRUE(test::open_from_launcher(w, 4));
    ASSERT_TRUE(w.WaitForScreen("ScreenModulBalancer"));
    ASSERT_TRUE(w.Key(ui::vk_f(5)));
    ASSERT_FALSE(w.View().popup.empty()) << w.View().Describe();
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // New
    ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));  // Balancer01
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; }, "listed"));
    ASSERT_TRUE(w.Key(ui::VK_RETURN));
    for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
        ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
    ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Balancer01"; }, "open"));
}

const int kRows = test::add_main_paths({
    // The balancer's record view: in the side-button layout buttons 0 to 3 are off while
    // the strip holds the keys, and "Record" and START stay on.
    {"BalancerRecordViewHasTheStripsKeys", 4, L"",
     [](ProgramWalker& w) {
         ASSERT_NO_FATAL_FAILURE(play_rec1(w));
         ASSERT_NO_FATAL_FAILURE(open_new_balancer_project(w));
         if (w.Layout() == test::KeyLayout::SideButtons) {
             ASSERT_TRUE(w.Key(ui::vk_f(3)));  // "Record"
             const ProgramView v = w.View();
             // The bar's order: F10, TAB, ESC, F2, F3 (buttons 0 to 4), ..., ENTER (12).
             for (int i = 0; i <= 3; ++i)
                 EXPECT_FALSE(v.buttonEnabled[size_t(i)]) << "button " << i << ": "
                                                          << v.Describe();
             EXPECT_TRUE(v.buttonEnabled[4]) << v.Describe();
             EXPECT_TRUE(v.buttonEnabled[12]) << v.Describe();
             ASSERT_TRUE(w.Key(ui::vk_f(3)));
             ASSERT_FALSE(strip_state(w).selected);
         }
         ASSERT_NO_FATAL_FAILURE(record_strip_round(w, [](const ProgramView& v) {
             EXPECT_EQ(v.title, L"Balancer01") << "the project stays open";
             EXPECT_NE(v.KeyOf(L"Edit"), 0u) << v.Describe();
         }));
         // ESC, on again, closes the project.
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         EXPECT_TRUE(w.WaitFor([](const ProgramView& v) { return v.list.size() == 1; },
                               "the project list"));
     },
     make_records, test::kBothLayouts},

    // The motor-current module (its keys are those of the fault-source expert and the
    // lubrication module too): the strip's keys in place of the module's.
    {"McaRecordStripHasItsOwnKeys", 18, L"mcsa",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));  // the sensors in use
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("CGraphDialog"));  // the settings, as they are
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulMca"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "idle"));
         ASSERT_NO_FATAL_FAILURE(record_strip_round(w, [](const ProgramView& v) {
             EXPECT_EQ(v.screen, "ScreenModulMca");
             EXPECT_NE(v.KeyOf(L"MCSA\nSettings"), 0u) << v.Describe();
         }));
     },
     [](const fs::path& work) {
         make_records(work);
         // The record chosen as the source in an earlier session.
         const std::wstring cfg = test::wide(work / "data/KT7.cfg");
         platform::write_ini_string(L"SIGNAL SOURCE 0", L"type", L"1", cfg);
         platform::write_ini_string(L"SIGNAL SOURCE 0", L"name", L"rec1", cfg);
     },
     test::kBothLayouts},

    // The analyser's graph page playing a record: the strip is the page's own, and with the
    // soft keys F2 "Record" leads to its keys (cursor, channel, volume, mute); BACK gives
    // the page its keys again with the strip unselected.
    {"AnalyserGraphPageRecordKeyLeadsToTheStrip", 1, L"",
     [](ProgramWalker& w) {
         test::open_analyser_demo(w);
         auto page_strip = [&w] {
             StripState s;
             w.OnUi([&s] {
                 auto* a = dynamic_cast<ScreenModulAnalyser*>(ProgramWalker::TopScreen());
                 LayerWndRecPreview* strip =
                     a != nullptr && a->GraphPage() ? a->GraphPage()->Preview() : nullptr;
                 if (strip != nullptr) {
                     s.exists = true;
                     s.selected = strip->IsSelected();
                     s.column = strip->PositionColumn();
                 }
             });
             return s;
         };
         ASSERT_TRUE(page_strip().exists) << "the page shows no strip";
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.EnabledKey(L"Record") == 0; },
                               "F2 \"Record\""));
         ASSERT_TRUE(w.TapSoftKey(0));
         EXPECT_TRUE(page_strip().selected);
         std::wstring pairs;
         w.OnUi([&pairs] {
             for (int p = 0; p < 2; ++p)
                 pairs += soft_key_manager().PairCaption(p) + L"|";
         });
         EXPECT_EQ(pairs.rfind(L"Cursor|Channel|", 0), 0u) << platform::to_utf8(pairs);
         const ProgramView v = w.View();
         EXPECT_GE(v.EnabledKey(L"Mute") + v.EnabledKey(L"Unmute"), 5) << v.Describe();
         ASSERT_TRUE(v.keyEnabled[kSoftBack]) << v.Describe();
         ASSERT_TRUE(w.TapSoftKey(kSoftBack));
         EXPECT_FALSE(page_strip().selected);
         EXPECT_EQ(w.View().EnabledKey(L"Record"), 0) << w.View().Describe();
     },
     [](const fs::path& work) {
         make_records(work);
         const std::wstring cfg = test::wide(work / "data/KT7.cfg");
         platform::write_ini_string(L"SIGNAL SOURCE 0", L"type", L"1", cfg);
         platform::write_ini_string(L"SIGNAL SOURCE 0", L"name", L"rec1", cfg);
     }},
});

}  // namespace
