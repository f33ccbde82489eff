// The page viewer: which addresses it opens, the events of a navigation, scrolling, links,
// history, the error page and the layout after a resize.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/gfx/picture.h"
#include "platform/html_view/html_address.h"
#include "platform/html_view/html_view.h"
#include "platform/ui/top_level_window.h"
#include "platform/ui_headless/harness.h"

namespace html {
namespace {

namespace fs = std::filesystem;

// Gives a test its own empty directory for as long as the object lives, so pages, pictures and
// links on disk are real files and vanish with it.
class TempDir {
  public:
    TempDir() {
        // The process id keeps test programs that run at once apart, and the counter keeps several
        // objects in one process apart.
        path_ = fs::temp_directory_path() /
                ("html_view_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        // A run that ended early may have left a directory under the same process id; its files
        // must not leak into this test.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    void Write(const std::string& name, const std::string& text) const {
        // Parent directories are made on demand, so a name like "help/ENG/first.htm" needs no
        // preparation.
        fs::create_directories((path_ / name).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // Write returns.
        std::ofstream(path_ / name, std::ios::binary) << text;
    }

  private:
    static inline int counter_ = 0;
    fs::path path_;
};

TEST(HtmlAddress, OnlyFilesBelowTheRootAndTheBlankPageOpen) {
    TempDir t;
    // The root is one level below the temporary directory, which leaves room for real files beside
    // it that ".." or a link can reach.
    const fs::path root = t.path() / "help";
    t.Write("help/ENG/help.htm", "x");
    t.Write("secret.htm", "x");
    const fs::path page = root / "ENG" / "help.htm";
    // The link points back to the directory that holds the root, so "out/secret.htm" looks like a
    // path inside but names the file outside. remove_all deletes the link itself and does not
    // follow it.
    fs::create_directory_symlink(t.path(), root / "out");
    using K = ResolvedAddress::Kind;
    // A relative address starts from the directory of base, or from the root when base is empty,
    // as "ENG/help.htm" shows. From help/ENG, "../../secret.htm" reaches a file that exists, so
    // its refusal is due to its place and not to a missing file. The file is compared only for
    // K::File.
    struct Case {
        std::string address;
        fs::path base;
        K kind;
        fs::path file;
    } cases[] = {
        {"about:blank", {}, K::Blank, {}},
        {"  ABOUT:Blank ", page, K::Blank, {}},
        {page.string(), {}, K::File, page},
        {"file://" + page.string(), {}, K::File, page},
        {"file://localhost" + page.string(), {}, K::File, page},
        {"help.htm#keys", page, K::File, page},
        {"../ENG/./help%2Ehtm?x=1", page, K::File, page},
        {"ENG/help.htm", {}, K::File, page},
        {"../../secret.htm", page, K::Refused, {}},
        {(t.path() / "secret.htm").string(), {}, K::Refused, {}},
        {"file://" + (root / ".." / "secret.htm").string(), {}, K::Refused, {}},
        {"file://server" + page.string(), {}, K::Refused, {}},
        {"out/secret.htm", root / "x.htm", K::Refused, {}},  // a link leading out
        {"http://127.0.0.1/", page, K::Refused, {}},
        {"https://example.com/help.htm", page, K::Refused, {}},
        {"javascript:alert(1)", page, K::Refused, {}},
        {"mailto:a@b", page, K::Refused, {}},
        {"help.htm%00.png", page, K::Refused, {}},
        {root.string(), {}, K::Refused, {}},  // the root itself is no page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const ResolvedAddress r = resolve_address(c.address, c.base, root);
        EXPECT_EQ(r.kind, c.kind) << r.reason;
        if (c.kind == K::File) {
            EXPECT_EQ(r.file, c.file);
            // The url is rebuilt from the resolved file: "../ENG/./help%2Ehtm?x=1" comes back as
            // the plain path of the page, without dots, escape or query.
            EXPECT_EQ(r.url, "file://" + c.file.string());
        }
    }
    // The fragment is returned on its own, without the "#", and is not part of the url.
    EXPECT_EQ(resolve_address("help.htm#keys", page, root).fragment, "keys");
    EXPECT_EQ(resolve_address(page.string(), {}, fs::path()).kind, K::Refused)
        << "no root, no file";
}

// Writes each callback as one string in a shared list, so a test can compare a whole navigation,
// order included, with a single vector. Tests clear the list before the step they want to look at.
struct Recorder : HtmlViewListener {
    std::vector<std::string> events;
    // Returned from OnBeforeNavigate, where true stops the navigation. The event is recorded
    // first, so a cancelled attempt still leaves its "0 " entry.
    bool cancel = false;
    bool OnBeforeNavigate(const std::string& url) override {
        events.push_back("0 " + url);
        return cancel;
    }
    void OnDownloadBegin() override { events.push_back("2"); }
    void OnNavigateComplete(const std::string& url) override { events.push_back("5 " + url); }
    void OnTitleChange(const std::string& title) override { events.push_back("7 " + title); }
    void OnDownloadComplete() override { events.push_back("4"); }
    void OnDocumentComplete(const std::string& url) override { events.push_back("1 " + url); }
    void OnRefused(const std::string& address, const std::string&) override {
        events.push_back("refused " + address);
    }
};

// Builds a page whose links the tests address by index: 0 is second.htm, 1 is "#end" and 2 is the
// address outside the root. The last sits in the paragraph with the id "end", below all the
// filler, so reaching it requires scrolling. Changing the order or number of links breaks the Tab
// and tap tests.
std::string long_page(const std::string& title, int paragraphs) {
    std::string s = "<html><head><title>" + title + "</title></head><body>";
    s += "<p><a href=\"second.htm\">Second</a> and <a href=\"#end\">the end</a></p>";
    for (int i = 0; i < paragraphs; ++i)
        s += "<p>Paragraph " + std::to_string(i) + " of some text that fills a line.</p>";
    s += "<p id=\"end\"><a href=\"../../outside.htm\">Out</a></p></body></html>";
    return s;
}

class HtmlViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = t_.path() / "help";
        // 60 paragraphs make the page several times as high as the 300 pixel window, which the
        // scrolling tests need.
        t_.Write("help/ENG/first.htm", long_page("First page", 60));
        // This page has no title on purpose: its navigation gives five events where a titled page
        // gives six.
        t_.Write("help/ENG/second.htm",
                 "<html><body><p>Second</p><a href=\"first.htm\">back</a></body></html>");
        // The file exists, so when a link to it is refused the reason is its place outside the
        // root.
        t_.Write("outside.htm", "<html><body>outside</body></html>");
        // The parent has to exist before the view is created in it. A failed ASSERT in SetUp also
        // keeps the test body from running.
        ASSERT_TRUE(top_.CreateTopLevel(L"top", {0, 0, 400, 300}, false));
        ASSERT_TRUE(view_.Create(L"HtmlView", L"", ui::WS_CHILD | ui::WS_VISIBLE, {0, 0, 400, 300},
                                 &top_, 1));
        view_.SetRoot(root_);
        view_.SetListener(&rec_);
    }
    std::string Url(const std::string& name) const {
        return "file://" + (root_ / "ENG" / name).string();
    }
    // The message goes straight to TranslateKey, so the tests see its return value, which tells
    // whether the view used the key.
    ui::Message Key(uint32_t vk) const {
        return ui::Message::Make(view_.Handle(), ui::WM_KEYDOWN, vk, 1);
    }

