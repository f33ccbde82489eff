// The data file of a measurement buffer: appending, the written bytes, reopening and lookup,
// write failures, saving a kept record, deleting the last record and the clone.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "buffer_test_util.h"
#include "params/project_paths.h"
#include "storage/data_buffer_binary.h"
#include "storage/data_buffer_static.h"
#include "storage/data_file_stream.h"
#include "storage/interval_trigger.h"

namespace {

using namespace buffer_test;
using r6600::DataBuffer;
using r6600::DataBufferPtr;
using r6600::DataBufferStatic;
using r6600::FILETIME;
using r6600::IntervalTrigger;

// Gives -1 for a missing or unreadable file instead of throwing, so a size check fails as an
// ordinary mismatch and a missing file can't pass for an empty one.
int64_t size_of(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// The cast to a reference throws std::bad_cast when the buffer is of another class, so a wrong
// type ends the test rather than reading a wrong field.
DataBufferStatic& as_static(DataBufferPtr& ptr) {
    return dynamic_cast<DataBufferStatic&>(*ptr.Get());
}

// Appends a final overall value at time t.
bool append_value(DataBufferPtr& ptr, FILETIME t, double value, int32_t itemId = 1) {
    // AppendRecord gets only the header and flags. The reading itself comes from the buffer's own
    // field, so it has to be set first.
    as_static(ptr).value = value;
    return ptr->AppendRecord(header(itemId, t), true, true);
}

// Three overall values of item 1 in data/Data_00001.bin.
class ThreeRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        // The trigger is one global object for the whole process, so it is set up here rather than
        // left as an earlier test had it.
        IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
        buffer = buffer_of(r6600::DataTypeWideband);
        ASSERT_TRUE(buffer->CreateDataFile(folder.WideData()));
        // Record i lies at kT0 + i * kStep and holds 1.5 + i, giving 1.5, 2.5 and 3.5. The tests
        // below rely on these times and values.
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(append_value(buffer, kT0 + i * kStep, 1.5 + i));
    }

    // Members are destroyed in reverse order, so the buffer goes before the folder that holds its
    // file. Keep this order.
    ProjectFolder folder;
    DataBufferPtr buffer;
};

TEST_F(ThreeRecords, FirstRecordCarriesTheDefinitionAndSensors) {
    // A record that is not final is not written.
    EXPECT_TRUE(buffer->AppendRecord(header(1, kT0 + 10 * kStep), false, false));
    // The first record takes 292 bytes and the two after it 139 each: 292 + 139 + 139 = 570. The
    // refused fourth record would show up as a larger size.
    ASSERT_EQ(size_of(folder.DataFile(1)), 570);

    if (!have_python())
        GTEST_SKIP() << "no python3";
    // Unpacks the file independently of the C++ reader. The first record is a 131-byte header, a
    // 91-byte definition chunk from 131, a 62-byte sensor chunk from 222 and an 8-byte double at
    // 284, ending at 292. Bytes 29 and 30 of the header flag the two chunks, and the int at 57 is
    // the payload size. Later records have byte 29 clear and their value directly after the
    // header, at start + 131.
    const std::string script = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
assert len(b) == 570, len(b)
assert struct.unpack_from('<i', b, 0)[0] == 1
assert b[29] == 1 and b[30] == 1 and b[31] == 0, b[29:32]
assert struct.unpack_from('<i', b, 57)[0] == 8
assert struct.unpack_from('<iii', b, 131) == (91, 1, 0), struct.unpack_from('<iii', b, 131)
assert struct.unpack_from('<i', b, 222)[0] == 62
assert struct.unpack_from('<d', b, 284)[0] == 1.5
for n, start in enumerate((292, 431)):
    assert struct.unpack_from('<i', b, start)[0] == 1
    assert b[start + 29] == 0
    assert struct.unpack_from('<i', b, start + 57)[0] == 8
    assert struct.unpack_from('<d', b, start + 131)[0] == 2.5 + n
print('ok')
)";
    EXPECT_EQ(test::run_python(script, folder.DataFile(1)), "ok");
}

