#pragma once
// The USB link's third back end, for tests: in-memory devices behind the D2XX adapter
// (d2xx_adapter.h), so the program's USB code runs without a board.
//
// A simulated device has a description and a serial number (what FT_OpenEx matches), an
// input queue that FT_Read takes from, and a responder that is called with the bytes of
// every write and whose answer joins the input queue. Reads wait for input up to their
// read time-out on the platform clock (a test's manual clock lets it pass at once). A
// test may force the next call of any operation to fail with a given status.
//
// One process-wide simulator (Instance); the loader installs its bus as a back end.
// Threads: every operation may be called from any thread. The responder runs on the
// writing thread, outside the simulator's locks (it may queue input itself).

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/usb_link/d2xx.h"
#include "platform/usb_link/ftdi_transport.h"

namespace usb_link {

// What the program last set on a simulated device.
struct SimulatedSettings {
    int baud = 9600;
    int bits = 8;
    int stop_bits = 0;
    int parity = 0;
    int latency_ms = 16;
    unsigned read_chunk_bytes = 4096;
    unsigned write_chunk_bytes = 4096;
    int usb_read_timeout_ms = 5000;
    int usb_write_timeout_ms = 5000;
};

class SimulatedDevice {
  public:
    // Answers a write (the written bytes) with bytes to queue as input; may answer nothing.
    using Responder = std::function<std::vector<uint8_t>(const std::vector<uint8_t>& written)>;

    SimulatedDevice(std::string description, std::string serial, uint32_t location);

    const std::string& Description() const { return description_; }
    const std::string& Serial() const { return serial_; }

    void QueueInput(const std::vector<uint8_t>& bytes);
    void SetResponder(Responder responder);
    // Everything written to the device so far.
    std::vector<uint8_t> Written() const;
    bool IsOpen() const;
    SimulatedSettings Settings() const;
    // Pulls the plug: lists no longer show the device and its open handle's transfers
    // answer FT_DEVICE_NOT_FOUND.
    void Unplug();

  private:
    friend class SimulatedBus;
    friend class SimulatedPort;

    const std::string description_;
    const std::string serial_;
    const uint32_t location_;
    mutable std::mutex lock_;  // guards everything below
    std::vector<uint8_t> input_;
    std::size_t input_taken_ = 0;
    std::vector<uint8_t> written_;
    Responder responder_;
    SimulatedSettings settings_;
    bool open_ = false;
    bool plugged_ = true;
};

class SimulatedBus;

class UsbSimulator {
  public:
    static UsbSimulator& Instance();

    // Plugs in a device; the next device list shows it.
    std::shared_ptr<SimulatedDevice> AddDevice(const std::string& description, const std::string& serial);
    // The next call of the operation answers the status (without doing anything).
    void FailNextCall(D2xxOp op, FT_STATUS status);
    // Unplugs every device and drops the pending failures.
    void Clear();
    // The bus that the adapter lists and opens.
    std::shared_ptr<FtdiBus> Bus();

  private:
    UsbSimulator();
    std::shared_ptr<SimulatedBus> bus_;
};

}  // namespace usb_link
