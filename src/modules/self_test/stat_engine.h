#pragma once
// StatEngine: the worker thread of the self tests' status pages. It opens its own hardware
// source on the instrument's first module (board 0 without modules), puts the board into
// statistics mode with the page's request (TACHO: external trigger; else a frequency above
// 0: the internal frequency; else off) and reads status replies one after the other, at the
// pace of the board's answers (a silent board delays a stop by the 1000 ms read time-out).
// A changed request is sent on the next pass. A failure ends the thread with its text in
// LastError: "Error while connecting.", "Error while starting.", "Error while reading
// values." or "Error while setting."; the last record stays.
//
// Threads: the page (UI thread) calls SetRequest, Latest, LastError, Start, Stop; the
// request and the record are each under their own lock, held only for the copy.

#include <cstdint>
#include <mutex>
#include <string>

#include "system/thread.h"

// The status of the board as the last reply gave it.
struct StatusRecord {
    uint32_t replies = 0;      // replies read since the start
    uint32_t tachoPeriod = 0;  // period count of the tacho input; 0 = none
    uint16_t battery = 0;      // volts = code / 65536 x 8.55
    uint16_t insideTemperature = 0;
    uint16_t outsideTemperature = 0;
};

// What the page asks the board to do with its tacho output.
struct StatRequest {
    uint8_t tacho = 0;       // 1: external trigger
    float frequency = 0.0f;  // Hz, used without TACHO

    bool operator==(const StatRequest& other) const = default;
};

class StatEngine : public Thread {
  public:
    StatEngine() = default;
    ~StatEngine() override;

    void SetRequest(const StatRequest& request);
    StatusRecord Latest() const;
    std::wstring LastError() const;

  protected:
    void Run() override;

  private:
    StatRequest Request() const;
    void Fail(const wchar_t* text);

    mutable std::mutex requestLock_;
    StatRequest request_;
    mutable std::mutex recordLock_;  // also guards lastError_
    StatusRecord record_;
    std::wstring lastError_;
};
