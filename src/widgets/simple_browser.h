#pragma once
// SimpleBrowser: the embedded page viewer the help dialog shows its manuals in. The viewer
// itself is built elsewhere; the dialogs reach it only through this interface and a
// factory that the program installs (set_simple_browser_factory). Without a factory no
// viewer is made and the help dialog shows an empty page. UI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"

namespace widgets {

class SimpleBrowser {
  public:
    virtual ~SimpleBrowser() = default;
    // Creates the viewer's window over the rectangle (parent's client coordinates) with
    // the style and control id; false when it cannot.
    virtual bool Create(uint32_t style, const gfx::Rect& rect, ui::Window* parent,
                        int controlId) = 0;
    // Shows the page at the address.
    virtual void Navigate(const std::wstring& address) = 0;
    // The viewer's outer window (null before Create).
    virtual ui::Window* GetWindow() = 0;
};

using SimpleBrowserFactory = std::function<std::unique_ptr<SimpleBrowser>()>;

// Installs the factory (empty removes it); returns the previous one.
SimpleBrowserFactory set_simple_browser_factory(SimpleBrowserFactory factory);
// A new viewer from the installed factory; null without one.
std::unique_ptr<SimpleBrowser> make_simple_browser();

}  // namespace widgets
