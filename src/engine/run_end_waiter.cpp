/*
 * Polls a measurement loop from a thread of its own, sits out a pause once the loop has ended and
 * then posts the stop message, unless Cancel came first.
 */
#include "engine/run_end_waiter.h"

#include <chrono>
#include <system_error>

#include "platform/clock.h"
#include "platform/ui_poster.h"

bool RunEndWaiter::Start(std::function<bool()> loopAlive, uint32_t window, int64_t pauseMs) {
    // Joins the old waiter before the flag is cleared, or it could miss its cancellation;
    // assigning to a thread that is still joinable would end the program.
    Cancel();
    cancelled.store(false);
    try {
        thread = std::thread([this, alive = std::move(loopAlive), window, pauseMs] {
            Run(alive, window, pauseMs);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void RunEndWaiter::Cancel() {
    cancelled.store(true);
    if (thread.joinable())
        thread.join();
}

void RunEndWaiter::Run(const std::function<bool()>& loopAlive, uint32_t window,
                       int64_t pauseMs) {
    // The loop's end is real time; only the pause belongs to the platform clock.
    while (!cancelled.load() && loopAlive())
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    platform::Clock& clock = platform::clock();
    const int64_t start = clock.monotonic_ms();
    while (!cancelled.load() && clock.monotonic_ms() - start < pauseMs)
        clock.sleep_ms(kStepMs);
    // Both waits also end on a cancel, so the flag decides whether the message goes out.
    if (!cancelled.load())
        platform::post_to_ui(window, kMeasurementStoppedMessage, 0, 1);
}
