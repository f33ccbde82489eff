#include "shell/meas_status_window.h"

#include "widgets/info_wnd.h"

namespace {

// No information window is installed: nothing to show.
class UnshownStatusWindow final : public MeasStatusWindow {
  public:
    void SetTitle(const std::wstring&) override {}
    void SetLine1(const std::wstring&) override {}
    void SetLine2(const std::wstring&) override {}
    void SetBottomText(const std::wstring&) override {}
    void MoveBottomRightTo(int, int) override {}
    void Draw() override {}
    void Show(bool) override {}
};

// A status window shown in the toolkit's information window.
class InfoStatusWindow final : public MeasStatusWindow {
  public:
    ~InfoStatusWindow() override { window.Destroy(); }
    void SetTitle(const std::wstring& text) override { window.SetTitle(text); }
    void SetLine1(const std::wstring& text) override { window.SetLine1(text); }
    void SetLine2(const std::wstring& text) override { window.SetLine2(text); }
    void SetBottomText(const std::wstring& text) override { window.SetBottomText(text); }
    void MoveBottomRightTo(int x, int y) override { window.MoveBottomRightTo(x, y); }
    void Draw() override { window.Draw(); }
    void Show(bool visible) override { window.ShowWindow(visible); }

    widgets::InfoWnd window;
};

MeasStatusWindowFactory& installed_factory() {
    static MeasStatusWindowFactory factory;
    return factory;
}

}  // namespace

MeasStatusWindowFactory set_meas_status_window_factory(MeasStatusWindowFactory factory) {
    MeasStatusWindowFactory previous = std::move(installed_factory());
    installed_factory() = std::move(factory);
    return previous;
}

MeasStatusWindowFactory info_window_status_factory() {
    return [](const gfx::Rect& rect, const gfx::FontPtr& lineFont,
              const gfx::FontPtr& smallFont) -> std::unique_ptr<MeasStatusWindow> {
        auto status = std::make_unique<InfoStatusWindow>();
        if (!status->window.Create(rect))
            return nullptr;
        status->window.SetTextFont(lineFont);
        status->window.SetSmallFont(smallFont);
        return status;
    };
}

std::unique_ptr<MeasStatusWindow> make_meas_status_window(const gfx::Rect& rect,
                                                          const gfx::FontPtr& lineFont,
                                                          const gfx::FontPtr& smallFont) {
    if (installed_factory())
        if (std::unique_ptr<MeasStatusWindow> window = installed_factory()(rect, lineFont, smallFont))
            return window;
    return std::make_unique<UnshownStatusWindow>();
}
