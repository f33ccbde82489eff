#include "widgets/simple_browser.h"

namespace widgets {

namespace {

SimpleBrowserFactory& factory() {
    static SimpleBrowserFactory f;
    return f;
}

}  // namespace

SimpleBrowserFactory set_simple_browser_factory(SimpleBrowserFactory f) {
    SimpleBrowserFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}

std::unique_ptr<SimpleBrowser> make_simple_browser() {
    return factory() ? factory()() : nullptr;
}

}  // namespace widgets
