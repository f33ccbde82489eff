/*
 * Wraps an HTML page control in a window and connects it both ways. Addresses and keys go down to
 * the control; its events come back through a listener and leave as WM_NOTIFY messages to the
 * parent window. Those messages are sent synchronously, which is how the parent can veto a
 * navigation. Text is wide on the outside and converted to UTF-8 at the control. Until Create has
 * succeeded there is no control, and navigation, resizing and passed keys have no effect.
 */
#include "widgets/simple_browser.h"

#include "core/log_sink.h"
#include "platform/code_page.h"
#include "platform/html_view/html_view.h"
#include "platform/ui/virtual_keys.h"
#include "widgets/dialog_keys.h"
#include "widgets/soft_key_manager.h"

namespace widgets {

namespace {

SimpleBrowserFactory& factory() {
    static SimpleBrowserFactory f;
    return f;
}

// The key data of the TAB handed to the page control: repeat count 1, scan code 15.
constexpr uint32_t kTabKeyData = 0xF0001;

std::wstring wide(const std::string& s) {
    return platform::from_utf8(s);
}

enum class KeyAction { None, Back, Forward, Tab, PageUp, PageDown, Unchanged };

// Gives a key its meaning in the current layout. F3 is Tab with soft keys but PageDown without,
// and Backspace goes back only with soft keys. None leaves the key to others, while Unchanged
// hands it to the page control under its own code.
KeyAction key_action(uint32_t vk, bool softKeys) {
    switch (vk) {
        case ui::VK_BACK:
        case ui::vk_f(4):
            return softKeys ? KeyAction::Back : KeyAction::None;
        case ui::VK_TAB:
            return KeyAction::Tab;
        case ui::vk_f(3):
            return softKeys ? KeyAction::Tab : KeyAction::PageDown;
        case ui::VK_F2:
            return softKeys ? KeyAction::None : KeyAction::PageUp;
        case ui::VK_PRIOR:
            return KeyAction::PageUp;
        case ui::vk_f(6):
            return softKeys ? KeyAction::PageUp : KeyAction::None;
        case ui::VK_NEXT:
            return KeyAction::PageDown;
        case ui::vk_f(7):
            return softKeys ? KeyAction::PageDown : KeyAction::None;
        case ui::vk_f(5):
            return softKeys ? KeyAction::Forward : KeyAction::None;
        case ui::VK_LEFT:
        case ui::VK_UP:
        case ui::VK_RIGHT:
        case ui::VK_DOWN:
        case ui::VK_RETURN:
            return KeyAction::Unchanged;
        default:
            return KeyAction::None;
    }
}

}  // namespace

// What the page control reports, turned into the browser's notifications.
class SimpleBrowser::Events : public html::HtmlViewListener {
  public:
    explicit Events(SimpleBrowser& owner) : owner_(owner) {}
    // The control supplies only the address, so the frame name, post data and headers are passed
    // on empty. Returning true stops the navigation.
    bool OnBeforeNavigate(const std::string& url) override {
        bool cancel = false;
        owner_.OnBeforeNavigate2(wide(url), L"", nullptr, 0, L"", cancel);
        return cancel;
    }
    void OnDownloadBegin() override { owner_.OnDownloadBegin(); }
    void OnNavigateComplete(const std::string& url) override {
        owner_.OnNavigateComplete2(wide(url));
    }
    void OnTitleChange(const std::string& title) override { owner_.OnTitleChange(wide(title)); }
    void OnDownloadComplete() override { owner_.OnDownloadComplete(); }
    void OnDocumentComplete(const std::string& url) override {
        owner_.OnDocumentComplete(wide(url));
    }
    // A refusal is only logged; the parent gets no notification of it.
    void OnRefused(const std::string& address, const std::string& reason) override {
        utils::log_format(L"Browser: navigation to \"%s\" cancelled (%s)", wide(address),
                          wide(reason));
    }

