/*
 * Shows a page of program and instrument details and handles its keys. Opening runs in a fixed
 * order: keys are labelled, row texts gathered, windows created and sized from those texts, and
 * then one of two views is shown; a timer later refreshes the battery row. A key press goes
 * through the unlock sequence first, then the page's own actions, and otherwise to the base
 * dialog. The log export fills a new folder on the disc and swaps it in only when it is complete.
 * The answer to the unlock question lives in a flag that outlasts the dialog.
 */
#include "widgets/about_dlg.h"

#include <algorithm>

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "core/app_constants.h"
#include "core/display_settings.h"
#include "core/drives.h"
#include "core/filesystem.h"
#include "core/log_sink.h"
#include "core/safe_change.h"
#include "platform/clock.h"
#include "platform/ui/virtual_keys.h"
#include "system/app_paths.h"
#include "system/calibration_dates.h"
#include "system/display_text_helpers.h"
#include "system/file_time.h"
#include "system/gui/text_measure.h"
#include "system/instrument_disc.h"
#include "texts/about_texts.h"
#include "texts/button_texts.h"
#include "texts/datetime_texts.h"
#include "texts/message_texts.h"
#include "widgets/battery_checker.h"
#include "widgets/blocking_wnd.h"
#include "widgets/btn_bar.h"
#include "widgets/dialog_keys.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/gui_utilities.h"
#include "widgets/held_keys_dlg.h"
#include "widgets/msg_dlg.h"
#include "widgets/my_button.h"
#include "widgets/notify_wnd.h"
#include "widgets/soft_key_manager.h"
#include "widgets/window_pos_dlg.h"

