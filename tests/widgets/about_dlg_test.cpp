/*
 * Drives the about dialog and the small windows around it through scripted modal loops. A script
 * is queued first and runs once the next modal window is open; there it reads the window, sends
 * keys or moves the harness clock, and normally ends by closing it, since DoModal returns only
 * then. Disc, battery, power-of-unlock flag and window runners are process-wide, so the tests
 * replace them with fixed ones and put them back. The discs are folders below the test directory
 * that count as inserted only once the volume table lists them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_support.h"
#include "platform/power_status.h"
#include "platform/volumes.h"
#include "system/calibration_dates.h"
#include "system/instrument_disc.h"
#include "system/instrument_disc_path.h"
#include "texts/message_texts.h"
#include "widgets/about_dlg.h"
#include "widgets/blocking_wnd.h"
#include "widgets/held_keys_dlg.h"
#include "widgets/msg_dlg.h"

namespace {

namespace fs = std::filesystem;

using widgets::AboutDlg;

constexpr uint32_t ENTER = ui::VK_RETURN;
constexpr uint32_t ESC = ui::VK_ESCAPE;
constexpr uint32_t F3 = ui::vk_f(3);
constexpr uint32_t F4 = ui::vk_f(4);

// Opened in binary mode, so CR LF and null bytes arrive unchanged and two files can be compared
// byte for byte.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lists one level only, and folders count as entries too. A set makes the comparison independent
// of the directory order.
std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The base class is set up first and torn down last, because the folders here are made below its
// dir_. The disc folder exists from the start but is not in the volume table, so a test begins
// without a disc until it calls InsertDisc.
class AboutTest : public test::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        // The unlocked flag outlives a dialog and a test. It is cleared at both ends, so an unlock
        // in one test cannot change the next.
        widgets::test_function_unlocked() = false;
        fs::create_directories(dir_ / "disc");
        fs::create_directories(dir_ / "work/data/KT7log");
        std::ofstream(dir_ / "prog/bin/vantri") << "program";
        platform::set_volume_table(&volumes_);
    }
    void TearDown() override {
        // The table was handed over by address and is a member of this fixture, so it has to be
        // taken out before the fixture is destroyed.
        platform::set_volume_table(nullptr);
        widgets::test_function_unlocked() = false;
        DialogTest::TearDown();
    }
    void InsertDisc() { volumes_.Set({{dir_.Wide("disc"), L"KT7_DISC"}}); }
    void WriteLog(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / ("work/data/KT7log/" + name), std::ios::binary) << text;
    }
    // The page's visible rows and its height, from inside its modal loop.
    struct Shown {
        size_t rows = 0;
        int height = 0;
        std::wstring discValue;
        int calibrationTop = -1;  // the top of the calibration date's row, -1 when hidden
    };
    // The row windows exist only while the dialog is open, so the script copies what the test
    // needs into s and then closes the dialog with Enter. s is captured by reference, which holds
    // because DoModal returns before s does.
    Shown Open(AboutDlg& dlg) {
        Shown s;
        Script([&] {
            for (const AboutDlg::Row& r : dlg.Rows())
                s.rows += r.labelWnd.IsWindow() ? 1 : 0;
            s.height = dlg.GetNormalRect().Height();
            // Rows are addressed by a fixed index: a hidden row stays in the list and merely has
            // no windows. Index 6 is the disc row, index 12 the calibration date.
            s.discValue = dlg.Rows()[6].value;
            if (const auto& label = dlg.Rows()[12].labelWnd; label.IsWindow())
                s.calibrationTop = label.GetNormalRect().top;
            harness_.Key(ENTER);
        });
        dlg.DoModal();
        return s;
    }

    platform::FixedVolumeTable volumes_;
};

TEST_F(AboutTest, EmptyIdentityRowsVanishAndTheDiscRowShowsADash) {
    UseSoftKeys();
    // The calibration dates give rows below the identity rows.
    std::ofstream(dir_ / "work/data/calibration.txt") << "2024-1-2\n2099-1-2\n";
    // Reads the file just written, so it has to run before the first dialog is opened. The dates
    // are kept globally; reset_calibration_dates at the end drops them again.
    check_calibration_dates();
    AboutDlg withIdentity;
    withIdentity.processorText = L"CPU 1";
    withIdentity.computerText = L"Box";
    withIdentity.hardwareText = L"3";
    withIdentity.chargerText = L"C2";
    const Shown full = Open(withIdentity);

    AboutDlg without;
    without.processorText.clear();
    without.computerText.clear();
    const Shown bare = Open(without);

    EXPECT_EQ(full.rows, bare.rows + 4);
    EXPECT_GT(full.height, bare.height);
    // 20 is the part of the height that does not belong to rows; the rest divided by the visible
    // rows is the height of one. With 10 rows and a height of 260, a row has 24 and four vanished
    // rows must give back 96.
    EXPECT_EQ(full.height - bare.height, 4 * (full.height - 20) / int(full.rows))
        << "each vanished row gives its height back";
    EXPECT_GT(full.calibrationTop, 0);
    // Hiding rows must not leave a gap: the calibration row moves up by exactly what the dialog
    // lost in height.
    EXPECT_EQ(full.calibrationTop - bare.calibrationTop, full.height - bare.height)
        << "the rows below move up into the room";
    EXPECT_EQ(bare.discValue, L"-");
    for (const AboutDlg::Row& r : without.Rows())
        EXPECT_TRUE(r.label.empty() || r.label.back() == L':') << "every label ends with a colon";

    InsertDisc();
    AboutDlg withDisc;
    EXPECT_NE(Open(withDisc).discValue, L"-");
    reset_calibration_dates();
}

TEST_F(AboutTest, BatteryRowFollowsTheChargeAtTheFiveSecondTick) {
    UseSoftKeys();
    platform::FixedPowerStatus power(platform::PowerStatus{50, false, false, true});
    platform::set_power_status_source(&power);
    AboutDlg dlg;
    Script([&] {
        const AboutDlg::Row& battery = dlg.Rows()[7];
        EXPECT_EQ(battery.valueWnd.GetStoredText(), L"50%");
        // The source changes at once, but the row must keep its old text until the tick: one
        // millisecond before the interval it still reads 50%.
        power.Set(platform::PowerStatus{255, false, false, true});
        harness_.Advance(AboutDlg::kBatteryIntervalMs - 1);
        EXPECT_EQ(battery.valueWnd.GetStoredText(), L"50%");
        harness_.Advance(1);
        EXPECT_EQ(battery.valueWnd.GetStoredText(), L"100%") << "unknown reads 100";
        harness_.Key(ENTER);
    });
    dlg.DoModal();
    // The source points at a local object, so it is removed before that object goes out of scope.
    platform::set_power_status_source(nullptr);
}

TEST_F(AboutTest, UnlockSequenceAsksOnceAndAWrongKeyResets) {
    UseSoftKeys();
    AboutDlg dlg;
    Script([&] {
        // The sequence is F4, F3, F3, F4. After the first F4 the dialog waits for F3, so a second
        // F4 is wrong: it sets the progress to 0 and does not count as a new start, and the
        // sequence has to begin again in full.
        harness_.Key(F4);
        EXPECT_EQ(dlg.UnlockProgress(), 1);
        harness_.Key(F4);
        EXPECT_EQ(dlg.UnlockProgress(), 0) << "the first key twice resets";
        for (uint32_t k : {F4, F3, F3})
            harness_.Key(k);
        // Queued before the last key, because that F4 opens the question and returns only after it
        // is answered.
        Script({}, ENTER);  // Yes
        harness_.Key(F4);
        EXPECT_TRUE(widgets::test_function_unlocked());
        // -1 means the sequence is finished and no longer followed. The same four keys then leave
        // the depth at 1, the dialog alone.
        EXPECT_EQ(dlg.UnlockProgress(), -1);
        for (uint32_t k : {F4, F3, F3, F4}) {
            harness_.Key(k);
            EXPECT_EQ(Depth(), 1u) << "a second sequence asks nothing";
        }
        harness_.Key(ENTER);
    });
    dlg.DoModal();
}

TEST_F(AboutTest, WindowPositionKeyNeedsTheFlagFile) {
    UseSoftKeys();
    InsertDisc();
    int runs = 0;
    widgets::WindowPosDlgRunner previous =
        widgets::set_window_pos_dlg_runner([&runs] { ++runs; });
    // The round without the flag has to come first, because the file stays on the disc once it is
    // written. An empty file is enough; only its presence counts.
    for (const bool flag : {false, true}) {
        if (flag)
            std::ofstream(dir_ / "disc/kontrola.flg") << "";
        AboutDlg dlg;
        Script([&] {
            EXPECT_EQ(soft_key_manager().GetKeyCaption(3), flag ? L"Wnd\nPos" : L"");
            harness_.Key(ui::vk_f(5));
            harness_.Key(ENTER);
        });
        dlg.DoModal();
        EXPECT_EQ(dlg.WindowPosOffered(), flag);
        // runs is not reset between the rounds: it is 0 after the first, where F5 must do nothing,
        // and 1 after the second.
        EXPECT_EQ(runs, flag ? 1 : 0);
    }
    widgets::set_window_pos_dlg_runner(std::move(previous));
}

TEST_F(AboutTest, LogExportReplacesThePreviousOneOnlyWhenEveryCopyWorked) {
    UseSoftKeys();
    InsertDisc();
    // The length is given because the text contains a null byte, at which the plain constructor
    // would stop. 15 is the 14 characters plus the literal's closing null, so the copy is tested
    // with binary content.
    WriteLog("a.log", std::string("first\r\n\0binary", 15));
    WriteLog("b.log", "second");
    AboutDlg dlg;
    ASSERT_TRUE(dlg.ExportLogs());
    const fs::path log = dir_ / "disc/Log";
    EXPECT_EQ(names_in(log), (std::set<std::string>{"a.log", "b.log"}));
    EXPECT_EQ(read_file(log / "a.log"), read_file(dir_ / "work/data/KT7log/a.log"));
    EXPECT_TRUE(LogHas(L"Logs exported"));

    // One file goes and another comes between the exports. If the second were merged into the
    // first, b.log would still be on the disc.
    fs::remove(dir_ / "work/data/KT7log/b.log");
    WriteLog("c.log", "third");
    ASSERT_TRUE(dlg.ExportLogs());
    EXPECT_EQ(names_in(log), (std::set<std::string>{"a.log", "c.log"})) << "only the second export";

    // A failing copy keeps the earlier export whole and names the file.
    WriteLog("d.log", "fourth");
    const auto copy = dlg.copyFile;
    // Only d.log fails; every other file goes through the original function, which is captured by
    // value because the member holding it is being replaced.
    dlg.copyFile = [copy](const std::wstring& source, const std::wstring& target) {
        if (source.ends_with(L"d.log"))
            return r6600::Ret(24);
        return copy(source, target);
    };
    // The two good exports already logged their success line, which would spoil the check at the
    // end.
    test::caught_log_lines().clear();
    std::wstring shown;
    // The failure message is modal and opens inside ExportLogs, so the script that reads and
    // closes it has to be queued before the call.
    Script([&] {
        if (auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost()))
            shown = box->Message();
        harness_.Key(ENTER);
    });
    EXPECT_FALSE(dlg.ExportLogs());
    EXPECT_EQ(shown, L"File d.log could not be copied.");
    // The new export takes the place of the old one only after every copy has worked. Here it
    // stopped at d.log, so the files of the second export are still there.
    EXPECT_EQ(names_in(log), (std::set<std::string>{"a.log", "c.log"}));
    EXPECT_EQ(read_file(log / "c.log"), "third");
    EXPECT_EQ(names_in(dir_ / "disc"), (std::set<std::string>{"Log"}))
        << "no temporary folder left";
    EXPECT_FALSE(LogHas(L"Logs exported"));
}

TEST_F(AboutTest, ExportWithoutADiscDoesNothing) {
    UseSoftKeys();
    WriteLog("a.log", "x");
    AboutDlg dlg;
    EXPECT_FALSE(dlg.ExportLogs());
    // The disc folder exists but is not listed as a volume, so no Log folder may appear in it.
    EXPECT_FALSE(fs::exists(dir_ / "disc/Log"));
}

TEST_F(AboutTest, KeyTestShowsTheLastFiveHeldKeysButNeverControllerKeys) {
    UseSoftKeys();
    widgets::KeyboardTest dlg;
    Script([&] {
        // Six keys, one more than the text shows. F2 drops out while all six are down and returns
        // when F7 is released, so the window has to remember every held key and not just the five
        // it displays.
        const std::vector<uint32_t> keys{ui::VK_F2,   ui::vk_f(3), ui::vk_f(4),
                                         ui::vk_f(5), ui::vk_f(6), ui::vk_f(7)};
        for (uint32_t k : keys)
            harness_.KeyDown(k);
        // Held along with the others, yet neither listed nor counted: it pushes no key out of the
        // five.
        harness_.KeyDown(ui::VK_F13);
        harness_.KeyDown(ui::vk_f(3));  // auto-repeat: no second entry
        EXPECT_EQ(dlg.HeldKeysText(), L"F3\nF4\nF5\nF6\nF7");
        harness_.KeyUp(ui::vk_f(7));
        EXPECT_EQ(dlg.HeldKeysText(), L"F2\nF3\nF4\nF5\nF6");
        for (uint32_t k : keys)
            harness_.KeyUp(k);
        harness_.KeyUp(ui::VK_F13);
        EXPECT_EQ(dlg.HeldKeysText(), L"");
        harness_.Key(ESC);
    });
    EXPECT_EQ(dlg.DoModal(), 2);
}

TEST_F(AboutTest, BlockingWindowEndsAtTheFirstTickWhenTheDiscIsThere) {
    UseSoftKeys();
    InsertDisc();
    widgets::BlockingWnd wnd(L"Connected to PC", false);
    EXPECT_EQ(wnd.Message(), L"Connected to PC");
    EXPECT_EQ(wnd.Title(), texts::Messages().SafelyRemoveWarning);
    Script([&] {
        // The window looks for the disc once a second: after 999 ms it is still open, and the next
        // millisecond closes it with OK, without a key.
        harness_.Advance(999);
        EXPECT_EQ(Depth(), 1u);
        harness_.Advance(1);
    });
    EXPECT_EQ(wnd.DoModal(), int(widgets::kMsgOk));

    // An empty table takes the disc away again. Three ticks then pass without effect, and Esc ends
    // the window with Cancel because it was built as cancellable.
    volumes_.Set({});
    widgets::BlockingWnd cancellable(L"Disconnect USB Cable.", true);
    Script([&] {
        harness_.Advance(3000);
        EXPECT_EQ(Depth(), 1u) << "no disc: it stays";
        harness_.Key(ESC);
    });
    EXPECT_EQ(cancellable.DoModal(), int(widgets::kMsgCancel));
}

// The disc wait of the file tasks: the work directory's "KT9_DISC" stands in for a missing
// disc; a disc source that stays empty shows "Disconnect USB Cable." again after every 21
// polls of 200 ms, and only from its third showing on may the user cancel (empty path).
// Before that, Esc gives the box's one answer, OK, and the wait goes on.
std::wstring no_disc() {
    return {};
}

TEST_F(AboutTest, DiscWaitPollsAndOffersCancelFromTheThirdShowing) {
    UseSoftKeys();
    set_instrument_disc_wait(widgets::wait_for_disc_in_window);
    // With the normal path source the work folder's own disc folder is found and created, so this
    // first wait returns without a message box.
    EXPECT_EQ(wait_for_instrument_disc(), dir_.Wide("work/KT9_DISC"));
    EXPECT_TRUE(fs::is_directory(dir_ / "work/KT9_DISC"));

    widgets::set_disc_path_source(no_disc);
    std::vector<int64_t> shownAt;
    std::vector<std::wstring> messages;
    std::vector<uint32_t> flags;
    // One script for each expected showing, all queued before the wait starts. Each notes the
    // time, the text and the buttons and answers with Esc.
    for (int showing = 0; showing < 3; ++showing) {
        Script([&] {
            shownAt.push_back(harness_.Now());
            auto* box = dynamic_cast<widgets::CMsgDlg*>(Innermost());
            messages.push_back(box ? box->Message() : L"");
            flags.push_back(box ? box->Flags() : 0);
            harness_.Key(ESC);
            EXPECT_EQ(Depth(), 0u) << "Esc answers";
        });
    }
    EXPECT_EQ(wait_for_instrument_disc(), L"");
    EXPECT_EQ(harness_.PendingScripts(), 0u);
    ASSERT_EQ(shownAt.size(), 3u);
    // 21 polls of 200 ms make 4200 ms between two showings. The line below repeats the number
    // itself, so a changed constant is noticed.
    EXPECT_EQ(shownAt[1] - shownAt[0], widgets::kDiscPollsPerShowing * widgets::kDiscPollMs);
    EXPECT_EQ(shownAt[2] - shownAt[1], 4200);
    EXPECT_EQ(messages, std::vector<std::wstring>(3, L"Disconnect USB Cable."));
    const uint32_t okOnly = widgets::kMsgOk, okOrCancel = widgets::kMsgOk | widgets::kMsgCancel;
    EXPECT_EQ(flags, (std::vector<uint32_t>{okOnly, okOnly, okOrCancel})) << "no Cancel yet";
    // The fixture does not undo these two hooks, so the test puts the normal path source back and
    // removes the wait function itself.
    widgets::set_disc_path_source(instrument_disc_path);
    set_instrument_disc_wait(nullptr);
}

}  // namespace