    // Members are destroyed in reverse order: the view goes before its parent window, both before
    // the harness, and the directory is removed last.
    TempDir t_;
    fs::path root_;
    ui::Harness h_;
    ui::TopLevelWindow top_;
    HtmlView view_;
    Recorder rec_;
};

TEST_F(HtmlViewTest, ATitledPageSendsTheEventsInOrderAndACancelKeepsThePage) {
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "first.htm").string()));
    const std::string first = Url("first.htm");
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"0 " + first, "2", "5 " + first,
                                                     "7 First page", "4", "1 " + first}));
    EXPECT_EQ(view_.Title(), "First page");
    EXPECT_FALSE(view_.ShowsErrorPage());

    rec_.events.clear();
    rec_.cancel = true;
    // The relative address is resolved against the page now shown, so this works only after the
    // first navigation.
    EXPECT_FALSE(view_.Navigate("second.htm"));
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"0 " + Url("second.htm")}));
    EXPECT_EQ(view_.Url(), first);

    rec_.events.clear();
    rec_.cancel = false;
    ASSERT_TRUE(view_.Navigate("second.htm"));
    EXPECT_EQ(rec_.events.size(), 5u) << "an untitled page sends no title";
}

TEST_F(HtmlViewTest, RefusedAddressesChangeNothingAndAreReported) {
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "first.htm").string()));
    rec_.events.clear();
    // One address names an existing file outside the root, the other uses a foreign scheme.
    // Neither leaves a "0 " event, so the listener is not asked about an address that is refused.
    for (const std::string a : {"../../outside.htm", "http://127.0.0.1/"}) {
        EXPECT_FALSE(view_.Navigate(a));
        EXPECT_EQ(view_.Url(), Url("first.htm"));
    }
    EXPECT_EQ(rec_.events,
              (std::vector<std::string>{"refused ../../outside.htm", "refused http://127.0.0.1/"}));
}

