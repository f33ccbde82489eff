#pragma once
// SerialPort: one serial device through termios, in place of the Windows COM-port calls,
// and the COM table that maps the instrument's COM numbers to device nodes.
//
// COM table: COM n is the device named by key "COM<n>" of section "SERIAL PORTS" of the
// settings file (keys without regard to case), /dev/ttyS<n-1> by default. A value must be
// an absolute path below /dev without a ".." component (links such as /dev/serial/by-id/...
// are fine); any other value maps the number to nothing, so a setting cannot make the
// program open an arbitrary file.
//
// Opening takes the steps of the COM-port calls, each a call of its own so that the caller
// can watch it: Open (O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC; a terminal only; exclusive
// through TIOCEXCL and flock, since TIOCEXCL does not bind root), GetState (tcgetattr),
// SetState (raw 8N1, CLOCAL | CREAD, no flow control, the baud; a baud without a termios
// constant fails with EINVAL; DTR and RTS are raised where the device has modem lines).
// Transfers wait by poll: ReadByte up to the read time-out for one byte, WriteBytes up to
// the write time-out for all bytes. Failures leave the errno value in Error(); a time-out
// leaves 0.
//
// Threads: one object is used by one thread at a time; Close may come from another
// thread only while no transfer runs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct termios;

namespace serial_port {

inline constexpr wchar_t kSerialPortsSection[] = L"SERIAL PORTS";

// The time-outs of the transfers; tests shorten them.
struct Timeouts {
    uint32_t read_byte_ms = 3000;
    uint32_t write_ms = 1000;
};
Timeouts timeouts();
// Returns the previous values.
Timeouts set_timeouts(const Timeouts& values);

// True for an absolute path below /dev without "." or ".." components.
bool is_device_path_allowed(const std::string& path);
// The device node of COM n from the settings file (empty path: the defaults only); empty
// when n < 1 or the setting names a path that is not allowed.
std::string com_device_path(int32_t port, const std::wstring& settings_file);

class SerialPort {
  public:
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    bool Open(const std::string& path);
    bool GetState();
    bool SetState(uint32_t baud);
    // One byte; false with Error() 0 when none came in time.
    bool ReadByte(uint8_t& byte);
    // All bytes; false with Error() 0 when they could not all be written in time.
    bool WriteBytes(const void* bytes, std::size_t count);
    // Closes the descriptor (nothing when closed); false when close failed.
    bool Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The errno value of the last failure, 0 for a time-out.
    int Error() const { return error_; }

  private:
    bool Fail(int error);

    int fd_ = -1;
    int error_ = 0;
    struct StateDeleter {
        void operator()(termios* state) const;
    };
    std::unique_ptr<termios, StateDeleter> state_;  // read by GetState, changed by SetState
};

}  // namespace serial_port
