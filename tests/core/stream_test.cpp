/*
 * Tests the plain file, buffered file and memory streams, mainly at their edges: the end of the
 * data, closed streams, failed opens and names that cannot be stored. Cases shared by both file
 * streams are templates over the stream class, run from one table together with the memory cases.
 * Some tests set lastError back to NoError by hand, so that the code checked next must come from
 * the call under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/stream_file.h"
#include "core/stream_file_buffered.h"
#include "core/stream_mem.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using r6600::Ret;

using test::TempDir;

// Linux only. The count includes the descriptor the directory iterator itself holds open, so just
// the difference between two calls means something.
int open_descriptors() {
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// ---- Cases run on both file streams ----

template <typename S>
void ReadRunningPastTheEndStopsThere(const TempDir& dir) {
    test::write_bytes(dir / "ten", "0123456789");
    S s;
    ASSERT_TRUE(s.OpenRead((dir / "ten").wstring().c_str()));
    ASSERT_TRUE(s.Seek(7));
    char buf[8];
    EXPECT_FALSE(s.Read(buf, 8));
    EXPECT_EQ(s.lastError, r6600::Eof);
    EXPECT_EQ(s.Tell(), 10);
    // 3 of the 8 bytes arrived; the rest of buf was never set and must not be looked at.
    EXPECT_EQ(std::string(buf, 3), "789");
}

template <typename S>
void SeekBeyondTheEndOfAFileSucceeds(const TempDir& dir) {
    test::write_bytes(dir / "ten", "0123456789");
    S s;
    ASSERT_TRUE(s.OpenRead((dir / "ten").wstring().c_str()));
    // File streams accept a position behind the end and the size stays 10, whereas StreamMem fails
    // such a seek.
    EXPECT_TRUE(s.Seek(25));
    EXPECT_EQ(s.Tell(), 25);
    EXPECT_EQ(s.GetSize(), 10);
    EXPECT_EQ(s.lastError, r6600::NoError);
}

template <typename S>
void OpenAppendCreatesOrAppends(const TempDir& dir) {
    auto path = (dir / "log").wstring();
    {
        // There is no Close(): leaving the scope has to bring the bytes to the file before it is
        // read back, which matters most for the buffered stream.
        S s;
        ASSERT_TRUE(s.OpenAppend(path.c_str()));
        ASSERT_TRUE(s.Write("abc", 3));
    }
    EXPECT_EQ(test::read_bytes(dir / "log"), "abc");
    {
        S s;
        ASSERT_TRUE(s.OpenAppend(path.c_str()));
        ASSERT_TRUE(s.Write("de", 2));
    }
    EXPECT_EQ(test::read_bytes(dir / "log"), "abcde");
}

template <typename S>
void OpenClosesTheFirstFileAlsoWhenTheSecondFails(const TempDir& dir) {
    test::write_bytes(dir / "first", "1");
    int before = open_descriptors();
    S s;
    ASSERT_TRUE(s.OpenRead((dir / "first").wstring().c_str()));
    EXPECT_EQ(open_descriptors(), before + 1);
    // The old file is closed even though the new one cannot be opened, so the descriptor count
    // drops back to before and the stream ends up closed.
    EXPECT_FALSE(s.OpenRead((dir / "missing").wstring().c_str()));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
    EXPECT_EQ(open_descriptors(), before);
    // IsOpen() sets the code itself on a closed stream; clearing it first rules out a leftover
    // from the failed open.
    s.lastError = r6600::NoError;
    EXPECT_FALSE(s.IsOpen());
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
}

// ---- Memory stream set-ups ----

void MemorySeekBeyondTheSizeFailsAtTheEnd(const TempDir&) {
    uint8_t buf[10] = {};
    r6600::StreamMem s;
    ASSERT_TRUE(s.Attach(buf, sizeof buf));
    ASSERT_TRUE(s.Seek(3));
    // The failing seek moves to the end, 10, and does not stay at 3. Position 10 itself is valid.
    EXPECT_FALSE(s.Seek(11));
    EXPECT_EQ(s.lastError, r6600::Eof);
    EXPECT_EQ(s.Tell(), 10);
    EXPECT_TRUE(s.Seek(10));
}

void SeekEndMovesOnlyWithinTheBytes(const TempDir&) {
    uint8_t buf[10] = {};
    r6600::StreamMem s;
    ASSERT_TRUE(s.Attach(buf, sizeof buf));
    // The offset is added to the size: 10 - 4 is 6, while 10 + 1 lies outside, fails and leaves
    // the position at 10.
    EXPECT_TRUE(s.SeekEnd(-4));
    EXPECT_EQ(s.Tell(), 6);
    EXPECT_EQ(s.lastError, r6600::NoError);
    EXPECT_FALSE(s.SeekEnd(1));
    EXPECT_EQ(s.lastError, r6600::Eof);
    EXPECT_EQ(s.Tell(), 10);
}

void AttachWithoutMemoryAndDetachedUse(const TempDir&) {
    uint8_t buf[4] = {};
    r6600::StreamMem s;
    EXPECT_FALSE(s.Attach(buf, 0));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
    s.lastError = r6600::NoError;
    EXPECT_FALSE(s.Attach(nullptr, 4));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
    s.lastError = r6600::NoError;
    EXPECT_FALSE(s.AttachVector(nullptr));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
    // A detached memory stream reports Write even for a read, whereas a closed StreamFile reports
    // Read.
    EXPECT_FALSE(s.Read(buf, 1));
    EXPECT_EQ(s.lastError, r6600::Write);
    s.lastError = r6600::NoError;
    EXPECT_FALSE(s.Write(buf, 1));
    EXPECT_EQ(s.lastError, r6600::Write);
}

void VectorAtItsEndGrowsByExactlyTheCount(const TempDir&) {
    std::vector<uint8_t> v = {1, 2, 3};
    r6600::StreamMem s;
    ASSERT_TRUE(s.AttachVector(&v));
    // Growing needs the position exactly at the end: 3 bytes plus 5 make 8.
    ASSERT_TRUE(s.SeekEnd(0));
    ASSERT_TRUE(s.Write("\x07\x08\x09\x0A\x0B", 5));
    EXPECT_EQ(v, (std::vector<uint8_t>{1, 2, 3, 7, 8, 9, 10, 11}));
    EXPECT_EQ(s.GetSize(), 8);
    EXPECT_EQ(s.Tell(), 8);
    ASSERT_TRUE(s.Write("\x0C", 1));
    EXPECT_EQ(v.size(), 9u);
}

void WriteStartingInsideIsCutAtTheEnd(const TempDir&) {
    std::vector<uint8_t> v = {1, 2, 3, 4, 5, 6};
    r6600::StreamMem s;
    ASSERT_TRUE(s.AttachVector(&v));
    // From position 4 of 6, two bytes fit and the other two are dropped. The vector could grow,
    // but a write that starts inside does not extend it.
    ASSERT_TRUE(s.Seek(s.GetSize() - 2));
    EXPECT_FALSE(s.Write("\x0A\x0B\x0C\x0D", 4));
    EXPECT_EQ(s.lastError, r6600::Eof);
    EXPECT_EQ(v, (std::vector<uint8_t>{1, 2, 3, 4, 10, 11}));
    EXPECT_EQ(s.GetSize(), 6);
    EXPECT_EQ(s.Tell(), 6);

    uint8_t buf[6] = {1, 2, 3, 4, 5, 6};
    // Attaches over the vector without a Detach() in between.
    ASSERT_TRUE(s.Attach(buf, sizeof buf));
    ASSERT_TRUE(s.Seek(4));
    EXPECT_FALSE(s.Write("\x0A\x0B\x0C\x0D", 4));
    EXPECT_EQ(s.lastError, r6600::Eof);
    EXPECT_EQ(buf[5], 11);
    EXPECT_FALSE(s.Write("\x0E", 1));  // a fixed buffer never grows
    EXPECT_EQ(s.lastError, r6600::Eof);
}

struct StreamCase {
    const char* name;
    std::function<void(const TempDir&)> run;
};

TEST(Stream, EdgeCases) {
    const StreamCase cases[] = {
        {"StreamFile: read of 8 bytes 3 before the end",
         ReadRunningPastTheEndStopsThere<r6600::StreamFile>},
        {"StreamFileBuffered: read of 8 bytes 3 before the end",
         ReadRunningPastTheEndStopsThere<r6600::StreamFileBuffered>},
        {"StreamFile: seek beyond the end", SeekBeyondTheEndOfAFileSucceeds<r6600::StreamFile>},
        {"StreamFileBuffered: seek beyond the end",
         SeekBeyondTheEndOfAFileSucceeds<r6600::StreamFileBuffered>},
        {"StreamMem: seek beyond the size", MemorySeekBeyondTheSizeFailsAtTheEnd},
        {"StreamMem: SeekEnd -4 and 1 on 10 bytes", SeekEndMovesOnlyWithinTheBytes},
        {"StreamMem: attach of nothing, detached read", AttachWithoutMemoryAndDetachedUse},
        {"StreamMem: vector at its end grows", VectorAtItsEndGrowsByExactlyTheCount},
        {"StreamMem: 4-byte write 2 before the end", WriteStartingInsideIsCutAtTheEnd},
        {"StreamFile: OpenAppend", OpenAppendCreatesOrAppends<r6600::StreamFile>},
        {"StreamFileBuffered: OpenAppend", OpenAppendCreatesOrAppends<r6600::StreamFileBuffered>},
        {"StreamFile: open on an open stream",
         OpenClosesTheFirstFileAlsoWhenTheSecondFails<r6600::StreamFile>},
        {"StreamFileBuffered: open on an open stream",
         OpenClosesTheFirstFileAlsoWhenTheSecondFails<r6600::StreamFileBuffered>},
    };
    for (const auto& c : cases) {
        // An ASSERT that fails leaves just the case function, so the loop goes on; the trace tells
        // which case it was.
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, because both file streams use the same names:
        // OpenAppend expects "log" to be absent and would otherwise find "abcde" from the run
        // before.
        TempDir dir;
        c.run(dir);
    }
}

// ---- Further behaviour ----

TEST(StreamMem, ReadPastTheEndCopiesWhatRemains) {
    uint8_t buf[5] = {1, 2, 3, 4, 5};
    r6600::StreamMem s;
    ASSERT_TRUE(s.Attach(buf, sizeof buf));
    uint8_t out[4] = {};
    ASSERT_TRUE(s.Read(out, 3));
    // 2 bytes remain, so they land at the front of out and the call still fails.
    EXPECT_FALSE(s.Read(out, 4));
    EXPECT_EQ(s.lastError, r6600::Eof);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 5);
    EXPECT_EQ(s.Tell(), 5);
    s.lastError = r6600::NoError;
    EXPECT_FALSE(s.Read(out, 1));  // at the end
    EXPECT_EQ(s.lastError, r6600::Eof);
}

TEST(StreamMem, SeeksComputeIn64Bits) {
    uint8_t buf[10] = {};
    r6600::StreamMem s;
    ASSERT_TRUE(s.Attach(buf, sizeof buf));
    ASSERT_TRUE(s.Seek(5));
    // 5 + INT64_MAX overflows a signed 64-bit sum, so the seek has to catch it and end at 10. A
    // seek far before the start also goes to the end, not to 0.
    EXPECT_FALSE(s.SeekCur(INT64_MAX));
    EXPECT_EQ(s.Tell(), 10);
    ASSERT_TRUE(s.Seek(5));
    EXPECT_FALSE(s.SeekCur(INT64_MIN));
    EXPECT_EQ(s.Tell(), 10);
    EXPECT_FALSE(s.Seek(UINT64_MAX));
    // Cut to 32 bits this would be 0 and look like a valid position.
    EXPECT_FALSE(s.Seek(uint64_t{1} << 32));
    EXPECT_TRUE(s.SeekCur(-10));
    EXPECT_EQ(s.Tell(), 0);
    EXPECT_TRUE(s.SeekEnd(-10));
    EXPECT_FALSE(s.SeekEnd(-11));
    EXPECT_TRUE(s.SetSize(3));  // changes nothing
    EXPECT_EQ(s.GetSize(), 10);
}

TEST(StreamMem, EmptyVectorGrowsFromNothing) {
    std::vector<uint8_t> v;
    r6600::StreamMem s;
    ASSERT_TRUE(s.AttachVector(&v));
    uint8_t byte;
    EXPECT_FALSE(s.Read(&byte, 1));
    EXPECT_EQ(s.lastError, r6600::Eof);
    // The vector's storage moves as it grows, so the stream must keep following it. 100 writes of
    // 4 bytes make 400, and the last number, 99, starts at 396.
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(s.Write(&i, 4));
    EXPECT_EQ(v.size(), 400u);
    ASSERT_TRUE(s.Seek(396));
    int last = 0;
    ASSERT_TRUE(s.Read(&last, 4));
    EXPECT_EQ(last, 99);
    EXPECT_TRUE(s.Detach());
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_EQ(s.Tell(), 0);
}

TEST(StreamFile, ClosedStreamReportsWithoutTouchingAFile) {
    r6600::StreamFile s;
    EXPECT_EQ(s.Tell(), -1);
    EXPECT_EQ(s.GetSize(), 0);
    // SetSize and Flush fail without setting a code, which is why NoError is checked before the
    // calls that do set one. Seek reports Read, as it has no code of its own.
    EXPECT_FALSE(s.SetSize(0));
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(s.lastError, r6600::NoError);
    char c = 0;
    EXPECT_FALSE(s.Write(&c, 1));
    EXPECT_EQ(s.lastError, r6600::Write);
    EXPECT_FALSE(s.Read(&c, 1));
    EXPECT_EQ(s.lastError, r6600::Read);
    EXPECT_FALSE(s.Seek(0));
    EXPECT_EQ(s.lastError, r6600::Read);
    EXPECT_TRUE(s.Close());
}

TEST(StreamFile, CreateWritesReadsAndCuts) {
    TempDir dir;
    auto path = (dir / "data").wstring();
    r6600::StreamFile s;
    ASSERT_TRUE(s.Create(path.c_str()));
    EXPECT_TRUE(s.IsOpen());
    std::string big(1 << 20, 'x');
    ASSERT_TRUE(s.Write(big.data(), static_cast<int32_t>(big.size())));
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.GetSize(), 1 << 20);
    EXPECT_TRUE(s.SetSize(10));
    EXPECT_EQ(s.GetSize(), 10);
    EXPECT_FALSE(s.SetSize(-1));
    // The write left the position far behind the 10 bytes that remain, so the read has to start
    // over from 0.
    EXPECT_TRUE(s.Rewind());
    char buf[10];
    ASSERT_TRUE(s.Read(buf, 10));
    EXPECT_TRUE(s.SeekCur(-4));
    EXPECT_EQ(s.Tell(), 6);
    // 6 - 7 would be -1; a file stream refuses that with Read, not Eof.
    EXPECT_FALSE(s.SeekCur(-7));
    EXPECT_EQ(s.lastError, r6600::Read);
    EXPECT_TRUE(s.SeekEnd(-1));
    EXPECT_EQ(s.Tell(), 9);
    // As a signed file offset this value would turn into -1.
    EXPECT_FALSE(s.Seek(UINT64_MAX));

    ASSERT_TRUE(s.Create(path.c_str()));  // empties the existing file
    EXPECT_EQ(s.GetSize(), 0);
    ASSERT_TRUE(s.Write("ab", 2));
    // Opens the same path again on the stream that still has it open; the "ab" must survive.
    ASSERT_TRUE(s.OpenOrCreate(path.c_str()));  // keeps it, position 0
    EXPECT_EQ(s.Tell(), 0);
    EXPECT_EQ(s.GetSize(), 2);
    ASSERT_TRUE(s.OpenRead(path.c_str()));
    EXPECT_FALSE(s.Write("c", 1));  // read only
    EXPECT_EQ(s.lastError, r6600::Write);
}

TEST(StreamFile, CreateInAMissingDirectoryFailsWith26) {
    TempDir dir;
    r6600::StreamFile s;
    EXPECT_FALSE(s.Create((dir / "missing/data").wstring().c_str()));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
    // The same argument gives InvalidName in NamesNoFileCanHoldAreRefused, so the result depends
    // on the failure just before and has to be read ahead of the next failing call.
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::InvalidPath);
    EXPECT_FALSE(s.OpenReadWrite((dir / "absent").wstring().c_str()));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
    EXPECT_FALSE(s.OpenRead(nullptr));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
}

TEST(StreamFile, NonAsciiNamesAreUtf8OnDisk) {
    TempDir dir;
    auto path = (dir / "x").wstring();
    // U+0159 becomes the two bytes C5 99, the name looked up below.
    path.back() = L'\u0159';  // ř
    r6600::StreamFile s;
    ASSERT_TRUE(s.Create(path.c_str()));
    s.Close();
    EXPECT_TRUE(fs::exists(dir / "\xC5\x99"));
}

template <typename S>
void NamesNoFileCanHoldAreRefused(const TempDir& dir) {
    std::wstring path = (dir / "x").wstring();
    // A lone surrogate has no UTF-8 form, so Create() must fail and leave the directory empty.
    path.back() = wchar_t(0xD800);  // a stray surrogate
    S s;
    EXPECT_FALSE(s.Create(path.c_str()));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
    EXPECT_EQ(r6600::last_error_to_ret(24), r6600::InvalidName);
    EXPECT_TRUE(fs::is_empty(dir / "."));

    // 0xDC00 + 0xFF maps back to the single byte 0xFF, which keeps file names that are not valid
    // UTF-8 reachable.
    path.back() = wchar_t(0xDCFF);  // the escape of the byte 0xFF
    ASSERT_TRUE(s.Create(path.c_str()));
    s.Close();
    EXPECT_TRUE(fs::exists(dir / "\xFF"));
}

TEST(StreamFile, NamesNoFileCanHoldAreRefused) {
    TempDir dir;
    NamesNoFileCanHoldAreRefused<r6600::StreamFile>(dir);
}

TEST(StreamFileBuffered, NamesNoFileCanHoldAreRefused) {
    TempDir dir;
    NamesNoFileCanHoldAreRefused<r6600::StreamFileBuffered>(dir);
}

TEST(StreamFileBuffered, GetSizeCountsOnlyBytesThatReachedTheFile) {
    TempDir dir;
    r6600::StreamFileBuffered s;
    ASSERT_TRUE(s.Create((dir / "data").wstring().c_str()));
    // These 10 bytes are still in the buffer: Tell() counts them, but GetSize() sees an empty file
    // until Flush().
    ASSERT_TRUE(s.Write("0123456789", 10));
    EXPECT_EQ(s.Tell(), 10);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_TRUE(s.Flush());
    EXPECT_EQ(s.GetSize(), 10);
    EXPECT_TRUE(s.SetSize(4));
    EXPECT_EQ(s.GetSize(), 4);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(s.Tell(), -1);
    EXPECT_EQ(s.GetSize(), 0);
    EXPECT_FALSE(s.SetSize(0));
    EXPECT_FALSE(s.Flush());
}

TEST(StreamFileBuffered, ReadAndWriteTakeTurnsOnAnUpdateStream) {
    TempDir dir;
    test::write_bytes(dir / "data", "abcdef");
    r6600::StreamFileBuffered s;
    ASSERT_TRUE(s.OpenReadWrite((dir / "data").wstring().c_str()));
    char two[2];
    // C streams demand a flush or a seek between reading and writing, so the class has to do that
    // itself. The read leaves position 2, XY replaces "cd" there, and the next read starts at 4
    // with "ef".
    ASSERT_TRUE(s.Read(two, 2));
    ASSERT_TRUE(s.Write("XY", 2));  // no seek in between
    ASSERT_TRUE(s.Read(two, 2));
    EXPECT_EQ(std::string(two, 2), "ef");
    EXPECT_FALSE(s.Read(two, 1));
    EXPECT_EQ(s.lastError, r6600::Eof);
    s.Close();
    EXPECT_EQ(test::read_bytes(dir / "data"), "abXYef");
}

TEST(StreamFileBuffered, ReadOnlyAndWriteOnlyModes) {
    TempDir dir;
    auto path = (dir / "data").wstring();
    r6600::StreamFileBuffered s;
    ASSERT_TRUE(s.Create(path.c_str()));
    char c;
    EXPECT_FALSE(s.Read(&c, 1));  // "wb" cannot read
    EXPECT_EQ(s.lastError, r6600::Read);
    ASSERT_TRUE(s.OpenRead(path.c_str()));
    EXPECT_FALSE(s.Write("a", 1));  // "rb" cannot write
    EXPECT_EQ(s.lastError, r6600::Write);
    EXPECT_FALSE(s.OpenReadWrite((dir / "absent").wstring().c_str()));
    EXPECT_EQ(s.lastError, r6600::FileDescriptor);
    // The failed open left the stream closed, so even a seek to 0 fails, with the code Read.
    EXPECT_FALSE(s.Seek(0));
    EXPECT_EQ(s.lastError, r6600::Read);
}

}  // namespace
