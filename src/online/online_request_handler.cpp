/*
 * Answers one 32-byte request at a time. Handle checks sign, check byte and command number in that
 * order, and only a request that passes all three reaches HandleCommand, which runs the command,
 * fills the result words and closes the answer with its check byte. Data blocks are not copied
 * into the reply: it refers to buffers of the handler or to the packet in the port's send state,
 * so it must be sent before the next request is handled. That packet survives a lost connection,
 * because only an acknowledgement drops it.
 */
#include "online/online_request_handler.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

#include "core/byte_order.h"
#include "core/crc32.h"
#include "online/online_queue.h"
#include "online/online_record.h"
#include "platform/code_page.h"
#include "processors/online_words.h"
#include "system/program_log.h"

namespace online {

namespace {

constexpr int32_t kLevelError = 0;
constexpr int32_t kLevelTrace = 1;

constexpr uint8_t kStatusDone = 0;
constexpr uint8_t kStatusBadSign = 1;
constexpr uint8_t kStatusUnknown = 2;
constexpr uint8_t kStatusBadXor = 4;

// Must match the last index of kCommandNames, which is indexed by the command byte once this bound
// has been checked.
constexpr uint8_t kLastCommand = 14;

// Byte offsets of three adjacent 4-byte words, 19 to 22, 23 to 26 and 27 to 30, which fill the
// answer between the status byte 18 and the check byte 31.
constexpr std::size_t kWord19 = 19;
constexpr std::size_t kWord23 = 23;
constexpr std::size_t kWord27 = 27;

const wchar_t* const kCommandNames[] = {
    L"CMD_PING",         L"CMD_SEND",
    L"CMD_ACK",          L"CMD_BUTTON",
    L"CMD_LOG",          L"CMD_SIZE",
    L"CMD_ACTUAL",       L"CMD_BUTTON_GET",
    L"CMD_ALL_READINGS", L"CMD_ALL_READINGS_GET",
    L"CMD_ONE_READING",  L"CMD_ONE_READING_BUTTON",
    L"CMD_SPEED",        L"CMD_ULMEX_SERIALIZED",
    L"CMD_ULMEX_COPIED",
};

void set_word(OnlineRequestHandler::Record& answer, std::size_t offset, uint32_t value) {
    r6600::put_le32(answer.data() + offset, value);
}

// An empty block has the checksum 0 by definition here, and the data pointer of an empty vector,
// which may be null, is never passed on.
uint32_t block_crc(const std::vector<uint8_t>& block) {
    return block.empty() ? 0 : r6600::crc32(block.data(), block.size());
}

}  // namespace

OnlineRequestHandler::OnlineRequestHandler(std::string port, OnlineSendState& state,
                                           const OnlineCellMap& cells,
                                           IOnlineServerCmdsListener* listener)
    : port_(platform::from_utf8(port)), state_(state), cells_(cells), listener_(listener) {}

void OnlineRequestHandler::LogRequest(int32_t level, const Record& request,
                                      const std::wstring& text) const {
    Logger& log = ProgramLog();
    // Skips the formatting and the hex dump when the level is off; the text itself has already
    // been built by the caller.
    if (log.IsEnabled(level))
        log.LogHex(level, request.data(), 32, L"OnlineServer (%s): %s", port_, text);
}

void OnlineRequestHandler::LogAnswer(int32_t level, const Record& answer,
                                     const std::wstring& text) const {
    Logger& log = ProgramLog();
    if (log.IsEnabled(level))
        log.LogHex(level, answer.data(), 32, L"OnlineServer (%s): answer %s", port_, text);
}

OnlineRequestHandler::Reply OnlineRequestHandler::Handle(const Record& request) {
    Reply reply;
    reply.answer = request;
    std::memcpy(reply.answer.data(), "VORLA", 5);
    // Tests the request and not the answer, whose first five bytes have just been overwritten with
    // the sign.
    if (std::memcmp(request.data(), "VORLA", 5) != 0) {
        reply.answer[18] = kStatusBadSign;
        reply.answer[31] = r6600::OnlineRecord::Xor(reply.answer);
        LogRequest(kLevelError, request, L"received error sign");
        LogAnswer(kLevelError, reply.answer, L"");
        return reply;
    }
    if (r6600::OnlineRecord::Xor(request) != request[31]) {
        reply.answer[18] = kStatusBadXor;
        reply.answer[31] = r6600::OnlineRecord::Xor(reply.answer);
        LogRequest(kLevelError, request, L"received error xor");
        LogAnswer(kLevelError, reply.answer, L"");
        return reply;
    }
    reply.answer[18] = kStatusDone;
    // Rejecting the number here keeps HandleCommand from reading past the end of the name table.
    if (request[5] > kLastCommand) {
        reply.answer[18] = kStatusUnknown;
        reply.answer[31] = r6600::OnlineRecord::Xor(reply.answer);
        LogRequest(kLevelError, request, L"received unknown command");
        LogAnswer(kLevelError, reply.answer, L"");
        return reply;
    }
    HandleCommand(request, reply.answer, reply.block);
    // Looked at after HandleCommand, which may only just have fetched the packet from the queue.
    // The descriptor remains the packet's property.
    if (request[5] == r6600::OnlineRecord::CMD_SEND && state_.packet.file.IsValid()) {
        reply.blockFile = state_.packet.file.Get();
        reply.blockFileSize = state_.packet.size;
    }
    return reply;
}

// Expects a command number that has been checked, and an answer that starts as a copy of the
// request. Result words a command does not set therefore still carry the request's bytes, as for
// CMD_PING.
void OnlineRequestHandler::HandleCommand(const Record& request, Record& answer,
                                         std::span<const uint8_t>& block) {
    using R = r6600::OnlineRecord;
    const uint8_t command = request[5];
    const uint32_t argument = r6600::get_le32(request.data() + 6);
    const std::wstring received = std::wstring(L"received ") + kCommandNames[command];
    // What the answer log says; most commands log the received request at level 1 first.
    std::wstring answerText;
    // Commands that set a word or trigger a reading raise this to level 0, so that both their
    // request and their answer are logged there.
    int32_t level = kLevelTrace;
    switch (command) {
        case R::CMD_PING:
            LogRequest(kLevelTrace, request, received);
            break;
        case R::CMD_SEND: {
            LogRequest(kLevelTrace, request, received);
            // A packet still held has not been acknowledged and is sent again, with the same
            // length, checksum and lost flag. Without a queue the packet stays empty and the
            // answer gives length 0.
            if (state_.packet.empty()) {
                if (OnlineQueue* queue = online_queue())
                    queue->Pop(state_.packet, state_.drained, state_.lost);
            }
            set_word(answer, kWord19, static_cast<uint32_t>(state_.packet.size));
            set_word(answer, kWord23, state_.packet.crc);
            set_word(answer, kWord27, state_.lost ? 1 : 0);
            // A file packet goes from its file (Handle names it); a memory packet from here.
            block = state_.packet.bytes;
            answerText = fmt::sprintf(L"packet size = %uB", state_.packet.size);
            break;
        }
        case R::CMD_ACK: {
            LogRequest(kLevelTrace, request, received);
            // The flag dates from the last Pop and is not refreshed here. Before any Pop it is
            // true, so an early CMD_ACK answers that the queue is empty.
            const bool notEmpty = !state_.drained;
            set_word(answer, kWord19, notEmpty ? 1 : 0);
            // The room stays for the next packet: packets run to tens of megabytes.
            state_.packet.Clear();
            if (OnlineQueue* queue = online_queue())
                queue->Return();
            answerText = notEmpty ? L"queue not empty" : L"queue empty";
            break;
        }
        case R::CMD_BUTTON:
            level = kLevelError;
            LogRequest(level, request, fmt::sprintf(L"received CMD_BUTTON (%u)", argument));
            set_control_button_word(argument);
            // The word is stored for any argument, but only a nonzero one is passed on as a button
            // press.
            if (listener_ != nullptr && argument != 0)
                listener_->OnOneReadingButton();
            break;
        case R::CMD_LOG:
            LogRequest(kLevelTrace, request, received);
            // Written explicitly, since the answer would otherwise return the request's own bytes
            // as sizes.
            set_word(answer, kWord19, 0);
            set_word(answer, kWord23, 0);
            set_word(answer, kWord27, 0);
            answerText = L"log size = 0B";
            break;
        case R::CMD_SIZE: {
            LogRequest(kLevelTrace, request, received);
            OnlineQueue* queue = online_queue();
            const uint64_t size = queue != nullptr ? queue->GetSize() : 0;
            // A size of 5,000,000,000 bytes gives 705,032,704 in the low word and 1 in the high
            // word, as 5,000,000,000 = 1 * 4,294,967,296 + 705,032,704.
            set_word(answer, kWord19, static_cast<uint32_t>(size));
            set_word(answer, kWord23, static_cast<uint32_t>(size >> 32));
            answerText = fmt::sprintf(L"size = %uB", size);
            break;
        }
        case R::CMD_ACTUAL:
            LogRequest(kLevelTrace, request, received);
            // AddToActualAnswer appends, so the previous answer must go first. Clearing also
            // invalidates the block of the previous reply.
            actual_.clear();
            AddToActualAnswer(argument);
            set_word(answer, kWord19, static_cast<uint32_t>(actual_.size()));
            set_word(answer, kWord23, block_crc(actual_));
            // The first block answer of a connection carries 0. The counter is shared with the
            // CMD_ULMEX commands and also advances when the block is empty, so a client sees one
            // common numbering.
            set_word(answer, kWord27, static_cast<uint32_t>(sequence_));
            ++sequence_;
            block = actual_;
            answerText = fmt::sprintf(L"packet size = %uB", actual_.size());
            break;
        case R::CMD_BUTTON_GET:
        case R::CMD_ALL_READINGS_GET: {
            LogRequest(kLevelTrace, request, received);
            const uint32_t word =
                command == R::CMD_BUTTON_GET ? control_button_word() : all_readings_word();
            set_word(answer, kWord19, word);
            answerText = fmt::sprintf(L"%d", word);
            break;
        }
        case R::CMD_ALL_READINGS:
            level = kLevelError;
            LogRequest(level, request, fmt::sprintf(L"received CMD_ALL_READINGS (%u)", argument));
            set_all_readings_word(argument);
            break;
        case R::CMD_ONE_READING:
        case R::CMD_ONE_READING_BUTTON:
            level = kLevelError;
            LogRequest(level, request, fmt::sprintf(L"%s (%u)", received, argument));
            if (listener_ != nullptr) {
                if (command == R::CMD_ONE_READING)
                    listener_->OnOneReading();
                else
                    listener_->OnOneReadingButton();
            }
            break;
        case R::CMD_SPEED: {
            float speed = 0.0f;
            // Copied bytewise because offset 10 need not be aligned for a float; the bytes are
            // taken in the machine's own order.
            std::memcpy(&speed, request.data() + 10, sizeof speed);
            const double hz = speed;
            if (!std::isfinite(hz)) {
                // A speed that is not a number would reach the speed sources as one.
                ProgramLog().Log(kLevelError,
                                 L"OnlineServer (%s): received CMD_SPEED (%u, %gHz) ignored, "
                                 L"not a finite speed",
                                 port_, argument, hz);
                // Leaves the switch only: the client still receives an answer with status done,
                // though the listener never sees the speed.
                break;
            }
            LogRequest(kLevelTrace, request,
                       fmt::sprintf(L"received CMD_SPEED (%u, %gHz)", argument, hz));
            if (listener_ != nullptr)
                listener_->OnSpeed(argument, hz);
            break;
        }
        case R::CMD_ULMEX_SERIALIZED:
        case R::CMD_ULMEX_COPIED:
            LogRequest(kLevelTrace, request, received);
            ulmex_.clear();
            // Without a listener the block stays empty, and the answer carries length 0 and
            // checksum 0.
            if (listener_ != nullptr) {
                if (command == R::CMD_ULMEX_SERIALIZED)
                    listener_->GetUlmexSerialized(ulmex_);
                else
                    listener_->GetUlmexCopied(ulmex_);
            }
            set_word(answer, kWord19, static_cast<uint32_t>(ulmex_.size()));
            set_word(answer, kWord23, block_crc(ulmex_));
            set_word(answer, kWord27, static_cast<uint32_t>(sequence_));
            ++sequence_;
            block = ulmex_;
            answerText = fmt::sprintf(L"packet size = %uB", ulmex_.size());
            break;
        default:
            break;
    }
    // Comes after the switch so that it covers the status and the result words of all commands,
    // including those that leave their case early.
    answer[31] = r6600::OnlineRecord::Xor(answer);
    LogAnswer(level, answer, answerText);
}

// Either adds a complete record item or nothing. An unknown id, a null cell and a standard
// exception thrown while appending end in the same handler, which cuts the buffer back to its
// former length. If 40 bytes were there and the append fails after 12 more, the buffer returns to
// 40 and earlier items stay intact.
void OnlineRequestHandler::AddToActualAnswer(uint32_t id) {
    const std::size_t before = actual_.size();
    try {
        const auto found = cells_.find(id);
        if (found == cells_.end() || found->second == nullptr)
            throw std::out_of_range("unknown id");
        found->second->GetData().AppendRecordItem(actual_);
    } catch (const std::exception&) {
        ProgramLog().Log(kLevelTrace, L"AddToActualAnswer: error while adding record %d", id);
        actual_.resize(before);
    }
}

}  // namespace online
