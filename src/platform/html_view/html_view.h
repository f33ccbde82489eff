#pragma once
// HtmlView: a window that shows HTML pages from the local page directory, laid out and
// drawn by the HTML engine (litehtml) over the drawing layer (PageContainer).
//
// Navigation (Navigate, a followed link, GoBack, GoForward) runs at once, in this order:
// the listener may cancel before anything changes (OnBeforeNavigate); then the page is
// read (OnDownloadBegin), shown (OnNavigateComplete), its title reported when it has one
// (OnTitleChange), and the load ends (OnDownloadComplete, OnDocumentComplete). An address
// that html_address.h refuses (the network, a path outside the root) changes nothing and
// is reported to OnRefused alone. A page that cannot be read (missing, not a regular
// file, too large) is replaced by a short error page, with the same events. A link to a
// fragment of the page shown ("#part") only scrolls.
//
// History: each shown page is an entry; a new one drops the entries ahead of the current
// one; "about:blank" gives way to the page that follows it, and a page shown again
// (a reload) stays one entry. Back and forward navigate to
// the neighbouring entry (the listener may cancel) and restore its scroll position.
//
// Keys (TranslateKey, and the view's own key-down): UP and DOWN scroll by a line, LEFT and
// RIGHT sideways by a line, PAGE UP and PAGE DOWN by a page less a line, TAB moves the
// focus to the next link (after the last, to the first) and scrolls it into view, ENTER
// follows the focused link. A tap on a link follows it; the wheel scrolls three lines per
// notch. UI thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"

namespace litehtml {
class context;
class document;
class element;
}  // namespace litehtml

namespace html {

class PageContainer;

// What a view tells its owner. Addresses and titles are UTF-8.
class HtmlViewListener {
  public:
    virtual ~HtmlViewListener() = default;
    // True cancels the navigation.
    virtual bool OnBeforeNavigate(const std::string& url) = 0;
    virtual void OnDownloadBegin() = 0;
    virtual void OnNavigateComplete(const std::string& url) = 0;
    virtual void OnTitleChange(const std::string& title) = 0;
    virtual void OnDownloadComplete() = 0;
    virtual void OnDocumentComplete(const std::string& url) = 0;
    // An address the view does not open, with the reason.
    virtual void OnRefused(const std::string& address, const std::string& reason) = 0;
};

class HtmlView : public ui::Window {
  public:
    static constexpr int kLineStep = 20;
    static constexpr int kWheelLines = 3;

    HtmlView();
    ~HtmlView() override;

    void SetListener(HtmlViewListener* listener) { listener_ = listener; }
    // The directory whose files the view may show (empty: none).
    void SetRoot(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }

    // Shows the page at the address; false when it was refused or cancelled.
    bool Navigate(const std::string& address);
    bool GoBack();
    bool GoForward();
    bool CanGoBack() const { return current_ > 0; }
    bool CanGoForward() const { return current_ + 1 < history_.size(); }

    // A key-down message for the page; true when the view used it.
    bool TranslateKey(const ui::Message& m);

    // --- What is shown ---
    const std::string& Url() const { return url_; }
    const std::string& Title() const { return title_; }
    bool ShowsErrorPage() const { return error_page_; }
    gfx::Point ScrollPosition() const { return scroll_; }
    // The laid-out page's size (0 x 0 without a page).
    gfx::Size DocumentSize() const;
    // The width the page was laid out for.
    int LayoutWidth() const { return layout_width_; }
    size_t LinkCount() const { return links_.size(); }
    // The focused link's index, or -1.
    int FocusedLink() const { return focus_; }
    // The address a link gives (as written), or empty.
    std::string LinkAddress(size_t index) const;
    // The link's rectangle in page coordinates.
    gfx::Rect LinkRect(size_t index) const;

  protected:
    void OnSize(int cx, int cy) override;
    bool OnEraseBkgnd(gfx::DrawContext& dc) override;
    void OnPaint(gfx::DrawContext& dc) override;
    void OnKeyDown(const ui::Message& m) override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    bool OnMouseWheel(const ui::Message& m) override;

  private:
    struct Entry {
        std::string url;
        gfx::Point scroll;
    };
    struct Link {
        std::shared_ptr<litehtml::element> element;
        gfx::Rect box;  // page coordinates
    };
    enum class HistoryMove { New, Back, Forward };

    bool Go(const std::string& address, HistoryMove move, gfx::Point scroll);
    void Layout();
    void CollectLinks();
    void ScrollTo(gfx::Point p);
    void ScrollToFragment(const std::string& fragment);
    void FocusNextLink();
    void FollowPending();

    std::filesystem::path root_;
    HtmlViewListener* listener_ = nullptr;
    std::unique_ptr<litehtml::context> engine_;
    std::unique_ptr<PageContainer> container_;
    std::shared_ptr<litehtml::document> document_;
    std::filesystem::path page_;  // the file shown (empty for "about:blank" and errors)
    std::string url_;
    std::string title_;
    bool error_page_ = false;
    std::vector<Entry> history_;
    size_t current_ = 0;
    gfx::Point scroll_;
    int layout_width_ = 0;
    std::vector<Link> links_;
    int focus_ = -1;
    std::string pending_;  // a clicked link, followed after the engine's call returns
    bool has_pending_ = false;
};

}  // namespace html
