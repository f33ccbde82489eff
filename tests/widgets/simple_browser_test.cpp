// The help dialog's page viewer over the shipped help pages: its key table in both
// layouts, its notifications, the pages it refuses and its size.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dialog_support.h"
#include "platform/code_page.h"
#include "platform/html_view/html_view.h"
#include "system/app_paths.h"
#include "widgets/html_dlg.h"
#include "widgets/simple_browser.h"

namespace {

namespace fs = std::filesystem;

// The key that closes the help dialog; each dialog script here ends with it so that DoModal can
// return 0.
constexpr uint32_t ESC = ui::VK_ESCAPE;

// A parent that records the viewer's notifications and answers the before-navigate one.
class NotifiedParent : public ui::Window {
  public:
    // One entry per notification, in order of arrival and in step with texts, so codes[i] and
    // texts[i] describe the same event until one list is cleared without the other.
    std::vector<uint32_t> codes;
    std::vector<std::wstring> texts;  // the URL, or the text of a title or status change
    std::vector<std::pair<int32_t, int32_t>> progress;  // of the progress changes
    // Goes back to the viewer as the result of a before-navigate notification, and of no other.
    // With 1 the viewer gives up the navigation, with 0 it goes on.
    intptr_t answer = 0;

  protected:
    bool OnNotify(ui::Notification& n) override {
        // The cast is unchecked, so this parent may only get notifications from a viewer. The
        // control id test below records a failure but does not stop the handler.
        auto& record = static_cast<widgets::BrowserNotification&>(n);
        EXPECT_EQ(n.control_id, widgets::SimpleBrowser::kControlId);
        codes.push_back(n.code);
        const bool textual = n.code == widgets::SimpleBrowser::kTitleChange ||
                             n.code == widgets::SimpleBrowser::kStatusTextChange;
        // Title and status changes carry their content in text, the others are logged by their
        // url, which may be empty. Each notification adds exactly one entry, which keeps texts
        // parallel to codes.
        texts.push_back(textual ? record.text : record.url);
        if (n.code == widgets::SimpleBrowser::kProgressChange)
            progress.emplace_back(record.progress, record.progressMax);
        if (n.code == widgets::SimpleBrowser::kBeforeNavigate)
            n.result = answer;
        return true;
    }
};

class SimpleBrowserTest : public test::DialogTest {
  protected:
    // The shipped pages of a layout's help directory ("help" or "help2") where the
    // program's directory keeps them.
    std::wstring InstallHelp(const std::string& dir) {
        // The pages are copied from the source tree into the scratch program directory. The loop
        // does not descend into subdirectories, and copy_file throws when the target already
        // exists, so a test can install a given directory only once.
        const fs::path from = fs::path(R6600_SOURCE_DIR) / "data" / dir / "ENG";
        const fs::path to = dir_ / "prog/bin" / dir / "ENG";
        fs::create_directories(to);
        for (const fs::directory_entry& e : fs::directory_iterator(from))
            fs::copy_file(e.path(), to / e.path().filename());
        return platform::from_utf8((to / "help.htm").string());
    }
    static std::string FileUrl(const std::wstring& path) {
        return "file://" + platform::to_utf8(path);
    }
    // The key as the event loop hands it to the viewer's pre-translation.
    static ui::Message KeyDown(const html::HtmlView& view, uint32_t vk) {
        // The message is addressed to the page view, not to the dialog, since the view holds the
        // focus. The last argument is the key's repeat count, 1.
        return ui::Message::Make(view.Handle(), ui::WM_KEYDOWN, vk, 1);
    }
};

TEST_F(SimpleBrowserTest, SoftKeysFollowLinksAndWalkTheHistoryOfTheShippedPages) {
    UseSoftKeys();
    const std::wstring start = InstallHelp("help2");
    ASSERT_EQ(help_dir(2) + L"/ENG/help.htm", start);
    widgets::HtmlDlg dlg;
    dlg.address = start;
    const std::string modules = "file://" + (dir_ / "prog/bin/help2/ENG/modules.htm").string();
    // The script is only registered here. It runs inside DoModal at the end of the test, when the
    // dialog and its viewer exist.
    Script([&] {
        // The dialog loads its address from a 100 ms timer, so the URL and the links can be
        // checked only after this step.
        harness_.Advance(100);
        html::HtmlView* view = dlg.Browser()->View();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ui::Window::GetFocus(), view);
        EXPECT_EQ(view->Url(), FileUrl(start));
        EXPECT_EQ(view->Title(), "Help");
        ASSERT_GE(view->LinkCount(), 2u);
        EXPECT_EQ(view->LinkAddress(1), "modules.htm");
        // Link indexes start at 0 and no link is focused at first: the first F3 reaches link 0,
        // the second link 1, which is modules.htm.
        harness_.Key(ui::vk_f(3));
        harness_.Key(ui::vk_f(3));
        EXPECT_EQ(view->FocusedLink(), 1);
        // Return follows the focused link. Its relative address is resolved against the directory
        // of the current page, which gives the full URL of modules.
        harness_.Key(ui::VK_RETURN);
        EXPECT_EQ(view->Url(), modules);
        harness_.Key(ui::VK_BACK);
        EXPECT_EQ(view->Url(), FileUrl(start));
        // F5 goes forward again to the page that Backspace has just left; F4 then goes back once
        // more, so both ways back are covered.
        harness_.Key(ui::vk_f(5));
        EXPECT_EQ(view->Url(), modules);
        harness_.Key(ui::vk_f(4));
        EXPECT_EQ(view->Url(), FileUrl(start));
        EXPECT_EQ(Depth(), 1u) << "the viewer's keys leave the dialog open";

        // The instrument controller's keys always pass, the others of the table are used.
        ui::Message f13 = KeyDown(*view, ui::vk_f(13));
        EXPECT_FALSE(dlg.Browser()->PreTranslateMessage(f13));
        // PreTranslateMessage is called directly because its result, true for a key the viewer
        // uses up, cannot be seen through the harness.
        for (uint32_t vk : {ui::VK_TAB, ui::VK_PRIOR, ui::vk_f(6), ui::VK_NEXT, ui::vk_f(7)}) {
            ui::Message m = KeyDown(*view, vk);
            EXPECT_TRUE(dlg.Browser()->PreTranslateMessage(m)) << vk;
        }
        ui::Message f2 = KeyDown(*view, ui::VK_F2);
        EXPECT_FALSE(dlg.Browser()->PreTranslateMessage(f2)) << "F2 is the dialog's";
        harness_.Key(ESC);
    });
    EXPECT_EQ(dlg.DoModal(), 0);
}

