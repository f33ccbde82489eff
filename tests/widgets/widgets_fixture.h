#pragma once
// The fixture of the widget tests: a headless display with the program's main window
// registered, the program's paths in a scratch work directory, a settings file of its own,
// the program log's lines caught, and every global the widgets read back at its start
// value afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/instrument_globals.h"
#include "core/app_constants.h"
#include "core/display_settings.h"
#include "core/log_sink.h"
#include "platform/gfx/image.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/instrument_disc_path.h"
#include "system/settings_records.h"
#include "system/settings_store.h"
#include "widgets/blocking_wnd.h"
#include "widgets/drawing_style.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/skin.h"
#include "widgets/soft_key_manager.h"

namespace test {

inline std::vector<std::wstring>& caught_log_lines() {
    static std::vector<std::wstring> lines;
    return lines;
}

inline void catch_log_line(int, const std::wstring& line) {
    caught_log_lines().push_back(line);
}

// Every global the widgets read or write, back to its start value; the instrument's
// settings too, which the tests of the libraries above that share this fixture change.
inline void reset_widget_globals() {
    layout_settings() = LayoutSettings();
    r6600::set_display_settings(r6600::DisplaySettings());
    instrument_globals() = InstrumentGlobals();
    instrument().SetBrand(0);
    layout_record() = LayoutRecord();
    skin() = Skin();
    drawing_style() = DrawingStyle();
    r6600::screen_area() = r6600::ScreenArea();
    soft_key_manager() = SoftKeyManager();
    soft_key_mode() = false;
    // The disc path as the shell's install_dialog_hooks gives it.
    widgets::set_disc_path_source(instrument_disc_path);
}

// Changes one or more fields of the widgets' display record, as the program does when it
// changes one of those settings.
template <typename Change>
void change_display_settings(Change change) {
    r6600::DisplaySettings settings = r6600::display_settings();
    change(settings);
    r6600::set_display_settings(settings);
}

class WidgetsTest : public ::testing::Test {
  protected:
    explicit WidgetsTest(gfx::Size display = {1920, 1080}) : harness_(display) {}

    void SetUp() override {
        reset_widget_globals();
        caught_log_lines().clear();
        previous_sink_ = utils::set_log_sink(catch_log_line);
        fs::create_directories(dir_ / "prog/bin");
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/vantri"));
        fs::create_directories(dir_ / "work/data/KT7colors");
        settings_store().Init(app_paths().config_file, app_paths().profiles_dir);
        ASSERT_TRUE(main_.CreateTopLevel(L"Vantri", {0, 0, 802, 570}, false));
        set_main_window(&main_);
    }
    void TearDown() override {
        set_main_window(nullptr);
        main_.DestroyWindow();
        settings_store().Init(L"", L"");
        utils::set_log_sink(previous_sink_);
        reset_widget_globals();
    }

    // The settings store's load of the layout texts, then the record applied with them
    // and the main window placed.
    void LoadLayout() {
        settings_store().LoadLayout();
        const LayoutSettings& texts = layout_settings();
        layout_record().Apply(texts.facelift, texts.useRightButtons);
        layout_record().ApplyWindowRect();
    }
    // The layout with skin defaults and the whole style, as the main dialog starts.
    void StartLayout() {
        LoadLayout();
        skin().Load(dir_.Wide("work/data/Bmp"), dir_.Wide("prog/bin/Bmp"));
        compute_layout_metrics();
    }
    // Sets a "globals" key in the settings file.
    void SetGlobal(const std::wstring& key, const std::wstring& value) {
        settings_store().GetConfig()->SetValue(L"globals", key, value);
    }
    bool LogHas(const std::wstring& line) const {
        for (const std::wstring& l : caught_log_lines()) {
            if (l == line)
                return true;
        }
        return false;
    }

    TempDir dir_;
    ui::Harness harness_;
    ui::TopLevelWindow main_;
    utils::LogSink previous_sink_ = nullptr;
};

}  // namespace test
