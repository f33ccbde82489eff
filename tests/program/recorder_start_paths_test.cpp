// The recorder's start after the bump test: the modes the bump test leaves in the modules
// (its pretrigger) are cleared before the recording runs.

#include <gtest/gtest.h>

#include <vector>

#include "instrument/instrument.h"
#include "modules/screen_modul_bump.h"
#include "program/main_paths.h"

namespace {

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

// The third mode field of every module (the bump test's pretrigger percentage). UI thread.
std::vector<int32_t> bump_flags() {
    std::vector<int32_t> flags;
    const Instrument& inst = instrument();
    for (const InstrumentModule& module : inst.modules)
        flags.push_back(module.bumpFlag);
    return flags;
}

bool bump_measuring() {
    auto* bump = dynamic_cast<ScreenModulBumpTest*>(ProgramWalker::TopScreen());
    return bump != nullptr && bump->InGraphView() && bump->IsBusy();
}

const int kRows = test::add_main_paths({
    {"RecorderStartClearsTheBumpTestsModes", 5, L"",
     [](ProgramWalker& w) {
         // The bump test: its trigger setting (ENTER, a peak, ESC), then its measurement of
         // the hits.
         ASSERT_TRUE(test::open_from_launcher(w, 11));
         ASSERT_TRUE(w.WaitForDialog("BumpTestDialog"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulBumpTest"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 auto* bump = dynamic_cast<ScreenModulBumpTest*>(ProgramWalker::TopScreen());
                 return bump != nullptr && bump->TriggerReading().value > 0;
             },
             "the peak of a hit"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView&) { return bump_measuring(); },
                               "the bump measurement"));
         std::vector<int32_t> flags;
         w.OnUi([&flags] { flags = bump_flags(); });
         ASSERT_FALSE(flags.empty());
         ASSERT_NE(flags[0], 0) << "the bump test measures with its pretrigger";
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView&) {
                 return !ProgramWalker::TopScreen()->IsBusy();
             },
             "the end of the bump measurement"));
         for (int i = 0; i < 3 && w.View().screen != "ScreenLauncher"; ++i)
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitForScreen("ScreenLauncher"));

         // A new record, recorded: every module's modes are 0 while it runs.
         ASSERT_NO_FATAL_FAILURE(test::new_project_from_launcher(w, 5, "ScreenModulRecorder"));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return !v.list.empty(); }, "the record"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // opens it into its settings
         for (int i = 0; i < 3 && !w.View().dialog.empty(); ++i)
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         const size_t mark = w.LogMark();
         ASSERT_TRUE(test::press_shown(w, L"START"));
         ASSERT_TRUE(w.WaitForLog(L"MeasLoop BEGIN (DEMO)", mark)) << w.View().Describe();
         w.OnUi([&flags] { flags = bump_flags(); });
         EXPECT_EQ(flags, std::vector<int32_t>(flags.size(), 0));
         ASSERT_TRUE(test::press_shown(w, L"STOP"));
         ASSERT_TRUE(w.WaitFor(
             [](const ProgramView& v) {
                 return v.dialog.empty() && !ProgramWalker::TopScreen()->IsBusy();
             },
             "the end of the recording"));
     },
     test::write_bump_hits},
});

}  // namespace
