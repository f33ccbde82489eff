/*
 * Implements the named shared segment on top of the platform's shared object, mapping and lock
 * classes. The ways of opening a segment meet in MapWhole, which sizes the mapping from the stored
 * capacity and the object's real size; freshly created segments are mapped directly in Create.
 * Later accesses go through Field, SetField or the data area behind the header, and their bounds
 * come from DataCapacity, not from the stored capacity. accessMode_ is set only once an open has
 * fully succeeded, and Unmap resets it, so the MakingWritable and MakingReadable calls can rely on
 * it to decide whether to reopen.
 */
#include "system/shared_memory_segment.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr std::size_t kOffsetAlive = 0;
constexpr std::size_t kOffsetCapacity = 4;
constexpr std::size_t kOffsetUsed = 8;

// Builds the value byte by byte, lowest first, so the layout does not depend on the host's byte
// order or alignment: bytes 4, 1, 0, 0 give 4 + 256 = 260. The cast to unsigned before the shift
// keeps a high fourth byte from shifting into an int's sign bit.
int32_t load_int32(const uint8_t* bytes) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

void store_int32(uint8_t* bytes, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// An empty name passes. A NUL is refused because it would cut the name short wherever it is
// handled as a C string.
bool valid_segment_name(const std::string& name) {
    return name.size() <= SharedMemorySegment::kMaxNameLength &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

SharedMemorySegment::SharedMemorySegment(const std::string& name) {
    // Both names stay empty after a refusal, and Exists, HaveLock and Create test for that.
    if (!valid_segment_name(name))
        return;
    mappingName_ = "/SharedVorlaData-" + name;
    mutexName_ = "/SharedVorlaMutex-" + name;
}

// Destruction does not end the segment: the alive field and both names stay unless MarkClosed ran
// before.
SharedMemorySegment::~SharedMemorySegment() {
    Unmap();
}

bool SharedMemorySegment::Exists() const {
    return !mappingName_.empty() && platform::SharedObject::Exists(mappingName_);
}

bool SharedMemorySegment::HaveLock() {
    if (mutex_ != nullptr && mutex_->IsValid())
        return true;
    if (mutexName_.empty())
        return false;
    // owner_ decides whether a missing lock object is made or only opened. The result is stored
    // only when valid, so a failed attempt is repeated at the next call.
    auto lock = std::make_unique<platform::SharedLock>(mutexName_, owner_);
    if (!lock->IsValid())
        return false;
    mutex_ = std::move(lock);
    return true;
}

bool SharedMemorySegment::Lock() {
    return HaveLock() && mutex_->Lock();
}

bool SharedMemorySegment::Unlock() {
    return mutex_ != nullptr && mutex_->Unlock();
}

bool SharedMemorySegment::Unmap() {
    view_.Unmap();
    object_.Close();
    accessMode_ = NotOpen;
    return true;
}

// Needs a mapping; there is no check here. MapWhole never maps less than the 12 header bytes, so
// the three offsets are always inside.
int32_t SharedMemorySegment::Field(std::size_t offset) const {
    return load_int32(view_.data() + offset);
}

void SharedMemorySegment::SetField(std::size_t offset, int32_t value) {
    store_int32(view_.data() + offset, value);
}

int32_t SharedMemorySegment::DataCapacity() const {
    return HoldsMapping() ? static_cast<int32_t>(view_.size()) - kHeaderSize : 0;
}

bool SharedMemorySegment::MapWhole(int32_t mode) {
    const bool write = mode != AccessRead;
    // An object opened read-only cannot carry a writable mapping, so it is reopened; otherwise the
    // open object is reused.
    if (object_.IsOpen() && write && !object_.IsWritable())
        object_.Close();
    if (!object_.IsOpen() && !object_.Open(mappingName_, write))
        return false;
    view_.Unmap();
    // Header and capacity come from the other process: the mapping never reaches past the
    // object's real end (a page beyond it would fault) and a negative capacity is refused.
    uint8_t header[kHeaderSize];
    // The header is read through the object before mapping, since the mapping's length depends on
    // it. With capacity 100 in an object of 62 bytes, min(100, 50) + 12 = 62 bytes are mapped and
    // DataCapacity gives 50.
    const int64_t size = object_.GetSize();
    if (size < kHeaderSize || !object_.ReadAt(header, kHeaderSize, 0)) {
        Unmap();
        return false;
    }
    const int32_t capacity = load_int32(header + kOffsetCapacity);
    if (capacity < 0) {
        Unmap();
        return false;
    }
    const int64_t data = std::min<int64_t>(capacity, size - kHeaderSize);
    if (!view_.Map(object_, static_cast<std::size_t>(kHeaderSize + data), write)) {
        Unmap();
        return false;
    }
    return true;
}

bool SharedMemorySegment::Open(int32_t mode, bool setAlive) {
    if (mode < AccessRead || mode > AccessReadWrite || !Exists())
        return false;
    if (!MapWhole(mode))
        return false;
    if (setAlive) {
        if (Field(kOffsetAlive) == 0 && view_.IsWritable())
            SetField(kOffsetAlive, 1);
    } else if (IsAlive() == 0) {
        Unmap();
        return false;
    }
    accessMode_ = mode;
    return true;
}

bool SharedMemorySegment::Adopt(int32_t capacity) {
    Unmap();
    if (!MapWhole(AccessReadWrite))
        return false;
    // The second test catches an object shorter than its header claims: capacity 100 in 62 bytes
    // passes the first and fails with 50 != 100.
    if (Field(kOffsetCapacity) != capacity || DataCapacity() != capacity) {
        Unmap();
        return false;
    }
    if (Field(kOffsetAlive) == 0)
        SetField(kOffsetAlive, 1);
    accessMode_ = AccessReadWrite;
    return true;
}

bool SharedMemorySegment::Create(int32_t capacity) {
    // The upper limit keeps header plus capacity within int32_t, which the sum below and the cast
    // in DataCapacity both need.
    if (mappingName_.empty() || capacity < 0 || capacity > INT32_MAX - kHeaderSize)
        return false;
    if (!owner_) {
        // From now on the lock is made when missing; one only opened before is taken anew.
        owner_ = true;
        if (mutex_ != nullptr && mutex_->GetCount() == 0)
            mutex_.reset();
    }
    if (Exists())
        return Adopt(capacity);

    // A failed lock does not stop the creation; the result is kept so that Unlock is called only
    // for a Lock that succeeded.
    const bool locked = Lock();
    Unmap();
    bool ok = false;
    if (object_.Create(mappingName_, int64_t{kHeaderSize} + capacity)) {
        ok = view_.Map(object_, static_cast<std::size_t>(kHeaderSize + capacity), true);
        if (ok) {
            SetField(kOffsetAlive, 1);
            SetField(kOffsetCapacity, capacity);
            SetField(kOffsetUsed, 0);
            std::memset(view_.data() + kHeaderSize, 0, static_cast<std::size_t>(capacity));
            accessMode_ = AccessReadWrite;
        } else {
            Unmap();
            // Without this, a later Create would find an object whose header was never filled in.
            platform::SharedObject::Unlink(mappingName_);
        }
    } else if (errno == EEXIST) {
        // Created by the other program since the test above; it did so under the lock,
        // which is ours now, so the segment is complete.
        ok = Adopt(capacity);
    }
    if (locked)
        Unlock();
    return ok;
}

bool SharedMemorySegment::MarkClosed() {
    if (!Exists() || !Lock())
        return false;
    bool closed = false;
    if (HoldsMapping() && view_.IsWritable() &&
        (accessMode_ == AccessWrite || accessMode_ == AccessReadWrite)) {
        SetField(kOffsetAlive, 0);
        closed = true;
    } else {
        // Reached when not open or open for reading only: the segment is mapped afresh for
        // writing. One already marked closed gives false and keeps its names.
        Unmap();
        if (MapWhole(AccessWrite) && Field(kOffsetAlive) != 0) {
            accessMode_ = AccessWrite;
            SetField(kOffsetAlive, 0);
            closed = true;
        }
    }
    Unmap();
    if (closed) {
        // POSIX objects outlive their processes: the owner removes the names it created.
        // Whoever still maps the segment keeps reading alive 0.
        platform::SharedObject::Unlink(mappingName_);
        platform::SharedObject::Unlink(mutexName_);
    }
    Unlock();
    return closed;
}

int32_t SharedMemorySegment::Query(std::size_t offset) {
    if (!Exists() || !Lock())
        return 0;
    int32_t result = 0;
    const bool wasOpen = HoldsMapping();
    if (wasOpen || MapWhole(AccessRead)) {
        const int32_t alive = Field(kOffsetAlive);
        // An object already open still reports capacity and length of a closed segment; one mapped
        // just for this query reports 0.
        if (wasOpen || alive != 0) {
            if (offset == kOffsetAlive)
                result = alive;
            else if (offset == kOffsetCapacity)
                result = DataCapacity();
            else
                result = std::clamp(Field(kOffsetUsed), 0, DataCapacity());
        }
        // A query on an object that is not open leaves it not open; a segment found
        // closed is let go.
        if (!wasOpen || (offset == kOffsetAlive && alive == 0))
            Unmap();
    }
    Unlock();
    return result;
}

int32_t SharedMemorySegment::IsAlive() {
    return Query(kOffsetAlive);
}

int32_t SharedMemorySegment::GetCapacity() {
    return Query(kOffsetCapacity);
}

int32_t SharedMemorySegment::GetLength() {
    return Query(kOffsetUsed);
}

bool SharedMemorySegment::Read(void* destination, int32_t& count) {
    if (!HoldsMapping() || count < 0 || (destination == nullptr && count > 0))
        return false;
    if (Field(kOffsetAlive) == 0) {
        count = 0;
        Unmap();
        return false;
    }
    if (!Lock())
        return false;
    const int32_t used = Field(kOffsetUsed);
    if (used < 0) {
        Unlock();
        return false;
    }
    // With count 64, used 40 and capacity 50, 40 bytes are copied and count becomes 40.
    count = std::min({count, used, DataCapacity()});
    if (count > 0)
        std::memcpy(destination, view_.data() + kHeaderSize, static_cast<std::size_t>(count));
    Unlock();
    return true;
}

bool SharedMemorySegment::Write(const void* source, int32_t count) {
    if (!HoldsMapping() || !view_.IsWritable() || count < 0 || count > DataCapacity() ||
        (source == nullptr && count > 0))
        return false;
    if (!Lock())
        return false;
    // Tested under the lock, so a MarkClosed elsewhere cannot fall between this test and the copy.
    // Length and data change under the same lock, so Read never pairs one write's length with
    // another's bytes.
    if (Field(kOffsetAlive) == 0) {
        Unlock();
        return false;
    }
    SetField(kOffsetUsed, count);
    if (count > 0)
        std::memcpy(view_.data() + kHeaderSize, source, static_cast<std::size_t>(count));
    Unlock();
    return true;
}

bool SharedMemorySegment::WriteMakingWritable(const void* source, int32_t count) {
    if (accessMode_ != AccessWrite && accessMode_ != AccessReadWrite) {
        Unmap();
        if (!Open(AccessReadWrite, false) && !Open(AccessWrite, false))
            return false;
    }
    return Write(source, count);
}

bool SharedMemorySegment::ReadMakingReadable(void* destination, int32_t count) {
    if (accessMode_ != AccessRead && accessMode_ != AccessReadWrite) {
        Unmap();
        if (!Exists() || (!Open(AccessReadWrite, false) && !Open(AccessRead, false)))
            return false;
    }
    int32_t got = count;
    // A short read has already copied its bytes: wanting 40 with 16 used fills 16 bytes of
    // destination and still returns false.
    if (!Read(destination, got) || got < count) {
        Unmap();
        return false;
    }
    return true;
}
