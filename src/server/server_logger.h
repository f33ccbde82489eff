#pragma once
// One log file of the online server (the server log, the OPC log): lines appended to one
// file, which is rolled over to one backup generation when it grows too large.
//
// The file is opened for appending (close-on-exec, mode 0640 before the umask) and stays
// open between lines. After every line the file's size is asked; at 52,428,800 bytes or more
// the file is closed, an existing backup file (path + ".bkp") is deleted, the file renamed to
// the backup and a new, empty file started. When the rename fails (the backup name is a
// directory, say), the log is deleted and started anew, so it never grows past the limit.
// Without an open file (none given, or it cannot be created) lines are dropped. A failed
// write is not noticed.
//
// Threads: any thread; every operation takes the logger's own lock, so a line and a
// rollover never interleave.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CLogger {
  public:
    static constexpr int64_t kRolloverBytes = 52428800;

    // No path, no file.
    CLogger() = default;
    // Closes the file.
    virtual ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Takes the path (UTF-8; empty keeps no file), deletes its file first when asked, then
    // Reopen.
    void Open(const std::string& path, bool deleteFirst);
    // Closes the file if open and opens the path again, creating a missing file; without
    // success no file is kept.
    void Reopen();
    // Closes the file; lines are dropped until the next Open or Reopen.
    void Close();
    // Appends the line and CR LF, then the rollover check. Nothing without a file.
    void Write(const std::string& line);

    bool IsOpen() const { return fd_.load() >= 0; }
    std::string Path() const;
    // The open file's descriptor (-1 without one), for a writer that cannot take the lock
    // (the crash report's log lines).
    int Descriptor() const { return fd_.load(); }

  private:
    void ReopenLocked();
    void CloseLocked();
    void RollOverLocked();

    mutable std::mutex lock_;
    std::string path_;
    std::atomic<int> fd_{-1};
};