TEST_F(SimpleBrowserTest, SideButtonsPageThroughTheShippedPage) {
    UseClassic();
    widgets::HtmlDlg dlg;
    dlg.address = InstallHelp("help");
    Script([&] {
        harness_.Advance(100);
        html::HtmlView* view = dlg.Browser()->View();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Url(), FileUrl(dlg.address));
        // A view lower than the page (the test's display is larger than the instrument's).
        const gfx::Rect r = dlg.Browser()->GetWindow()->GetNormalRect();
        // Only the bottom edge changes, to 300 below the top. The page view follows its container,
        // so its client height must be 300 as well.
        dlg.Browser()->GetWindow()->MoveWindow({r.left, r.top, r.right, r.top + 300});
        const int client = view->GetClientRect().Height();
        EXPECT_EQ(client, 300);
        ASSERT_GT(view->DocumentSize().cy, client) << "the page is longer than the view";
        harness_.Key(ui::vk_f(3));
        // One page is the view's height less one line step, so that a line of the old view stays
        // visible. The end of the document limits it: a page 450 high in a view of 300 cannot
        // scroll beyond 150.
        EXPECT_EQ(view->ScrollPosition().y,
                  std::min(client - html::HtmlView::kLineStep, view->DocumentSize().cy - client));
        // In this layout F2 pages up, while in the soft key layout the viewer leaves it to the
        // dialog.
        harness_.Key(ui::VK_F2);
        EXPECT_EQ(view->ScrollPosition().y, 0);
        harness_.Key(ui::VK_TAB);
        EXPECT_EQ(view->FocusedLink(), 0);
        // These keys walk the history or are otherwise used up in the soft key layout; in the
        // classic layout the viewer must let all five through.
        for (uint32_t vk : {ui::VK_BACK, ui::vk_f(4), ui::vk_f(5), ui::vk_f(6), ui::vk_f(7)}) {
            ui::Message m = KeyDown(*view, vk);
            EXPECT_FALSE(dlg.Browser()->PreTranslateMessage(m)) << vk << " is not the viewer's";
        }
        harness_.Key(ESC);
    });
    EXPECT_EQ(dlg.DoModal(), 0);
}

