/*
 * Plays an in-memory USB bus whose ports answer with libftdi1's result codes. Bytes written
 * through a port are recorded in its device and handed to the responder, whose answer joins the
 * input queue that ReadData drains. Tests and ports share a device through shared pointers, so it
 * outlives its removal from the bus. The bus lock guards the device list and the forced statuses,
 * and each device's own lock its queues, settings and flags; where both are held, the bus lock is
 * taken first.
 */
#include "platform/usb_link/usb_simulator.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace usb_link {

SimulatedDevice::SimulatedDevice(std::string description, std::string serial, uint32_t location)
    : description_(std::move(description)), serial_(std::move(serial)), location_(location) {}

void SimulatedDevice::QueueInput(const std::vector<uint8_t>& bytes) {
    std::lock_guard<std::mutex> guard(lock_);
    input_.insert(input_.end(), bytes.begin(), bytes.end());
}

void SimulatedDevice::SetResponder(Responder responder) {
    std::lock_guard<std::mutex> guard(lock_);
    responder_ = std::move(responder);
}

std::vector<uint8_t> SimulatedDevice::Written() const {
    std::lock_guard<std::mutex> guard(lock_);
    return written_;
}

bool SimulatedDevice::IsOpen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return open_;
}

SimulatedSettings SimulatedDevice::Settings() const {
    std::lock_guard<std::mutex> guard(lock_);
    return settings_;
}

// Only the flag changes: an open port stays open and queued input stays in place, but its reads
// and writes now fail with kUsbErrorNoDevice.
void SimulatedDevice::Unplug() {
    std::lock_guard<std::mutex> guard(lock_);
    plugged_ = false;
}

// One open simulated device, answering as libftdi1 does.
class SimulatedPort final : public FtdiPort {
  public:
    explicit SimulatedPort(std::shared_ptr<SimulatedDevice> device) : device_(std::move(device)) {}
    // Frees the device for a later Open even when the port is dropped without a Close; after an
    // earlier Close this does nothing.
    ~SimulatedPort() override { Close(); }

    int ReadData(uint8_t* buffer, int size) override {
        std::lock_guard<std::mutex> guard(device_->lock_);
        if (int failure = Failure())
            return failure;
        std::vector<uint8_t>& input = device_->input_;
        // input_taken_ counts the bytes at the front that were already read. With 10 bytes queued,
        // 4 of them taken and a size of 8, n is min(8, 10 - 4) = 6.
        const std::size_t n = std::min<std::size_t>(std::size_t(size), input.size() - device_->input_taken_);
        if (n == 0)
            return 0;  // nothing queued yet: the input may not even have storage
        std::memcpy(buffer, input.data() + device_->input_taken_, n);
        device_->input_taken_ += n;
        // Reads move an index instead of shifting the vector, and the bytes are dropped once all
        // are read: in the example 4 + 6 = 10, so the queue empties and the index returns to 0.
        if (device_->input_taken_ == input.size()) {
            input.clear();
            device_->input_taken_ = 0;
        }
        return int(n);
    }

    int WriteData(const uint8_t* data, int size) override {
        std::vector<uint8_t> written(data, data + size);
        SimulatedDevice::Responder responder;
        {
            std::lock_guard<std::mutex> guard(device_->lock_);
            if (int failure = Failure())
                return failure;
            device_->written_.insert(device_->written_.end(), written.begin(), written.end());
            // Copied so that it can run after the lock is released: a responder that calls
            // QueueInput or Written on this device takes the same non-recursive lock and would
            // otherwise deadlock. The copy also stays valid if SetResponder replaces the original
            // meanwhile.
            responder = device_->responder_;
        }
        // The answer is queued before the write returns, so a read that follows on the same thread
        // finds it at once.
        if (responder)
            device_->QueueInput(responder(written));
        return size;
    }

    void SetUsbTimeouts(int read_ms, int write_ms) override {
        Set([&](SimulatedSettings& s) {
            s.usb_read_timeout_ms = read_ms;
            s.usb_write_timeout_ms = write_ms;
        });
    }
    int SetBaudrate(int baud) override {
        // A rate of 0 or below is refused before the settings are touched; any other is stored as
        // given.
        return baud <= 0 ? kFtdiBaudrateInvalid : Set([&](SimulatedSettings& s) { s.baud = baud; });
    }
    int SetLineProperty(int bits, int stop_bits, int parity) override {
        return Set([&](SimulatedSettings& s) {
            s.bits = bits;
            s.stop_bits = stop_bits;
            s.parity = parity;
        });
    }
    int SetLatencyTimer(uint8_t ms) override {
        return ms == 0 ? kFtdiLatencyOutOfRange : Set([&](SimulatedSettings& s) { s.latency_ms = ms; });
    }
    int SetReadChunkSize(unsigned bytes) override {
        return Set([&](SimulatedSettings& s) { s.read_chunk_bytes = bytes; });
    }
    int SetWriteChunkSize(unsigned bytes) override {
        return Set([&](SimulatedSettings& s) { s.write_chunk_bytes = bytes; });
    }
    int FlushInput() override {
        std::lock_guard<std::mutex> guard(device_->lock_);
        device_->input_.clear();
        // The index must go back with the queue: left above the size of an emptied vector, it
        // would make the unsigned subtraction in ReadData wrap round.
        device_->input_taken_ = 0;
        return 0;
    }
    // WriteData finishes its work before it returns, so no output is ever waiting to be dropped.
    int FlushOutput() override { return 0; }
    int Reset() override { return 0; }
    int Close() override {
        std::lock_guard<std::mutex> guard(device_->lock_);
        // Without this check, a second Close on an old port would clear open_ after a newer port
        // had opened the same device.
        if (!closed_) {
            closed_ = true;
            device_->open_ = false;
        }
        return 0;
    }