TEST_F(HtmlViewTest, AnUnreadablePageShowsAnErrorPage) {
    // A directory with a page's name passes as an address below the root but cannot be read as a
    // file, a second way to fail besides a missing one.
    fs::create_directories(root_ / "ENG" / "dir.htm");
    for (const std::string name : {"missing.htm", "dir.htm"}) {
        SCOPED_TRACE(name);
        rec_.events.clear();
        // Failing to read the page still counts as a navigation: the call returns true, the url
        // becomes the requested one, and the error page's own title brings the events to six.
        ASSERT_TRUE(view_.Navigate((root_ / "ENG" / name).string()));
        EXPECT_TRUE(view_.ShowsErrorPage());
        EXPECT_EQ(view_.Url(), Url(name));
        EXPECT_EQ(rec_.events.size(), 6u);
        EXPECT_EQ(view_.Title(), "Page not available");
        EXPECT_GT(view_.DocumentSize().cy, 0);
    }
}

TEST_F(HtmlViewTest, KeysScrollByLinesAndPagesWithinThePage) {
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "first.htm").string()));
    // The largest scroll offset is the page height less the 300 pixels of the window.
    const int bottom = view_.DocumentSize().cy - 300;
    ASSERT_GT(bottom, 600) << "the page is several screens long";
    EXPECT_TRUE(view_.TranslateKey(Key(ui::VK_DOWN)));
    EXPECT_EQ(view_.ScrollPosition().y, HtmlView::kLineStep);
    EXPECT_TRUE(view_.TranslateKey(Key(ui::VK_NEXT)));
    // A page step is the window height less one line, so one line stays in sight; after the line
    // step before it the position comes to exactly 300.
    EXPECT_EQ(view_.ScrollPosition().y, HtmlView::kLineStep + 300 - HtmlView::kLineStep);
    EXPECT_TRUE(view_.TranslateKey(Key(ui::VK_PRIOR)));
    EXPECT_TRUE(view_.TranslateKey(Key(ui::VK_UP)));
    // Page up and the first line up already lead back to 0, so this press tests the limit, and the
    // key still counts as used.
    EXPECT_TRUE(view_.TranslateKey(Key(ui::VK_UP)));
    EXPECT_EQ(view_.ScrollPosition().y, 0) << "not above the top";
    for (int i = 0; i < 100; ++i)
        view_.TranslateKey(Key(ui::VK_NEXT));
    EXPECT_EQ(view_.ScrollPosition().y, bottom) << "not below the end";
    EXPECT_TRUE(view_.TranslateKey(Key(ui::VK_RIGHT)));
    EXPECT_EQ(view_.ScrollPosition().x, 0) << "a page that fits the width does not move sideways";
    // A key the view has no use for returns false, which leaves it to the caller.
    EXPECT_FALSE(view_.TranslateKey(Key(ui::vk_f(5))));
}

