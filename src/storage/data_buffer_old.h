#pragma once
// The older, compact payload layouts of a measurement record: one fixed or array layout per
// kind of data, used to read records of older projects and to publish a buffer's current
// values in compact form. The factory picks the layout by DataType code; the translation to
// and from a buffer's arrays belongs to the buffer classes.
//
// Layouts (little-endian, n = count):
//
// | class                   | codes                             | ByteSize |
// |-------------------------|-----------------------------------|----------|
// | DataBufferOldStatic     | 1, 6, 12, 15, 17, 20, 21, 50, 51  | 8        |
// | DataBufferOldStatic2    | 27                                | 16       |
// | DataBufferOldAps        | 10, 33                            | 16       |
// | DataBufferOldGaps       | 16                                | 16       |
// | DataBufferOldPhaseShift | 24                                | 24       |
// | DataBufferOldBinary     | 18                                | 1        |
// | DataBufferOldMca        | 32                                | 56       |
// | DataBufferOldTevra      | 23                                | 79       |
// | DataBufferOldOrda       | 9 (11 pairs of doubles)           | 176      |
// | DataBufferOldFOrbit     | 28 (11 groups of four doubles)    | 352      |
// | DataBufferOldTime       | 2, 4, 7, 14, 47, 48 (flag, double)| 9n       |
// | DataBufferOldOrbit      | 3 (two channels of flag, double)  | 18n      |
// | DataBufferOldSpec       | 13, 29, 49                        | 8n       |
// | DataBufferOldCeps       | 22                                | 8n       |
// | DataBufferOldFresp      | 11 (triples of doubles)           | 24n      |
// | DataBufferOldOctave     | 19 (24-byte head, then doubles)   | 8n + 24  |
// | DataBufferOldBytes      | 34, 52 (a serialized state)       | vector   |
//
// 35 (the min-max wrapper) takes the layout of its inner type.

#include <cstdint>
#include <memory>
#include <vector>

namespace r6600 {

class Stream;

class DataBufferOld {
  public:
    DataBufferOld(const DataBufferOld&) = delete;
    DataBufferOld& operator=(const DataBufferOld&) = delete;
    virtual ~DataBufferOld();

    // The layout of a DataType code; null for codes without one, for a wrapper (35) whose
    // inner type is itself a wrapper, and when memory runs out.
    static std::unique_ptr<DataBufferOld> Create(int32_t type, int32_t innerType);

    // Array layouts: makes room for n elements (earlier contents are not kept when the
    // storage grows). False, with count, capacity and storage unchanged, for a negative n, a
    // size beyond int32 or a failed allocation. Fixed layouts keep their count (an n of 1
    // sets count and capacity to 1) and answer true.
    virtual bool SetCount(int32_t n) = 0;
    // Array layouts free their storage; the others keep theirs.
    virtual void Clear() {}
    // The payload bytes; null for an array layout without storage.
    virtual uint8_t* Data() = 0;
    const uint8_t* Data() const { return const_cast<DataBufferOld*>(this)->Data(); }
    virtual int32_t ByteSize() const = 0;
    // The ByteSize a SetCount(n) would give, without allocating; -1 when SetCount would
    // refuse n. Lets a reader hold a count from a file against the bytes the file has left.
    virtual int64_t ByteSizeFor(int32_t) const { return ByteSize(); }

    int32_t GetCount() const { return count_; }
    int32_t GetCapacity() const { return capacity_; }

    // Reads ByteSize bytes into Data. False for a failed read, and without reading when the
    // layout has bytes to read but no storage.
    bool ReadPayload(Stream& stream);

  protected:
    DataBufferOld(int32_t count, int32_t capacity) : capacity_(capacity), count_(count) {}

    int32_t capacity_ = 0;
    int32_t count_ = 0;
};

// A layout of fixed size: count and capacity 1, zero bytes when new.
class DataBufferOldFixed : public DataBufferOld {
  public:
    bool SetCount(int32_t n) override;
    uint8_t* Data() override { return bytes_.data(); }
    int32_t ByteSize() const override { return static_cast<int32_t>(bytes_.size()); }