TEST_F(ThreeRecords, ReopenedFileIsIndexedAndLookedUp) {
    buffer->CommitAndClose();
    // With the file closed a reading is kept for a later save.
    EXPECT_TRUE(append_value(buffer, kT0 + 9 * kStep, 7.0));
    EXPECT_TRUE(buffer->IsUnsaved());

    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    // Three, not four: the reading taken while the file was closed was kept in memory and never
    // reached the file.
    ASSERT_EQ(buffer->GetRecordCount(), 3);
    int32_t exact = 0, before = 0, after = 0;

    buffer->SelectRecordAt(kT0 + kStep);
    EXPECT_TRUE(buffer->IsDataValid());
    EXPECT_EQ(as_static(buffer).value, 2.5);
    EXPECT_FALSE(buffer->IsOwnRecordCurrent());
    EXPECT_TRUE(buffer->GetRecordPosition(exact, before, after));
    EXPECT_EQ(exact, 1);

    // Halfway between records 1 and 2 there is no exact match, so the buffer falls back to its own
    // record with an invalid value, and the position is reported as -1 with the neighbours 1 and
    // 2.
    buffer->SelectRecordAt(kT0 + kStep + kStep / 2);
    EXPECT_FALSE(buffer->IsDataValid());
    EXPECT_TRUE(buffer->IsOwnRecordCurrent());
    EXPECT_TRUE(r6600::is_invalid(as_static(buffer).value));
    EXPECT_FALSE(buffer->GetRecordPosition(exact, before, after));
    EXPECT_EQ(exact, -1);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 2);

    ASSERT_TRUE(buffer->SelectRecord(2));
    EXPECT_EQ(as_static(buffer).value, 3.5);
    // An index just outside either end is refused. The failed call also drops the record selected
    // before it, so the value 3.5 no longer counts as valid.
    EXPECT_FALSE(buffer->SelectRecord(-1));
    EXPECT_FALSE(buffer->IsDataValid());
    EXPECT_FALSE(buffer->SelectRecord(3));

    // A range of a single instant inside the data grows at both ends, to the first and the last
    // record time.
    FILETIME from = kT0 + kStep, to = kT0 + kStep;
    buffer->ExtendTimeRange(from, to);
    EXPECT_EQ(from, kT0);
    EXPECT_EQ(to, kT0 + 2 * kStep);
    // best goes in as the latest candidate and comes back as the nearest record time after the
    // given one. The record at kT0 itself is not counted as next, so the result is kT0 + kStep.
    FILETIME best = kT0 + 100 * kStep;
    buffer->FindNextRecordTime(kT0, best);
    EXPECT_EQ(best, kT0 + kStep);
}

TEST_F(ThreeRecords, NextOpeningWritesTheHeadAgainAtTheEnd) {
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    // Selecting a record moves no append position.
    ASSERT_TRUE(buffer->SelectRecord(0));
    ASSERT_TRUE(append_value(buffer, kT0 + 5 * kStep, 9.0));
    ASSERT_TRUE(append_value(buffer, kT0 + 6 * kStep, 10.0));
    // Only the first append after an opening carries the definition and sensors (292 bytes); the
    // second is a plain 139-byte record.
    EXPECT_EQ(size_of(folder.DataFile(1)), 570 + 292 + 139);
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    // The index build has to step over a second head in the middle of the file to count 3 + 2
    // records.
    ASSERT_EQ(buffer->GetRecordCount(), 5);
    ASSERT_TRUE(buffer->SelectRecord(4));
    EXPECT_EQ(as_static(buffer).value, 10.0);
}

