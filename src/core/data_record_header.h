#pragma once
// The data-record header: the 131 bytes in front of every record of a measurement data
// file and of every reference record.
//
// The layout belongs to the data record files; this core type holds the
// block as its 131 little-endian bytes, read and written by offset, with the operations
// on the status word and the flag byte. The storage layer adds its field
// operations on top of the same block (the offsets are all listed here). A header is a
// plain value: copied and assigned whole, used by one thread at a time.

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace r6600 {

class DataRecordHeader {
  public:
    static constexpr std::size_t kSize = 131;

    // Field offsets; the type is in the comment.
    static constexpr std::size_t kOffsetItemId = 0;            // int32
    static constexpr std::size_t kOffsetRecordTime = 4;        // FILETIME, local time
    static constexpr std::size_t kOffsetStartTime = 12;        // FILETIME, local time
    static constexpr std::size_t kOffsetProcessingMode = 20;   // int32
    static constexpr std::size_t kOffsetAveragesByte = 24;     // uint8, saturated copy of 87
    static constexpr std::size_t kOffsetTriggerOffset = 25;    // int32, samples
    static constexpr std::size_t kOffsetHasTypeParam = 29;     // uint8
    static constexpr std::size_t kOffsetHasSensor1 = 30;       // uint8
    static constexpr std::size_t kOffsetHasSensor2 = 31;       // uint8
    static constexpr std::size_t kOffsetExpertCode = 32;       // int32
    static constexpr std::size_t kOffsetExpertValue = 36;      // float32
    static constexpr std::size_t kOffsetIsoClass = 40;         // uint8
    static constexpr std::size_t kOffsetSpeed = 41;            // double
    static constexpr std::size_t kOffsetSpeedUnit = 49;        // int32
    static constexpr std::size_t kOffsetDataLength = 53;       // int32
    static constexpr std::size_t kOffsetPayloadLength = 57;    // int32, bytes
    static constexpr std::size_t kOffsetStatus = 61;           // int32 status word
    static constexpr std::size_t kOffsetDc1 = 65;              // float32
    static constexpr std::size_t kOffsetDc2 = 69;              // float32
    static constexpr std::size_t kOffsetAbscissaStart = 73;    // double
    static constexpr std::size_t kOffsetAfterBlocked = 81;     // uint8
    static constexpr std::size_t kOffsetDirectionKey = 82;     // int32, 0 but in deflection shapes
    static constexpr std::size_t kOffsetQvmxLowSpeed = 86;     // uint8
    static constexpr std::size_t kOffsetAverages = 87;         // int32
    static constexpr std::size_t kOffsetSupplyFrequency = 91;  // float32, Hz
    static constexpr std::size_t kOffsetBias = 95;             // int32, minutes
    static constexpr std::size_t kOffsetElapsedSeconds = 99;   // int32
    static constexpr std::size_t kOffsetFlags = 103;           // uint8, bit 0 against rotation
    static constexpr std::size_t kOffsetDiameter = 104;        // float32, metres
    static constexpr std::size_t kOffsetReserved108 = 108;     // 16 bytes, 0
    static constexpr std::size_t kOffsetReserved124 = 124;     // int16, 0
    static constexpr std::size_t kOffsetReserved126 = 126;     // uint8, 0
    static constexpr std::size_t kOffsetNative = 127;          // int32, 1 when written natively

    // A new header: all zero except the int32 1 at bytes 127-130.
    DataRecordHeader();

    bool operator==(const DataRecordHeader&) const = default;

    const std::array<uint8_t, kSize>& bytes() const { return bytes_; }
    uint8_t* data() { return bytes_.data(); }
    const uint8_t* data() const { return bytes_.data(); }

    // The little-endian value of an integer or floating-point type at the offset.
    template <typename T>
    T Get(std::size_t offset) const;
    template <typename T>
    void Set(std::size_t offset, T value);

    int32_t GetStatus() const { return Get<int32_t>(kOffsetStatus); }
    void SetStatus(int32_t status) { Set<int32_t>(kOffsetStatus, status); }

    // --- Typed fields -----------------------------------------------------------------

    int32_t GetItemId() const { return Get<int32_t>(kOffsetItemId); }
    void SetItemId(int32_t id) { Set<int32_t>(kOffsetItemId, id); }
    // Record time (the index is ordered by it) and start of the reading, local time.
    uint64_t GetRecordTime() const { return Get<uint64_t>(kOffsetRecordTime); }
    void SetRecordTime(uint64_t time) { Set<uint64_t>(kOffsetRecordTime, time); }
    uint64_t GetStartTime() const { return Get<uint64_t>(kOffsetStartTime); }
    void SetStartTime(uint64_t time) { Set<uint64_t>(kOffsetStartTime, time); }
    // The averages done (bytes 87-90) and their copy saturated at 255 (byte 24).
    int32_t GetAverages() const { return Get<int32_t>(kOffsetAverages); }
    void SetAverages(int32_t count) { Set<int32_t>(kOffsetAverages, count); }
    uint8_t GetAveragesByte() const { return bytes_[kOffsetAveragesByte]; }
    // Byte 24 := bytes 87-90 as unsigned, saturated at 255 (as the writers store it).
    void SaturateAveragesByte();
    // Bytes 87-90 := the larger of themselves and byte 24 (records that only filled the
    // byte keep their count).
    void WidenAveragesFromByte();
    // Bytes 29, 30, 31: a type-parameter chunk, the sensor chunk of channel 1 and that of
    // channel 2 follow the header.
    bool HasTypeParam() const { return bytes_[kOffsetHasTypeParam] != 0; }
    bool HasSensor(unsigned channelIndex) const {
        return channelIndex < 2 && bytes_[kOffsetHasSensor1 + channelIndex] != 0;
    }
    void SetChunkFlags(bool typeParam, bool sensor1, bool sensor2);
    double GetSpeed() const { return Get<double>(kOffsetSpeed); }
    void SetSpeed(double speed) { Set<double>(kOffsetSpeed, speed); }
    int32_t GetSpeedUnit() const { return Get<int32_t>(kOffsetSpeedUnit); }
    void SetSpeedUnit(int32_t unitType) { Set<int32_t>(kOffsetSpeedUnit, unitType); }
    // Values of the payload, and its length in bytes.
    int32_t GetDataLength() const { return Get<int32_t>(kOffsetDataLength); }
    void SetDataLength(int32_t length) { Set<int32_t>(kOffsetDataLength, length); }
    int32_t GetPayloadLength() const { return Get<int32_t>(kOffsetPayloadLength); }
    void SetPayloadLength(int32_t bytes) { Set<int32_t>(kOffsetPayloadLength, bytes); }
    // The direction of the wire model a deflection-shape record was measured for; 0 in
    // every other record.
    int32_t GetDirectionKey() const { return Get<int32_t>(kOffsetDirectionKey); }
    void SetDirectionKey(int32_t key) { Set<int32_t>(kOffsetDirectionKey, key); }
    // Time-zone bias of the two time stamps in minutes (UTC = local + bias).
    int32_t GetBias() const { return Get<int32_t>(kOffsetBias); }
    void SetBias(int32_t minutes) { Set<int32_t>(kOffsetBias, minutes); }

    // Sets or clears the ICP (overload) mask of channel index 0 to 2 in the status word;
    // another index changes nothing.
    void SetChannelIcp(unsigned index, bool on);
    void SetChannelOverload(unsigned index, bool on);

    // Bit 0 of byte 103: phase angles are counted against the rotation.
    bool IsAgainstRotation() const { return (bytes_[kOffsetFlags] & 1) != 0; }
    void SetAgainstRotation(bool on);

    // Copies a header recorded for channel fromChannel into this header for channel
    // toChannel: bytes 4-28, 41-52, 81-107 and 127-130; the status word by
    // transfer_channel_status; bytes 65-68 only from channel 0 to 0 and 69-72 only from 1
    // to 1. The item id (0-3) and bytes 29-40, 53-60, 73-80 and 108-126 stay. Also known
    // as DataRecordHeader::TakeOver.
    void CopyForChannel(const DataRecordHeader& source, unsigned fromChannel, int toChannel,
                        bool reset);

  private:
    std::array<uint8_t, kSize> bytes_{};
};

// The status part of a channel transfer between two headers (see the word form in
// core/definitions.h): target's status := transfer of source's status.
void transfer_channel_status(DataRecordHeader& target, const DataRecordHeader& source,
                             unsigned fromChannel, int toChannel, bool reset);

template <typename T>
T DataRecordHeader::Get(std::size_t offset) const {
    static_assert(std::is_arithmetic_v<T>);
    using Bits = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t,
                           std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    static_assert(sizeof(Bits) == sizeof(T));
    assert(offset + sizeof(T) <= kSize);
    Bits bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits = static_cast<Bits>(bits | static_cast<Bits>(Bits{bytes_[offset + i]} << (8 * i)));
    return std::bit_cast<T>(bits);
}

template <typename T>
void DataRecordHeader::Set(std::size_t offset, T value) {
    static_assert(std::is_arithmetic_v<T>);
    using Bits = std::conditional_t<
        sizeof(T) == 1, uint8_t,
        std::conditional_t<sizeof(T) == 2, uint16_t,
                           std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
    static_assert(sizeof(Bits) == sizeof(T));
    assert(offset + sizeof(T) <= kSize);
    const auto bits = std::bit_cast<Bits>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes_[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

}  // namespace r6600
