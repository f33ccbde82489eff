// The libftdi1 adapter's D2XX semantics over a scripted transport on the manual clock: the
// read and write loops, the status mapping of libftdi1's failures, opening and listing.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/usb_link/d2xx_adapter.h"
#include "platform/usb_link/libftdi_transport.h"

namespace {

using usb_link::D2xxAdapter;
using usb_link::FtdiBus;
using usb_link::FtdiPort;
using usb_link::UsbDevice;

// Consecutive values make a lost, doubled or swapped byte show up when whole buffers are compared.
// The cast wraps past 255; bytes_from(0x40, 62) stays below that and runs from 0x40 to 0x7D.
std::vector<uint8_t> bytes_from(uint8_t first, std::size_t count) {
    std::vector<uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

// What a scripted port answers; shared with the test, which changes it between calls.
struct PortScript {
    // Bytes that arrive at a time of the monotonic clock, ms.
    std::multimap<int64_t, std::vector<uint8_t>> arrivals;
    // Bytes whose time has come but which no read has taken yet. A read smaller than the arrived
    // piece leaves the rest here for the next call.
    std::deque<uint8_t> arrived;
    std::deque<int> read_failures;  // answered, one per call, while nothing has arrived
    // Per write call: how many bytes it takes (clamped to the size) or a failure code;
    // empty takes everything.
    std::deque<int> write_results;
    // Collects the accepted bytes of successive write calls in order, so a packet sent in parts
    // can be compared as a whole.
    std::vector<uint8_t> written;
    // Counts calls that take nothing or fail as well as those that move bytes.
    int write_calls = 0;
    int settings_result = 0;  // what every settings call answers
    int usb_read_timeout_ms = 0;
    int usb_write_timeout_ms = 0;
    bool closed = false;
};

// Keeps no state of its own: everything lives in the shared script, so a test can still look at
// `closed` and `written` after the adapter has closed the port.
class ScriptedPort final : public FtdiPort {
  public:
    explicit ScriptedPort(std::shared_ptr<PortScript> script) : s_(std::move(script)) {}

    // Does not wait and does not move the clock: it answers with what is due at this moment, 0 if
    // nothing is. Time has to pass in the caller's loop between two calls.
    int ReadData(uint8_t* buffer, int size) override {
        const int64_t now = platform::clock().monotonic_ms();
        // The multimap is sorted by time and keeps insertion order for equal times, so the front
        // is the piece due next. With pieces at 0, 250 and 700, a call at 250 takes in the first
        // two.
        while (!s_->arrivals.empty() && s_->arrivals.begin()->first <= now) {
            const auto& piece = s_->arrivals.begin()->second;
            s_->arrived.insert(s_->arrived.end(), piece.begin(), piece.end());
            // `piece` refers into this entry, so the erase must come after the copy.
            s_->arrivals.erase(s_->arrivals.begin());
        }
        // Waiting bytes go out before a failure does, and a failure is used up by the call that
        // answers it. Once the list is empty, a port with no bytes answers 0.
        if (s_->arrived.empty() && !s_->read_failures.empty()) {
            const int failure = s_->read_failures.front();
            s_->read_failures.pop_front();
            return failure;
        }
        int n = 0;
        for (; n < size && !s_->arrived.empty(); ++n) {
            buffer[n] = s_->arrived.front();
            s_->arrived.pop_front();
        }
        return n;
    }
    int WriteData(const uint8_t* data, int size) override {
        ++s_->write_calls;
        int take = size;
        if (!s_->write_results.empty()) {
            // The clamp limits a count to what is offered, while a negative code passes through
            // unchanged, being smaller than the size.
            take = std::min(s_->write_results.front(), size);
            s_->write_results.pop_front();
        }
        // A failure code must not reach the insert: data + take would then lie before the start of
        // the data.
        if (take > 0)
            s_->written.insert(s_->written.end(), data, data + take);
        return take;
    }
    void SetUsbTimeouts(int read_ms, int write_ms) override {
        s_->usb_read_timeout_ms = read_ms;
        s_->usb_write_timeout_ms = write_ms;
    }
    int SetBaudrate(int) override { return s_->settings_result; }
    int SetLineProperty(int, int, int) override { return s_->settings_result; }
    int SetLatencyTimer(uint8_t) override { return s_->settings_result; }
    int SetReadChunkSize(unsigned) override { return s_->settings_result; }
    int SetWriteChunkSize(unsigned) override { return s_->settings_result; }
    int FlushInput() override { return s_->settings_result; }
    int FlushOutput() override { return s_->settings_result; }
    int Reset() override { return s_->settings_result; }
    int Close() override {
        s_->closed = true;
        return 0;
    }

  private:
    std::shared_ptr<PortScript> s_;
};

// A bus of scripted devices; Open answers open_result when it is negative.
class ScriptedBus final : public FtdiBus {
  public:
    // The parameter hides the member of the same name, hence `this->`. On failure the caller's
    // list is left untouched.
    int FindAll(std::vector<UsbDevice>& devices) override {
        if (find_result < 0)
            return find_result;
        devices = this->devices;
        return int(devices.size());
    }
    int Open(const UsbDevice& device, std::unique_ptr<FtdiPort>& port) override {
        // Recorded before the result is decided, so an open that the bus refuses counts too.
        opened_locations.push_back(device.location);
        if (open_result < 0)
            return open_result;
        if (unopened_libftdi_port) {
            // This port comes from the real library, so the script has no influence on what it
            // answers.
            port = usb_link::make_unopened_libftdi_port();
            return port ? 0 : -3;
        }
        // Ports opened from one bus share one script: with two handles open, their written bytes
        // and the `closed` flag would run together.
        port = std::make_unique<ScriptedPort>(script);
        return 0;
    }

    std::vector<UsbDevice> devices;
    int find_result = 0;
    int open_result = 0;
    bool unopened_libftdi_port = false;
    std::vector<uint32_t> opened_locations;
    std::shared_ptr<PortScript> script = std::make_shared<PortScript>();
};

// The vendor and product ids are the same for each device, so tests tell devices apart by
// description, serial or location.
UsbDevice device(const std::string& description, const std::string& serial, uint32_t location) {
    UsbDevice d;
    d.description = description;
    d.serial = serial;
    d.vendor_id = 0x0403;
    d.product_id = 0x6001;
    d.location = location;
    return d;
}

class D2xxAdapterTest : public ::testing::Test {
  protected:
    // The devices are filled in after the adapter has been built. It sees them because it shares
    // the bus object. One description is the beginning of the other, which would expose a prefix
    // match.
    D2xxAdapterTest() : scope_(clock_) {
        bus_->devices = {device("KT7", "A1", 0x0105), device("KT7_3", "B2", 0x0106)};
    }

    // The check is EXPECT because ASSERT cannot be used in a function that returns a value. A
    // failed open is therefore reported while the test goes on with whatever handle came back.
    FT_HANDLE OpenBoard(const char* description = "KT7") {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(adapter_.OpenEx(const_cast<char*>(description), FT_OPEN_BY_DESCRIPTION, &handle), FT_OK);
        return handle;
    }
    PortScript& script() { return *bus_->script; }
    int64_t now() { return clock_.monotonic_ms(); }

    // Members are built in this order: scope_ needs clock_, and adapter_ needs bus_. Destruction
    // runs the other way, so the adapter goes while the manual clock is still installed.
    platform::ManualClock clock_;
    platform::ScopedClock scope_;
    std::shared_ptr<ScriptedBus> bus_ = std::make_shared<ScriptedBus>();
    D2xxAdapter adapter_{bus_};
};

TEST_F(D2xxAdapterTest, ReadCollectsPiecesThatArriveWithinTheTimeout) {
    FT_HANDLE h = OpenBoard();
    ASSERT_EQ(adapter_.SetTimeouts(h, 1000, 1000), FT_OK);
    const std::vector<uint8_t> expected = bytes_from(1, 62);
    // The pieces hold 20, 21 and 21 bytes, 62 in all. Their times are absolute, so the 700 ms
    // expected below relies on the manual clock standing at 0 when the read starts, and on a poll
    // falling exactly on 700.
    script().arrivals.emplace(0, std::vector<uint8_t>(expected.begin(), expected.begin() + 20));
    script().arrivals.emplace(250, std::vector<uint8_t>(expected.begin() + 20, expected.begin() + 41));
    script().arrivals.emplace(700, std::vector<uint8_t>(expected.begin() + 41, expected.end()));

    std::vector<uint8_t> buffer(62);
    DWORD got = 0;
    const int64_t start = now();
    EXPECT_EQ(adapter_.Read(h, buffer.data(), 62, &got), FT_OK);
    EXPECT_EQ(got, 62u);
    EXPECT_EQ(buffer, expected);
    // It returns as soon as the last piece is there, not at the time-out.
    EXPECT_EQ(now() - start, 700);
}

TEST_F(D2xxAdapterTest, ReadOfNothingAnswersOkWithNoBytesOnlyAfterTheTimeout) {
    FT_HANDLE h = OpenBoard();
    ASSERT_EQ(adapter_.SetTimeouts(h, 1000, 1000), FT_OK);
    std::vector<uint8_t> buffer(62);
    // A value that cannot be the answer, so the 0 below proves that Read stored the count itself.
    DWORD got = 99;
    const int64_t start = now();
    EXPECT_EQ(adapter_.Read(h, buffer.data(), 62, &got), FT_OK);
    EXPECT_EQ(got, 0u);
    EXPECT_GE(now() - start, 1000);
    // The loop may notice the time-out up to one poll interval late.
    EXPECT_LE(now() - start, 1000 + D2xxAdapter::kPollIntervalMs);

    // A short answer: what arrived, at the time-out, still FT_OK.
    script().arrivals.emplace(now() + 10, bytes_from(7, 5));
    const int64_t second = now();
    EXPECT_EQ(adapter_.Read(h, buffer.data(), 62, &got), FT_OK);
    EXPECT_EQ(got, 5u);
    EXPECT_GE(now() - second, 1000);
    EXPECT_EQ(buffer[0], 7);
}

TEST_F(D2xxAdapterTest, ALibusbTimeoutIsNoFailure) {
    FT_HANDLE h = OpenBoard();
    ASSERT_EQ(adapter_.SetTimeouts(h, 100, 100), FT_OK);
    // Both codes are answered while the port is still empty, before the bytes due at 50 ms. Were
    // the code taken for a failure, Read would end at its first poll with nothing.
    script().read_failures = {usb_link::kUsbErrorTimeout, usb_link::kUsbErrorTimeout};
    script().arrivals.emplace(50, bytes_from(0, 4));
    uint8_t buffer[4];
    DWORD got = 0;
    EXPECT_EQ(adapter_.Read(h, buffer, 4, &got), FT_OK);
    EXPECT_EQ(got, 4u);
}

TEST_F(D2xxAdapterTest, WriteLoopsUntilAllIsWritten) {
    FT_HANDLE h = OpenBoard();
    // The calls move 10, 0, 10, 10, 10, 10 and 10 bytes, 60 so far; the eighth is offered the last
    // 2 and its 10 is clamped to 2. The 0 in second place must lead to another try and not end the
    // write.
    script().write_results = {10, 0, 10, 10, 10, 10, 10, 10};
    std::vector<uint8_t> packet = bytes_from(0x40, 62);
    DWORD written = 0;
    EXPECT_EQ(adapter_.Write(h, packet.data(), 62, &written), FT_OK);
    EXPECT_EQ(written, 62u);
    EXPECT_EQ(script().written, packet);
    EXPECT_EQ(script().write_calls, 8);
}

TEST_F(D2xxAdapterTest, WriteThatMovesNothingEndsAtTheWriteTimeout) {
    FT_HANDLE h = OpenBoard();
    ASSERT_EQ(adapter_.SetTimeouts(h, 1000, 300), FT_OK);
    // The supply of zeros has to outlast the polls made in 300 ms, since a port with an empty list
    // takes everything and the write would then succeed.
    script().write_results = std::deque<int>(1000, 0);
    uint8_t packet[8] = {};
    DWORD written = 99;
    const int64_t start = now();
    EXPECT_EQ(adapter_.Write(h, packet, 8, &written), FT_OK);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(now() - start, 300);
}

TEST_F(D2xxAdapterTest, LibftdiFailuresMapToD2xxStatuses) {
    struct Case {
        const char* what;
        int read_failure;  // 0: the open fails instead
        int open_result;
        const char* description;
        FT_STATUS expected;
    };
    const Case cases[] = {
        {"no such device", 0, 0, "KT7_4", FT_DEVICE_NOT_FOUND},
        {"claim refused", 0, usb_link::kFtdiOpenClaimFailed, "KT7", FT_DEVICE_NOT_OPENED},
        {"unplugged while reading", usb_link::kUsbErrorNoDevice, 0, "KT7", FT_DEVICE_NOT_FOUND},
        {"device no longer open", usb_link::kFtdiDataUnavailable, 0, "KT7", FT_DEVICE_NOT_OPENED},
        {"bulk transfer failed", -1, 0, "KT7", FT_IO_ERROR},
        {"pipe error", -9, 0, "KT7", FT_IO_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh bus, script and adapter for each case, so unused failures and old bytes do not
        // leak into the next one.
        auto bus = std::make_shared<ScriptedBus>();
        bus->devices = {device("KT7", "A1", 1)};
        bus->open_result = c.open_result;
        D2xxAdapter adapter(bus);
        FT_HANDLE h = nullptr;
        const FT_STATUS opened = adapter.OpenEx(const_cast<char*>(c.description), FT_OPEN_BY_DESCRIPTION, &h);
        if (c.read_failure == 0) {
            EXPECT_EQ(opened, c.expected);
            EXPECT_EQ(h, nullptr);
            continue;
        }
        ASSERT_EQ(opened, FT_OK);
        // Read asks for 8 bytes and gets 3, so it has to call the port again, and that second call
        // meets the failure.
        bus->script->arrivals.emplace(0, bytes_from(0, 3));
        bus->script->read_failures = {c.read_failure};  // three bytes, then the failure
        uint8_t buffer[8];
        DWORD got = 0;
        EXPECT_EQ(adapter.Read(h, buffer, 8, &got), c.expected);
        EXPECT_EQ(got, 3u);  // what was taken before the failure is reported
        bus->script->write_results = {c.read_failure};
        DWORD written = 0;
        EXPECT_EQ(adapter.Write(h, buffer, 8, &written), c.expected);
    }
}

TEST_F(D2xxAdapterTest, AHandleNotGivenOrClosedIsInvalid) {
    FT_HANDLE h = OpenBoard();
    ASSERT_EQ(adapter_.Close(h), FT_OK);
    EXPECT_TRUE(script().closed);
    uint8_t buffer[4];
    DWORD n = 0;
    // A handle already closed, a null one and one that was not given out. The first also covers
    // closing twice.
    for (FT_HANDLE bad : {h, static_cast<FT_HANDLE>(nullptr), reinterpret_cast<FT_HANDLE>(0x5151)}) {
        EXPECT_EQ(adapter_.Read(bad, buffer, 4, &n), FT_INVALID_HANDLE);
        EXPECT_EQ(adapter_.Write(bad, buffer, 4, &n), FT_INVALID_HANDLE);
        EXPECT_EQ(adapter_.SetBaudRate(bad, 9600), FT_INVALID_HANDLE);
        EXPECT_EQ(adapter_.Close(bad), FT_INVALID_HANDLE);
    }
    // A handle is never given twice.
    EXPECT_NE(OpenBoard(), h);
}

TEST_F(D2xxAdapterTest, SettingsOnADeviceThatIsNotOpenAnswerNotOpened) {
    // The real libftdi1, on a context without a device: checks that the adapter reads
    // each call's "device unavailable" code as the installed libftdi1 gives it.
    bus_->unopened_libftdi_port = true;
    // Opening succeeds because the bus hands over a port and answers 0; the missing device shows
    // up in the calls that follow.
    FT_HANDLE h = OpenBoard();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(adapter_.SetBaudRate(h, 921600), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(adapter_.SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_1, FT_PARITY_NONE),
              FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(adapter_.SetLatencyTimer(h, 2), FT_DEVICE_NOT_OPENED);
    // The value is checked before the device is asked: otherwise this would answer "not opened"
    // like the line above.
    EXPECT_EQ(adapter_.SetLatencyTimer(h, 0), FT_INVALID_PARAMETER);
    EXPECT_EQ(adapter_.ResetDevice(h), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(adapter_.ResetPort(h), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(adapter_.Purge(h, FT_PURGE_RX | FT_PURGE_TX), FT_DEVICE_NOT_OPENED);
    uint8_t buffer[4] = {};
    DWORD n = 0;
    EXPECT_EQ(adapter_.Read(h, buffer, 4, &n), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(adapter_.Write(h, buffer, 4, &n), FT_DEVICE_NOT_OPENED);
    EXPECT_EQ(adapter_.Close(h), FT_OK);
}

TEST_F(D2xxAdapterTest, SettingsCheckTheirValuesAndReportFailures) {
    FT_HANDLE h = OpenBoard();
    // The scripted port would accept any setting at this point, so these refusals come from the
    // adapter's own checks.
    EXPECT_EQ(adapter_.SetBaudRate(h, 0), FT_INVALID_BAUD_RATE);
    EXPECT_EQ(adapter_.SetDataCharacteristics(h, 9, FT_STOP_BITS_1, FT_PARITY_NONE), FT_INVALID_PARAMETER);
    EXPECT_EQ(adapter_.SetDataCharacteristics(h, FT_BITS_8, 3, FT_PARITY_NONE), FT_INVALID_PARAMETER);
    EXPECT_EQ(adapter_.SetDataCharacteristics(h, FT_BITS_8, FT_STOP_BITS_2, 5), FT_INVALID_PARAMETER);
    EXPECT_EQ(adapter_.Purge(h, 4), FT_INVALID_PARAMETER);
    EXPECT_EQ(adapter_.SetDataCharacteristics(h, FT_BITS_7, FT_STOP_BITS_2, FT_PARITY_EVEN), FT_OK);
    EXPECT_EQ(adapter_.SetUSBParameters(h, 32768, 4096), FT_OK);

    script().settings_result = usb_link::kFtdiBaudrateInvalid;
    // The adapter lets this rate through, and the refusal comes from the port. Only the code for
    // an unusable rate keeps its own status; the -2 below becomes a plain I/O error.
    EXPECT_EQ(adapter_.SetBaudRate(h, 12345678), FT_INVALID_BAUD_RATE);
    script().settings_result = -2;  // "setting baudrate failed"
    EXPECT_EQ(adapter_.SetBaudRate(h, 9600), FT_IO_ERROR);
    script().settings_result = -1;
    EXPECT_EQ(adapter_.SetUSBParameters(h, 32768, 4096), FT_IO_ERROR);
}

TEST_F(D2xxAdapterTest, TimeoutsReachLibftdiWithZeroKeepingItsDefault) {
    FT_HANDLE h = OpenBoard();
    // Opening alone already passes the default on to the port, before any SetTimeouts.
    EXPECT_EQ(script().usb_read_timeout_ms, int(D2xxAdapter::kDefaultTimeoutMs));
    ASSERT_EQ(adapter_.SetTimeouts(h, 500, 1000), FT_OK);
    EXPECT_EQ(script().usb_read_timeout_ms, 500);
    EXPECT_EQ(script().usb_write_timeout_ms, 1000);
    // Zero has two effects: the USB transfer gets the default time-out, while the adapter's own
    // read loop does not wait at all, as the unmoved clock below shows.
    ASSERT_EQ(adapter_.SetTimeouts(h, 0, 0), FT_OK);
    EXPECT_EQ(script().usb_read_timeout_ms, int(D2xxAdapter::kDefaultTimeoutMs));
    // A read time-out of 0 looks once and returns.
    uint8_t buffer[4];
    DWORD n = 9;
    const int64_t start = now();
    EXPECT_EQ(adapter_.Read(h, buffer, 4, &n), FT_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(now(), start);
}

TEST_F(D2xxAdapterTest, OperationsLibftdiCannotHonourAreNotSupported) {
    FT_HANDLE h = OpenBoard();
    DWORD a = 0, b = 0, c = 0;
    // The handle is valid and the device open, so these answers concern the operations themselves.
    EXPECT_EQ(adapter_.CyclePort(h), FT_NOT_SUPPORTED);
    EXPECT_EQ(adapter_.GetQueueStatus(h, &a), FT_NOT_SUPPORTED);
    EXPECT_EQ(adapter_.SetEventNotification(h, 1, nullptr), FT_NOT_SUPPORTED);
    EXPECT_EQ(adapter_.GetStatus(h, &a, &b, &c), FT_NOT_SUPPORTED);
    EXPECT_EQ(adapter_.EE_Read(h, nullptr), FT_NOT_SUPPORTED);
    EXPECT_EQ(adapter_.EE_Program(h, nullptr), FT_NOT_SUPPORTED);
}

TEST_F(D2xxAdapterTest, OpenMatchesDescriptionSerialOrLocationExactly) {
    FT_HANDLE h = nullptr;
    // The beginning of a description, a different case, a description given as a serial number:
    // none may match. The flag 8 names no way of opening and is refused as a parameter.
    EXPECT_EQ(adapter_.OpenEx(const_cast<char*>("KT7_"), FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(adapter_.OpenEx(const_cast<char*>("kt7_3"), FT_OPEN_BY_DESCRIPTION, &h), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(adapter_.OpenEx(const_cast<char*>("KT7_3"), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_DEVICE_NOT_FOUND);
    EXPECT_EQ(adapter_.OpenEx(const_cast<char*>("KT7"), 8, &h), FT_INVALID_PARAMETER);

    ASSERT_EQ(adapter_.OpenEx(const_cast<char*>("KT7_3"), FT_OPEN_BY_DESCRIPTION, &h), FT_OK);
    ASSERT_EQ(adapter_.OpenEx(const_cast<char*>("A1"), FT_OPEN_BY_SERIAL_NUMBER, &h), FT_OK);
    ASSERT_EQ(adapter_.OpenEx(reinterpret_cast<void*>(uintptr_t(0x0106)), FT_OPEN_BY_LOCATION, &h), FT_OK);
    // The four refused opens left no entry, so they ended before the bus was asked to open
    // anything.
    EXPECT_EQ(bus_->opened_locations, (std::vector<uint32_t>{0x0106, 0x0105, 0x0106}));

    FT_DEVICE type = 0;
    DWORD id = 0;
    char serial[16], description[64];
    ASSERT_EQ(adapter_.GetDeviceInfo(h, &type, &id, serial, description, nullptr), FT_OK);
    // The vendor id fills the upper 16 bits and the product id the lower: 0x0403 and 0x6001. The
    // handle is that of the last open, by location 0x0106, hence "B2".
    EXPECT_EQ(id, 0x04036001u);
    EXPECT_STREQ(serial, "B2");
    EXPECT_STREQ(description, "KT7_3");

    bus_->find_result = -5;  // the bus could not be listed
    // Earlier opens succeeded on this adapter, so the error shows that OpenEx lists the bus anew
    // each time. A failed listing is kept apart from a device that is not there.
    EXPECT_EQ(adapter_.OpenEx(const_cast<char*>("KT7"), FT_OPEN_BY_DESCRIPTION, &h), FT_IO_ERROR);
}

TEST_F(D2xxAdapterTest, DeviceListsFollowTheD2xxShapes) {
    bus_->devices.push_back(device(std::string(80, 'D'), std::string(20, 'S'), 0x0107));
    DWORD count = 0;
    FT_DEVICE_LIST_INFO_NODE nodes[3];
    // The devices are on the bus, but the info list is a snapshot that CreateDeviceInfoList has to
    // take first.
    EXPECT_EQ(adapter_.GetDeviceInfoList(nodes, &count), FT_DEVICE_LIST_NOT_READY);

    // Opened before the list is made, so that the entry at index 1 carries the opened flag and
    // this handle.
    FT_HANDLE open = OpenBoard("KT7_3");
    ASSERT_EQ(adapter_.CreateDeviceInfoList(&count), FT_OK);
    ASSERT_EQ(count, 3u);
    ASSERT_EQ(adapter_.GetDeviceInfoList(nodes, &count), FT_OK);
    EXPECT_EQ(nodes[0].Flags, 0u);
    EXPECT_EQ(nodes[1].Flags, FT_FLAGS_OPENED);
    EXPECT_EQ(nodes[1].ftHandle, open);
    EXPECT_EQ(nodes[1].LocId, 0x0106u);
    EXPECT_STREQ(nodes[1].Description, "KT7_3");
    // Over-long strings are cut to the fixed fields.
    EXPECT_EQ(std::strlen(nodes[2].Description), kD2xxDescriptionBytes - 1);
    EXPECT_EQ(std::strlen(nodes[2].SerialNumber), kD2xxSerialBytes - 1);

    DWORD number = 0;
    EXPECT_EQ(adapter_.ListDevices(&number, nullptr, FT_LIST_NUMBER_ONLY), FT_OK);
    EXPECT_EQ(number, 3u);
    char one[64];
    // The index travels in the pointer value itself, not behind it. Indexes count from 0, so 1 is
    // the second device, and 3 is one past the end of three.
    EXPECT_EQ(adapter_.ListDevices(reinterpret_cast<void*>(uintptr_t(1)), one,
                                   FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
              FT_OK);
    EXPECT_STREQ(one, "KT7_3");
    EXPECT_EQ(adapter_.ListDevices(reinterpret_cast<void*>(uintptr_t(3)), one,
                                   FT_LIST_BY_INDEX | FT_OPEN_BY_DESCRIPTION),
              FT_DEVICE_NOT_FOUND);
    // FT_LIST_ALL fills the buffers up to the terminating null pointer.
    char first[16], second[16];
    // Three devices are listed but the null comes after two buffers, so the count is 2 and the
    // third device's 20-character serial is not copied.
    char* buffers[] = {first, second, nullptr};
    EXPECT_EQ(adapter_.ListDevices(buffers, &number, FT_LIST_ALL | FT_OPEN_BY_SERIAL_NUMBER), FT_OK);
    EXPECT_EQ(number, 2u);
    EXPECT_STREQ(first, "A1");
    EXPECT_STREQ(second, "B2");
    // Without a flag saying which string is wanted, the request is refused.
    EXPECT_EQ(adapter_.ListDevices(buffers, &number, FT_LIST_ALL), FT_INVALID_PARAMETER);
}

}  // namespace
