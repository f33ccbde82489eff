#pragma once
// Records for the recorder tests: a folder of the default format (25616-byte frames, one
// 8-byte preview entry per frame) whose frame i is filled with the byte 'A' + i % 26 and
// whose preview entry i holds i and -i.

#include <gtest/gtest.h>

#include <string>

#include "storage/project_recorder.h"
#include "storage/recording_format.h"

namespace test {

inline constexpr int32_t kFrameBytes = 25616;
inline constexpr r6600::FILETIME kRecordStart = 133000000000000000ull;

inline void make_record(const std::wstring& dir, const std::wstring& name, int frames) {
    ASSERT_EQ(r6600::ProjectRecorder::Create(dir, name), r6600::NoError);
    r6600::ProjectRecorder record;
    ASSERT_EQ(record.Open(dir, name), r6600::NoError);
    r6600::RecordTrigger trigger;
    trigger.length = 10.0f;
    record.SetTrigger(&trigger);
    ASSERT_EQ(record.StartRecording(r6600::default_recording_format(), kRecordStart, -60),
              r6600::NoError);
    for (int i = 0; i < frames; ++i) {
        const std::string frame(kFrameBytes, char('A' + i % 26));
        const float preview[2] = {float(i), -float(i)};
        ASSERT_TRUE(record.WriteData(frame.data(), kFrameBytes));
        ASSERT_TRUE(record.WritePreview(preview, sizeof preview));
    }
    r6600::RecorderTail tail;
    tail.flag = 1;
    tail.acStatus1 = {1, 2, 3, 4};
    tail.dcStatus = {5, 0, 0, 7};
    ASSERT_TRUE(record.WriteTail(tail));
}

}  // namespace test
