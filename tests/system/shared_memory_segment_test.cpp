#include "system/shared_memory_segment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Sets a header field of the segment's object as another program could.
const char* const kPokeScript =
    "import mmap, struct, sys\n"
    "path, offset, value = sys.argv[1].split(\",\")\n"
    "with open(path, \"r+b\") as f:\n"
    "    m = mmap.mmap(f.fileno(), 0)\n"
    "    struct.pack_into(\"<i\", m, int(offset), int(value))\n"
    "    m.close()\n"
    "print(\"ok\")\n";

// Runs body in a child process; its exit code (255 when it died).
template <typename Body>
int in_child(Body body) {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

class SharedMemorySegmentTest : public ::testing::Test {
  protected:
    SharedMemorySegmentTest()
        : name_("r6600test" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}
    void TearDown() override {
        ::shm_unlink(("/SharedVorlaData-" + name_).c_str());
        ::shm_unlink(("/SharedVorlaMutex-" + name_).c_str());
    }
    std::string DataPath() const { return "/dev/shm/SharedVorlaData-" + name_; }
    std::string MutexPath() const { return "/dev/shm/SharedVorlaMutex-" + name_; }
    bool Poke(int offset, int value) {
        const auto out = test::python_output(
            kPokeScript,
            test::quoted(DataPath() + "," + std::to_string(offset) + "," + std::to_string(value)));
        if (!out)
            return false;
        EXPECT_EQ(*out, "ok\n");
        return true;
    }

    std::string name_;
};

TEST_F(SharedMemorySegmentTest, NewSegmentLayoutAndAccess) {
    SharedMemorySegment segment(name_);
    EXPECT_FALSE(segment.Exists());
    EXPECT_EQ(segment.IsAlive(), 0);
    ASSERT_TRUE(segment.Create(8));
    EXPECT_EQ(segment.GetAccessMode(), SharedMemorySegment::AccessReadWrite);
    const auto out = test::python_output(
        "import mmap, os, struct, sys\n"
        "with open(sys.argv[1], \"rb\") as f:\n"
        "    m = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)\n"
        "    print(len(m), struct.unpack(\"<iii\", m[:12]), m[12:] == bytes(8))\n"
        "print(oct(os.stat(sys.argv[1]).st_mode & 0o7777))\n",
        test::quoted(DataPath()));
    if (!out)
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    EXPECT_EQ(*out, "20 (1, 8, 0) True\n0o660\n");
    struct stat st {};
    ASSERT_EQ(::stat(MutexPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
}

TEST_F(SharedMemorySegmentTest, WriteReadAndQueries) {
    SharedMemorySegment writer(name_);
    ASSERT_TRUE(writer.Create(8));
    const char nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_FALSE(writer.Write(nine, 9));
    EXPECT_FALSE(writer.Write(nine, -1));
    ASSERT_TRUE(writer.Write("abcd", 4));

    SharedMemorySegment reader(name_);
    EXPECT_EQ(reader.GetLength(), 4);
    EXPECT_EQ(reader.GetCapacity(), 8);
    EXPECT_EQ(reader.IsAlive(), 1);
    EXPECT_EQ(reader.GetAccessMode(), SharedMemorySegment::NotOpen);
    char buffer[8] = {};
    int32_t count = 8;
    EXPECT_FALSE(reader.Read(buffer, count));  // not open
    ASSERT_TRUE(reader.Open(SharedMemorySegment::AccessRead, false));
    EXPECT_FALSE(reader.Write("zz", 2));  // read-only
    ASSERT_TRUE(reader.Read(buffer, count));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    count = -1;
    EXPECT_FALSE(reader.Read(buffer, count));

    // The lock is recursive: a read while holding it.
    ASSERT_TRUE(reader.Lock());
    ASSERT_TRUE(reader.Lock());
    count = 2;
    EXPECT_TRUE(reader.Read(buffer, count));
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(reader.Unlock());
    EXPECT_TRUE(reader.Unlock());
    EXPECT_FALSE(reader.Unlock());
}

TEST_F(SharedMemorySegmentTest, SecondProcessAdoptsOnlyTheSameCapacity) {
    SharedMemorySegment owner(name_);
    ASSERT_TRUE(owner.Create(8));
    ASSERT_TRUE(owner.Write("abcd", 4));
    const int result = in_child([this] {
        SharedMemorySegment again(name_);
        if (!again.Create(8))
            return 1;
        char buffer[8] = {};
        int32_t count = 8;
        if (!again.Read(buffer, count) || count != 4 || std::memcmp(buffer, "abcd", 4) != 0)
            return 2;  // the data must not have been cleared
        SharedMemorySegment other(name_);
        if (other.Create(16))
            return 3;
        if (other.GetAccessMode() != SharedMemorySegment::NotOpen)
            return 4;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(owner.GetLength(), 4);
    EXPECT_EQ(owner.GetCapacity(), 8);
}

TEST_F(SharedMemorySegmentTest, MarkClosedEndsReading) {
    SharedMemorySegment owner(name_);
    ASSERT_TRUE(owner.Create(8));
    ASSERT_TRUE(owner.Write("abcd", 4));
    SharedMemorySegment reader(name_);
    ASSERT_TRUE(reader.Open(SharedMemorySegment::AccessReadWrite, false));

    ASSERT_TRUE(owner.MarkClosed());
    EXPECT_EQ(owner.GetAccessMode(), SharedMemorySegment::NotOpen);
    char buffer[8];
    int32_t count = 8;
    EXPECT_FALSE(reader.Read(buffer, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(reader.GetAccessMode(), SharedMemorySegment::NotOpen);
    EXPECT_FALSE(reader.Exists());
    EXPECT_FALSE(reader.Open(SharedMemorySegment::AccessRead, false));
    EXPECT_EQ(reader.IsAlive(), 0);
    EXPECT_FALSE(owner.MarkClosed());

    // The owner starts again: a new segment, and both meet on the new lock.
    ASSERT_TRUE(owner.Create(8));
    EXPECT_EQ(reader.GetLength(), 0);
    ASSERT_TRUE(reader.Open(SharedMemorySegment::AccessRead, false));
    ASSERT_TRUE(owner.Write("xy", 2));
    count = 8;
    EXPECT_TRUE(reader.Read(buffer, count));
    EXPECT_EQ(count, 2);
    const int result = in_child([this] {
        // The reader's lock follows the owner's new lock object.
        SharedMemorySegment probe(name_);
        return probe.Lock() && probe.Unlock() ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

// Only the owner makes names: a reader of a segment that is not there (the server asking
// for a board the unit does not have) leaves none behind, and after the owner's farewell
// no name is left either.
TEST_F(SharedMemorySegmentTest, OnlyTheOwnerLeavesNamesAndItsFarewellRemovesThem) {
    {
        SharedMemorySegment reader(name_);
        uint8_t buffer[4];
        EXPECT_FALSE(reader.ReadMakingReadable(buffer, 4));
        EXPECT_EQ(reader.IsAlive(), 0);
        EXPECT_FALSE(reader.Lock());
        EXPECT_FALSE(reader.WriteMakingWritable("ab", 2));
        EXPECT_FALSE(reader.MarkClosed());
    }
    EXPECT_FALSE(fs::exists(MutexPath()));
    EXPECT_FALSE(fs::exists(DataPath()));

    SharedMemorySegment owner(name_);
    SharedMemorySegment reader(name_);
    EXPECT_FALSE(reader.Lock());  // tried before the owner made the lock
    ASSERT_TRUE(owner.Create(4));
    ASSERT_TRUE(owner.Write("ab", 2));
    EXPECT_TRUE(fs::exists(MutexPath()));
    uint8_t buffer[2];
    EXPECT_TRUE(reader.ReadMakingReadable(buffer, 2));  // the lock is opened when needed
    reader.Unmap();
    ASSERT_TRUE(owner.MarkClosed());
    EXPECT_FALSE(reader.ReadMakingReadable(buffer, 2));
    EXPECT_EQ(reader.IsAlive(), 0);
    EXPECT_FALSE(fs::exists(MutexPath()));
    EXPECT_FALSE(fs::exists(DataPath()));
}

TEST_F(SharedMemorySegmentTest, KilledHolderDoesNotBlockTheOtherProgram) {
    SharedMemorySegment segment(name_);
    ASSERT_TRUE(segment.Create(8));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SharedMemorySegment own(name_);
        const char ok = own.Lock() ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, '1');
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(segment.Lock());
    EXPECT_TRUE(segment.Write("ok", 2));
    EXPECT_TRUE(segment.Unlock());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(SharedMemorySegmentTest, ForgedHeaderFieldsAreBounded) {
    SharedMemorySegment owner(name_);
    ASSERT_TRUE(owner.Create(8));
    ASSERT_TRUE(owner.Write("12345678", 8));
    if (!Poke(8, 1000))  // used
        GTEST_SKIP() << "no " << R6600_TEST_PYTHON;
    char buffer[64] = {};
    int32_t count = 64;
    ASSERT_TRUE(owner.Read(buffer, count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(owner.GetLength(), 8);

    // A capacity beyond the object: the mapping stays within the object's real size.
    ASSERT_TRUE(Poke(4, 1000000));
    SharedMemorySegment reader(name_);
    ASSERT_TRUE(reader.Open(SharedMemorySegment::AccessRead, false));
    EXPECT_EQ(reader.GetCapacity(), 8);
    count = 64;
    ASSERT_TRUE(reader.Read(buffer, count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(std::string(buffer, 8), "12345678");
    // The owner still sees a capacity that differs from its own.
    SharedMemorySegment restart(name_);
    EXPECT_FALSE(restart.Create(8));

    ASSERT_TRUE(Poke(8, -5));
    count = 4;
    EXPECT_FALSE(reader.Read(buffer, count));
    EXPECT_EQ(reader.GetLength(), 0);
    ASSERT_TRUE(Poke(4, -1));
    SharedMemorySegment negative(name_);
    EXPECT_FALSE(negative.Open(SharedMemorySegment::AccessRead, false));
    EXPECT_EQ(negative.GetCapacity(), 0);
}

TEST_F(SharedMemorySegmentTest, NamesUpTo103Characters) {
    const std::string longest(103, 'n');
    SharedMemorySegment segment(longest);
    const bool created = segment.Create(4);
    const bool written = segment.Write("abc", 3);
    int32_t count = 4;
    char buffer[4];
    const bool read = segment.Read(buffer, count);
    EXPECT_TRUE(segment.MarkClosed());
    EXPECT_TRUE(created);
    EXPECT_TRUE(written);
    EXPECT_TRUE(read);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(segment.GetMappingName(), "/SharedVorlaData-" + longest);

    for (const std::string& bad : {std::string(104, 'n'), std::string("a/b")}) {
        SharedMemorySegment refused(bad);
        EXPECT_FALSE(refused.Create(4)) << bad;
        EXPECT_FALSE(refused.Lock());
        EXPECT_FALSE(refused.Exists());
    }
}

TEST_F(SharedMemorySegmentTest, ObjectsOfOthersAreNotTakenOver) {
    const std::string object = "/SharedVorlaData-" + name_;
    const int fd = ::shm_open(object.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 20), 0);
    uint8_t header[12] = {1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(::pwrite(fd, header, 12, 0), 12);
    ASSERT_EQ(::fchmod(fd, 0666), 0);  // anybody could forge it
    SharedMemorySegment segment(name_);
    EXPECT_FALSE(segment.Create(8));
    EXPECT_FALSE(segment.Open(SharedMemorySegment::AccessRead, false));
    ASSERT_EQ(::fchmod(fd, 0660), 0);
    EXPECT_TRUE(segment.Create(8));
    segment.Unmap();
    if (::geteuid() == 0) {
        ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
        EXPECT_FALSE(segment.Create(8));
    }
    ::close(fd);
}

}  // namespace
