#pragma once
// Helpers of the analyser project holder tests: the project "Plant" (root, machine M1, place
// P1 with the measurements m1 and m2 checked and m3 unchecked but holding one stored record,
// and place P2 with one recording measurement), a user interface that records what the
// holder shows and answers as scripted, a fake engine lock, readings given to buffers as a
// processor gives them, a local time of the calendar and Debian's python3 as the independent
// reader of data files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/data_record_header.h"
#include "core/data_type_codes.h"
#include "core/filetime.h"
#include "engine/analyser_holder_ui.h"
#include "engine/device_lock.h"
#include "params/project_item.h"
#include "params/project_paths.h"
#include "storage/data_buffer.h"
#include "storage/project_analyser.h"
#include "support/test_support.h"
#include "system/utils_error.h"

namespace holder_test {

namespace fs = std::filesystem;
using test::wide;

// The local FILETIME of a calendar time.
inline r6600::FILETIME local_time(int year, int month, int day, int hour, int minute, int second,
                                  int millisecond = 0) {
    r6600::FILETIME t = 0;
    EXPECT_TRUE(r6600::fields_to_filetime({year, month, day, hour, minute, second}, t));
    return t + static_cast<r6600::FILETIME>(millisecond) * 10000;
}

// The header a processor hands over with a final reading of the buffer's item.
inline r6600::DataRecordHeader reading_header(const r6600::DataBuffer& buffer,
                                              r6600::FILETIME time) {
    r6600::DataRecordHeader h;
    h.SetItemId(buffer.GetItemId());
    h.SetRecordTime(time);
    h.SetStartTime(time);
    h.SetDataLength(buffer.GetItemTypeParam().GetDataLength());
    return h;
}

// A reading published into the buffer as the engine's device thread does it.
inline bool give_reading(r6600::DataBuffer& buffer, r6600::FILETIME time) {
    buffer.Lock();
    const bool ok = buffer.AppendRecord(reading_header(buffer, time), true, true);
    buffer.Unlock();
    return ok;
}

struct PlantProject {
    test::TempDir dir;
    uint32_t machine = 0;
    uint32_t place = 0;
    uint32_t m1 = 0;
    uint32_t m2 = 0;
    uint32_t m3 = 0;
    uint32_t place2 = 0;
    uint32_t recording = 0;
    r6600::FILETIME storedTime = local_time(2024, 5, 6, 7, 8, 9);

    PlantProject() {
        using namespace r6600;
        fs::create_directories(Folder());
        ProjectAnalyser p;
        p.directory = wide(dir.path());
        p.name = L"Plant";
        auto root = std::make_unique<ProjectItem>();
        root->id = 1;
        root->parentId = 1;
        root->SetName("root", 65001);
        p.AppendItem(std::move(root));
        machine = Add(p, 1, "M1");
        place = Add(p, machine, "P1");
        m1 = Add(p, place, "m1");
        m2 = Add(p, place, "m2");
        m3 = Add(p, place, "m3");
        place2 = Add(p, machine, "P2");
        recording = Add(p, place2, "rec");
        ProjectItem rec = *p.GetItem(recording);
        rec.body.cell.typeParam.type = DataTypeRecord;
        rec.body.cell.typeParam.LoadDefaultSettings();
        p.UpdateItem(rec, true);

        // m3 was measured once and unchecked later: it stays in the project for its data.
        {
            fs::create_directories(Folder() / "data");
            OwnedDataBuffer buffer = DataBuffer::CreateForItem(p.GetItem(m3), &p);
            give_reading(*buffer, storedTime);
            buffer->Lock();
            EXPECT_TRUE(buffer->SaveCurrentRecord(data_dir(p.GetPath()), storedTime, p.GetPath()));
            buffer->Unlock();
        }
        ProjectItem unchecked = *p.GetItem(m3);
        unchecked.body.cell.valid = 0;
        p.UpdateItem(unchecked, true);
        EXPECT_EQ(p.Save(), NoError);
    }

    static uint32_t Add(r6600::ProjectAnalyser& p, uint32_t parent, const char* name) {
        r6600::ProjectItem* out = nullptr;
        EXPECT_EQ(p.AddItem(out, parent, 0, name, true), r6600::NoError);
        return out != nullptr ? static_cast<uint32_t>(out->id) : 0;
    }

    std::wstring Directory() const { return wide(dir.path()); }
    fs::path Folder() const { return dir / "Plant"; }
    fs::path DataFile(const fs::path& folder, uint32_t id) const {
        char name[32];
        std::snprintf(name, sizeof name, "Data_%05d.bin", static_cast<int>(id));
        return folder / "data" / name;
    }
    fs::path DataFile(uint32_t id) const { return DataFile(Folder(), id); }
};

// What the holder showed, and the answer it gets to its question.
class RecordingUi : public r6600::AnalyserHolderUi {
  public:
    struct Question {
        std::wstring text;
        std::wstring caption;
        int32_t defaultAnswer = -1;
        uint32_t style = 0;
        std::wstring additionalText;
    };

    RecordingUi() : previous_(r6600::set_analyser_holder_ui(this)) {}
    ~RecordingUi() override { r6600::set_analyser_holder_ui(previous_); }

    int32_t AskMessage(const std::wstring& text, const std::wstring& caption, int32_t defaultAnswer,
                       uint32_t style, const std::wstring& additionalText) override {
        questions.push_back({text, caption, defaultAnswer, style, additionalText});
        return answer;
    }
    void ShowError(const utils::UtilsError& error) override {
        errors.push_back(error.First() + L"\n" + error.Details());
    }
    void BeginProgress(const std::wstring& text, int32_t low, int32_t high) override {
        progress.push_back(L"begin " + text + L" " + std::to_wstring(low) + L"-" +
                           std::to_wstring(high));
    }
    void EndProgressAndFlushInput() override { progress.push_back(L"end"); }

    int32_t answer = 0;
    std::vector<Question> questions;
    std::vector<std::wstring> errors;
    std::vector<std::wstring> progress;

  private:
    r6600::AnalyserHolderUi* previous_;
};

// The engine's device locks, counted.
class FakeEngine : public r6600::DeviceLock {
  public:
    void LockDevices() override { ++locks; }
    void UnlockDevices() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
};

// Every record of a data file as "<item id>:<record time>", then "end" when the records fill
// the file exactly: the 131-byte header (id at 0, FILETIME at 4, payload length at 57, flags
// of the type-parameter and two sensor chunks at 29 to 31), each chunk by its own int32 size,
// then the payload.
inline std::string python_records(const fs::path& file) {
    static const char* script = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
pos, out = 0, []
while pos + 131 <= len(b):
    ident, t = struct.unpack_from('<iQ', b, pos)
    payload = struct.unpack_from('<i', b, pos + 57)[0]
    p = pos + 131
    for flag in (29, 30, 31):
        if b[pos + flag]:
            p += struct.unpack_from('<i', b, p)[0]
    out.append('%d:%d' % (ident, t))
    pos = p + payload
print(' '.join(out + (['end'] if pos == len(b) else ['cut'])))
)";
    return test::run_python(script, file);
}

// The expected python_records text of records of one item.
inline std::string records_text(uint32_t id, const std::vector<r6600::FILETIME>& times) {
    std::string out;
    for (r6600::FILETIME t : times)
        out += std::to_string(id) + ":" + std::to_string(t) + " ";
    return out + "end";
}

}  // namespace holder_test
