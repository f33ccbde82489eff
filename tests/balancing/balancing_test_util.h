#pragma once
// Helpers of the balancing tests: readings, a project's file bytes, and a poster that records
// what the computation posts to its window.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "balancing/adv_balancer_project.h"
#include "platform/ui_poster.h"
#include "support/test_support.h"

namespace balancing_test {

inline r6600::AdvReading reading(double amplitude, double phase, double speed = 25.0) {
    r6600::AdvReading r;
    r.amplitude = amplitude;
    r.phase = phase;
    r.speed = speed;
    return r;
}

// Settings of P planes and M points, point i on channel i.
inline r6600::AdvBalancerSettings settings(int32_t planes, int32_t points) {
    r6600::AdvBalancerSettings s;
    s.planes = planes;
    s.points = points;
    s.Normalize();
    for (int32_t p = 0; p < points; ++p)
        s.channels[static_cast<size_t>(p)] = p;
    return s;
}

// The bytes of "script" after saving the project into a fresh directory.
inline std::string saved_bytes(r6600::AdvBalancerProject project) {
    test::TempDir dir;
    if (project.SaveAs(test::wide(dir.path())) != r6600::NoError)
        return "save failed";
    return test::read_bytes(dir / "script");
}

// Records the messages posted to windows; installed for the lifetime of the object.
class RecordingPoster : public platform::UiPoster {
  public:
    struct Message {
        uint32_t window;
        uint32_t message;
    };

    RecordingPoster() { platform::set_ui_poster(this); }
    ~RecordingPoster() override { platform::set_ui_poster(nullptr); }

    bool Post(uint32_t window, uint32_t message, uintptr_t, intptr_t) override {
        std::lock_guard<std::mutex> hold(lock_);
        messages_.push_back({window, message});
        changed_.notify_all();
        return true;
    }

    // Waits (at most a minute) until the message has been posted; false when it did not come.
    bool WaitFor(uint32_t message) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::minutes(1), [&] {
            for (const Message& m : messages_) {
                if (m.message == message)
                    return true;
            }
            return false;
        });
    }

    std::vector<Message> Messages() {
        std::lock_guard<std::mutex> hold(lock_);
        return messages_;
    }

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Message> messages_;
};

}  // namespace balancing_test
