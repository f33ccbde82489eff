// The self test's message boxes: the text is the box's heading (the larger font), what goes
// with it the lines under it. Without a board, "Calibration AC" cannot read the board's
// calibration block and says so as the heading of an OK box, in both key layouts.

#include <gtest/gtest.h>

#include <string>

#include "program/main_paths.h"

namespace {

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

const int kRows = test::add_main_paths(test::in_both_layouts({
    {"SelfTestBoxHeadsWithItsText", 13, L"tests",
     [](ProgramWalker& w) {
         ASSERT_TRUE(w.WaitForScreen("ScreenModulTests"));
         ASSERT_TRUE(w.Key(w.View().KeyOf(L"NEXT")));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.StatusHas(L"Calibration AC"); },
                               "the AC calibration page"));
         ASSERT_TRUE(w.Key(w.View().KeyOf(L"START")));
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
         // The dialog's text is its heading, a line feed and its message.
         EXPECT_EQ(w.View().dialogText, L"Error while reading flash!\n") << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // OK
         EXPECT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no box"));
     }},
}));

}  // namespace
