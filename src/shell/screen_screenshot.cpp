#include <exception>

#include "core/log_sink.h"
#include "platform/code_page.h"
#include "shell/screen.h"
#include "system/gui/image_saving.h"
#include "system/gui/screen_capture.h"
#include "system/utils_error.h"

namespace {

// Runs the screen's AfterScreenshot however the capture ends.
class AfterScreenshotGuard {
  public:
    explicit AfterScreenshotGuard(Screen& screen) : screen_(screen) {}
    ~AfterScreenshotGuard() { screen_.AfterScreenshot(); }
    AfterScreenshotGuard(const AfterScreenshotGuard&) = delete;
    AfterScreenshotGuard& operator=(const AfterScreenshotGuard&) = delete;

  private:
    Screen& screen_;
};

}  // namespace

void Screen::TakeScreenshot() {
    BeforeScreenshot();
    if (CapturesWholeScreen()) {
        // The main dialog saves the picture and restores the screen when the capture comes.
        capture_window_to_png(this, L"");
        return;
    }
    AfterScreenshotGuard after(*this);
    try {
        const gfx::Image shot = capture_client_area(*this);
        utils::save_image(shot, L".png");
    } catch (const utils::UtilsErrorUserAbort&) {
        // The user cancelled the name: nothing to say.
    } catch (const utils::UtilsError& e) {
        e.Show();
    } catch (const std::exception& e) {
        utils::log_format(L"Screenshot failed (%s)", platform::from_utf8(e.what()));
    }
}
