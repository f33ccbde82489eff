#pragma once
// A bounded in-memory list of recent log lines, which the measurement engine hands to
// another program (SendingLogBuffer, program_log.h).
//
// Each entry is a logger's tag, ";" and one line as the logger wrote it (time stamp, ";"
// and the UTF-8 message, ending with "\n"). When 1500 entries or more are held, the
// oldest ones are dropped down to 1000 and a notice entry in front tells how many lines
// were dropped since the last Drain and the time stamp of the oldest of them:
// "Q;<time stamp>;removed <n> log lines since <time stamp>\n". So at most 1501 entries
// are held.
//
// Threads: any thread; the buffer has its own lock, taken inside a logger's lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class LogLineBuffer {
  public:
    static constexpr std::size_t kTrimAt = 1500;  // a trim happens at this many entries
    static constexpr std::size_t kKeep = 1000;    // lines kept by a trim

    // Appends "tag;line" and, when the error text is not empty, "tag;error text", after
    // trimming the buffer when it is full.
    void Add(const std::string& tag, const std::string& line, const std::string& error_text);
    // Appends every entry, oldest first, to the bytes and empties the buffer; the count
    // of dropped lines starts again at 0.
    void Drain(std::vector<uint8_t>& out);
    // The number of entries held.
    std::size_t Size() const;

  private:
    std::deque<std::string> entries_;
    mutable std::mutex lock_;
    std::string work_;     // the notice being built
    int32_t removed_ = 0;  // lines dropped since the last Drain
    std::string since_;    // time stamp of the oldest line dropped since then, or empty
};