TEST_F(HtmlViewTest, TabWalksTheLinksAndEnterFollowsOne) {
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "first.htm").string()));
    ASSERT_EQ(view_.LinkCount(), 3u);
    EXPECT_EQ(view_.FocusedLink(), -1);
    view_.TranslateKey(Key(ui::VK_TAB));
    view_.TranslateKey(Key(ui::VK_TAB));
    EXPECT_EQ(view_.FocusedLink(), 1);
    EXPECT_EQ(view_.LinkAddress(1), "#end");
    // Following a fragment keeps the focus on link 1, so the next Tab goes to link 2.
    view_.TranslateKey(Key(ui::VK_RETURN));
    EXPECT_EQ(view_.Url(), Url("first.htm")) << "a fragment only scrolls";
    EXPECT_GT(view_.ScrollPosition().y, 0);

    view_.TranslateKey(Key(ui::VK_TAB));
    EXPECT_EQ(view_.FocusedLink(), 2);
    // The rectangle is in page coordinates, which is why it is compared with the scroll position
    // and not with 0 and 300.
    const gfx::Rect box = view_.LinkRect(2);
    EXPECT_GE(box.top, view_.ScrollPosition().y) << "the focused link is scrolled into view";
    EXPECT_LE(box.bottom, view_.ScrollPosition().y + 300);
    rec_.events.clear();
    view_.TranslateKey(Key(ui::VK_RETURN));
    // The refusal is the only event, and the page and its focus stay as they were, so the next Tab
    // wraps from link 2 to link 0.
    EXPECT_EQ(rec_.events, (std::vector<std::string>{"refused ../../outside.htm"}));
    view_.TranslateKey(Key(ui::VK_TAB));
    EXPECT_EQ(view_.FocusedLink(), 0) << "after the last link comes the first";
    view_.TranslateKey(Key(ui::VK_RETURN));
    EXPECT_EQ(view_.Url(), Url("second.htm"));
}

TEST_F(HtmlViewTest, HistoryGoesBackAndForwardAndDropsTheBlankStart) {
    ASSERT_TRUE(view_.Navigate("about:blank"));
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "first.htm").string()));
    EXPECT_FALSE(view_.CanGoBack()) << "the blank page gave way";
    for (int i = 0; i < 5; ++i)
        view_.TranslateKey(Key(ui::VK_DOWN));
    ASSERT_TRUE(view_.Navigate("second.htm"));
    // Opening the page already shown adds no second entry: the single GoBack below reaches
    // first.htm.
    ASSERT_TRUE(view_.Navigate("second.htm"));
    EXPECT_EQ(view_.ScrollPosition().y, 0);
    ASSERT_TRUE(view_.GoBack());
    EXPECT_EQ(view_.Url(), Url("first.htm"));
    EXPECT_EQ(view_.ScrollPosition().y, 5 * HtmlView::kLineStep) << "where it was left";
    EXPECT_FALSE(view_.GoBack());
    ASSERT_TRUE(view_.GoForward());
    EXPECT_EQ(view_.Url(), Url("second.htm"));
    EXPECT_FALSE(view_.GoForward());

    rec_.cancel = true;
    // A cancelled step back must leave the place in the history unchanged, or the GoBack that
    // follows would have nothing to return to.
    EXPECT_FALSE(view_.GoBack());
    EXPECT_EQ(view_.Url(), Url("second.htm"));
    rec_.cancel = false;
    ASSERT_TRUE(view_.GoBack());
    ASSERT_TRUE(view_.Navigate("second.htm"));
    EXPECT_FALSE(view_.CanGoForward()) << "a new page drops what lay ahead";
}

