#include "shell/meas_status_window.h"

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

std::unique_ptr<MeasStatusWindow> make_meas_status_window(const gfx::Rect& rect,
                                                          const gfx::FontPtr& lineFont,
                                                          const gfx::FontPtr& smallFont) {
    if (installed_factory())
        if (std::unique_ptr<MeasStatusWindow> window = installed_factory()(rect, lineFont, smallFont))
            return window;
    return std::make_unique<UnshownStatusWindow>();
}
