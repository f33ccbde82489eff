#pragma once
// The packets of the online measurement queue: a packet collects save items back to back up
// to its capacity, in memory (OnlineQueuePacketMem, lost with the process) or in a file of
// the queue directory (OnlineQueuePacketFile, which survives a restart and is adopted by the
// next queue). A memory packet never takes an item that would bring it to its capacity; a
// file packet takes items while its size is below its capacity, so any one item fits into a
// fresh file packet.
//
// Files are opened close-on-exec and never through a symbolic link; failures are logged
// with errno and its system text. Sizes are bytes; a packet holds less than 4 GiB.
//
// Threads: a packet is used under its queue's locks (one thread at a time).

#include <cstdint>
#include <string>
#include <vector>

#include "core/handle_holder.h"

// A delivered packet as CMD_SEND serves it: a memory packet's bytes, or a file packet as a
// descriptor of its own for the file (the kernel sends it straight from the file; a file
// the queue deletes meanwhile keeps its bytes for the descriptor), with the size and the
// CRC-32 (core/crc32.h) of the bytes. Clear closes the descriptor and keeps the room of the
// bytes for the next packet.
struct OnlineQueueBlock {
    bool empty() const { return size == 0; }
    void Clear();

    std::vector<uint8_t> bytes;  // a memory packet's; empty for a file
    r6600::HandleHolder file;    // the file's descriptor; empty for a memory packet
    uint64_t size = 0;
    uint32_t crc = 0;
};

class OnlineQueuePacket {
  public:
    virtual ~OnlineQueuePacket() = default;
    OnlineQueuePacket(const OnlineQueuePacket&) = delete;
    OnlineQueuePacket& operator=(const OnlineQueuePacket&) = delete;

    virtual bool IsMemory() const = 0;
    // Prepares an empty packet of that capacity; false (logged) when it cannot.
    virtual bool Open(uint32_t capacity) = 0;
    // Appends the item: the number of bytes written, 0 when the packet is full, -1 on an
    // error (logged).
    virtual int64_t Write(const std::vector<uint8_t>& item) = 0;
    // Replaces out's content with the packet's bytes and gives their CRC-32 (core/crc32.h),
    // computed while the bytes are copied; false (out empty, logged) on an error.
    virtual bool Read(std::vector<uint8_t>& out, uint32_t& crc) = 0;
    // Replaces out with the packet as CMD_SEND serves it; false (out empty, logged) on an
    // error. A memory packet copies its bytes (as Read).
    virtual bool ReadForSending(OnlineQueueBlock& out);
    // Empties the packet; a file packet deletes its file.
    virtual void Release() = 0;
    // The bytes held.
    virtual uint32_t Size() const = 0;
    // Sets the bytes held (a file adopted from an earlier run).
    virtual void SetSize(uint32_t size) = 0;

    const std::wstring& GetName() const { return name; }
    void SetName(const std::wstring& text) { name = text; }
    uint32_t GetCapacity() const { return capacity; }

  protected:
    OnlineQueuePacket() = default;

    uint32_t capacity = 0;
    std::wstring name;  // "mem.packet.<n>", or the file's path
};

class OnlineQueuePacketMem final : public OnlineQueuePacket {
  public:
    bool IsMemory() const override { return true; }
    bool Open(uint32_t newCapacity) override;
    int64_t Write(const std::vector<uint8_t>& item) override;
    bool Read(std::vector<uint8_t>& out, uint32_t& crc) override;
    void Release() override { bytes.clear(); }
    uint32_t Size() const override { return static_cast<uint32_t>(bytes.size()); }
    void SetSize(uint32_t size) override;

  private:
    std::vector<uint8_t> bytes;
};

class OnlineQueuePacketFile final : public OnlineQueuePacket {
  public:
    // Closes the file; the file stays on the disk.
    ~OnlineQueuePacketFile() override;
    bool IsMemory() const override { return false; }
    // Creates the file of the packet's name anew (read and write).
    bool Open(uint32_t newCapacity) override;
    int64_t Write(const std::vector<uint8_t>& item) override;
    bool Read(std::vector<uint8_t>& out, uint32_t& crc) override;
    // A descriptor of its own for the file and the checksum of the packet's bytes; a file
    // shorter than the packet's size is an error.
    bool ReadForSending(OnlineQueueBlock& out) override;
    // Closes and deletes the file.
    void Release() override;
    uint32_t Size() const override { return size; }
    // The checksum of an adopted file is taken when it is first sent.
    void SetSize(uint32_t newSize) override {
        size = newSize;
        crcKnown = false;
    }
    // The capacity of an adopted file.
    void SetCapacity(uint32_t newCapacity) { capacity = newCapacity; }

  private:
    void CloseFile();
    // Opens the file for reading unless it is open; false (logged) when it cannot.
    bool OpenForReading();
    // Reads the packet's bytes in pieces, appending them to out (when given) and taking their
    // checksum; false (logged) on an error.
    bool ReadPieces(std::vector<uint8_t>* out, uint32_t& crc);

    int fd = -1;  // owned; -1 while closed
    uint32_t size = 0;
    // The checksum of the bytes written, taken while each item is still in the cache, so
    // that sending reads nothing; unknown for a file adopted from an earlier run.
    uint32_t crc = 0;
    bool crcKnown = true;
};
