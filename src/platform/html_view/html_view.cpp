/*
 * Shows one HTML page at a time with litehtml and keeps a history of visited addresses. Navigation
 * by address, history or link ends in Go, which resolves the address, reads the file, replaces the
 * document, lays it out, scrolls and then tells the listener. Clicks only record an address, which
 * is followed once litehtml has returned. Link boxes are held in page coordinates and scroll_
 * converts between page and window, so layout has to run before anything that scrolls to an
 * element or draws the focus.
 */
#include "platform/html_view/html_view.h"

#include <litehtml/litehtml.h>

#include <algorithm>

#include "platform/gfx/pen.h"
#include "platform/html_view/html_address.h"
#include "platform/html_view/page_container.h"
#include "platform/html_view/page_style.h"
#include "platform/ui/virtual_keys.h"

namespace html {

namespace fs = std::filesystem;

namespace {

// Lets an address or a reason appear in the error page as plain text; unescaped, a file name with
// "<" in it would be parsed as markup. One pass over the input means the "&" of an added entity is
// not escaped again.
std::string escape_html(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string error_page(const std::string& url, const std::string& reason) {
    return "<html><head><title>Page not available</title></head><body>"
           "<h2>Page not available</h2><p>The page " +
           escape_html(url) + " cannot be shown: " + escape_html(reason) + ".</p></body></html>";
}

gfx::Rect rect_of(const litehtml::position& p) {
    return gfx::Rect(p.x, p.y, p.right(), p.bottom());
}

// An empty rectangle is left out rather than merged. Otherwise an accumulator starting at
// (0,0,0,0) would stretch the union of (50,20,90,40) to the page origin.
gfx::Rect united(const gfx::Rect& a, const gfx::Rect& b) {
    if (a.Width() <= 0 || a.Height() <= 0)
        return b;
    if (b.Width() <= 0 || b.Height() <= 0)
        return a;
    return gfx::Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                     std::max(a.bottom, b.bottom));
}

// The page rectangle an element covers: its text pieces' boxes united (an inline link
// may be broken over lines), else its own box.
gfx::Rect page_box(const litehtml::element::ptr& el) {
    gfx::Rect box;
    const size_t n = el->get_children_count();
    for (size_t i = 0; i < n; ++i) {
        const litehtml::element::ptr child = el->get_child(int(i));
        box = united(
            box, child->get_children_count() ? page_box(child) : rect_of(child->get_placement()));
    }
    // Children without any width leave the union empty, so the element's own placement is used.
    return box.Width() > 0 ? box : rect_of(el->get_placement());
}

}  // namespace

HtmlView::HtmlView()
    : engine_(std::make_unique<litehtml::context>()),
      container_(std::make_unique<PageContainer>()) {
    engine_->load_master_stylesheet(default_page_style());
    // Only records the address. litehtml reports the anchor from inside a call on the document,
    // and navigating there would destroy the document while its own method is still running.
    container_->on_anchor = [this](const std::string& href) {
        pending_ = href;
        has_pending_ = true;
    };
}

HtmlView::~HtmlView() {
    // The window goes first, while the document and container that its handlers use still exist.
    if (IsWindow())
        DestroyWindow();
    // The document holds fonts of the container: it goes first.
    document_.reset();
}

// Takes effect at the next navigation; the page already shown stays, and the container keeps the
// old root until then.
void HtmlView::SetRoot(fs::path root) {
    root_ = std::move(root);
}

gfx::Size HtmlView::DocumentSize() const {
    return document_ ? gfx::Size{document_->width(), document_->height()} : gfx::Size{};
}

// Gives the href as written in the page, not resolved. An index past the end gives an empty
// string.
std::string HtmlView::LinkAddress(size_t index) const {
    if (index >= links_.size())
        return {};
    const char* href = links_[index].element->get_attr("href");
    return href ? href : "";
}

gfx::Rect HtmlView::LinkRect(size_t index) const {
    return index < links_.size() ? links_[index].box : gfx::Rect();
}

bool HtmlView::Navigate(const std::string& address) {
    return Go(address, HistoryMove::New, {});
}

bool HtmlView::GoBack() {
    if (!CanGoBack())
        return false;
    // The position is saved before Go replaces the page. current_ itself moves inside Go, after
    // the refusal and listener checks, so a navigation that does not happen leaves the history
    // position alone.
    history_[current_].scroll = scroll_;
    return Go(history_[current_ - 1].url, HistoryMove::Back, history_[current_ - 1].scroll);
}

bool HtmlView::GoForward() {
    if (!CanGoForward())
        return false;
    history_[current_].scroll = scroll_;
    return Go(history_[current_ + 1].url, HistoryMove::Forward, history_[current_ + 1].scroll);
}

// Returns false when the address is refused or the listener cancels, and the shown page then
// stays. A file that cannot be read still counts as a navigation: an error page is shown, it takes
// its place in the history and the result is true.
bool HtmlView::Go(const std::string& address, HistoryMove move, gfx::Point scroll) {
    // For a text of blanks only, find_first_not_of gives npos; the min turns that into the length,
    // because substr throws for a start past the end.
    const std::string trimmed =
        address.substr(std::min(address.find_first_not_of(" \t"), address.size()));
    // A bare fragment scrolls within the shown page, with no reload, history entry or listener
    // call.
    if (!trimmed.empty() && trimmed[0] == '#' && document_ && !page_.empty()) {
        ScrollToFragment(trimmed.substr(1));
        return true;
    }
    const ResolvedAddress target = resolve_address(address, page_, root_);
    if (target.kind == ResolvedAddress::Kind::Refused) {
        if (listener_)
            listener_->OnRefused(address, target.reason);
        return false;
    }
    if (listener_ && listener_->OnBeforeNavigate(target.url))
        return false;
    if (listener_)
        listener_->OnDownloadBegin();

    std::string text;
    bool error = false;
    if (target.kind == ResolvedAddress::Kind::File) {
        std::string reason;
        if (!read_resource(target.file, text, &reason)) {
            text = error_page(target.url, reason);
            error = true;
        }
    }
    // Drops a UTF-8 byte order mark, which is not part of the page's text.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);

    // Has to run before the switch, while current_ still names the page being left.
    if (!history_.empty())
        history_[current_].scroll = scroll_;
    switch (move) {
        case HistoryMove::New:
            // The page shown again (a reload) stays one entry; "about:blank" gives way.
            if (!history_.empty()) {
                const std::string& shown = history_[current_].url;
                // Worked out before the erase, which may destroy the entry that shown refers to.
                // With A, B, C and B shown, going to D erases C and gives A, B, D; reloading B
                // erases B and C and gives A, B. Addresses in the history carry no fragment, so
                // "b.html#x" followed from b.html also counts as a reload.
                const bool replace = shown == "about:blank" || shown == target.url;
                history_.erase(history_.begin() + long(current_) + (replace ? 0 : 1),
                               history_.end());
            }
            history_.push_back({target.url, {}});
            current_ = history_.size() - 1;
            break;
        case HistoryMove::Back:
            --current_;
            break;
        case HistoryMove::Forward:
            ++current_;
            break;
    }

    // Links, focus and a pending click belong to the old document. Clearing them keeps a stale
    // element or address from reaching the new page.
    document_.reset();
    links_.clear();
    focus_ = -1;
    has_pending_ = false;
    page_ = target.kind == ResolvedAddress::Kind::File ? target.file : fs::path();
    url_ = target.url;
    error_page_ = error;
    // litehtml calls the container while it builds the document, for style sheets and media
    // features, so place and viewport must be set first.
    container_->SetPlace(root_, page_);
    const gfx::Rect client = GetClientRect();
    container_->SetViewport(client.Width(), client.Height());
    document_ = litehtml::document::createFromUTF8(text.empty() ? "<html></html>" : text.c_str(),
                                                   container_.get(), engine_.get());
    title_ = container_->Caption();
    // No positive client width equals 0, so Layout renders the new document even if the window has
    // kept its size.
    layout_width_ = 0;
    Layout();
    // The saved position is clamped to the new page's size, and a fragment then overrides its
    // vertical part. Both need the layout above.
    scroll_ = {};
    ScrollTo(scroll);
    if (!target.fragment.empty())
        ScrollToFragment(target.fragment);
    Invalidate();

    // The listener hears of completion last, when address, title, links and scroll position
    // already describe the new page.
    if (listener_) {
        listener_->OnNavigateComplete(url_);
        if (!title_.empty())
            listener_->OnTitleChange(title_);
        listener_->OnDownloadComplete();
        listener_->OnDocumentComplete(url_);
    }
    return true;
}

void HtmlView::Layout() {
    const gfx::Rect client = GetClientRect();
    container_->SetViewport(client.Width(), client.Height());
    if (!document_ || client.Width() <= 0)
        return;
    // A change of height alone renders again only when litehtml reports changed media results.
    // Rendering moves elements, so the link boxes are collected anew each time.
    if (client.Width() != layout_width_ || document_->media_changed()) {
        document_->render(client.Width());
        layout_width_ = client.Width();
        CollectLinks();
    }
}

void HtmlView::CollectLinks() {
    // Remembers the focused link by element, not index, since the list is rebuilt. The pointer
    // copy keeps the element alive through the clear; if it is not found again, no link has the
    // focus.
    const litehtml::element::ptr focused =
        focus_ >= 0 && size_t(focus_) < links_.size() ? links_[size_t(focus_)].element : nullptr;
    links_.clear();
    focus_ = -1;
    if (!document_ || !document_->root())
        return;
    for (const litehtml::element::ptr& el : document_->root()->select_all("a[href]")) {
        if (el == focused)
            focus_ = int(links_.size());
        links_.push_back({el, page_box(el)});
    }
}

void HtmlView::ScrollTo(gfx::Point p) {
    const gfx::Rect client = GetClientRect();
    const gfx::Size doc = DocumentSize();
    // The inner max keeps the upper bound from falling below 0, which clamp does not allow. A page
    // 800 high in a window 600 high scrolls to at most 200; a page 500 high stays at 0.
    p.x = std::clamp(p.x, 0, std::max(0, doc.cx - client.Width()));
    p.y = std::clamp(p.y, 0, std::max(0, doc.cy - client.Height()));
    if (p.x == scroll_.x && p.y == scroll_.y)
        return;
    scroll_ = p;
    Invalidate(false);
}

void HtmlView::ScrollToFragment(const std::string& fragment) {
    if (!document_ || !document_->root() || fragment.empty())
        return;
    // Anchors with a name are searched only when no element with an id matched. The fragment is
    // compared as text, so characters with a meaning in selectors need no escaping. Without a
    // match the position stays.
    for (const char* selector : {"[id]", "a[name]"}) {
        for (const litehtml::element::ptr& el : document_->root()->select_all(selector)) {
            const char* id = el->get_attr("id");
            const char* name = el->get_attr("name");
            if ((id && fragment == id) || (name && fragment == name)) {
                ScrollTo({scroll_.x, page_box(el).top});
                return;
            }
        }
    }
}

void HtmlView::FocusNextLink() {
    if (links_.empty())
        return;
    // With no focus, -1 + 1 picks the first link; after the last one it wraps to 0.
    focus_ = focus_ + 1 >= int(links_.size()) ? 0 : focus_ + 1;
    const gfx::Rect box = links_[size_t(focus_)].box;
    const gfx::Rect client = GetClientRect();
    gfx::Point p = scroll_;
    if (box.top < p.y || box.bottom > p.y + client.Height())
        p.y = box.top - kLineStep;
    if (box.left < p.x || box.right > p.x + client.Width())
        p.x = box.left - kLineStep;
    ScrollTo(p);
    // ScrollTo repaints only when the position changes, but the focus frame has moved even if the
    // link was already in view.
    Invalidate(false);
}

void HtmlView::FollowPending() {
    if (!has_pending_)
        return;
    // Cleared before navigating, because a refused address returns from Go early and would
    // otherwise be tried again at the next button release.
    has_pending_ = false;
    const std::string href = std::move(pending_);
    Navigate(href);
}

bool HtmlView::TranslateKey(const ui::Message& m) {
    // A page step is one line short of the window height, so a line stays in view, and is never
    // less than one line in a very low window.
    const int page = std::max(kLineStep, GetClientRect().Height() - kLineStep);
    switch (m.key_code) {
        case ui::VK_UP:
            ScrollTo({scroll_.x, scroll_.y - kLineStep});
            return true;
        case ui::VK_DOWN:
            ScrollTo({scroll_.x, scroll_.y + kLineStep});
            return true;
        case ui::VK_LEFT:
            ScrollTo({scroll_.x - kLineStep, scroll_.y});
            return true;
        case ui::VK_RIGHT:
            ScrollTo({scroll_.x + kLineStep, scroll_.y});
            return true;
        case ui::VK_PRIOR:
            ScrollTo({scroll_.x, scroll_.y - page});
            return true;
        case ui::VK_NEXT:
            ScrollTo({scroll_.x, scroll_.y + page});
            return true;
        case ui::VK_TAB:
            FocusNextLink();
            return true;
        case ui::VK_RETURN:
            if (focus_ >= 0) {
                pending_ = LinkAddress(size_t(focus_));
                has_pending_ = true;
                FollowPending();
            }
            return true;
        default:
            return false;
    }
}

void HtmlView::OnSize(int, int) {
    Layout();
    // A new width can make the page shorter, so the old position is clamped again.
    ScrollTo(scroll_);
    Invalidate(false);
}

bool HtmlView::OnEraseBkgnd(gfx::DrawContext&) {
    return true;  // the paint covers the whole client area
}

void HtmlView::OnPaint(gfx::DrawContext& dc) {
    const gfx::Rect client = GetClientRect();
    dc.FillSolidRect(client, gfx::Colour(255, 255, 255));
    if (!document_)
        return;
    const litehtml::position clip(0, 0, client.Width(), client.Height());
    // The page is drawn shifted by the scroll position, while the clip is in window coordinates.
    // The context's address travels through litehtml as its drawing handle.
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(&dc), -scroll_.x, -scroll_.y, &clip);
    if (focus_ >= 0) {
        gfx::Rect box = links_[size_t(focus_)].box;
        // One pixel wider on each side: a link at (10,110,60,125) with the page scrolled down 100
        // gets the frame (9,9,61,26).
        box = gfx::Rect(box.left - scroll_.x - 1, box.top - scroll_.y - 1,
                        box.right - scroll_.x + 1, box.bottom - scroll_.y + 1);
        gfx::SavedState saved(dc);
        dc.SelectPen(gfx::Pen::Create(gfx::PenStyle::Dot, 1, gfx::Colour(0, 0, 0)));
        dc.SelectBrush(gfx::Brush::Null());
        dc.Rectangle(box);
    }
}

void HtmlView::OnKeyDown(const ui::Message& m) {
    TranslateKey(m);
}

void HtmlView::OnLButtonDown(const ui::Message& m) {
    if (!document_)
        return;
    litehtml::position::vector redraw;
    // litehtml takes the point twice, first in page coordinates and then in window coordinates.
    document_->on_lbutton_down(m.point.x + scroll_.x, m.point.y + scroll_.y, m.point.x, m.point.y,
                               redraw);
}

void HtmlView::OnLButtonUp(const ui::Message& m) {
    if (!document_)
        return;
    litehtml::position::vector redraw;
    document_->on_lbutton_up(m.point.x + scroll_.x, m.point.y + scroll_.y, m.point.x, m.point.y,
                             redraw);
    if (!redraw.empty())
        Invalidate(false);
    // Follows a link recorded during the call above. This may replace document_, so it comes last.
    FollowPending();
}

bool HtmlView::OnMouseWheel(const ui::Message& m) {
    // A positive delta scrolls up: 240 moves the page back by two steps of kWheelLines lines.
    ScrollTo({scroll_.x, scroll_.y - m.wheel_delta / 120 * kWheelLines * kLineStep});
    return true;
}

}  // namespace html
