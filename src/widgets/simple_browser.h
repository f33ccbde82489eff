#pragma once
// SimpleBrowser: the embedded page viewer the help dialog shows its manuals in: a child
// window over an html::HtmlView (the "control", filling the client area, id 0xE900) that
// maps the instrument's keys onto page navigation and tells its parent what the page does.
//
// Pages: only files below the root the owner gives (SetRoot) and "about:blank" open; the
// network never. Any other address is a cancelled navigation, written to the program log.
// A page that cannot be read shows a short error page.
//
// Notifications: each event sends WM_NOTIFY to the parent (the message's first parameter
// is the control id, the second points at a BrowserNotification, alive only during the
// call). Per navigation the codes come in the order 0 (before navigate: a non-zero
// `result` set by the parent cancels it and keeps the old page), 2, 5, 7 (pages with a
// title), 4, 1. The viewer has no frames, no progress, no status text and no printing, so
// 3, 6, 8 and 9 never come. Nothing is sent without a parent.
//
// Keys (PreTranslateMessage, key-down and system key-down): F13 to F24 always pass. With
// soft keys: BACKSPACE and F4 go back, F5 forward, TAB and F3 move to the next link, PAGE
// UP and F6 page up, PAGE DOWN and F7 page down. With side buttons: TAB moves to the next
// link, F2 and PAGE UP page up, F3 and PAGE DOWN page down. In both, the arrows scroll and
// ENTER follows the focused link. These keys are consumed; every other key returns false,
// so that the owner's key handling runs.
//
// The dialogs make the viewer through make_simple_browser, which gives the installed
// factory's viewer (tests install stand-ins) or, without one, this class. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"

namespace html {
class HtmlView;
}

namespace widgets {

// The notification record of the viewer's WM_NOTIFY (fields an event does not fill are
// empty or 0).
struct BrowserNotification : ui::Notification {
    std::wstring url;
    std::wstring frameName;
    const uint8_t* postData = nullptr;
    int32_t postDataSize = 0;
    std::wstring headers;
    int32_t progress = 0;
    int32_t progressMax = 0;
    std::wstring text;
};

class SimpleBrowser : public ui::Window {
  public:
    static constexpr int kControlId = 0xE900;
    // Notification codes.
    static constexpr uint32_t kBeforeNavigate = 0;
    static constexpr uint32_t kDocumentComplete = 1;
    static constexpr uint32_t kDownloadBegin = 2;
    static constexpr uint32_t kProgressChange = 3;
    static constexpr uint32_t kDownloadComplete = 4;
    static constexpr uint32_t kNavigateComplete = 5;
    static constexpr uint32_t kStatusTextChange = 6;
    static constexpr uint32_t kTitleChange = 7;
    static constexpr uint32_t kPrintTemplateInstantiation = 8;
    static constexpr uint32_t kPrintTemplateTeardown = 9;

    SimpleBrowser();
    ~SimpleBrowser() override;

    // Creates the viewer's window over the rectangle (parent's client coordinates) with
    // the style and control id, and the page control inside it, which shows "about:blank";
    // false (no window left) when either cannot be made.
    virtual bool Create(uint32_t style, const gfx::Rect& rect, ui::Window* parent, int controlId);
    // Shows the page at the address (a path or a "file:" URL); nothing before Create.
    virtual void Navigate(const std::wstring& address);
    // The viewer's outer window (null before Create).
    virtual ui::Window* GetWindow();
    // The directory whose pages may be shown (empty: none).
    virtual void SetRoot(const std::wstring& directory);

    bool PreTranslateMessage(ui::Message& m) override;
    // The page control (null before Create).
    html::HtmlView* View() const { return host_.get(); }

    // The notifications, each sent to the parent with its code.
    virtual void OnBeforeNavigate2(const std::wstring& url, const std::wstring& frameName,
                                   const uint8_t* postData, int32_t postDataSize,
                                   const std::wstring& headers, bool& cancel);
    virtual void OnDocumentComplete(const std::wstring& url);
    virtual void OnDownloadBegin();
    virtual void OnProgressChange(int32_t progress, int32_t progressMax);
    virtual void OnDownloadComplete();
    virtual void OnNavigateComplete2(const std::wstring& url);
    virtual void OnStatusTextChange(const std::wstring& text);
    virtual void OnTitleChange(const std::wstring& text);
    virtual void OnPrintTemplateInstantiation();
    virtual void OnPrintTemplateTeardown();

  protected:
    void OnSize(int cx, int cy) override;

  private:
    class Events;
    // Sends the record with the code; the parent's answer (its result), 0 without a parent.
    intptr_t Notify(uint32_t code, BrowserNotification& record);
    // Hands a key to the page control as the key code with the key data; consumed.
    bool PassKey(const ui::Message& m, uint32_t vk, uint32_t keyData);

    std::wstring root_;
    std::unique_ptr<Events> events_;
    std::unique_ptr<html::HtmlView> host_;
};

using SimpleBrowserFactory = std::function<std::unique_ptr<SimpleBrowser>()>;

// Installs the factory (empty removes it); returns the previous one.
SimpleBrowserFactory set_simple_browser_factory(SimpleBrowserFactory factory);
// A new viewer from the installed factory; without one, a SimpleBrowser.
std::unique_ptr<SimpleBrowser> make_simple_browser();

}  // namespace widgets
