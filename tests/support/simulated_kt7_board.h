#pragma once
// A measuring board on the USB simulator for the tests of the board's service commands:
// a device "KT7" (board 0) whose responder keeps a 528-byte flash store and answers
//   0xAE (unlock): bytes 0 and 1 equal (0xAE 0xAE) when the 7-byte code matches, else
//       0xAE 0xEF;
//   0xFD (read flash): the 528 bytes of the store (or a replacement block, below);
//   0xFE (write flash): the next 528 bytes written go into the store;
//   0x09 (statistics): with byte 4 not 0, one status reply from the queue of replies (none
//       when it is empty);
//   0x05 (set-up and channel configuration): the next scripted reply (a good answer when
//       none is queued): the good answer echoes 0x05 in bytes 0 and 1, carries the board's
//       supply byte (4), channel-order byte (6) and six big-endian factors (13-36), and the
//       XOR of bytes 0-60 at 61;
//   0xDE (start): the 16-byte start answer, then the stream bytes the test gave (a board
//       that stalls once they are read);
//   0xDD (stop), 0xB4 (recovery): nothing.
// Every command packet it receives is kept, in order, with the platform clock's time.
//
// Threads: the responder runs on the writing thread; the board's state is under its lock.

#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "params/block_header.h"
#include "platform/clock.h"
#include "platform/usb_link/usb_simulator.h"

namespace test {

class SimulatedKt7Board {
  public:
    // How the board answers the next set-up command.
    enum class SetupReply { Good, BadChecksum, WrongCode, Rejected, Silent };

    static constexpr std::size_t kFlash = 528;
    static constexpr std::size_t kPacket = 62;
    static constexpr const wchar_t* kAccessCodeText = L"0123456789ABCD";

    explicit SimulatedKt7Board(const std::string& description = "KT7") : state_(std::make_shared<State>()) {
        for (std::size_t i = 0; i < kFlash; ++i)
            state_->flash[i] = static_cast<uint8_t>(i * 7 + 3);
        state_->code = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD};
        device_ = usb_link::UsbSimulator::Instance().AddDevice(description, "SIM0");
        std::shared_ptr<State> state = state_;
        usb_link::SimulatedDevice* device = device_.get();
        device_->SetResponder([state, device](const std::vector<uint8_t>& written) {
            return Respond(*state, device, written);
        });
    }

    std::shared_ptr<usb_link::SimulatedDevice> Device() const { return device_; }

