// The classic balancer's typed values: a value its bounds refuse is said as the heading of a
// box with no second text, and the entry opens again with the refused text.

#include <gtest/gtest.h>

#include <string>

#include "platform/code_page.h"
#include "program/main_paths.h"

namespace {

using test::MainPath;
using test::ProgramView;
using test::ProgramWalker;

const int kRows = test::add_main_paths(test::in_both_layouts({
    {"BalancerRefusesATypedValueInTheBoxHeading", 4, L"",
     [](ProgramWalker& w) {
         ASSERT_TRUE(test::open_from_launcher(w, 4));
         ASSERT_TRUE(w.WaitForScreen("ScreenModulBalancer"));
         // A new project, its settings taken as they are.
         ASSERT_TRUE(w.Settle());
         const size_t jobs = w.View().list.size();
         ASSERT_TRUE(w.Key(ui::vk_f(5)));
         ASSERT_FALSE(w.View().popup.empty()) << w.View().Describe();
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // New
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // Balancer01
         ASSERT_TRUE(w.WaitFor([jobs](const ProgramView& v) { return v.list.size() == jobs + 1; },
                               "listed"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         for (int i = 0; i < 4 && !w.View().dialog.empty(); ++i)
             ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         ASSERT_TRUE(w.WaitFor([](const ProgramView& v) { return v.title == L"Balancer01"; },
                               "open"));

         // "Edit": the amplitude first; 0 is refused (it must be greater than 0).
         ASSERT_TRUE(test::press_shown(w, L"Edit"));
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Type(L"0"));
         ASSERT_TRUE(w.Key(ui::VK_RETURN));
         ASSERT_TRUE(w.WaitForDialog("widgets::CMsgDlg"));
         const std::wstring text = w.View().dialogText;
         const std::wstring refusal = L": must be greater than 0\n";
         EXPECT_TRUE(text.size() > refusal.size() && text[0] != L'\n' &&
                     text.compare(text.size() - refusal.size(), refusal.size(), refusal) == 0)
             << platform::to_utf8(text);
         ASSERT_TRUE(w.Key(ui::VK_RETURN));  // OK
         ASSERT_TRUE(w.WaitForDialog("widgets::CTextEditDlg"));
         ASSERT_TRUE(w.Key(ui::VK_ESCAPE));
         EXPECT_TRUE(w.WaitFor([](const ProgramView& v) { return v.dialog.empty(); }, "no dialog"));
     }},
}));

}  // namespace
