/*
 * Overrides that stand for an action append a line of text to one shared list, numbers included,
 * so a test can compare both the calls and their order, while SetConnected also sets the flag that
 * IsConnected returns.
 */
#pragma once
// A USB manager for the shell tests: it notes every call in order.

#include <algorithm>
#include <string>
#include <vector>

#include "shell/main_dialog.h"

namespace test {

class RecordingUsb : public UsbManager {
  public:
    std::vector<std::string> calls;
    void Confirm(int32_t code) override { calls.push_back("confirm " + std::to_string(code)); }
    void ConfirmIfExpected(int32_t code) override {
        // The entry starts with "pending", so ConfirmIfExpected(5) is found as "pending 5" and
        // cannot be mistaken for Confirm(5).
        calls.push_back("pending " + std::to_string(code));
    }
    void Register(int32_t command, int32_t value) override {
        calls.push_back("command " + std::to_string(command) + " " + std::to_string(value));
    }
    void SetOption(bool keyboardBacklight) override {
        calls.push_back(keyboardBacklight ? "backlight on" : "backlight off");
    }
    void Tick() override { calls.push_back("tick"); }
    void SetConnected(bool on) override {
        connected = on;
        calls.push_back(on ? "connected" : "disconnected");
    }
    bool IsConnected() const override { return connected; }
    bool connected = false;
    // Matches whole entries: "command 3 1" does not count "command 3 10".
    int Count(const std::string& what) const {
        return int(std::count(calls.begin(), calls.end(), what));
    }
};

}  // namespace test