TEST_F(HtmlViewTest, ATapOnALinkFollowsIt) {
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "first.htm").string()));
    const gfx::Rect box = view_.LinkRect(0);
    ASSERT_GT(box.Width(), 0);
    // The page is not scrolled and the view fills its window from (0, 0), so page coordinates
    // serve as tap coordinates here.
    h_.Tap({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    EXPECT_EQ(view_.Url(), Url("second.htm"));
}

TEST_F(HtmlViewTest, TheLayoutFollowsTheWindowSizeAndThePageIsDrawn) {
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "first.htm").string()));
    EXPECT_EQ(view_.LayoutWidth(), 400);
    const int tall = view_.DocumentSize().cy;
    // The new layout is read right after the move, without running the message loop, so resizing
    // has to lay out the page at once.
    view_.MoveWindow({0, 0, 200, 300});
    EXPECT_EQ(view_.LayoutWidth(), 200);
    EXPECT_GT(view_.DocumentSize().cy, tall) << "narrower lines wrap";
    for (int i = 0; i < 100; ++i)
        view_.TranslateKey(Key(ui::VK_NEXT));
    // Pending work is finished before the snapshot; the picture and style sheet tests do the same.
    h_.RunUntilIdle();
    // The last lines, scrolled into view, are drawn.
    const gfx::Image shot = h_.Snapshot(view_);
    // Counting dark pixels proves that text was drawn without tying the test to exact glyph
    // shapes.
    int dark = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            dark += shot.GetPixel(x, y).r < 128 ? 1 : 0;
    EXPECT_GT(dark, 50);
}

TEST_F(HtmlViewTest, PicturesLoadOnlyFromBelowTheRoot) {
    gfx::Image red(30, 20);
    red.Fill(gfx::Colour(255, 0, 0));
    ASSERT_TRUE(gfx::save_png(red, root_ / "ENG" / "red.png"));
    // The same picture lies inside and outside the root, so only its place can decide whether it
    // loads.
    ASSERT_TRUE(gfx::save_png(red, t_.path() / "red.png"));
    t_.Write("help/ENG/pictures.htm",
             "<html><body style=\"margin:0\"><img src=\"red.png\"><br>"
             "<img src=\"../../red.png\" width=\"1\" height=\"1\"></body></html>");
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "pictures.htm").string()));
    h_.RunUntilIdle();
    const gfx::Image shot = h_.Snapshot(view_);
    // With no margin the picture covers 30 by 20 pixels from the corner, and (15, 10) is its
    // middle.
    EXPECT_EQ(shot.GetPixel(15, 10), gfx::Colour(255, 0, 0));
    int red_pixels = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            red_pixels += shot.GetPixel(x, y) == gfx::Colour(255, 0, 0) ? 1 : 0;
    // The outside picture is sized 1 by 1, so loading it would raise the count from 600 to 601,
    // and the exact comparison catches that single pixel.
    EXPECT_EQ(red_pixels, 30 * 20) << "the picture outside the root is not drawn";
}

TEST_F(HtmlViewTest, StyleSheetsLoadOnlyFromBelowTheRoot) {
    t_.Write("help/ENG/green.css", "p.a { background-color: #00ff00; }");
    t_.Write("red.css", "p.b { background-color: #ff0000; }");
    t_.Write("help/ENG/styled.htm",
             "<html><head><link rel=\"stylesheet\" href=\"green.css\">"
             "<link rel=\"stylesheet\" href=\"../../red.css\"></head>"
             "<body style=\"margin:0\"><p class=\"a\" style=\"margin:0;height:20px\">a</p>"
             "<p class=\"b\" style=\"margin:0;height:20px\">b</p></body></html>");
    ASSERT_TRUE(view_.Navigate((root_ / "ENG" / "styled.htm").string()));
    h_.RunUntilIdle();
    const gfx::Image shot = h_.Snapshot(view_);
    // The paragraphs are 20 pixels high without margins, so y = 10 lies in the first and y = 30 in
    // the second; x = 300 is well clear of the letters at the left.
    EXPECT_EQ(shot.GetPixel(300, 10), gfx::Colour(0, 255, 0));
    // White shows that the rule for "b" never arrived, although red.css exists beside the root.
    EXPECT_EQ(shot.GetPixel(300, 30), gfx::Colour(255, 255, 255));
}

}  // namespace
}  // namespace html