  private:
    // Under the device lock: libftdi1's answer for a closed port, libusb's for an unplugged
    // device, or 0.
    int Failure() const {
        // A closed port answers as closed even when its device is unplugged too.
        if (closed_)
            return kFtdiDataUnavailable;
        return device_->plugged_ ? 0 : kUsbErrorNoDevice;
    }

    // Applies the whole change under one lock, so Settings never returns a half-changed group such
    // as new bits with the old parity. The constant 0 lets the setters return it as libftdi1's
    // success.
    template <typename Change>
    int Set(Change change) {
        std::lock_guard<std::mutex> guard(device_->lock_);
        change(device_->settings_);
        return 0;
    }

    std::shared_ptr<SimulatedDevice> device_;
    bool closed_ = false;  // guarded by the device lock
};

class SimulatedBus final : public FtdiBus {
  public:
    std::shared_ptr<SimulatedDevice> Add(const std::string& description, const std::string& serial) {
        std::lock_guard<std::mutex> guard(lock_);
        // Locations count up from 1 and Clear does not restart them, so an entry from an older
        // list does not match a device added later.
        devices_.push_back(std::make_shared<SimulatedDevice>(description, serial, next_location_++));
        return devices_.back();
    }

    void Fail(D2xxOp op, FT_STATUS status) {
        std::lock_guard<std::mutex> guard(lock_);
        // One status is kept per operation; a second Fail before the call replaces the first.
        forced_[std::size_t(op)] = status;
    }

    void Clear() {
        std::lock_guard<std::mutex> guard(lock_);
        // Tests and open ports may still hold these devices, so they are unplugged as well as
        // dropped from the list; otherwise their transfers would go on working.
        for (auto& device : devices_)
            device->Unplug();
        devices_.clear();
        forced_.fill(std::nullopt);
    }

    int FindAll(std::vector<UsbDevice>& devices) override {
        devices.clear();
        for (const auto& device : Plugged()) {
            UsbDevice entry;
            // Description, serial and location are const, so they are read without the device
            // lock.
            entry.description = device->description_;
            entry.serial = device->serial_;
            entry.vendor_id = 0x0403;
            entry.product_id = 0x6001;
            entry.location = device->location_;
            devices.push_back(entry);
        }
        return int(devices.size());
    }

    int Open(const UsbDevice& wanted, std::unique_ptr<FtdiPort>& port) override {
        for (const auto& device : Plugged()) {
            if (device->location_ != wanted.location)
                continue;
            std::lock_guard<std::mutex> guard(device->lock_);
            // Testing and setting open_ under one lock keeps two callers from both opening the
            // device.
            if (device->open_)
                return kFtdiOpenClaimFailed;
            device->open_ = true;
            port = std::make_unique<SimulatedPort>(device);
            return 0;
        }
        // An unknown location and a device unplugged before the search get the same answer.
        return kUsbErrorNoDevice;
    }

    std::optional<FT_STATUS> TakeForcedFailure(D2xxOp op) override {
        std::lock_guard<std::mutex> guard(lock_);
        // Reads and empties the slot in one step, so a forced status is answered once and the next
        // call gets none.
        return std::exchange(forced_[std::size_t(op)], std::nullopt);
    }

  private:
    // Returns a snapshot, so callers walk it without the bus lock; the shared pointers keep its
    // devices alive even if Clear runs meanwhile.
    std::vector<std::shared_ptr<SimulatedDevice>> Plugged() {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::shared_ptr<SimulatedDevice>> plugged;
        for (const auto& device : devices_) {
            std::lock_guard<std::mutex> device_guard(device->lock_);
            if (device->plugged_)
                plugged.push_back(device);
        }
        return plugged;
    }

    std::mutex lock_;  // guards the members below
    std::vector<std::shared_ptr<SimulatedDevice>> devices_;
    std::array<std::optional<FT_STATUS>, kD2xxOpCount> forced_;
    uint32_t next_location_ = 1;
};

UsbSimulator::UsbSimulator() : bus_(std::make_shared<SimulatedBus>()) {}

UsbSimulator& UsbSimulator::Instance() {
    // Built on first use; C++ makes that safe when several threads arrive together.
    static UsbSimulator simulator;
    return simulator;
}

std::shared_ptr<SimulatedDevice> UsbSimulator::AddDevice(const std::string& description,
                                                         const std::string& serial) {
    return bus_->Add(description, serial);
}

void UsbSimulator::FailNextCall(D2xxOp op, FT_STATUS status) { bus_->Fail(op, status); }

void UsbSimulator::Clear() { bus_->Clear(); }

// Hands out the same bus each time, so a device added after the adapter was installed appears in
// its next listing.
std::shared_ptr<FtdiBus> UsbSimulator::Bus() { return bus_; }

}  // namespace usb_link
