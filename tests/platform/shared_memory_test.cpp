/*
 * Exercises shared memory objects, their mappings and the named lock on real kernel objects, which
 * helpers also inspect from outside the classes. Names carry the process id, so parallel runs do
 * not collide, and the fixture unlinks each name it handed out. The lock tests rely on flock
 * belonging to an open file description: a second open of the same name competes with the first
 * even within one process, and a lock goes away with its last descriptor.
 */
#include "platform/shared_memory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace platform {
namespace {

std::string unique_name(const char* what) {
    return "/r6600-test-" + std::to_string(::getpid()) + "-" + what;
}

// Linux shows these objects as files in /dev/shm, so the name with its leading slash can be
// appended as it is. The mask drops the file type and keeps the permission bits.
mode_t object_mode(const std::string& name) {
    struct stat st {};
    EXPECT_EQ(::stat(("/dev/shm" + name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
}

// Whether another open file description could take the lock right now.
bool lock_is_free(const std::string& name) {
    const int fd = ::shm_open(name.c_str(), O_RDWR, 0);
    if (fd < 0)
        return false;
    // Closing the descriptor gives back a lock won here, so the check leaves no trace. A name that
    // cannot be opened also counts as not free.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

class SharedMemoryTest : public ::testing::Test {
  protected:
    // Runs after a failed ASSERT as well. Results are ignored because a test may have unlinked its
    // name already.
    void TearDown() override {
        for (const std::string& name : names_)
            SharedObject::Unlink(name);
    }
    std::string Name(const char* what) {
        names_.push_back(unique_name(what));
        return names_.back();
    }

  private:
    std::vector<std::string> names_;
};

TEST_F(SharedMemoryTest, NamesAreSingleComponents) {
    EXPECT_TRUE(is_shared_object_name("/a"));
    EXPECT_FALSE(is_shared_object_name("/"));
    EXPECT_FALSE(is_shared_object_name("a"));
    EXPECT_FALSE(is_shared_object_name("/a/b"));
    // The explicit length keeps the zero byte and the "b" after it in the string; the next name
    // has 256 characters with its slash.
    EXPECT_FALSE(is_shared_object_name(std::string("/a\0b", 4)));
    EXPECT_FALSE(is_shared_object_name("/" + std::string(255, 'x')));
}

TEST_F(SharedMemoryTest, CreatedObjectsAreForUserAndGroupOnlyWhateverTheUmask) {
    const std::string name = Name("mode");
    // This umask would cut a requested 0660 down to 0600, so finding 0660 shows that creation does
    // not depend on it. It applies to the whole process and is restored before any assertion can
    // leave the test.
    const mode_t old = ::umask(077);
    SharedObject object;
    const bool created = object.Create(name, 20);
    ::umask(old);
    ASSERT_TRUE(created);
    EXPECT_EQ(object_mode(name), 0660u);
    EXPECT_EQ(object.GetSize(), 20);
    EXPECT_TRUE(SharedObject::Exists(name));

    // A second creation fails with EEXIST; opening works.
    SharedObject again;
    EXPECT_FALSE(again.Create(name, 20));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_TRUE(again.Open(name, false));
    EXPECT_FALSE(again.IsWritable());

    SharedMapping view;
    EXPECT_FALSE(view.Map(again, 20, true));  // opened read-only
    ASSERT_TRUE(view.Map(object, 20, true));
    // Written through one object's mapping and read through the other's descriptor, at the last of
    // the 20 bytes, which shows that both reach the same memory.
    view.data()[19] = 7;
    uint8_t byte = 0;
    EXPECT_TRUE(again.ReadAt(&byte, 1, 19));
    EXPECT_EQ(byte, 7);

    EXPECT_FALSE(object.IsUnlinked());
    EXPECT_TRUE(SharedObject::Unlink(name));
    // Unlinking removes only the name; the open object lives on and can tell that its name is
    // gone.
    EXPECT_TRUE(object.IsUnlinked());
    EXPECT_FALSE(SharedObject::Exists(name));
}

TEST_F(SharedMemoryTest, ForeignOrWorldWritableObjectsAreRefused) {
    const std::string name = Name("squat");
    const int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // Set with fchmod because the umask could strip bits from a mode given to shm_open.
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    SharedObject object;
    // An object that would be refused is reported as absent, although its name is taken.
    EXPECT_FALSE(SharedObject::Exists(name));
    EXPECT_FALSE(object.Open(name, false));
    EXPECT_FALSE(object.OpenOrCreate(name));

    ASSERT_EQ(::fchmod(fd, 0660), 0);
    // The same object with mode 0660 is accepted, so the mode alone caused the refusals above.
    EXPECT_TRUE(object.Open(name, true));
    object.Close();
    // Giving a file to another user takes root, so other users skip this part.
    if (::geteuid() == 0) {
        // Another user's object in another group.
        ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
        EXPECT_FALSE(object.Open(name, false));
        EXPECT_FALSE(SharedObject::Exists(name));
    }
    ::close(fd);
}

TEST_F(SharedMemoryTest, LockIsRecursivePerObjectAndExcludesOthers) {
    const std::string name = Name("lock");
    SharedLock lock(name);
    ASSERT_TRUE(lock.IsValid());
    EXPECT_EQ(object_mode(name), 0660u);
    EXPECT_FALSE(lock.Unlock());
    EXPECT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.Lock());
    EXPECT_EQ(lock.GetCount(), 2);
    EXPECT_FALSE(lock_is_free(name));
    // The count drops from 2 to 1 and the lock stays held; only the second Unlock frees it.
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock_is_free(name));
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(lock_is_free(name));
}

TEST_F(SharedMemoryTest, HolderThatDiesReleasesTheLock) {
    const std::string name = Name("crash");
    SharedLock lock(name);
    ASSERT_TRUE(lock.IsValid());
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A descriptor inherited over fork shares the parent's open file description, and a lock
        // on that would outlive the child.
        SharedLock own(name);  // its own open object, not the parent's
        const char ok = own.Lock() ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has reported, so the check below cannot run before the child holds
    // the lock.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    EXPECT_FALSE(lock_is_free(name));
    ::kill(child, SIGKILL);
    // Once the child has been waited for, its descriptors are closed and its lock is gone.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(lock.Lock());
    EXPECT_TRUE(lock.Unlock());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SharedMemoryTest, LockFollowsANameThatWasReplaced) {
    const std::string name = Name("follow");
    SharedLock old(name);
    ASSERT_TRUE(old.IsValid());
    ASSERT_TRUE(SharedObject::Unlink(name));  // its owner cleaned up
    SharedLock fresh(name);                   // and started again
    ASSERT_TRUE(fresh.IsValid());
    // The old lock still has the unlinked object open. Locking that one would exclude nobody who
    // opens the name now, so Lock has to move to the new object. The check below opens by name and
    // therefore sees the new one.
    ASSERT_TRUE(old.Lock());
    // The old object's lock was taken over onto the name's new object.
    EXPECT_FALSE(lock_is_free(name));
    EXPECT_TRUE(old.Unlock());
    EXPECT_TRUE(lock_is_free(name));
}

}  // namespace
}  // namespace platform
