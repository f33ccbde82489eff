/*
 * Drives a serial line through a non-blocking terminal descriptor, with waiting done by poll
 * against a deadline on the program's clock. The order of use is Open, GetState, SetState, then
 * ReadByte and WriteBytes; SetState fails with EBADF until GetState has stored the current
 * settings. Failures go through Fail, which keeps the errno value in error_, where 0 after a false
 * return means a time-out. The time-outs are shared by all ports and guarded by one mutex.
 */
#include "platform/serial_port/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include <fmt/format.h>
#include <fmt/xchar.h>

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/ini_file.h"

namespace serial_port {

namespace {

std::mutex& timeouts_lock() {
    static std::mutex lock;
    return lock;
}

Timeouts& timeouts_value() {
    static Timeouts values;
    return values;
}

// B0 stands for an unsupported rate. SetState must refuse it, since setting B0 on a terminal means
// hanging up the line.
speed_t baud_constant(uint32_t baud) {
    switch (baud) {
        case 1200:
            return B1200;
        case 2400:
            return B2400;
        case 4800:
            return B4800;
        case 9600:
            return B9600;
        case 19200:
            return B19200;
        case 38400:
            return B38400;
        case 57600:
            return B57600;
        case 115200:
            return B115200;
        case 230400:
            return B230400;
        case 460800:
            return B460800;
        case 500000:
            return B500000;
        case 576000:
            return B576000;
        case 921600:
            return B921600;
        case 1000000:
            return B1000000;
        default:
            return B0;
    }
}

// Poll for the event up to the time left on the program's clock; 1 ready, 0 time-out,
// -1 error (errno set).
int wait_for(int fd, short events, int64_t deadline_ms) {
    for (;;) {
        // The time left is worked out anew on each pass, so interruptions and early wake-ups do
        // not extend the wait.
        const int64_t left = deadline_ms - platform::clock().monotonic_ms();
        if (left <= 0)
            return 0;
        pollfd entry{fd, events, 0};
        // Sleeps at most one second at a time and then looks at the program's clock again, which
        // need not advance in step with poll's real time. With 2500 ms left the slices are 1000,
        // 1000 and 500.
        const int ready = poll(&entry, 1, static_cast<int>(left > 1000 ? 1000 : left));
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (ready == 0)
            continue;
        if ((entry.revents & (POLLERR | POLLNVAL)) != 0) {
            errno = EIO;
            return -1;
        }
        // A hang-up with nothing to read ends the wait like a time-out would not: the
        // peer is gone.
        if ((entry.revents & events) == 0 && (entry.revents & POLLHUP) != 0) {
            errno = EIO;
            return -1;
        }
        return 1;
    }
}

}  // namespace

Timeouts timeouts() {
    std::lock_guard<std::mutex> guard(timeouts_lock());
    return timeouts_value();
}

// Returns the old values so that a caller can put them back. Reads and writes fetch the time-outs
// once at their start, so one already running keeps its deadline.
Timeouts set_timeouts(const Timeouts& values) {
    std::lock_guard<std::mutex> guard(timeouts_lock());
    const Timeouts previous = timeouts_value();
    timeouts_value() = values;
    return previous;
}

bool is_device_path_allowed(const std::string& path) {
    // The size test refuses the bare "/dev/", which is five characters long.
    if (path.rfind("/dev/", 0) != 0 || path.size() <= 5)
        return false;
    std::size_t start = 1;
    // The bound includes path.size() so that a trailing slash is caught: "/dev/ttyS0/" leaves an
    // empty last part and is refused, as are "/dev//x" and "/dev/../x".
    while (start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string part =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

std::string com_device_path(int32_t port, const std::wstring& settings_file) {
    if (port < 1)
        return {};
    // COM numbers start at 1 and ttyS numbers at 0, so COM3 becomes /dev/ttyS2.
    const std::string fallback = fmt::format("/dev/ttyS{}", port - 1);
    if (settings_file.empty())
        return fallback;
    const std::wstring value =
        platform::read_ini_string(kSerialPortsSection, fmt::format(L"COM{}", port),
                                  platform::from_utf8(fallback), settings_file);
    const std::string path = platform::to_utf8(value);
    // A configured path that is not allowed gives an empty string rather than the fallback, so a
    // wrong setting does not silently open another port.
    return is_device_path_allowed(path) ? path : std::string();
}

void SerialPort::StateDeleter::operator()(termios* state) const {
    delete state;
}

SerialPort::~SerialPort() {
    Close();
}

// Returns false so that callers can record the error and leave in one statement.
bool SerialPort::Fail(int error) {
    error_ = error;
    return false;
}

bool SerialPort::Open(const std::string& path) {
    Close();
    error_ = 0;
    // O_NONBLOCK keeps open from waiting for a carrier and lets reads and writes return EAGAIN;
    // O_NOCTTY keeps the port from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    // A regular file or anything else that is not a terminal is not a port.
    if (!isatty(fd)) {
        // Saved before close can change errno, and never 0, which would read as a time-out.
        const int error = errno == 0 ? ENOTTY : errno;
        ::close(fd);
        return Fail(error);
    }
    // flock turns away other programs that also take the lock; TIOCEXCL makes the kernel refuse
    // further ordinary opens.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno;
        ::close(fd);
        return Fail(error);
    }
    fd_ = fd;
    return true;
}

bool SerialPort::GetState() {
    if (fd_ < 0)
        return Fail(EBADF);
    std::unique_ptr<termios, StateDeleter> state(new termios());
    if (tcgetattr(fd_, state.get()) != 0)
        return Fail(errno);
    state_ = std::move(state);
    return true;
}

bool SerialPort::SetState(uint32_t baud) {
    if (fd_ < 0 || !state_)
        return Fail(EBADF);
    const speed_t speed = baud_constant(baud);
    if (speed == B0)
        return Fail(EINVAL);
    // Works on a copy, so state_ keeps the old settings if a step fails.
    termios state = *state_;
    cfmakeraw(&state);
    // The result is eight data bits, no parity, one stop bit and no flow control; CLOCAL ignores
    // the modem status lines.
    state.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    state.c_cflag |= CS8 | CLOCAL | CREAD;
    state.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With both at zero a read does not wait and may answer 0 when no data is there. ReadByte
    // takes 0 for a lost device, so it must read only after wait_for reports input.
    state.c_cc[VMIN] = 0;
    state.c_cc[VTIME] = 0;
    if (cfsetispeed(&state, speed) != 0 || cfsetospeed(&state, speed) != 0)
        return Fail(errno);
    if (tcsetattr(fd_, TCSANOW, &state) != 0)
        return Fail(errno);
    *state_ = state;
    // Devices without modem lines (pseudo-terminals) refuse this; that is no failure.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &lines);
    return true;
}

bool SerialPort::ReadByte(uint8_t& byte) {
    if (fd_ < 0)
        return Fail(EBADF);
    const int64_t deadline = platform::clock().monotonic_ms() + timeouts().read_byte_ms;
    for (;;) {
        const int ready = wait_for(fd_, POLLIN, deadline);
        if (ready == 0)
            return Fail(0);
        if (ready < 0)
            return Fail(errno);
        const ssize_t got = ::read(fd_, &byte, 1);
        if (got == 1) {
            error_ = 0;
            return true;
        }
        // EAGAIN and EINTR go back to waiting under the same deadline.
        if (got < 0 && errno != EAGAIN && errno != EINTR)
            return Fail(errno);
        if (got == 0)
            return Fail(EIO);  // end of file: the device went away
    }
}

bool SerialPort::WriteBytes(const void* bytes, std::size_t count) {
    if (fd_ < 0)
        return Fail(EBADF);
    const auto* data = static_cast<const uint8_t*>(bytes);
    std::size_t done = 0;
    // One deadline covers the whole buffer, not each piece. After a failure some bytes may already
    // have been sent, and the count is not reported.
    const int64_t deadline = platform::clock().monotonic_ms() + timeouts().write_ms;
    while (done < count) {
        const ssize_t put = ::write(fd_, data + done, count - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
            continue;
        }
        if (put < 0 && errno != EAGAIN && errno != EINTR)
            return Fail(errno);
        // Reached only when the driver took nothing, so waiting starts once its buffer is full.
        const int ready = wait_for(fd_, POLLOUT, deadline);
        if (ready == 0)
            return Fail(0);
        if (ready < 0)
            return Fail(errno);
    }
    error_ = 0;
    return true;
}

bool SerialPort::Close() {
    if (fd_ < 0)
        return true;
    const int fd = fd_;
    // Cleared before the close, so a second Close, such as the destructor's, does nothing. The
    // settings go too, and a reopened port needs GetState again.
    fd_ = -1;
    state_.reset();
    // The descriptor is gone whatever close answers; EINTR must not lead to a retry.
    if (::close(fd) != 0 && errno != EINTR)
        return Fail(errno);
    return true;
}

}  // namespace serial_port