TEST_F(SimpleBrowserTest, NotificationsCancellingAndRefusedPages) {
    UseSoftKeys();
    const std::wstring start = InstallHelp("help2");
    NotifiedParent parent;
    ASSERT_TRUE(
        parent.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, {0, 0, 600, 400}, &recMain_, 5));
    widgets::SimpleBrowser browser;
    browser.SetRoot(help_dir(2));
    ASSERT_TRUE(browser.Create(ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_CLIPSIBLINGS,
                               {0, 0, 600, 400}, &parent, widgets::SimpleBrowser::kControlId));
    // Creating the viewer already loads a blank page and notifies the parent, so the parent has to
    // exist first. Compared with the list for a real page below, only the title change, 7, is
    // absent.
    EXPECT_EQ(parent.codes, (std::vector<uint32_t>{0, 2, 5, 4, 1})) << "about:blank, untitled";
    EXPECT_EQ(parent.texts.front(), L"about:blank");

    parent.codes.clear();
    parent.texts.clear();
    browser.Navigate(start);
    const std::wstring url = L"file://" + start;
    EXPECT_EQ(parent.codes, (std::vector<uint32_t>{0, 2, 5, 7, 4, 1}));
    // Read against the codes above: 0 and 5 and 1 carry the URL, 2 and 4 have none, and 7 carries
    // the title "Help".
    EXPECT_EQ(parent.texts, (std::vector<std::wstring>{url, L"", url, L"Help", L"", url}));

    parent.codes.clear();
    parent.answer = 1;
    browser.Navigate(help_dir(2) + L"/ENG/modules.htm");
    // The before-navigate notification, 0, is still sent, but nothing follows it once the parent
    // has answered 1.
    EXPECT_EQ(parent.codes, (std::vector<uint32_t>{0}));
    EXPECT_EQ(browser.View()->Url(), FileUrl(start)) << "a cancel keeps the old page";

    parent.codes.clear();
    // The parent allows everything again, so the refusals below can only come from the viewer
    // itself.
    parent.answer = 0;
    // The first address climbs out of the root given to SetRoot: two levels up from ENG is the
    // directory above help2. The second has a scheme the viewer does not serve. Both are turned
    // down before the parent is asked.
    for (const std::wstring address : {L"../../x.htm", L"http://127.0.0.1/"}) {
        browser.Navigate(address);
        EXPECT_EQ(browser.View()->Url(), FileUrl(start));
    }
    EXPECT_TRUE(parent.codes.empty()) << "a refused page is no navigation";
    EXPECT_TRUE(
        LogHas(L"Browser: navigation to \"http://127.0.0.1/\" cancelled "
               L"(the scheme \"http\" is not served)"));

    // The events the page view of this build never raises reach the parent all the same.
    parent.codes.clear();
    parent.texts.clear();
    browser.OnProgressChange(30, 100);
    browser.OnStatusTextChange(L"Printing");
    browser.OnPrintTemplateInstantiation();
    browser.OnPrintTemplateTeardown();
    EXPECT_EQ(parent.codes, (std::vector<uint32_t>{3, 6, 8, 9}));
    EXPECT_EQ(parent.progress, (std::vector<std::pair<int32_t, int32_t>>{{30, 100}}));
    ASSERT_EQ(parent.texts.size(), 4u);
    // Index 1 belongs to code 6, the status text change, the only one of these four whose text is
    // logged instead of its URL.
    EXPECT_EQ(parent.texts[1], L"Printing");

    browser.MoveWindow({0, 0, 300, 250});
    // The view fills its container from the origin, and the page is laid out again for the new
    // width of 300.
    EXPECT_EQ(browser.View()->GetNormalRect(), gfx::Rect(0, 0, 300, 250));
    EXPECT_EQ(browser.View()->LayoutWidth(), 300);
    browser.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace
