#pragma once
// Test fixture pieces that stand in for the program log and the message box: every log
// line and every message box shown is recorded, in order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/message_box.h"
#include "core/log_sink.h"

namespace test {

struct ShownMessage {
    std::wstring text;
    std::wstring caption;
};

inline std::vector<std::wstring>& logged_lines() {
    static std::vector<std::wstring> lines;
    return lines;
}

inline std::vector<ShownMessage>& shown_messages() {
    static std::vector<ShownMessage> shown;
    return shown;
}

// Installs the recording log sink and message box for one test.
class CaptureHooks : public ::testing::Test {
  protected:
    void SetUp() override {
        logged_lines().clear();
        shown_messages().clear();
        previous_sink_ = utils::set_log_sink([](int level, const std::wstring& line) {
            EXPECT_EQ(level, 0);
            logged_lines().push_back(line);
        });
        previous_box_ =
            set_message_box([](const std::wstring& text, const std::wstring& caption, int) {
                shown_messages().push_back({text, caption});
                return 1;
            });
    }
    // The hooks that were there before (the program log may have installed itself) come
    // back.
    void TearDown() override {
        utils::set_log_sink(previous_sink_);
        set_message_box(previous_box_);
    }
    std::vector<std::wstring>& Log() { return logged_lines(); }
    std::vector<ShownMessage>& Shown() { return shown_messages(); }

  private:
    utils::LogSink previous_sink_ = nullptr;
    MessageBoxHook previous_box_ = nullptr;
};

}  // namespace test
