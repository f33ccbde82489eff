#pragma once
// Named shared memory between the processes of the online unit, in place of the Windows file
// mappings and named mutexes: POSIX shared-memory objects ("/name", under /dev/shm), their
// mappings, and a lock between processes over such an object.
//
// Access is limited to the unit's own user and group: objects are created with mode 0660
// (set explicitly, whatever the umask) in the creating process's group, and an existing
// object is used only when it is a plain object that belongs to our user or to one of our
// groups and that others cannot write. Everything else is refused like a missing object, so
// another local user can neither forge nor squat a name.
//
// The lock is flock(2) on a shared object. The kernel drops it when the holder's process
// ends, so a holder that crashed never blocks the others (there is no abandoned state). It is
// recursive for one SharedLock object (a count); two SharedLock objects exclude each other
// even in one process, and an object is not shared across fork (a child opens its own).
//
// POSIX objects outlive their processes: whoever created one unlinks it when it is done.
// All programs that share objects must run in the same IPC namespace (the same /dev/shm).
// Threads: each object here is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Mode of every object this layer creates.
constexpr unsigned kSharedObjectMode = 0660;

// A valid object name: "/" followed by 1 to 254 characters without "/" or NUL.
bool is_shared_object_name(const std::string& name);

// An open shared-memory object; closes it when destroyed.
class SharedObject {
  public:
    SharedObject() = default;
    ~SharedObject() { Close(); }
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    // Whether an object of the name exists and may be opened for reading (opened read-only
    // and closed again).
    static bool Exists(const std::string& name);
    // Removes the name; the object lives on while it is open or mapped somewhere.
    static bool Unlink(const std::string& name);

    // Opens an existing object for reading (write false) or reading and writing. False when
    // it is missing, cannot be opened, or is refused by the access rules above.
    bool Open(const std::string& name, bool write);
    // Creates a new object of `size` zero bytes for reading and writing, mode 0660. False
    // with errno EEXIST when the name exists (nothing is opened then).
    bool Create(const std::string& name, int64_t size);
    // Opens the object of the name, creating an empty one when it does not exist.
    bool OpenOrCreate(const std::string& name);
    void Close();

    bool IsOpen() const { return fd_ >= 0; }
    bool IsWritable() const { return writable_; }
    int fd() const { return fd_; }
    // The object's size in bytes; -1 when it cannot be taken.
    int64_t GetSize() const;
    // The name no longer leads to this object (it was unlinked, maybe replaced).
    bool IsUnlinked() const;
    // Reads count bytes at the offset; false on a short read.
    bool ReadAt(void* data, std::size_t count, int64_t offset) const;

  private:
    int fd_ = -1;
    bool writable_ = false;
};

// A mapping of the start of an open object; unmapped when destroyed.
class SharedMapping {
  public:
    SharedMapping() = default;
    ~SharedMapping() { Unmap(); }
    SharedMapping(const SharedMapping&) = delete;
    SharedMapping& operator=(const SharedMapping&) = delete;

    // Maps the first `length` bytes, writable when asked and the object allows it. The
    // caller keeps length within the object's size (pages beyond its end fault).
    bool Map(const SharedObject& object, std::size_t length, bool write);
    void Unmap();

    bool IsMapped() const { return data_ != nullptr; }
    bool IsWritable() const { return writable_; }
    uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool writable_ = false;
};

// A lock between processes named by a shared object, opened at construction: created when
// missing for the owner of the name (create), only opened for its other users, which thus
// never leave a name behind that nobody removes.
class SharedLock {
  public:
    explicit SharedLock(std::string name, bool create = true);
    // Releases a lock still held.
    ~SharedLock();
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

    // The lock object could be opened (or created).
    bool IsValid() const { return object_.IsOpen(); }
    // Waits without a time limit; a lock this object holds is taken again (counted). When
    // the name was unlinked while waiting (its owner cleaned up), the lock follows the name
    // to the object now there (created again only by an owner). False without a lock
    // object.
    bool Lock();
    // Releases one Lock; the lock goes when the count reaches 0. False when not held.
    bool Unlock();
    int GetCount() const { return count_; }

  private:
    std::string name_;
    bool create_ = true;
    SharedObject object_;
    int count_ = 0;
};

}  // namespace platform