namespace widgets {

namespace {

constexpr wchar_t kWindowPosCaption[] = L"Wnd\nPos";
constexpr wchar_t kWindowPosFlagFile[] = L"kontrola.flg";
constexpr wchar_t kLogFolder[] = L"Log";
constexpr wchar_t kLogFolderNew[] = L"Log.new";
constexpr wchar_t kLogFolderOld[] = L"Log.old";
constexpr int kExportSettleMs = 500;

// CheckUnlock compares these press by press, one sequence for each keyboard mode. No key in a
// sequence is an action key of the same mode in page_keys, so entering one starts nothing on this
// page.
constexpr std::array<uint32_t, 4> kUnlockClassic{ui::vk_f(9), ui::vk_f(4), ui::vk_f(8),
                                                 ui::vk_f(9)};
constexpr std::array<uint32_t, 4> kUnlockSoftKeys{ui::vk_f(4), ui::vk_f(3), ui::vk_f(3),
                                                  ui::vk_f(4)};

// Holds the one replaceable runner shared by all instances of the dialog; until it is replaced it
// opens the real window-position dialog.
WindowPosDlgRunner& window_pos_runner() {
    static WindowPosDlgRunner runner = [] {
        WindowPosDlg dialog;
        dialog.DoModal();
    };
    return runner;
}

// An empty label stays empty, because LayoutRows takes an empty label to mean that the row is
// absent.
std::wstring with_colon(std::wstring label) {
    if (!label.empty() && label.back() != L':')
        label += L':';
    return label;
}

// An empty directory gives the bare name, and a directory that already ends in a slash gets no
// second one.
std::wstring join(const std::wstring& dir, const std::wstring& name) {
    if (dir.empty() || dir.back() == L'/')
        return dir + name;
    return dir + L"/" + name;
}

struct Keys {
    uint32_t exportLogs;
    uint32_t windowPos;
    uint32_t keyTest;
    uint32_t detail;
};

// Must stay in step with BuildKeys, which labels the same keys. VK_F2 exports the logs in soft-key
// mode but opens the window-position dialog in the other.
Keys page_keys() {
    if (soft_key_mode())
        return {ui::VK_F2, ui::vk_f(5), ui::vk_f(6), ui::vk_f(7)};
    return {ui::vk_f(3), ui::VK_F2, ui::VK_TAB, ui::VK_F10};
}

}  // namespace

// Starts false in each run of the program and is returned by reference, so any caller can read or
// change it.
bool& test_function_unlocked() {
    static bool unlocked = false;
    return unlocked;
}

// Hands back the earlier runner so that the caller can restore it. With an empty runner
// RunWindowPos does nothing.
WindowPosDlgRunner set_window_pos_dlg_runner(WindowPosDlgRunner runner) {
    WindowPosDlgRunner previous = std::move(window_pos_runner());
    window_pos_runner() = std::move(runner);
    return previous;
}

AboutDlg::AboutDlg()
    : processorText(r6600::display_settings().processorName),
      computerText(r6600::display_settings().computerModel) {
    // ExportLogs makes its copies through this replaceable member. Only the returned code counts;
    // the error details are dropped here.
    copyFile = [](const std::wstring& source, const std::wstring& target) {
        r6600::FsError err;
        return r6600::copy_file_counted(source, target, nullptr, &err, false);
    };
}

// Takes the window down while the rows and their child windows still exist, as members are
// destroyed after this body.
AboutDlg::~AboutDlg() {
    if (IsWindow())
        DestroyWindow();
}

bool AboutDlg::OnInitDialog() {
    MyDialog::OnInitDialog();
    const std::wstring disc = current_disc_path();
    // Decided once per opening: the key is offered only if the disc holds the flag file at that
    // moment, and a disc inserted later changes nothing until the dialog opens again.
    windowPosOffered_ = !disc.empty() && r6600::is_file(join(disc, kWindowPosFlagFile));
    detailShown_ = false;
    // Each opening allows the unlock sequence to be entered afresh.
    unlockProgress_ = 0;
    BuildKeys();
    BuildRows();
    LayoutRows();
    ShowRows();
    SetTimer(kBatteryTimer, kBatteryIntervalMs);
    return true;
}

void AboutDlg::BuildKeys() {
    const texts::ButtonsSection& b = texts::Buttons();
    if (soft_key_mode()) {
        SoftKeyManager& keys = soft_key_manager();
        keys.SetKey(SoftKeyManager::KeyIndexOf(ui::VK_F2), &b.ExportLog, true, nullptr, nullptr);
        keys.SetKeyText(SoftKeyManager::KeyIndexOf(ui::vk_f(5)),
                        windowPosOffered_ ? kWindowPosCaption : L"", windowPosOffered_, nullptr,
                        nullptr);
        // The key-test and detail keys get no caption, although PreTranslateMessage acts on them.
        keys.SetKey(SoftKeyManager::KeyIndexOf(ui::vk_f(6)), nullptr, true, nullptr, nullptr);
        keys.SetKey(SoftKeyManager::KeyIndexOf(ui::vk_f(7)), nullptr, true, nullptr, nullptr);
        for (int n : {10, 15, 18})
            keys.SetKey(n, nullptr, true, nullptr, nullptr);
    } else {
        BtnBar& bar = dialog_button_bar();
        bar.Reset(1);
        auto set = [&bar](uint32_t vk, const KeyPicture* picture, std::wstring_view caption,
                          bool enabled) {
            const int index = side_button_index(vk);
            // A key without a side button has a negative index and is passed over.
            if (index >= 0)
                bar.SetButtonText(index, picture, caption, enabled);
        };
        set(ui::vk_f(3), nullptr, b.ExportLog, true);
        set(ui::VK_F2, nullptr, windowPosOffered_ ? kWindowPosCaption : L"", windowPosOffered_);
        set(ui::VK_TAB, nullptr, L"", true);
        set(ui::VK_F10, nullptr, L"", true);
        const int enter = side_button_index(ui::VK_RETURN);
        if (enter >= 0)
            bar.SetButton(enter, shared_button_pictures().start, &b.Ok, true);
    }
}

void AboutDlg::BuildRows() {
    const texts::AboutDlgSection& t = texts::AboutDlg();
    // Clears what an earlier opening left, so that a row whose source is now empty does not keep
    // its old text.
    for (Row& r : rows_) {
        r.label.clear();
        r.value.clear();
    }
    // Each row has a fixed index, and OnTimer relies on the battery being row 7. Rows left without
    // a label are skipped in the layout, so unused indices leave no gaps on the screen.
    rows_[0].label = t.Version;
    rows_[0].value = r6600::display_settings().programVersion;
    const std::wstring& program = app_paths().program_file;
    r6600::FILETIME written = 0;
    // All further rows depend on this test: without a program path or its write time, only the
    // version is shown.
    if (!program.empty() && file_write_time_local(program, written)) {
        rows_[1].label = t.Built;
        rows_[1].value = format_filetime(written);
        r6600::FILETIME created = 0;
        rows_[2].label = t.Install;
        // The label is set already, so a missing creation time leaves the row visible with an
        // empty value.
        if (file_creation_time_local(program, created))
            rows_[2].value = format_filetime(created);

        double total = 0, free = 0, used = 0, freePercent = 0, usedPercent = 0;
        disk_usage(app_paths().data_dir, total, free, used, freePercent, usedPercent);
        rows_[3].label = t.Capacity;
        rows_[3].value = fmt::sprintf(L"%.1fGB", total);
        rows_[4].label = t.UsedSpace;
        rows_[4].value = fmt::sprintf(L"%.1fGB (%.1f%%)", used, usedPercent);
        rows_[5].label = t.FreeSpace;
        rows_[5].value = fmt::sprintf(L"%.1fGB (%.1f%%)", free, freePercent);

        rows_[6].label = utils::to_next_generation_name(t.FlashFreeSpace);
        const std::wstring drive = r6600::find_instrument_drive();
        if (drive.empty()) {
            rows_[6].value = L"-";
        } else {
            // Reuses the variables of the capacity rows, whose texts are already formatted by now.
            disk_usage(drive, total, free, used, freePercent, usedPercent);
            rows_[6].value = fmt::sprintf(L"%.1f%%", freePercent);
        }
        rows_[7].label = t.Battery;
        rows_[7].value = fmt::sprintf(L"%d%%", BatteryChecker::ReadPercent());

        // The order fixes the rows: entry 0 goes to row 8 and entry 3 to row 11. An empty text
        // leaves its row out.
        const std::pair<const std::wstring*, const std::wstring*> identity[] = {
            {&t.CPU, &processorText},
            {&t.Computer, &computerText},
            {&t.HwVersion, &hardwareText},
            {&t.Charger, &chargerText},
        };
        for (size_t i = 0; i < std::size(identity); ++i) {
            if (!identity[i].second->empty()) {
                rows_[8 + i].label = *identity[i].first;
                rows_[8 + i].value = *identity[i].second;
            }
        }
        const std::wstring calibration = calibration_date_text();
        if (!calibration.empty()) {
            rows_[12].label = t.CalibrationDate;
            rows_[12].value = calibration;
        }
        const std::wstring expiry = expiration_date_text();
        if (!expiry.empty()) {
            rows_[13].label = t.CalibrationExp;
            rows_[13].value = expiry;
        }
    }
    for (Row& r : rows_)
        r.label = with_colon(r.label);

    // Starting values for the two levels; they are what is shown if ReadLevels leaves them as they
    // are.
    int critical = 6;
    int shutdown = 4;
    BatteryChecker::ReadLevels(critical, shutdown);
    detailTexts_[0] = fmt::sprintf(L"Battery critical level: %d%%", critical);
    detailTexts_[1] = fmt::sprintf(L"Battery shutdown level: %d%%", shutdown);
}

void AboutDlg::LayoutRows() {
    const DrawingStyle& ds = drawing_style();
    const gfx::FontPtr& labelFont = ds.Fonts[style::InfoLabelFont];
    const gfx::FontPtr& valueFont = ds.Fonts[style::InfoValueFont];
    const gfx::ColorRef colour = ds.Colors[style::InfoTextColour].ToColorRef();
    const gfx::BrushPtr& brush = ds.Brushes[style::InfoBackgroundBrush];

    int widestLabel = 0;
    int widestValue = 0;
    for (const Row& r : rows_) {
        if (r.label.empty())
            continue;
        widestLabel = std::max(widestLabel, measure_text_with_font(labelFont, r.label).cx);
        widestValue = std::max(widestValue, measure_text_with_font(valueFont, r.value).cx);
    }
    // The values start after the left margin of 10, the widest label and three blanks: with a
    // label of 120 and blanks of 12, at 142.
    const int valueX = 10 + widestLabel + measure_text_with_font(labelFont, L"   ").cx;
    // The detail lines take the place of the rows and need the same room.
    for (const std::wstring& d : detailTexts_)
        widestValue = std::max(widestValue, 10 + measure_text_with_font(labelFont, d).cx - valueX);
    const int rowHeight = font_height(labelFont);

    int y = 10;
    for (Row& r : rows_) {
        // An absent row gets no windows and takes no height, which is why ShowRows and OnTimer
        // test IsWindow first.
        if (r.label.empty())
            continue;
        r.labelWnd.Create(r.label.c_str(), this, labelFont, colour, brush, 10, y, widestLabel,
                          rowHeight, ui::SS_LEFT, 0);
        r.valueWnd.Create(r.value.c_str(), this, valueFont, colour, brush, valueX, y, widestValue,
                          rowHeight, ui::SS_LEFT, 0);
        y += rowHeight + 2;
    }
    // The detail lines start at the same height as the rows, since only one of the two sets is
    // visible at a time.
    int detailY = 10;
    for (size_t i = 0; i < detail_.size(); ++i) {
        // Reaches from the left margin to the end of the value column. With values at 142 and a
        // detail text 300 wide, the value column was widened to at least 168, so this width is at
        // least 300.
        detail_[i].Create(detailTexts_[i].c_str(), this, labelFont, colour, brush, 10, detailY,
                          valueX + widestValue - 10, rowHeight, ui::SS_LEFT, 0);
        detailY += rowHeight + 2;
    }

    const r6600::ScreenArea& area = r6600::screen_area();
    const int width = valueX + widestValue + 10;
    const int height = y + 10;
    // Centred across the screen area and placed a fifth of its height down: a width of 400 in an
    // area of 800 leaves 200 on each side.
    const int x = area.left + (area.width - width) / 2;
    const int top = area.top + area.height / 5;
    MoveWindow(gfx::Rect(x, top, x + width, top + height), true);
}

void AboutDlg::ShowRows() {
    for (Row& r : rows_) {
        if (!r.labelWnd.IsWindow())
            continue;
        r.labelWnd.ShowWindow(!detailShown_);
        r.valueWnd.ShowWindow(!detailShown_);
    }
    for (MyStaticDisplay& d : detail_) {
        if (d.IsWindow())
            d.ShowWindow(detailShown_);
    }
}

void AboutDlg::OnTimer(uint32_t id) {
    if (id != kBatteryTimer)
        return MyDialog::OnTimer(id);
    Row& battery = rows_[7];
    // The battery row has no window if BuildRows stopped after the version.
    if (battery.valueWnd.IsWindow()) {
        battery.value = fmt::sprintf(L"%d%%", BatteryChecker::ReadPercent());
        battery.valueWnd.SetText(battery.value.c_str());
    }
}

// Counts matching presses in unlockProgress_ and returns true only for the press that completes
// the sequence; earlier presses go on to normal handling. A negative count means the question has
// been asked during this opening, and turns the check off.
bool AboutDlg::CheckUnlock(uint32_t vk) {
    if (unlockProgress_ < 0)
        return false;
    const std::array<uint32_t, 4>& sequence = soft_key_mode() ? kUnlockSoftKeys : kUnlockClassic;
    if (vk != sequence[size_t(unlockProgress_)]) {
        // The wrong key is not itself counted as the start of a new try: in classic mode, pressing
        // F9 twice puts the count back to 0.
        unlockProgress_ = 0;
        return false;
    }
    if (++unlockProgress_ < int(sequence.size()))
        return false;
    // Set before the question opens and whatever the answer, so it is asked at most once per
    // opening.
    unlockProgress_ = -1;
    CMsgDlg question(L"Warning! This function is considered only for development purposes.",
                     kMsgYes | kMsgNo, 0, L"Unlock Test function?");
    if (question.DoModal() == int(kMsgYes))
        test_function_unlocked() = true;
    return true;
}

bool AboutDlg::PreTranslateMessage(ui::Message& m) {
    if (!is_key_down_message(m.id))
        return MyDialog::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    // Controller keys leave here before the unlock check, so they do not break a sequence in
    // progress.
    if (is_controller_key(vk))
        return MyDialog::PreTranslateMessage(m);
    // Comes before the page's actions, so an action key pressed in the middle of a sequence resets
    // it and still does its work.
    if (CheckUnlock(vk))
        return true;
    const Keys keys = page_keys();
    if (vk == keys.exportLogs) {
        ExportLogs();
        return true;
    }
    if (vk == keys.windowPos) {
        RunWindowPos();
        return true;
    }
    if (vk == keys.keyTest) {
        RunKeyTest();
        return true;
    }
    if (vk == keys.detail) {
        ToggleDetail();
        return true;
    }
    return MyDialog::PreTranslateMessage(m);
}

void AboutDlg::RunWindowPos() {
    // PreTranslateMessage treats the key as handled either way, so when the dialog is not offered
    // the press has no effect.
    if (windowPosOffered_ && window_pos_runner())
        window_pos_runner()();
}

void AboutDlg::RunKeyTest() {
    KeyboardTest test;
    test.DoModal();
}

void AboutDlg::ToggleDetail() {
    detailShown_ = !detailShown_;
    ShowRows();
}

// Returns true only once the new folder stands under its final name. A missing disc ends the
// export without a message from here; every later failure is logged and shown with the name of the
// item concerned.
bool AboutDlg::ExportLogs() {
    const std::wstring disc = wait_for_instrument_disc();
    if (disc.empty())
        return false;
    NotifyProgress progress;
    progress.Begin(utils::to_next_generation_name(texts::Messages().SavingToKBx), false, true, 0,
                   100);

    // The copy goes to a folder beside "Log"; the old export is replaced only once every
    // file is there, so a failure never loses it.
    const std::wstring target = join(disc, kLogFolder);
    const std::wstring fresh = join(disc, kLogFolderNew);
    const std::wstring old = join(disc, kLogFolderOld);
    // Remains of an interrupted export would otherwise end up among the new files.
    r6600::remove_path_plain(fresh);
    bool ok = r6600::create_dirs(fresh) == r6600::Ret(0);
    std::wstring failed;
    if (!ok)
        failed = fresh;

    std::vector<r6600::FindData> files;
    if (ok) {
        r6600::list_files_clean(files, app_paths().log_dir);
        utils::log_line(L"Exporting logs...");
    }
    // Stops at the first copy that fails and keeps its name for the message. With no files to
    // copy, an empty folder still replaces the earlier export.
    for (size_t i = 0; ok && i < files.size(); ++i) {
        const std::wstring& name = files[i].name;
        if (copyFile(join(app_paths().log_dir, name), join(fresh, name)) != r6600::Ret(0)) {
            ok = false;
            failed = name;
        }
        // Three files give 33, 66 and 100; the division is reached only when there is at least one
        // file.
        progress.SetPercent(int((i + 1) * 100 / files.size()));
    }
    if (ok) {
        // The moves below do not replace an existing target, so a leftover old folder has to go
        // first.
        r6600::remove_path_plain(old);
        r6600::FsError err;
        const bool hadOld = r6600::path_exists(target);
        // The second move runs only if there was no earlier export or it has been moved aside;
        // otherwise the final name would still be taken.
        if ((hadOld && !r6600::move_file_no_replace(&err, target, old)) ||
            !r6600::move_file_no_replace(&err, fresh, target)) {
            ok = false;
            failed = kLogFolder;
            // Put the previous export back where it was.
            if (hadOld && !r6600::path_exists(target))
                r6600::move_file_no_replace(&err, old, target);
        } else {
            // The earlier export is deleted only now, after both moves have succeeded.
            r6600::remove_path_plain(old);
        }
    }
    if (!ok) {
        // Leaves no partial folder on the disc, whichever step failed.
        r6600::remove_path_plain(fresh);
        utils::log_line(fmt::sprintf(L"Exporting logs failed: %s", failed));
        // The progress display ends before the message opens, so the two are not up together.
        progress.End();
        show_message(L"", fmt::sprintf(texts::Messages().FileCouldNotBeCopied, failed));
        return false;
    }
    utils::log_line(L"Logs exported");
    platform::clock().sleep_ms(kExportSettleMs);
    progress.EndAndFlushInput();
    return true;
}

}  // namespace widgets