  private:
    SimpleBrowser& owner_;
};

SimpleBrowser::SimpleBrowser() = default;

SimpleBrowser::~SimpleBrowser() {
    // The page control is a child window: it goes with this one.
    if (IsWindow())
        DestroyWindow();
    host_.reset();
}

bool SimpleBrowser::Create(uint32_t style, const gfx::Rect& rect, ui::Window* parent,
                           int controlId) {
    // A repeated Create drops the old control first; the listener object is kept and reused.
    host_.reset();
    if (!ui::Window::Create(L"SimpleBrowser", L"", style, rect, parent, controlId))
        return false;
    if (!events_)
        events_ = std::make_unique<Events>(*this);
    auto view = std::make_unique<html::HtmlView>();
    // Root and listener are set before the control's window exists, so they already apply to its
    // first page and first events.
    view->SetRoot(platform::to_utf8(root_));
    view->SetListener(events_.get());
    if (!view->Create(L"HtmlView", L"", ui::WS_CHILD | ui::WS_VISIBLE | ui::WS_TABSTOP,
                      gfx::Rect(0, 0, rect.Width(), rect.Height()), this, kControlId)) {
        // A browser without its page control is of no use, so the outer window goes too and
        // GetWindow returns null again.
        DestroyWindow();
        return false;
    }
    // Stored only after success, and before the first Navigate, which ignores calls while host_ is
    // empty.
    host_ = std::move(view);
    Navigate(L"about:blank");
    return true;
}

void SimpleBrowser::Navigate(const std::wstring& address) {
    if (host_ && host_->IsWindow())
        host_->Navigate(platform::to_utf8(address));
}

ui::Window* SimpleBrowser::GetWindow() {
    return IsWindow() ? this : nullptr;
}

void SimpleBrowser::SetRoot(const std::wstring& directory) {
    // Remembered even without a control, so that Create can hand it to the one it makes.
    root_ = directory;
    if (host_)
        host_->SetRoot(platform::to_utf8(directory));
}

void SimpleBrowser::OnSize(int cx, int cy) {
    // A size message can arrive while the outer window is still being created, before there is a
    // control to resize.
    if (host_ && host_->IsWindow())
        host_->MoveWindow(gfx::Rect(0, 0, cx, cy));
}

// Sends the control a key message built for its own handle, with the code and key data given here
// instead of those in m. The key counts as consumed even when there is no control.
bool SimpleBrowser::PassKey(const ui::Message& m, uint32_t vk, uint32_t keyData) {
    if (host_ && host_->IsWindow()) {
        ui::Message key = ui::Message::Make(host_->Handle(), m.id, vk, intptr_t(keyData));
        host_->TranslateKey(key);
    }
    return true;
}

bool SimpleBrowser::PreTranslateMessage(ui::Message& m) {
    if (!is_key_down_message(m.id))
        return ui::Window::PreTranslateMessage(m);
    const uint32_t vk = m.key_code;
    // Tested before the key table, so these keys are passed on in either layout.
    if (is_controller_key(vk))
        return false;
    switch (key_action(vk, soft_key_mode())) {
        case KeyAction::None:
            return false;
        case KeyAction::Back:
            if (host_)
                host_->GoBack();
            return true;
        case KeyAction::Forward:
            if (host_)
                host_->GoForward();
            return true;
        case KeyAction::Tab:
            // Tab gets fixed key data because the pressed key may be F3, whose data describes
            // another key. The page keys below keep the data of the key actually pressed.
            return PassKey(m, ui::VK_TAB, kTabKeyData);
        case KeyAction::PageUp:
            return PassKey(m, ui::VK_PRIOR, m.key_data);
        case KeyAction::PageDown:
            return PassKey(m, ui::VK_NEXT, m.key_data);
        case KeyAction::Unchanged:
            return PassKey(m, vk, m.key_data);
    }
    return false;
}

// Fills in the sender fields and returns what the parent wrote into result. The record lives on
// the caller's stack and is valid only during the call, so a parent must copy what it wants to
// keep.
intptr_t SimpleBrowser::Notify(uint32_t code, BrowserNotification& record) {
    ui::Window* parent = GetParent();
    if (!parent)
        return 0;
    record.from = Handle();
    record.control_id = GetDlgCtrlID();
    record.code = code;
    // Zeroed before sending, so a parent that ignores the message gives 0, the same answer as
    // having no parent.
    record.result = 0;
    // The static_cast first yields the address of the Notification base, which is what a WM_NOTIFY
    // receiver expects, wherever that base lies in the record.
    parent->SendMessage(ui::WM_NOTIFY, uintptr_t(GetDlgCtrlID()),
                        reinterpret_cast<intptr_t>(static_cast<ui::Notification*>(&record)));
    return record.result;
}

void SimpleBrowser::OnBeforeNavigate2(const std::wstring& url, const std::wstring& frameName,
                                      const uint8_t* postData, int32_t postDataSize,
                                      const std::wstring& headers, bool& cancel) {
    BrowserNotification n;
    n.url = url;
    n.frameName = frameName;
    n.postData = postData;
    n.postDataSize = postDataSize;
    n.headers = headers;
    // Any nonzero result cancels: a parent that writes 1 stops the navigation, and one that leaves
    // 0 lets it go on. The other notifications ignore the result.
    cancel = Notify(kBeforeNavigate, n) != 0;
}

void SimpleBrowser::OnDocumentComplete(const std::wstring& url) {
    BrowserNotification n;
    n.url = url;
    Notify(kDocumentComplete, n);
}

void SimpleBrowser::OnDownloadBegin() {
    BrowserNotification n;
    Notify(kDownloadBegin, n);
}

void SimpleBrowser::OnProgressChange(int32_t progress, int32_t progressMax) {
    BrowserNotification n;
    // Both figures go out as they came; working out a percentage is left to the parent.
    n.progress = progress;
    n.progressMax = progressMax;
    Notify(kProgressChange, n);
}

void SimpleBrowser::OnDownloadComplete() {
    BrowserNotification n;
    Notify(kDownloadComplete, n);
}

void SimpleBrowser::OnNavigateComplete2(const std::wstring& url) {
    BrowserNotification n;
    n.url = url;
    Notify(kNavigateComplete, n);
}

void SimpleBrowser::OnStatusTextChange(const std::wstring& text) {
    BrowserNotification n;
    n.text = text;
    Notify(kStatusTextChange, n);
}

void SimpleBrowser::OnTitleChange(const std::wstring& text) {
    BrowserNotification n;
    // Titles and status texts share this field, so the parent tells them apart by the code.
    n.text = text;
    Notify(kTitleChange, n);
}

void SimpleBrowser::OnPrintTemplateInstantiation() {
    BrowserNotification n;
    Notify(kPrintTemplateInstantiation, n);
}

void SimpleBrowser::OnPrintTemplateTeardown() {
    BrowserNotification n;
    Notify(kPrintTemplateTeardown, n);
}

SimpleBrowserFactory set_simple_browser_factory(SimpleBrowserFactory f) {
    // The former factory is returned, so a temporary replacement can be undone by setting it
    // again.
    SimpleBrowserFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

std::unique_ptr<SimpleBrowser> make_simple_browser() {
    // An installed factory decides alone, and its result is returned even if null. The plain
    // browser made otherwise has no window until its Create is called.
    return factory() ? factory()() : std::make_unique<SimpleBrowser>();
}

}  // namespace widgets
