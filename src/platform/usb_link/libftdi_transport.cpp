/*
 * Carries the adapter's bus and port calls to libftdi1, with one context for each port. Listing
 * uses a short-lived context and copies strings, ids and location into plain values, so no libusb
 * pointer outlives FindAll. Opening starts from a fresh context and finds the device again by the
 * bus and address packed in its location; on success the port takes over that context and frees it
 * in its destructor.
 */
#include "platform/usb_link/libftdi_transport.h"

#include <ftdi.h>
#include <libusb.h>

namespace usb_link {

// The seam's header spells these two libusb values out as numbers; a mismatch stops the build here
// instead of misreading an unplugged device or a time-out at run time.
static_assert(kUsbErrorNoDevice == LIBUSB_ERROR_NO_DEVICE);
static_assert(kUsbErrorTimeout == LIBUSB_ERROR_TIMEOUT);

namespace {

// libftdi1 answers -3 for a context it could not create (out of memory, no libusb).
constexpr int kNoContext = -3;

class LibFtdiPort final : public FtdiPort {
  public:
    explicit LibFtdiPort(ftdi_context* context) : context_(context) {}
    // ftdi_free closes the device when it is still open.
    ~LibFtdiPort() override { ftdi_free(context_); }

    int ReadData(uint8_t* buffer, int size) override { return ftdi_read_data(context_, buffer, size); }
    int WriteData(const uint8_t* data, int size) override {
        return ftdi_write_data(context_, data, size);
    }
    // Only stores the limits in the context, where libftdi1 picks them up for later transfers, so
    // there is no result to report.
    void SetUsbTimeouts(int read_ms, int write_ms) override {
        context_->usb_read_timeout = read_ms;
        context_->usb_write_timeout = write_ms;
    }
    int SetBaudrate(int baud) override { return ftdi_set_baudrate(context_, baud); }
    int SetLineProperty(int bits, int stop_bits, int parity) override {
        return ftdi_set_line_property(context_, static_cast<ftdi_bits_type>(bits),
                                      static_cast<ftdi_stopbits_type>(stop_bits),
                                      static_cast<ftdi_parity_type>(parity));
    }
    int SetLatencyTimer(uint8_t ms) override { return ftdi_set_latency_timer(context_, ms); }
    int SetReadChunkSize(unsigned bytes) override {
        return ftdi_read_data_set_chunksize(context_, bytes);
    }
    int SetWriteChunkSize(unsigned bytes) override {
        return ftdi_write_data_set_chunksize(context_, bytes);
    }
    int FlushInput() override { return ftdi_tciflush(context_); }
    int FlushOutput() override { return ftdi_tcoflush(context_); }
    int Reset() override { return ftdi_usb_reset(context_); }
    // The context outlives the close, so a later data call still has a valid pointer and gets
    // libftdi1's "unavailable" code.
    int Close() override { return ftdi_usb_close(context_); }

  private:
    ftdi_context* context_;  // owned
};

class LibFtdiBus final : public FtdiBus {
  public:
    int FindAll(std::vector<UsbDevice>& devices) override {
        devices.clear();
        ftdi_context* context = ftdi_new();
        if (context == nullptr)
            return kNoContext;
        ftdi_device_list* list = nullptr;
        // Vendor and product 0: libftdi1's default id list.
        const int count = ftdi_usb_find_all(context, &list, 0, 0);
        // Describe must run before ftdi_list_free, which gives up the list's references to the
        // libusb devices. A failure code in count leaves devices empty.
        for (ftdi_device_list* node = list; count > 0 && node != nullptr; node = node->next)
            devices.push_back(Describe(context, node->dev));
        ftdi_list_free(&list);
        ftdi_free(context);
        return count;
    }

    int Open(const UsbDevice& device, std::unique_ptr<FtdiPort>& port) override {
        ftdi_context* context = ftdi_new();
        if (context == nullptr)
            return kNoContext;
        context->module_detach_mode = AUTO_DETACH_SIO_MODULE;
        // Undoes the packing in Describe: location 780 gives bus 780 >> 8 = 3 and address 780 &
        // 0xFF = 12.
        const int result = ftdi_usb_open_bus_addr(context, static_cast<uint8_t>(device.location >> 8),
                                                  static_cast<uint8_t>(device.location & 0xFF));
        if (result < 0) {
            // No port owns the context yet, so a failed open has to free it here.
            ftdi_free(context);
            return result;
        }
        port = std::make_unique<LibFtdiPort>(context);
        return 0;
    }

  private:
    static UsbDevice Describe(ftdi_context* context, libusb_device* dev) {
        UsbDevice device;
        char description[128] = {};
        char serial[128] = {};
        // A device that cannot be opened (no access, claimed elsewhere) keeps empty strings.
        if (ftdi_usb_get_strings(context, dev, nullptr, 0, description, sizeof description, serial,
                                 sizeof serial) == 0) {
            // Both strings are taken or neither: a non-zero result leaves them empty even if one
            // buffer was already filled.
            device.description = description;
            device.serial = serial;
        }
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(dev, &descriptor) == 0) {
            device.vendor_id = descriptor.idVendor;
            device.product_id = descriptor.idProduct;
        }
        // Bus in the high byte, address in the low one: bus 3, address 12 gives 3 * 256 + 12 =
        // 780.
        device.location = uint32_t(libusb_get_bus_number(dev)) << 8 | libusb_get_device_address(dev);
        // libusb's speed values rise with speed, so SuperSpeed counts as well, while an unknown
        // speed, the lowest value, gives false.
        device.high_speed = libusb_get_device_speed(dev) >= LIBUSB_SPEED_HIGH;
        return device;
    }
};

}  // namespace

std::shared_ptr<FtdiBus> make_libftdi_bus() { return std::make_shared<LibFtdiBus>(); }

std::unique_ptr<FtdiPort> make_unopened_libftdi_port() {
    ftdi_context* context = ftdi_new();
    if (context == nullptr)
        return nullptr;
    return std::make_unique<LibFtdiPort>(context);
}

}  // namespace usb_link
