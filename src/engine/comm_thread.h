#pragma once
// CommThread: the communication thread of the serial remote-control link. This part holds
// what the link's device calls need: the device (not owned), the lock, the one stored
// error text and the flag that lets the next reported error be stored. The send queue and
// the run loop join it with the remote-control engine.
//
// Error reporting: the first error reported after arming is stored (a stored text is
// never overwritten) and disarms the flag; the run loop reads the flag as its "link ok"
// state and ends when it clears. GetErrorText is for the user-interface thread.
//
// Threads: Read, Write, WriteString and ReportError on the communication thread;
// GetErrorText on any thread. error_text and error_armed only under lock.

#include <cstdint>
#include <mutex>
#include <string>

class CommDev;

class CommThread {
  public:
    // The device is not owned and must outlive the thread object.
    explicit CommThread(CommDev* device);

    // The device's Read; on failure ReportError ("Error read").
    bool Read(void* buffer, uint32_t count, uint32_t& read);
    // The device's Write; on failure ReportError ("Error write").
    bool Write(const void* buffer, uint32_t count, uint32_t& written);
    // Write of all its bytes; fewer bytes written reports "Error write timeout".
    bool WriteString(const std::string& bytes);
    // Adds a line feed and the device's status text when the device is not ok; stores the
    // text when armed and nothing is stored yet; disarms.
    void ReportError(const std::wstring& text);
    std::wstring GetErrorText() const;
    // True until the first report.
    bool IsErrorArmed() const;

  private:
    CommDev* device;  // not owned
    mutable std::mutex lock;
    std::wstring error_text;
    bool error_armed = true;
};
