#pragma once
// The progress and cancel channel between a long file operation and whoever shows it.
//
// The operation runs on a worker thread and reports bytes: done (finished), total (the
// whole job) and current (bytes copied so far of the file in progress, back to 0 when
// that file is finished), calling OnProgress after every change it reports, on the
// worker thread. The listener's owner (the user-interface thread) sets cancel to ask
// the operation to stop; the operation reads it between items and during copies. The
// flag and the counters cross threads, so they are atomics; relaxed order is enough
// because each is a value on its own. The listener is never owned by the operations.

#include <atomic>
#include <cstdint>

namespace r6600 {

class ILongProcessListener {
  public:
    virtual ~ILongProcessListener() = default;

    // Called on the worker thread after every change the operation reports.
    virtual void OnProgress() = 0;

    // total := total, done := 0, current := 0, cancel := false; no notification.
    void Reset(uint64_t total_bytes) {
        total.store(total_bytes, std::memory_order_relaxed);
        done.store(0, std::memory_order_relaxed);
        current.store(0, std::memory_order_relaxed);
        cancel.store(false, std::memory_order_relaxed);
    }
    // total += n; no notification.
    void AddTotal(uint64_t n) { total.fetch_add(n, std::memory_order_relaxed); }
    // done += n, then OnProgress.
    void AddDone(uint64_t n) {
        done.fetch_add(n, std::memory_order_relaxed);
        OnProgress();
    }
    // When n differs from done: done := n, then OnProgress.
    void SetDone(uint64_t n) {
        if (done.load(std::memory_order_relaxed) == n)
            return;
        done.store(n, std::memory_order_relaxed);
        OnProgress();
    }
    bool Cancelled() const { return cancel.load(std::memory_order_relaxed); }

    // (done + current) x 100 / total in whole percent; 0 when total is 0.
    uint64_t Percent() const {
        uint64_t t = total.load(std::memory_order_relaxed);
        if (t == 0)
            return 0;
        uint64_t d = done.load(std::memory_order_relaxed) + current.load(std::memory_order_relaxed);
        return d * 100 / t;
    }

    std::atomic<bool> cancel{false};   // set by the owner to ask for a stop
    std::atomic<uint64_t> done{0};     // bytes finished
    std::atomic<uint64_t> total{0};    // bytes of the whole job
    std::atomic<uint64_t> current{0};  // bytes copied so far of the file in progress
};

}  // namespace r6600
