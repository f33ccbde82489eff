// A measurement buffer of an analyser project: changes reach the project's item, and the
// reference comes from the project's "references" file or the older per-item file.

#include <gtest/gtest.h>

#include "buffer_test_util.h"
#include "core/stream_file_buffered.h"
#include "storage/data_buffer_static.h"
#include "storage/project_analyser.h"
#include "storage/reference.h"
#include "storage/reference_store.h"
#include "storage/reference_writer.h"

namespace {

using namespace r6600;
using buffer_test::kT0;
using buffer_test::wide;
using Saved = buffer_test::MeasurementProject;

TEST(DataBufferProject, ChangesReachTheProjectItem) {
    Saved s;
    ASSERT_NE(s.measurement, 0u);
    OwnedDataBuffer buffer = DataBuffer::CreateForItem(s.p.GetItem(s.measurement), &s.p);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetProject(), &s.p);

    buffer->SetItemName("renamed", 0);
    EXPECT_EQ(s.p.GetItem(s.measurement)->GetName(), "renamed");

    // Marking the item changed sets its cell's state and hands the item to the project.
    ASSERT_EQ(s.p.GetItem(s.measurement)->body.cell.stateFlags, 0);
    buffer->MarkItemChanged();
    EXPECT_EQ(buffer->GetDataCell().stateFlags, 1);
    EXPECT_EQ(s.p.GetItem(s.measurement)->body.cell.stateFlags, 1);

    // A reading written and committed becomes the item's summary in the project.
    const std::filesystem::path data = s.dir / "proj" / "data";
    std::filesystem::create_directories(data);
    ASSERT_TRUE(buffer->CreateDataFile(wide(data)));
    dynamic_cast<DataBufferStatic&>(*buffer).value = 3.25;
    DataRecordHeader h;
    h.SetItemId(static_cast<int32_t>(s.measurement));
    h.SetRecordTime(kT0);
    ASSERT_TRUE(buffer->AppendRecord(h, true, false));
    buffer->CommitAndClose();
    const DataCell& cell = s.p.GetItem(s.measurement)->body.cell;
    EXPECT_EQ(cell.stateFlags, 1);
    EXPECT_EQ(cell.currentValue.value1, 3.25);

    // The project's copy replaces the buffer's while it measures the same type.
    ProjectItem changed = *s.p.GetItem(s.measurement);
    changed.body.cell.threshold = 7.0;
    ASSERT_EQ(s.p.UpdateItem(changed, false), NoError);
    buffer->RefreshItem();
    EXPECT_EQ(buffer->GetDataCell().threshold, 7.0);
}

TEST(DataBufferProject, DestroyingAWritingBufferCommitsItsOwnValues) {
    Saved s;
    const std::filesystem::path data = s.dir / "proj" / "data";
    std::filesystem::create_directories(data);
    {
        OwnedDataBuffer buffer = DataBuffer::CreateForItem(s.p.GetItem(s.measurement), &s.p);
        ASSERT_TRUE(buffer->CreateDataFile(wide(data)));
        dynamic_cast<DataBufferStatic&>(*buffer).value = 6.5;
        DataRecordHeader h;
        h.SetItemId(static_cast<int32_t>(s.measurement));
        h.SetRecordTime(kT0);
        ASSERT_TRUE(buffer->AppendRecord(h, true, false));
    }
    // The summary holds the overall value, which only the buffer's own class knows.
    const DataCell& cell = s.p.GetItem(s.measurement)->body.cell;
    EXPECT_EQ(cell.stateFlags, 1);
    EXPECT_EQ(cell.currentValue.value1, 6.5);
    EXPECT_EQ(cell.currentValue.time, kT0);
}

TEST(DataBufferProject, ReferenceFromTheProjectOrTheOlderFile) {
    Saved s;
    ASSERT_EQ(s.p.SaveTo(wide(s.dir.path()), L"proj"), NoError);
    const DataCellTypeParam params = s.p.GetItem(s.measurement)->body.cell.typeParam;
    {
        ReferenceStore store;
        ASSERT_TRUE(store.Create((s.folder() + L"/references").c_str()));
        Stream* stream = nullptr;
        ASSERT_TRUE(store.AddRecord(static_cast<int32_t>(s.measurement), stream));
        ASSERT_TRUE(write_reference_value(*stream, 3.5, kT0, 0.0, &params));
        ASSERT_TRUE(store.WriteIndex());
    }
    const std::filesystem::path refDir = s.dir / "proj" / "ref";
    std::filesystem::create_directories(refDir);
    char name[32];
    std::snprintf(name, sizeof name, "Ref_%05u.bin", s.measurement);
    {
        StreamFileBuffered file;
        ASSERT_TRUE(file.Create(wide(refDir / name).c_str()));
        ASSERT_TRUE(write_reference_value(file, 1.25, kT0, 0.0, &params));
    }

    ProjectAnalyser back;
    ASSERT_EQ(back.Open(wide(s.dir.path()), L"proj", true), NoError);
    OwnedDataBuffer buffer = DataBuffer::CreateForItem(back.GetItem(s.measurement), &back);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->LoadReference(wide(refDir)));
    auto* value = dynamic_cast<const ReferenceValue*>(buffer->GetLoadedReference());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, 3.5);

    // Without a project the older file is read.
    DataBufferPtr alone(*back.GetItem(s.measurement));
    EXPECT_TRUE(alone->LoadReference(wide(refDir)));
    value = dynamic_cast<const ReferenceValue*>(alone->GetLoadedReference());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->value, 1.25);

    // No reference at all is no failure.
    EXPECT_TRUE(alone->LoadReference(wide(s.dir / "nowhere")));
    EXPECT_EQ(alone->GetLoadedReference(), nullptr);
}

}  // namespace