  protected:
    DataBufferOldFixed(int32_t bytes, int32_t count) : DataBufferOld(count, count), bytes_(bytes) {}

  private:
    std::vector<uint8_t> bytes_;
};

class DataBufferOldStatic final : public DataBufferOldFixed {
  public:
    DataBufferOldStatic() : DataBufferOldFixed(8, 1) {}
};
class DataBufferOldStatic2 final : public DataBufferOldFixed {
  public:
    DataBufferOldStatic2() : DataBufferOldFixed(16, 1) {}
};
class DataBufferOldAps final : public DataBufferOldFixed {
  public:
    DataBufferOldAps() : DataBufferOldFixed(16, 1) {}
};
class DataBufferOldGaps final : public DataBufferOldFixed {
  public:
    DataBufferOldGaps() : DataBufferOldFixed(16, 1) {}
};
class DataBufferOldPhaseShift final : public DataBufferOldFixed {
  public:
    DataBufferOldPhaseShift() : DataBufferOldFixed(24, 1) {}
};
class DataBufferOldBinary final : public DataBufferOldFixed {
  public:
    DataBufferOldBinary() : DataBufferOldFixed(1, 1) {}
};
class DataBufferOldMca final : public DataBufferOldFixed {
  public:
    DataBufferOldMca() : DataBufferOldFixed(56, 1) {}
};
// Bytes 0-77 the expert's result record, byte 78 a flag byte. New: zeros but the largest
// double (the invalid-value sentinel) at bytes 70-77.
class DataBufferOldTevra final : public DataBufferOldFixed {
  public:
    DataBufferOldTevra();
};
// Eleven entries whatever SetCount asks.
class DataBufferOldOrda final : public DataBufferOldFixed {
  public:
    DataBufferOldOrda() : DataBufferOldFixed(176, 11) {}
    bool SetCount(int32_t) override { return true; }
};
class DataBufferOldFOrbit final : public DataBufferOldFixed {
  public:
    DataBufferOldFOrbit() : DataBufferOldFixed(352, 11) {}
    bool SetCount(int32_t) override { return true; }
};

// An array layout: elementBytes per element plus a fixed head; no storage when new.
class DataBufferOldArray : public DataBufferOld {
  public:
    bool SetCount(int32_t n) override;
    void Clear() override;
    uint8_t* Data() override { return storage_.get(); }
    int32_t ByteSize() const override;
    int64_t ByteSizeFor(int32_t n) const override;

  protected:
    DataBufferOldArray(int32_t elementBytes, int32_t headBytes)
        : DataBufferOld(0, 0), elementBytes_(elementBytes), headBytes_(headBytes) {}

  private:
    int32_t elementBytes_;
    int32_t headBytes_;
    std::unique_ptr<uint8_t[]> storage_;
};

class DataBufferOldTime final : public DataBufferOldArray {
  public:
    DataBufferOldTime() : DataBufferOldArray(9, 0) {}
};
class DataBufferOldOrbit final : public DataBufferOldArray {
  public:
    DataBufferOldOrbit() : DataBufferOldArray(18, 0) {}
};
class DataBufferOldSpec final : public DataBufferOldArray {
  public:
    DataBufferOldSpec() : DataBufferOldArray(8, 0) {}
};
class DataBufferOldCeps final : public DataBufferOldArray {
  public:
    DataBufferOldCeps() : DataBufferOldArray(8, 0) {}
};
class DataBufferOldFresp final : public DataBufferOldArray {
  public:
    DataBufferOldFresp() : DataBufferOldArray(24, 0) {}
};
class DataBufferOldOctave final : public DataBufferOldArray {
  public:
    DataBufferOldOctave() : DataBufferOldArray(8, 24) {}
};

// The serialized state of a buffer (density intervals, the Ulmex value block).
class DataBufferOldBytes final : public DataBufferOld {
  public:
    DataBufferOldBytes() : DataBufferOld(1, 1) {}
    bool SetCount(int32_t n) override;
    uint8_t* Data() override { return bytes_.data(); }
    int32_t ByteSize() const override { return static_cast<int32_t>(bytes_.size()); }
    std::vector<uint8_t>& Bytes() { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
};

}  // namespace r6600
