#pragma once
// CommDev: the byte-stream device under the serial remote-control link, and CommDevFtdi,
// its form over the USB link's D2XX driver table (acquisition/board/ftdi_api.h), which opens a
// USB serial converter by its description.
//
// The status of the last call is sticky: after a failed call every Read and Write refuses
// (false, without calling the driver) until Open runs again and succeeds. Calls never
// throw; GetStatusText names the status.
//
// Threads: one object is used by one thread at a time (the communication thread); the
// owner creates, opens and deletes it.

#include <cstdint>
#include <string>

#include "platform/usb_link/d2xx.h"

class CommDev {
  public:
    virtual ~CommDev() = default;

    bool IsOk() const { return GetStatus() == 0; }
    virtual int32_t GetStatus() const = 0;
    virtual std::string GetStatusText() const = 0;
    // Stores the name and opens; IsOk afterwards.
    virtual bool Open(const std::string& name) = 0;
    // IsOk after closing.
    virtual bool Close() = 0;
    // False at once while the status is not 0.
    virtual bool Read(void* buffer, uint32_t count, uint32_t& read) = 0;
    virtual bool Write(const void* buffer, uint32_t count, uint32_t& written) = 0;

    const std::string& GetName() const { return name; }

  protected:
    std::string name;  // the name the device was opened with
};

class CommDevFtdi final : public CommDev {
  public:
    CommDevFtdi() = default;
    // Closes the device.
    ~CommDevFtdi() override;
    CommDevFtdi(const CommDevFtdi&) = delete;
    CommDevFtdi& operator=(const CommDevFtdi&) = delete;

    int32_t GetStatus() const override { return static_cast<int32_t>(status); }
    // The D2XX name of the status, "Unknown ftdi status" above 19.
    std::string GetStatusText() const override;
    // FT_OpenEx by description.
    bool Open(const std::string& description) override;
    bool Close() override;
    bool Read(void* buffer, uint32_t count, uint32_t& read) override;
    bool Write(const void* buffer, uint32_t count, uint32_t& written) override;
    // Each returns false at once when the status is already not 0.
    bool SetBaudRate(uint32_t baud);
    bool SetDataCharacteristics(uint8_t wordLength, uint8_t stopBits, uint8_t parity);
    bool SetTimeouts(uint32_t readMs, uint32_t writeMs);

  private:
    FT_HANDLE handle = nullptr;  // owned; null when closed
    FT_STATUS status = FT_OK;
};
