#pragma once
// HtmlDlg: a help page (the user manuals) in the embedded viewer, over the free screen
// area below the dialog top, with keys to close it (Esc, result 0) and to go back to the
// start page (F2 with soft keys, F10 with side buttons). The viewer shows only the pages
// of the help directory of the current layout (help_dir). The page is loaded 100 ms after
// the dialog opens. Keys the viewer does not use reach the dialog; every other key-down
// there is swallowed.
//
// HelperWindow: the passive legend panel in the lower right corner of the free area that
// explains the four machine groups of the vibration-severity settings. Owned by the dialog
// that shows it. UI thread only.

#include <array>
#include <memory>
#include <string>

#include "widgets/my_dialog.h"
#include "widgets/my_static_display.h"
#include "widgets/simple_browser.h"

namespace widgets {

class HtmlDlg : public MyDialog {
  public:
    static constexpr int kBrowserId = 0xE900;
    static constexpr uint32_t kNavigateTimer = 1;
    static constexpr int kNavigateDelayMs = 100;

    HtmlDlg() = default;
    ~HtmlDlg() override;

    std::wstring address;

    bool PreTranslateMessage(ui::Message& m) override;
    SimpleBrowser* Browser() const { return browser_.get(); }

  protected:
    bool OnInitDialog() override;
    void OnTimer(uint32_t id) override;

  private:
    std::unique_ptr<SimpleBrowser> browser_;
};

class HelperWindow : public ui::Window {
  public:
    static constexpr int kGroups = 4;

    HelperWindow() = default;
    ~HelperWindow() override;
    // Creates the hidden, disabled panel as a child of the main window (id 1) and fills it.
    bool Build();

    const std::array<MyStaticDisplay, 5>& Headings() const { return headings_; }
    const std::array<MyStaticDisplay, 5>& Descriptions() const { return descriptions_; }

  protected:
    void OnPaint(gfx::DrawContext& dc) override;

  private:
    std::array<MyStaticDisplay, 5> headings_;
    std::array<MyStaticDisplay, 5> descriptions_;
};

}  // namespace widgets
