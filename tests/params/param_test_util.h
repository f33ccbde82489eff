#pragma once
// Helpers of the parameter tests: a display unit in hertz, messages of raised parameter
// exceptions, and a language slot that a test redirects a text constant to.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/local_text.h"
#include "params/param_dst_freq_templ.h"
#include "params/param_exceptions.h"

namespace param_test {

inline const r6600::NumberFormat kFormat{6, true, false, false};
inline const r6600::FrequencyDisplayUnit kHzUnit{1.0, std::make_shared<const std::wstring>(L"Hz")};

// Runs f and returns the message of the exception of type E it raises; nullopt (and a
// test failure) when it raises nothing or another exception.
template <typename E>
std::optional<std::wstring> message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.GetMessage();
    } catch (const r6600::Exceptions::Exception& e) {
        ADD_FAILURE() << "another parameter exception: " << testing::PrintToString(e.GetMessage());
        return std::nullopt;
    }
    ADD_FAILURE() << "nothing raised";
    return std::nullopt;
}

// Points a text constant at a translated slot for the life of the object, as the text
// registry does when a language is loaded.
class Translation {
  public:
    Translation(r6600::LocalText& text, std::wstring translated)
        : text_(text), slot_(std::move(translated)) {
        text_.Redirect(&slot_);
    }
    ~Translation() { text_.Redirect(&text_.GetDefault()); }
    Translation(const Translation&) = delete;
    Translation& operator=(const Translation&) = delete;

  private:
    r6600::LocalText& text_;
    std::wstring slot_;
};

}  // namespace param_test
