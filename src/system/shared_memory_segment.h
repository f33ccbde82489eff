#pragma once
// A named block of memory shared by the measurement engine and the online server, guarded by
// a lock of its own. The engine publishes the online unit's state in such segments (the
// watchdog time stamp among them) and the server reads them and writes the stop request into
// one; which segments exist and what their data areas hold is theirs to decide.
//
// For a segment name s (8-bit text, at most 103 characters, without "/" and NUL):
// - the data lives in the shared object "/SharedVorlaData-s":
//     bytes 0-3 int32 alive (1 in use, 0 marked closed) | 4-7 int32 capacity (of the data
//     area, fixed at creation) | 8-11 int32 used (valid bytes, set by every write) |
//     12 .. capacity + 11 the data, zero at creation          (little-endian)
// - the lock is the shared object "/SharedVorlaMutex-s" (platform/shared_memory.h): waited
//   for without a time limit, recursive for one segment object, released by the kernel when
//   a holder dies, so a crashed program never blocks the other. It is made by the segment's
//   owner (the object that called Create) and only opened by the other users when they
//   first need it, so a reader of a segment that never existed leaves no name behind.
// Both objects have mode 0660 and belong to the unit's user and group; objects of anyone else
// are refused (platform/shared_memory.h).
//
// The callers' pattern: the owner creates its segment with Create at start and calls
// MarkClosed when it stops publishing (which also removes both names); a writer writes when
// open for writing, else unmaps and opens with (2, false), then (1, false)
// (WriteMakingWritable); a reader reads when open for reading, else, when the segment
// exists, unmaps and opens with (2, false), then (0, false), and treats a failed open or
// read as "data unavailable" after unmapping.
// After a crash of the owner the objects stay with alive 1 (a watchdog time stamp that stops
// changing shows it) and the next Create with the same capacity takes them over. Both
// programs must run in the same IPC namespace.
//
// What comes from the other process is not trusted: the mapping covers at most the object's
// real size, reads copy at most min(count, used, capacity), and negative fields are refused.
// Failures are reported by the result only (false or 0); nothing is logged or thrown.
//
// Threads: a segment object is used by one thread at a time; it owns its objects and its
// mapping and is never copied.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/shared_memory.h"

class SharedMemorySegment {
  public:
    enum AccessMode : int32_t { AccessRead = 0, AccessWrite = 1, AccessReadWrite = 2, NotOpen = 3 };
    static constexpr int32_t kHeaderSize = 12;
    static constexpr std::size_t kMaxNameLength = 103;

    // Builds both names; no lock and no mapping yet. A name that is too long or holds "/"
    // or NUL gives an object on which every operation fails.
    explicit SharedMemorySegment(const std::string& name);
    // Unmaps and releases the lock if this object holds it.
    ~SharedMemorySegment();
    SharedMemorySegment(const SharedMemorySegment&) = delete;
    SharedMemorySegment& operator=(const SharedMemorySegment&) = delete;

    // A new segment: created under the lock with alive 1, the capacity, used 0 and zero
    // data, open for reading and writing. An existing one (same user or group) is taken
    // over without the lock when its capacity and size match: alive 0 becomes 1, data and
    // used length stay; a different capacity fails and changes nothing. A negative capacity
    // fails.
    bool Create(int32_t capacity);
    // Maps an existing segment with access mode 0, 1 or 2. With setAlive an alive field of 0
    // becomes 1 (when writable); without it a segment that is not alive is not opened.
    bool Open(int32_t mode, bool setAlive);
    // Drops the mapping; not open afterwards. Always true.
    bool Unmap();
    // The owner's farewell: alive 0 under the lock, then both names removed (readers that
    // hold the segment see alive 0; the next Create starts a new segment). True when alive
    // was set to 0; the object is not open afterwards.
    bool MarkClosed();

    // The segment exists and may be opened for reading.
    bool Exists() const;
    // The alive field; 0 when the segment does not exist or cannot be mapped. Holding a
    // mapping, a 0 also unmaps it. A query on an object that is not open maps the segment
    // for the moment only and leaves the object not open.
    int32_t IsAlive();
    // The capacity of the data area (as far as the segment's size really holds it); 0 as
    // IsAlive.
    int32_t GetCapacity();
    // The used length, within 0 and the capacity; 0 as IsAlive.
    int32_t GetLength();

    // Copies min(count, used, capacity) bytes from the data area's start and sets count to
    // that. False without a mapping, for a negative count or used field, or without the
    // lock; a segment that is not alive gives count 0, unmaps and fails.
    bool Read(void* destination, int32_t& count);
    // Sets used to count and copies count bytes to the data area's start, under the lock.
    // False without a writable mapping, for a count outside 0 to the capacity (nothing is
    // copied), for a segment that is not alive, or without the lock.
    bool Write(const void* source, int32_t count);
    // The writers' pattern: when not open for writing, unmaps and opens with (2, false),
    // else (1, false); then Write. False when neither open works or the write fails.
    bool WriteMakingWritable(const void* source, int32_t count);
    // The readers' pattern: when not open for reading, unmaps and, when the segment exists,
    // opens with (2, false), else (0, false); then reads count bytes. Fewer bytes than
    // count (a segment not written yet holds none) fail like a failed read: unmapped, false.
    bool ReadMakingReadable(void* destination, int32_t count);

    // Waits for the lock without a time limit; false when the lock object cannot be opened
    // (or, for the owner, made).
    bool Lock();
    // Releases one Lock; false when the object has no lock or does not hold it.
    bool Unlock();

    int32_t GetAccessMode() const { return accessMode_; }
    const std::string& GetMappingName() const { return mappingName_; }

  private:
    bool HoldsMapping() const { return view_.IsMapped(); }
    // Opens the lock object when there is none yet (the owner makes it when missing).
    bool HaveLock();
    // Maps the whole segment with the access of the mode: header, then as much of the data
    // area as the header's capacity and the object's size both allow.
    bool MapWhole(int32_t mode);
    // Takes over an existing segment of the given capacity.
    bool Adopt(int32_t capacity);
    int32_t Field(std::size_t offset) const;
    void SetField(std::size_t offset, int32_t value);
    // Data bytes the mapping covers.
    int32_t DataCapacity() const;
    // One of the queries; alive is also checked when the object is not open.
    int32_t Query(std::size_t offset);

    std::string mappingName_;                      // empty for a refused segment name
    std::string mutexName_;                        // empty likewise
    std::unique_ptr<platform::SharedLock> mutex_;  // null until first needed
    bool owner_ = false;                           // Create was called: the names are ours
    platform::SharedObject object_;
    platform::SharedMapping view_;
    int32_t accessMode_ = NotOpen;
};