    std::array<uint8_t, kFlash> Flash() const {
        std::lock_guard<std::mutex> guard(state_->lock);
        return state_->flash;
    }
    void SetFlash(const std::array<uint8_t, kFlash>& flash) {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->flash = flash;
    }
    // Read commands answer this block instead of the store (a board whose read-back differs).
    void AnswerReadsWith(const std::array<uint8_t, kFlash>& block) {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->readOverride = std::make_unique<std::array<uint8_t, kFlash>>(block);
    }
    // Read commands answer nothing (an unreadable block).
    void SilenceReads() {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->silentReads = true;
    }
    // Queues a status reply for the next statistics command.
    void QueueStatus(uint16_t battery, uint16_t inside, uint16_t outside, uint32_t period) {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->replies.push_back(StatusReply(battery, inside, outside, period));
    }
    // A status reply straight into the input queue (as a board that streams them).
    void PushStatus(uint16_t battery, uint16_t inside, uint16_t outside, uint32_t period) {
        device_->QueueInput(StatusReply(battery, inside, outside, period));
    }
    // The answers of the next set-up commands, in order.
    void QueueSetupReplies(const std::vector<SetupReply>& replies) {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->setupReplies.insert(state_->setupReplies.end(), replies.begin(), replies.end());
    }
    // What a good set-up answer carries.
    void SetSetupAnswer(const std::array<float, 6>& factors, uint8_t order, uint8_t supplyOn) {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->factors = factors;
        state_->order = order;
        state_->supplyOn = supplyOn;
    }
    // The bytes the board streams after the start answer.
    void SetStream(std::vector<uint8_t> bytes) {
        std::lock_guard<std::mutex> guard(state_->lock);
        state_->stream = std::move(bytes);
    }
    // The codes of the commands received, in order.
    std::vector<uint8_t> CommandCodes() const {
        std::vector<uint8_t> codes;
        for (const auto& c : Commands())
            codes.push_back(c[0]);
        return codes;
    }
    // The platform clock's monotonic time of every command received.
    std::vector<int64_t> CommandTimes() const {
        std::lock_guard<std::mutex> guard(state_->lock);
        return state_->times;
    }
    std::vector<std::vector<uint8_t>> Commands() const {
        std::lock_guard<std::mutex> guard(state_->lock);
        return state_->commands;
    }
    std::vector<std::vector<uint8_t>> CommandsWithCode(uint8_t code) const {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& c : Commands())
            if (c[0] == code)
                found.push_back(c);
        return found;
    }
    int FlashWrites() const {
        std::lock_guard<std::mutex> guard(state_->lock);
        return state_->flashWrites;
    }

    static std::vector<uint8_t> StatusReply(uint16_t battery, uint16_t inside, uint16_t outside,
                                            uint32_t period) {
        std::vector<uint8_t> p(kPacket, 0);
        p[0] = 0x09;
        p[1] = 0xFF;
        p[2] = 61;
        p[18] = uint8_t(battery >> 8);
        p[19] = uint8_t(battery);
        p[26] = uint8_t(inside >> 8);
        p[27] = uint8_t(inside);
        p[28] = uint8_t(outside >> 8);
        p[29] = uint8_t(outside);
        for (int i = 0; i < 4; ++i)
            p[30 + i] = uint8_t(period >> (24 - 8 * i));
        p[61] = r6600::xor_checksum(p.data(), 61);
        return p;
    }

  private:
    struct State {
        std::mutex lock;
        std::array<uint8_t, kFlash> flash{};
        std::array<uint8_t, 7> code{};
        std::unique_ptr<std::array<uint8_t, kFlash>> readOverride;
        bool silentReads = false;
        bool expectingFlash = false;
        std::vector<uint8_t> pendingFlash;
        std::deque<std::vector<uint8_t>> replies;
        std::vector<std::vector<uint8_t>> commands;
        std::vector<int64_t> times;
        int flashWrites = 0;
        std::deque<SetupReply> setupReplies;
        std::array<float, 6> factors = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
        uint8_t order = 0x1B;  // 0, 1, 2, 3
        uint8_t supplyOn = 0;
        std::vector<uint8_t> stream;
    };

    static std::vector<uint8_t> SetupAnswer(State& s) {
        const SetupReply reply = s.setupReplies.empty() ? SetupReply::Good : s.setupReplies.front();
        if (!s.setupReplies.empty())
            s.setupReplies.pop_front();
        if (reply == SetupReply::Silent)
            return {};
        std::vector<uint8_t> a(kPacket, 0);
        a[0] = 0x05;
        a[1] = reply == SetupReply::WrongCode ? 0x06 : (reply == SetupReply::Rejected ? 0xEF : 0x05);
        a[2] = 61;
        a[4] = s.supplyOn;
        a[6] = s.order;
        for (std::size_t i = 0; i < 6; ++i)
            r6600::put_be32(&a[13 + 4 * i], std::bit_cast<uint32_t>(s.factors[i]));
        a[61] = r6600::xor_checksum(a.data(), 61);
        if (reply == SetupReply::BadChecksum)
            a[61] ^= 0x5A;
        return a;
    }

    static std::vector<uint8_t> Respond(State& s, usb_link::SimulatedDevice* /*device*/,
                                        const std::vector<uint8_t>& written) {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.expectingFlash) {
            s.pendingFlash.insert(s.pendingFlash.end(), written.begin(), written.end());
            if (s.pendingFlash.size() >= kFlash) {
                std::copy(s.pendingFlash.begin(), s.pendingFlash.begin() + kFlash, s.flash.begin());
                s.pendingFlash.clear();
                s.expectingFlash = false;
                ++s.flashWrites;
            }
            return {};
        }
        if (written.size() != kPacket)
            return {};
        s.commands.push_back(written);
        s.times.push_back(platform::clock().monotonic_ms());
        switch (written[0]) {
            case 0x05:
                return SetupAnswer(s);
            case 0xDE: {
                std::vector<uint8_t> a = {'K', 'T', '7', 0xDE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
                a.insert(a.end(), s.stream.begin(), s.stream.end());
                return a;
            }
            case 0xAE: {
                std::vector<uint8_t> a(kPacket, 0);
                const bool match = std::equal(s.code.begin(), s.code.end(), written.begin() + 3);
                a[0] = 0xAE;
                a[1] = match ? 0xAE : 0xEF;
                a[2] = 3;
                a[3] = r6600::xor_checksum(a.data(), 3);
                return a;
            }
            case 0xFD:
                if (s.silentReads)
                    return {};
                if (s.readOverride)
                    return std::vector<uint8_t>(s.readOverride->begin(), s.readOverride->end());
                return std::vector<uint8_t>(s.flash.begin(), s.flash.end());
            case 0xFE:
                s.expectingFlash = true;
                s.pendingFlash.clear();
                return {};
            case 0x09:
                if (written[4] != 0 && !s.replies.empty()) {
                    std::vector<uint8_t> r = s.replies.front();
                    s.replies.pop_front();
                    return r;
                }
                return {};
            default:
                return {};
        }
    }

    std::shared_ptr<State> state_;
    std::shared_ptr<usb_link::SimulatedDevice> device_;
};

}  // namespace test