// Runs the body in a child process whose files may not grow beyond the limit; the child's
// exit code is the test's verdict (0 passes).
int run_with_file_limit(off_t limit, const std::function<int()>& body) {
    // The limit can't be raised again once the hard value is lowered, so it is set in a child. The
    // child works on a copy of the memory but on the same files, which lets the parent check the
    // result on disk. With SIGXFSZ ignored, a write past the limit fails with an error instead of
    // killing the process, and _exit leaves without running the parent's test cleanup.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit rl{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (::setrlimit(RLIMIT_FSIZE, &rl) != 0)
            ::_exit(90);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 100 marks a child that did not exit normally, and 90 above marks a limit that could not be
    // set, so neither is mistaken for a code from the body.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(ThreeRecords, FailedWriteLeavesTheFileAsItWas) {
    const fs::path file = folder.DataFile(1);
    // The header of the next record fits, its payload does not.
    const int result = run_with_file_limit(570 + 135, [&] {
        IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
        if (append_value(buffer, kT0 + 5 * kStep, 1.0))
            return 1;
        // Checked while the buffer is still open: the failed append itself has to cut the partial
        // record off, not a later close.
        if (size_of(file) != 570)
            return 2;
        if (!IntervalTrigger::Global().HasSaveError())
            return 3;
        return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(size_of(file), 570);

    // The head of a first record after opening fails inside the definition chunk.
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    // The limit is 720 bytes. The header again ends at 701, and the 91-byte definition chunk would
    // run to 792.
    EXPECT_EQ(run_with_file_limit(570 + 150,
                                  [&] {
                                      if (append_value(buffer, kT0 + 5 * kStep, 1.0))
                                          return 1;
                                      return size_of(file) == 570 ? 0 : 2;
                                  }),
              0);
    EXPECT_EQ(size_of(file), 570);
}

TEST(DataBufferFile, SaveCurrentRecordAppendsTheKeptReading) {
    ProjectFolder folder;
    // No data file is created here, so the append below succeeds by keeping the reading in memory.
    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    // Nothing kept: nothing to do.
    EXPECT_TRUE(buffer->SaveCurrentRecord(folder.WideData(), kT0, folder.WideRoot()));
    EXPECT_FALSE(fs::exists(folder.DataFile(1)));

    ASSERT_TRUE(append_value(buffer, kT0, 4.25));
    ASSERT_TRUE(buffer->IsUnsaved());
    // A save into a folder that does not exist fails and must leave the reading kept, so that the
    // next save can still write it.
    EXPECT_FALSE(
        buffer->SaveCurrentRecord(folder.WideData() + L"/missing", kT0 + kStep, folder.WideRoot()));
    EXPECT_TRUE(buffer->IsUnsaved());

    ASSERT_TRUE(buffer->SaveCurrentRecord(folder.WideData(), kT0 + kStep, folder.WideRoot()));
    EXPECT_FALSE(buffer->IsUnsaved());
    // The save creates the file, so its record is a first one with definition and sensors.
    EXPECT_EQ(size_of(folder.DataFile(1)), 292);
    // The summary of the item holds the saved reading.
    EXPECT_EQ(buffer->GetDataCell().stateFlags, 1);
    EXPECT_EQ(buffer->GetDataCell().currentValue.value1, 4.25);
    EXPECT_EQ(buffer->GetDataCell().currentValue.time, kT0 + kStep);

    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    ASSERT_EQ(buffer->GetRecordCount(), 1);
    // The record is stored under the time passed to the save, not under kT0, when the reading was
    // appended.
    EXPECT_EQ(buffer->GetIndex().GetEntry(0)->GetTime(), kT0 + kStep);
}

TEST(DataBufferFile, OpenRefusesWhatItCannotRead) {
    ProjectFolder folder;
    DataBufferPtr buffer = buffer_of(r6600::DataTypeWideband);
    // A missing file: no records, no failure.
    EXPECT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    EXPECT_FALSE(buffer->IsDataFileOpen());

    // A directory at the file's path exists but can't be opened for writing, which has to be told
    // apart from a missing file.
    fs::create_directory(folder.DataFile(1));
    EXPECT_FALSE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    EXPECT_EQ(buffer->GetFileError(), r6600::FileDescriptor);
    fs::remove(folder.DataFile(1));

    // A record of another item stops the index build: the file takes no more records.
    IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
    ASSERT_TRUE(buffer->CreateDataFile(folder.WideData()));
    ASSERT_TRUE(append_value(buffer, kT0, 1.0));
    // Item 7 in the middle of a file of item 1.
    ASSERT_TRUE(append_value(buffer, kT0 + kStep, 2.0, 7));
    ASSERT_TRUE(append_value(buffer, kT0 + 2 * kStep, 3.0));
    buffer->CommitAndClose();
    EXPECT_FALSE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    // Indexing keeps the record before the foreign one and does not skip ahead to the valid third.
    EXPECT_EQ(buffer->GetRecordCount(), 1);
    EXPECT_FALSE(append_value(buffer, kT0 + 3 * kStep, 4.0));
    EXPECT_TRUE(IntervalTrigger::Global().HasSaveError());
    // The refused append left all three records in place: 292 + 139 + 139 bytes.
    EXPECT_EQ(size_of(folder.DataFile(1)), 570);
}

TEST_F(ThreeRecords, DeleteLastRecordCutsTheFileAndItsFolders) {
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    const FILETIME last = kT0 + 2 * kStep;
    const std::wstring timeName = r6600::time_dir_name(last);
    // The folder name is narrowed character by character, which is enough for plain ASCII names
    // only.
    const fs::path images =
        folder.Root() / "images" / "Images_00001" / std::string(timeName.begin(), timeName.end());
    const fs::path records =
        folder.Root() / "records" / "Records_00001" / std::string(timeName.begin(), timeName.end());
    fs::create_directories(images);
    test::write_bytes(images / "a.png", "x");
    // A recordings folder that is a link out of the project stays, with what it points to.
    test::TempDir outside;
    test::write_bytes(outside.path() / "keep.bin", "y");
    fs::create_directories(records.parent_path());
    fs::create_directory_symlink(outside.path(), records);

    // A time that matches no last record deletes nothing, yet still counts as success.
    EXPECT_TRUE(buffer->DeleteLastRecord(last - 1, folder.WideRoot()));
    EXPECT_EQ(buffer->GetRecordCount(), 3);

    ASSERT_TRUE(buffer->DeleteLastRecord(last, folder.WideRoot()));
    EXPECT_EQ(buffer->GetRecordCount(), 2);
    // The file is cut at the start of the third record: 292 + 139 = 431.
    EXPECT_EQ(size_of(folder.DataFile(1)), 431);
    EXPECT_FALSE(fs::exists(images));
    // symlink_status looks at the link itself. A plain exists would follow it and say nothing
    // about whether the link was kept.
    EXPECT_TRUE(fs::exists(fs::symlink_status(records)));
    EXPECT_TRUE(fs::exists(outside.path() / "keep.bin"));
    const r6600::DataCell& cell = buffer->GetDataCell();
    EXPECT_EQ(cell.stateFlags, 0);
    // The summary steps back by one record: the second reading becomes the current value and the
    // first the kept one.
    EXPECT_EQ(cell.currentValue.value1, 2.5);
    ASSERT_TRUE(cell.keptValue.has_value());
    EXPECT_EQ(cell.keptValue->value1, 1.5);

    // The next record goes where the deleted one was.
    ASSERT_TRUE(append_value(buffer, kT0 + 3 * kStep, 8.0));
    // This is the first append since the opening, so it carries the head again and takes 292 bytes
    // rather than 139.
    EXPECT_EQ(size_of(folder.DataFile(1)), 431 + 292);
}

TEST_F(ThreeRecords, CloneSharesTheFileWithoutDisturbingIt) {
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    // Puts the buffer between records 0 and 1, so that the clone has a position without an exact
    // match to take over.
    buffer->SelectRecordAt(kT0 + kStep / 2);
    {
        r6600::OwnedDataBuffer clone = buffer->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetRecordCount(), 3);
        int32_t exact = 0, before = 0, after = 0;
        EXPECT_FALSE(clone->GetRecordPosition(exact, before, after));
        EXPECT_EQ(before, 0);
        EXPECT_EQ(after, 1);
        EXPECT_FALSE(clone->IsDataValid());
        ASSERT_TRUE(clone->SelectRecord(1));
        EXPECT_EQ(dynamic_cast<DataBufferStatic&>(*clone).value, 2.5);
        // A clone writes nothing into the shared file.
        EXPECT_TRUE(clone->AppendRecord(header(1, kT0 + 8 * kStep), true, false));
        // The append on the clone reported success, so the size is what shows that nothing was
        // written.
        EXPECT_EQ(size_of(folder.DataFile(1)), 570);
    }
    // The clone is gone by now; its end must not close the file the original still uses.
    EXPECT_TRUE(buffer->IsDataFileOpen());
    ASSERT_TRUE(append_value(buffer, kT0 + 4 * kStep, 6.0));
    // Neither the clone's record selection nor its append used up the original's pending head: the
    // new record is a full 292 bytes at the end.
    EXPECT_EQ(size_of(folder.DataFile(1)), 570 + 292);
    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    EXPECT_EQ(buffer->GetRecordCount(), 4);
}

TEST(DataBufferFile, BinaryStatesComeBackFromTheIndex) {
    ProjectFolder folder;
    IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
    DataBufferPtr buffer = buffer_of(r6600::DataTypeBinaryInput);
    auto& binary = dynamic_cast<r6600::DataBufferBinary&>(*buffer.Get());
    ASSERT_TRUE(buffer->CreateDataFile(folder.WideData()));
    binary.state = 5;
    ASSERT_TRUE(buffer->AppendRecord(header(1, kT0), true, false));
    binary.state = 0;
    ASSERT_TRUE(buffer->AppendRecord(header(1, kT0 + kStep), true, false));
    // A binary input stores no sensor records: header, definition, one byte; then 131 + 1.
    const std::string bytes = test::read_bytes(folder.DataFile(1));
    ASSERT_GT(bytes.size(), 131u);
    // Byte 30 is the sensor flag of the first header.
    EXPECT_EQ(bytes[30], 0);
    // The last record is 131 + 1 = 132 bytes long, so the byte 133 from the end is the final byte
    // of the first record, its state.
    EXPECT_EQ(bytes[bytes.size() - 133], 5);

    ASSERT_TRUE(buffer->OpenDataFile(folder.WideData(), folder.WideRoot()));
    ASSERT_EQ(buffer->GetRecordCount(), 2);
    ASSERT_TRUE(buffer->SelectRecord(0));
    EXPECT_EQ(*buffer->GetFlagArray(), 5);
    r6600::TrendValue value;
    buffer->FillTrendValue(value, *buffer->GetIndex().GetEntry(0));
    EXPECT_EQ(value.value1, 5.0);
    // Record 0 is still the selected one, so the 0 here can only come from the index entry passed
    // in.
    buffer->FillTrendValue(value, *buffer->GetIndex().GetEntry(1));
    EXPECT_EQ(value.value1, 0.0);
}

TEST(DataFileStream, SharedStreamsKeepTheirOwnPositions) {
    ProjectFolder folder;
    const fs::path path = folder.Data() / "f.bin";
    test::write_bytes(path, "0123456789");
    r6600::DataFileStream a;
    ASSERT_TRUE(a.OpenReadWrite(wide(path).c_str()));
    ASSERT_TRUE(a.Seek(6));
    {
        r6600::DataFileStream b;
        b.ShareFrom(a);
        // Sharing does not take over the position: b starts at 0 while a stays at 6.
        EXPECT_TRUE(b.IsShared());
        char two[2];
        ASSERT_TRUE(b.Read(two, 2));
        EXPECT_EQ(std::string(two, 2), "01");
        EXPECT_EQ(a.Tell(), 6);
        EXPECT_EQ(b.Tell(), 2);
    }
    // The other stream's end closed nothing.
    char rest[4];
    // Reads exactly the four bytes left from position 6, so the next read of one byte meets the
    // end of the file.
    ASSERT_TRUE(a.Read(rest, 4));
    EXPECT_EQ(std::string(rest, 4), "6789");
    EXPECT_FALSE(a.Read(rest, 1));
    EXPECT_EQ(a.lastError, r6600::Eof);

    bool missing = false;
    r6600::DataFileStream c;
    // The error code is the same as for a directory in the file's place, so only the flag tells
    // the caller that the file is missing.
    EXPECT_FALSE(c.OpenReadWrite(wide(folder.Data() / "none.bin").c_str(), &missing));
    EXPECT_TRUE(missing);
    EXPECT_EQ(c.lastError, r6600::FileDescriptor);
}

}  // namespace
