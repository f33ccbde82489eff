#pragma once
// TriggerState: whether a processor's reading may collect data. A reading that waits for a
// trigger is released by the sample that carries the trigger mark, or, with a delay (a
// negative trigger percentage), that many samples after it. A positive percentage is a
// pre-trigger history, which the processors keep in their own ring (PercentOf).
//
// A 12-byte plain value owned by one processor and used on its device thread.

#include <cstdint>

struct TriggerState {
    uint8_t ready = 0;          // the reading may collect data
    uint8_t readyAtArm = 0;     // what Rearm restores (1: runs without waiting for a trigger)
    uint8_t hasPretrigger = 0;  // a delay after the trigger mark is counted
    uint8_t counting = 0;       // the mark was seen, the delay is being counted
    int32_t count = 0;
    int32_t pretriggerLength = 0;  // samples of the delay

    // ready and readyAtArm := open; the delay is -p % of length (at most length - 1) for a
    // negative percentage p, else none.
    void Setup(bool open, int32_t pretriggerPercent, int32_t length);
    // Back to the armed state; answers ready.
    bool Rearm();
    // One sample's trigger byte: while counting the delay runs down; otherwise a byte of 1
    // releases the reading (or starts the delay). Answers ready.
    bool Update(uint8_t triggerByte);
    // An outside trigger input: ready := the byte when it is not 0.
    void SetFromInput(uint8_t triggerByte);
    bool IsReady() const { return ready != 0; }
    bool GetReadyAtArm() const { return readyAtArm != 0; }
};

// min(p x n / 100, n - 1) for p > 0 and n > 0, else 0; integer arithmetic.
int32_t PercentOf(int32_t p, int32_t n);
// PercentOf for p >= 0; -PercentOf(-p, n) for a negative p.
int32_t SignedPercentOf(int32_t p, int32_t n);
// The pre-trigger part of a block of n samples for the trigger percentage p (PercentOf).
inline int32_t PercentOfLength(int32_t p, int32_t n) {
    return PercentOf(p, n);
}
