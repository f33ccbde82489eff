#pragma once
// CommThread: the thread of a serial link to a remote station, bound to a communication
// device (not owned), with a lock, the one stored error text and the ok flag. A derived
// class supplies the loop (Run); CommThreadStreamed adds the received text and reading up
// to a terminator.
//
// Error reporting: the first error reported after arming is stored (a stored text is
// never overwritten) and disarms the flag; the run loop reads the flag as its "link ok"
// state and ends when it clears. GetErrorText is for the user-interface thread.
//
// Threads: Read, Write, WriteString and ReportError on the communication thread (the
// owner may report an opening error before the start); GetErrorText and IsErrorArmed on
// any thread. error_text and error_armed only under lock. The owner starts, stops and
// joins the thread and deletes it before the device.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "system/thread.h"

class CommDev;

class CommThread : public Thread {
  public:
    // The device is not owned and must outlive the thread object.
    explicit CommThread(CommDev* device);
    ~CommThread() override;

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
    // True until the first report: the link's ok flag.
    bool IsErrorArmed() const;

  protected:
    // No loop of its own.
    void Run() override {}

  private:
    CommDev* device;  // not owned
    mutable std::mutex lock;
    std::wstring error_text;
    bool error_armed = true;
};

// A CommThread that collects the received bytes as text of T until a packet is taken out.
template <typename T>
class CommThreadStreamed : public CommThread {
  public:
    static constexpr std::size_t kReadBufferBytes = 1024;
    // Received text without a terminator beyond this length ends the link ("Packet too
    // long"): a station that never terminates cannot fill the memory.
    static constexpr std::size_t kMaxReceived = 4096;

    explicit CommThreadStreamed(CommDev* device)
        : CommThread(device), readBuffer(kReadBufferBytes, 0) {}

    // Reads single bytes into the received text until a read delivers none (its time-out)
    // or the byte just read is the terminator. A failing read or an overlong text is
    // reported and ends the reading.
    void ReadUntil(T terminator) {
        for (;;) {
            uint32_t got = 0;
            if (!Read(readBuffer.data(), sizeof(T), got) || got < sizeof(T))
                return;
            T c{};
            std::copy_n(readBuffer.data(), sizeof(T), reinterpret_cast<uint8_t*>(&c));
            received.push_back(c);
            if (c == terminator)
                return;
            if (received.size() > kMaxReceived) {
                ReportError(L"Packet too long");
                return;
            }
        }
    }

  protected:
    std::basic_string<T> received;
    std::vector<uint8_t> readBuffer;
};
