// Online cells and their record items (decoded by python3, and checked by a python port of
// the consistency rules against the C++ one), the records without data, two cells of one
// id, the cells' logs and their names, the one-reading requests, and the binary-input
// processor's gate and header.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "instrument/instrument.h"
#include "core/byte_order.h"
#include "online/online_binary_processor.h"
#include "online/online_interface.h"
#include "online/online_queue.h"
#include "online/online_queue_cfg.h"
#include "online/online_record.h"
#include "online/online_request_handler.h"
#include "online/online_server_fn.h"
#include "params/cell_settings.h"
#include "params/data_cell_type_param.h"
#include "platform/code_page.h"
#include "processors/data_processor.h"
#include "processors/online_words.h"
#include "storage/data_buffer_spec.h"
#include "storage/data_buffer_static.h"
#include "support/test_support.h"
#include "system/app_paths.h"
#include "system/program_log_fixture.h"

namespace {

namespace fs = std::filesystem;
using online::OnlineCell;
using online::OnlineInterface;

// A fixed time, so that the python side can compare both times of a record exactly.
constexpr uint64_t kTime = 133500000000000000ULL;

// Sets just what a buffer and a cell need here; the control button and the log level stay at their
// defaults until a test changes them.
r6600::ProjectItem item_of(int32_t id, const r6600::DataCellTypeParam& params) {
    r6600::ProjectItem item;
    item.body.nodeType = r6600::NodeMeasurement;
    item.id = id;
    item.body.cell.typeParam = params;
    return item;
}

// The type is set before LoadDefaultSettings, which takes no argument and so has nothing else to
// tell it which settings to fill. The line count decides the record's payload: 9 bytes per line,
// so 8 lines give 72.
r6600::DataCellTypeParam spectrum(int32_t lines) {
    r6600::DataCellTypeParam p;
    p.type = r6600::DataTypeSpec;
    p.LoadDefaultSettings();
    auto* s = p.GetSettings<r6600::SpectrumSettings>();
    s->lines = lines;
    s->range = 100.0f;
    return p;
}

// A single-value measurement, the counterpart to the spectrum wherever arrays and scalars are
// treated differently.
r6600::DataCellTypeParam overall() {
    r6600::DataCellTypeParam p;
    p.type = r6600::DataTypeWideband;
    p.LoadDefaultSettings();
    return p;
}

// The channel counts from 0: input 1 is bit value 2 in the input word.
r6600::DataCellTypeParam binary_input(uint8_t input) {
    r6600::DataCellTypeParam p;
    p.type = r6600::DataTypeBinaryInput;
    p.LoadDefaultSettings();
    p.GetSettings<r6600::BinaryInputSettings>()->channel = input;
    return p;
}

// Publishes a reading with the header fields into the buffer.
void publish(r6600::DataBuffer& buffer, int32_t status, int32_t averages, int32_t length) {
    // Both times are set to the same value, because a record whose two times differ fails the
    // consistency check.
    r6600::DataRecordHeader header;
    header.SetItemId(buffer.GetItemId());
    header.SetRecordTime(kTime);
    header.SetStartTime(kTime);
    header.SetStatus(status);
    header.SetAverages(averages);
    header.SetDataLength(length);
    // Held over the values and the header together, so that no reader sees one without the other.
    buffer.Lock();
    // The casts pick the kind of buffer; for one that is neither, just the header is published.
    // The length is set before the amplitudes are written, and these run 0.5, 1.0, 1.5 and so on.
    if (auto* spec = dynamic_cast<r6600::DataBufferSpec*>(&buffer)) {
        spec->SetLength(length);
        for (int32_t i = 0; i < length; ++i)
            spec->amplitude[static_cast<std::size_t>(i)] = 0.5 * (i + 1);
    }
    if (auto* value = dynamic_cast<r6600::DataBufferStatic*>(&buffer))
        value->value = 4.25;
    buffer.AppendRecord(header, true, averages > 0);
    buffer.Unlock();
}

// The record item of the id as CMD_ACTUAL serves it.
std::vector<uint8_t> actual_item(const online::OnlineCellMap& cells, uint32_t id) {
    // Goes through the real request path, encoded request to handler to reply block, but without a
    // connection. State and handler are new on each call, so one request cannot influence the
    // next.
    online::OnlineSendState state;
    online::OnlineRequestHandler handler("51803", state, cells, nullptr);
    r6600::OnlineRecord request = r6600::OnlineRecord::Request(r6600::OnlineRecord::CMD_ACTUAL, id);
    const auto reply = handler.Handle(request.Encode());
    return std::vector<uint8_t>(reply.block.begin(), reply.block.end());
}

// The record items decoded field by field, and the consistency rules ported: "ok" or the
// name of the first fault.
const char* const kDecoder = R"PY(
import struct, sys
data = open(sys.argv[1], 'rb').read()
SCALAR = {1: 1, 6: 1, 12: 1, 15: 1, 17: 1, 20: 1, 21: 1, 26: 1, 50: 1, 51: 1,
          10: 2, 16: 2, 27: 2, 33: 2, 24: 3}
def consistency(b):
    if not b:
        return 'ok'
    pos = 0
    while True:
        if pos + 128 > len(b): return 'pos error 1'
        text = b[pos:pos + 128].split(b'\0')[0].decode('utf-8', 'replace').lstrip()
        digits = ''
        for c in text:
            if not c.isdigit(): break
            digits += c
        ident = int(digits) if digits else 0
        if pos + 259 > len(b): return 'pos error 2'
        h = b[pos + 128:pos + 259]
        if struct.unpack_from('<i', h, 0)[0] != ident: return 'id error'
        if h[4:12] != h[12:20]: return 'time error'
        p = pos + 259
        if p + 8 > len(b): return 'deserialization error'
        size, typ = struct.unpack_from('<ii', b, p)
        if size < 8 or p + size > len(b): return 'deserialization error'
        d = p + size
        length = struct.unpack_from('<I', h, 57)[0]
        if typ in SCALAR and length != 8 * SCALAR[typ]: return 'Static datalen error'
        e = d + length
        if e > len(b): return 'pos error 4'
        if e == len(b): return 'ok'
        pos = e
if sys.argv[2] == 'decode':
    pos = 0
    while pos < len(data):
        name = data[pos:pos + 128]
        text = name.split(b'\0')[0].decode('utf-8')
        h = data[pos + 128:pos + 259]
        ident, t1, t2 = struct.unpack_from('<iQQ', h, 0)
        length, status = struct.unpack_from('<Ii', h, 57)
        size = struct.unpack_from('<i', data, pos + 259)[0]
        values = data[pos + 259 + size:pos + 259 + size + length]
        print(text[:4], len(text) < 128 and name[len(text.encode()):] == bytes(128 - len(text.encode())),
              ident, t1 == t2 == %d, size, length, hex(status), values[:9].hex())
        pos += 259 + size + length
else:
    print(consistency(data))
)PY";

// Gives each test its own folders, an instrument with one module and an interface made on first
// use. Data flows from publish into a buffer, through OnReadingFinished into the cell, and from
// there through actual_item into the served bytes.
class Cells : public test::ProgramLogTest {
  protected:
    void SetUp() override {
        ProgramLogTest::SetUp();
        // Both paths lie in the test's temporary folder, so logs and "online.cfg" of one test are
        // not seen by another.
        init_app_paths(dir_.Wide("work"), dir_.Wide("prog/bin/mestro"));
        fs::create_directories(Narrow(app_paths().log_dir));
        instrument().InitCnt(1, 1);
        // The control-button word is process-wide, hence the reset here and again in TearDown.
        set_control_button_word(0);
    }
    void TearDown() override {
        // The cells go first, while the buffers they were created from and the program log still
        // exist.
        online.reset();
        // The queue settings are process-wide as well, and some tests load them from a file of
        // their own.
        online_queue_cfg().Load(L"");
        online_queue_cfg().loadIds(L"");
        set_control_button_word(0);
        ProgramLogTest::TearDown();
    }
    // Cuts each wide character to one byte, which is right for ASCII paths only.
    static fs::path Narrow(const std::wstring& path) {
        return fs::path(std::string(path.begin(), path.end()));
    }
    // The fixture keeps ownership. The returned pointer stays valid when the vector grows, since
    // growing moves the owners and not the buffers.
    r6600::DataBuffer* Buffer(const r6600::ProjectItem& item) {
        buffers.push_back(r6600::DataBuffer::CreateForItem(&item, nullptr));
        return buffers.back().get();
    }
    // Made on the first call and shared by all cells of the test, so they end up in one cell map.
    OnlineInterface& Online() {
        if (!online)
            online = std::make_unique<OnlineInterface>(L"Plant", false);
        return *online;
    }
    // A null result passes through the cast unchanged; the tests check for it.
    OnlineCell* Cell(r6600::DataBuffer* buffer, const std::wstring& owner,
                     IOnlineCellCmdListener* listener = nullptr) {
        return static_cast<OnlineCell*>(Online().CreateCell(buffer, listener, owner));
    }
    std::string Python(const std::vector<uint8_t>& block, const std::string& mode) {
        // The script is a format string with one %d for the time; any further percent sign in it
        // would have to be doubled.
        const std::string script = fmt::sprintf(kDecoder, kTime);
        test::TempDir tmp;
        test::write_bytes(tmp / "block.bin", std::string(block.begin(), block.end()));
        const auto out = test::python_output(script, test::quoted(tmp / "block.bin") + " " + mode);
        // A text instead of an empty string, so that a failed comparison shows why.
        return out ? *out : "no python";
    }
    // Sorted because directory order is unspecified. A folder that does not exist gives an empty
    // list, the same as an empty folder.
    std::vector<std::string> MeasFiles() const {
        std::vector<std::string> names;
        const fs::path dir = Narrow(meas_log_dir());
        if (fs::exists(dir))
            for (const auto& e : fs::directory_iterator(dir))
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Declared before the interface and therefore destroyed after it, as the cells refer to these
    // buffers.
    std::vector<r6600::OwnedDataBuffer> buffers;
    std::unique_ptr<OnlineInterface> online;
};

// Two readers written independently judge the same bytes, so a mistake in one of them shows as a
// disagreement.
TEST_F(Cells, RecordItemsDecodeInPythonAndPortedConsistencyRulesAgree) {
    if (!test::have_python())
        GTEST_SKIP() << "no python3";
    r6600::DataBuffer* spec = Buffer(item_of(7, spectrum(8)));
    r6600::DataBuffer* value = Buffer(item_of(12, overall()));
    OnlineCell* specCell = Cell(spec, L"Pump");
    OnlineCell* valueCell = Cell(value, L"Pump");
    ASSERT_TRUE(specCell && valueCell);
    publish(*spec, 0, 1, 8);
    publish(*value, 0, 1, 1);
    // Publishing fills the buffer only; this call makes the cell take the record over, and has to
    // come before the request.
    specCell->OnReadingFinished();
    valueCell->OnReadingFinished();

    std::vector<uint8_t> block = actual_item(Online().GetCellMap(), 7);
    const std::vector<uint8_t> second = actual_item(Online().GetCellMap(), 12);
    // Also the offset of the second item once both are joined, which a case below uses to reach
    // into it.
    const std::size_t specSize = block.size();
    const std::size_t p = specCell->GetData().GetParamChunk().size();
    const std::size_t q = valueCell->GetData().GetParamChunk().size();
    // An item is a 128-byte name, a 131-byte header, the parameter chunk and the data. 128 + 131
    // is 259, and eight spectrum lines take 9 bytes each.
    EXPECT_EQ(specSize, 259 + p + 8 * 9);
    block.insert(block.end(), second.begin(), second.end());
    // The first value of the spectrum is 0.5, stored little-endian as 000000000000e03f, followed
    // by one more byte. The single value 4.25 is 0000000000001140.
    EXPECT_EQ(Python(block, "decode"),
              fmt::sprintf("007_ True 7 True %u 72 0x0 000000000000e03f00\n"
                           "012_ True 12 True %u 8 0x0 0000000000001140\n",
                           p, q));

    // Faults of the layout, each in both readers.
    struct Case {
        // Each change breaks one rule. Ten stray bytes are less than the 128 of a name, hence "pos
        // error 1"; a block of 200 bytes holds the name but not the full 259, hence "pos error 2".
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
        const char* fault;
    } cases[] = {
        {"whole", [](std::vector<uint8_t>&) {}, "ok"},
        {"stray bytes", [](std::vector<uint8_t>& b) { b.insert(b.end(), 10, 0xEE); },
         "pos error 1"},
        {"cut in the header", [](std::vector<uint8_t>& b) { b.resize(200); }, "pos error 2"},
        {"other id", [](std::vector<uint8_t>& b) { r6600::put_le32(&b[128], 8); }, "id error"},
        {"other time", [](std::vector<uint8_t>& b) { b[128 + 12] ^= 1; }, "time error"},
        {"value of 16 bytes",
         [&](std::vector<uint8_t>& b) {
             // Raises the second item's data length from 8 to 16. The eight bytes added next keep
             // the item ending exactly at the block's end, so the scalar rule fails and not the
             // end-of-block rule.
             r6600::put_le32(&b[specSize + 128 + 57], 16);
             b.insert(b.end(), 8, 0);
         },
         "Static datalen error"},
        {"cut in the data", [](std::vector<uint8_t>& b) { b.pop_back(); }, "pos error 4"},
    };
    for (const Case& c : cases) {
        // Starts from the intact block each time, so the faults do not add up.
        std::vector<uint8_t> changed = block;
        c.change(changed);
        EXPECT_EQ(Python(changed, "check"), std::string(c.fault) + "\n") << c.name;
        const bool ok = online::OnlineServerFn::CheckConsistency(changed.data(), changed.size());
        EXPECT_EQ(ok, std::string(c.fault) == "ok") << c.name;
        if (!ok) {
            // Messages pile up over the cases; the search still proves something because each
            // fault text occurs in one case only.
            bool logged = false;
            for (const std::string& line : ProgramMessages())
                logged = logged || line.find(std::string("CheckConsistency: ") + c.fault) !=
                                       std::string::npos;
            EXPECT_TRUE(logged) << c.name;
        }
    }
    // An empty block counts as consistent, in the python port too.
    EXPECT_TRUE(online::OnlineServerFn::CheckConsistency(nullptr, 0));
}

// Each row publishes one record and compares the served length and status. Error bits alone do not
// remove the data: the record must also be an array and have no averages.
TEST_F(Cells, ErrorBitsTakeAnArraysDataOnlyWithoutAveragesAndEmptyRecordsGet0x2000) {
    struct Case {
        bool array;
        int32_t status, averages, length;
        uint32_t servedLength;
        int32_t servedStatus;
    } cases[] = {
        {true, 0x80, 0, 8, 0, 0x80},        // error bits, nothing averaged: no data
        {true, 0x80, 2, 8, 72, 0x80},       // averaged: the data stays
        {true, 0x40000, 0, 8, 0, 0x40000},  // bits 17 to 22 count as well
        {false, 0x80, 0, 1, 8, 0x80},       // a single value keeps its data
        {true, 0, 0, 0, 0, 0x2000},         // empty and without status
    };
    // Each case takes a new id, so no cell is shadowed by a later one with the same id.
    int32_t id = 20;
    for (const Case& c : cases) {
        // The id is counted up here, so the failure messages below show a number one higher than
        // the item's.
        r6600::DataBuffer* b = Buffer(item_of(id++, c.array ? spectrum(8) : overall()));
        OnlineCell* cell = Cell(b, L"Fan");
        ASSERT_NE(cell, nullptr);
        publish(*b, c.status, c.averages, c.length);
        cell->OnReadingFinished();
        const std::vector<uint8_t> item = actual_item(Online().GetCellMap(), b->GetItemId());
        // Guards the header reads below, which would run past a short item.
        ASSERT_GE(item.size(), 259u);
        // Offset 57 of the header holds the data length and offset 61 the status.
        EXPECT_EQ(r6600::get_le32(&item[128 + 57]), c.servedLength) << id;
        EXPECT_EQ(static_cast<int32_t>(r6600::get_le32(&item[128 + 61])), c.servedStatus) << id;
        // The data itself must be gone, not just the length field set to 0.
        EXPECT_EQ(item.size(), 259 + cell->GetData().GetParamChunk().size() + c.servedLength);
    }
}

// Counts the requests that reach the owner of a cell.
class CountingListener : public IOnlineCellCmdListener {
  public:
    void OnOneReadingButton() override { ++calls; }
    int calls = 0;
};

// The list of cells keeps both cells of one id, while the map used for requests leads to the later
// one.
TEST_F(Cells, TwoCellsOfOneIdAreBothFedAndTheLaterIsServed) {
    r6600::ProjectItem first = item_of(9, spectrum(8));
    // Sixteen lines against eight: the payload of 144 or 72 bytes tells which cell was served.
    r6600::ProjectItem later = item_of(9, spectrum(16));
    later.body.cell.controlButton = 1;
    first.body.cell.controlButton = 4;
    // Keeps the default control button, so its cell must be left out of the one-reading request.
    r6600::ProjectItem noButton = item_of(10, overall());
    r6600::DataBuffer* a = Buffer(first);
    r6600::DataBuffer* b = Buffer(later);
    r6600::DataBuffer* c = Buffer(noButton);
    CountingListener la, lb, lc;
    OnlineCell* ca = Cell(a, L"M", &la);
    OnlineCell* cb = Cell(b, L"M", &lb);
    Cell(c, L"M", &lc);
    publish(*a, 0, 1, 8);
    publish(*b, 0, 1, 16);
    ca->OnReadingFinished();
    cb->OnReadingFinished();
    // Two cells with id 9 and one with id 10: the second cell of an id does not replace the first.
    EXPECT_EQ(Online().GetCells().size(), 3u);
    EXPECT_EQ(ca->GetData().GetHeader().GetPayloadLength(), 72);
    EXPECT_EQ(cb->GetData().GetHeader().GetPayloadLength(), 144);
    const std::vector<uint8_t> served = actual_item(Online().GetCellMap(), 9);
    EXPECT_EQ(r6600::get_le32(&served[128 + 57]), 144u);
    // Every cell with a control button is asked for one reading; one without is not.
    Online().OnOneReadingButton();
    EXPECT_EQ(la.calls, 1);
    EXPECT_EQ(lb.calls, 1);
    EXPECT_EQ(lc.calls, 0);
}

// The level is a ladder: above 0 opens the summary log, above 1 the cell's own log, above 3 the
// log for the processors' lines.
TEST_F(Cells, LogLevelsChooseTheLogsAndOwnerNamesStayInsideTheFolder) {
    struct Case {
        int32_t level;
        const char* owner;
        std::vector<std::string> files;
    } cases[] = {
        {0, "Quiet", {}},
        {1, "Summary", {}},  // the summary's file is made by its first line
        {2, "a/../b", {"a_.._b_id=00032_cellid=00000_(1).log"}},
    };
    int32_t id = 30;
    std::vector<std::string> all;
    for (const Case& c : cases) {
        r6600::ProjectItem item = item_of(id++, overall());
        // The level travels in the item's extra number, which needs its flag set to count.
        item.body.cell.hasExtraNumber = 1;
        item.body.cell.extraNumber = c.level;
        OnlineCell* cell = Cell(Buffer(item), platform::from_utf8(c.owner));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetCellLog() != nullptr, c.level > 1);
        EXPECT_EQ(cell->GetSummaryLog() != nullptr, c.level > 0);
        EXPECT_EQ(cell->GetLog(), nullptr);  // the processors' lines need a level above 3
        // The folder itself appears from level 1 on, even though level 1 puts no file there yet.
        EXPECT_EQ(fs::exists(Narrow(meas_log_dir())), c.level > 0);
        // The files of earlier cases stay in the folder, so the expected list grows with them.
        all.insert(all.end(), c.files.begin(), c.files.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(MeasFiles(), all) << c.level;
    }
    const auto lines =
        test::file_lines(Narrow(meas_log_dir()) / "a_.._b_id=00032_cellid=00000_(1).log");
    // The slashes of "a/../b" became underscores, so the name cannot climb out of the folder. The
    // id is 32 because the third case counts up from 30.
    ASSERT_GE(lines.size(), 3u);
    // A new log opens with a line of 51 asterisks, then a line without a message, then one that
    // starts with the item's number.
    EXPECT_EQ(lines[0], std::string(51, '*'));
    EXPECT_EQ(test::message_of(lines[1]), "");
    EXPECT_EQ(lines[2].substr(0, 4), "032_");
    // The level of "online.cfg" counts as well, and a long owner name is cut to 100 bytes.
    test::write_bytes(Narrow(app_paths().data_dir) / "online.cfg", "[Regulator]\nlog=4\n");
    // Item 40 has no extra number, so the level of 4 can come from the file alone.
    online_queue_cfg().Load(online_cfg_path());
    OnlineCell* loud = Cell(Buffer(item_of(40, overall())), std::wstring(300, L'\u00e9'));
    ASSERT_NE(loud, nullptr);
    EXPECT_NE(loud->GetLog(), nullptr);
    // The character takes two bytes in UTF-8, so the limit of 100 bytes leaves 50 of the 300.
    EXPECT_EQ(OnlineCell::LogBaseName(std::wstring(300, L'\u00e9'), 40, 0),
              std::wstring(50, L'\u00e9') + L"_id=00040_cellid=00000");
}

// A cell log above level 1 stays open, one file per cell, so creating such a cell raises the
// process's soft limit on open files.
TEST_F(Cells, ACellLogKeptOpenRaisesTheOpenFileLimit) {
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The soft limit cannot go above the hard one, so with 1024 or less there is nothing to
    // observe.
    if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max <= 1024)
        GTEST_SKIP() << "the hard limit leaves no room";
    struct rlimit low = saved;
    // Lowered first, so that a rise is visible whatever limit the test was started with.
    low.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    test::write_bytes(Narrow(app_paths().data_dir) / "online.cfg", "[Regulator]\nlog=2\n");
    online_queue_cfg().Load(online_cfg_path());
    // An EXPECT and not an ASSERT: the test must go on to the line that restores the limit.
    EXPECT_NE(Cell(Buffer(item_of(50, overall())), L"Fan"), nullptr);
    struct rlimit raised;
    // Read before the saved limit is put back and compared afterwards, so a failed comparison does
    // not leave the process with a changed limit.
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &raised), 0);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    // The goal is 8192, or the hard limit where that is lower: with a hard limit of 4096 the
    // result is 4096.
    const rlim_t wanted =
        saved.rlim_max == RLIM_INFINITY ? 8192 : std::min<rlim_t>(8192, saved.rlim_max);
    EXPECT_EQ(raised.rlim_cur, wanted);
    const auto messages = ProgramMessages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "_setmaxstdio OK"), 1);
}

// Drives one input through the list of processors, first with its control button in all
// combinations, then without the first-reading flag, and finally looks at a header before any
// reading.
TEST_F(Cells, BinaryInputWaitsForItsControlButtonAndStoresTheHeaderFields) {
    r6600::ProjectItem item = item_of(44, binary_input(1));
    // The gate looks at bit value 2 of the control-button word, which the word 3 has and the word
    // 1 lacks.
    item.body.cell.controlButton = 2;
    r6600::DataBuffer* buffer = Buffer(item);
    ASSERT_NE(buffer, nullptr);
    online::OnlineBinaryProcessorList boards;
    int32_t code = -1;
    std::vector<std::wstring> errors;
    ASSERT_TRUE(boards.Add(buffer, code, &errors)) << (errors.empty() ? L"" : errors[0]);
    EXPECT_EQ(code, 0);
    ProcessorInitConditions naming;
    // Supplies the text for item 44, from which the cell gets its name.
    naming.itemTexts[44] = L"Door";
    boards.CreateCells(&Online(), &naming);
    online::OnlineBinaryDataProcessor& input = *boards.GetProcessors()[0];
    ASSERT_NE(input.GetCell(), nullptr);
    // Channel 1 gives the mask 1 << 1, which is 2.
    EXPECT_EQ(input.GetInputMask(), 2u);

    struct Case {
        // A reading is let through when the button's bit is in the word and a press has been
        // requested; otherwise the status is 0x100000. The state follows the input in all three
        // rows, blocked or not.
        uint32_t word;
        bool flag;
        uint16_t inputs;
        int32_t status;
        uint8_t state;
    } cases[] = {
        {3, true, 0x0002, 0, 1},
        {1, true, 0x0002, 0x100000, 1},
        {3, false, 0x0000, 0x100000, 0},
    };
    for (const Case& c : cases) {
        set_control_button_word(c.word);
        // The third case makes no request and is blocked with the same word as the first: a
        // request serves one reading.
        if (c.flag)
            input.OnOneReadingButton();
        EXPECT_EQ(boards.ProcessInputs(c.inputs, true, kTime, -60), 1);
        // The record is read under the buffer's lock, as it is written under it.
        buffer->Lock();
        EXPECT_EQ(buffer->GetHeader().GetStatus(), c.status) << c.word << c.flag;
        EXPECT_EQ(buffer->GetBands().size(), 1u);
        // The input's state is stored as a number: DBL_MAX for set, 0.0 for clear.
        EXPECT_EQ(buffer->GetBands()[0].real(), c.state ? DBL_MAX : 0.0);
        buffer->Unlock();
        EXPECT_EQ(input.GetLastState(), c.state);
    }
    // Without the first-reading flag only condition buffers read: this one keeps its record.
    EXPECT_EQ(boards.ProcessInputs(0x0002, false, kTime + 100, -60), 1);
    buffer->Lock();
    // Still the time of the last flagged reading, not kTime + 100.
    EXPECT_EQ(buffer->GetHeader().GetRecordTime(), kTime);
    buffer->Unlock();
    // The word 0x0002 would have given 1, so the state was left alone as well.
    EXPECT_EQ(input.GetLastState(), 0);

    // Adding the buffer again makes a new processor, whose header shows what is prepared before
    // the first reading.
    boards.Clear();
    ASSERT_TRUE(boards.Add(buffer, code, &errors));
    const r6600::DataRecordHeader& h = boards.GetProcessors()[0]->GetHeader();
    // Copied now, because the reference follows the processor's header and ProcessInput below
    // changes it.
    const std::string bytes(reinterpret_cast<const char*>(h.data()),
                            r6600::DataRecordHeader::kSize);
    const auto out = test::run_python_on(
        "import struct, sys\n"
        "h = open(sys.argv[1], 'rb').read()\n"
        "print(len(h), struct.unpack_from('<i', h, 0)[0], struct.unpack_from('<d', h, 41)[0],\n"
        "      struct.unpack_from('<iiiI', h, 49), h[81], struct.unpack_from('<i', h, 127)[0])\n",
        bytes);
    ASSERT_TRUE(out);
    // In order: size, id, the double at 41, four numbers from 49, the byte at 81 and the number at
    // 127. The fourth of the four is the status at 61: 262144 is 0x40000.
    EXPECT_EQ(*out, "131 44 0.0 (13, 1, 1, 262144) 1 1\n");
    // A reading sets both times and the bias.
    boards.GetProcessors()[0]->ProcessInput(0, kTime + 5, -60);
    // The same processor as above, now after one reading at kTime + 5.
    const r6600::DataRecordHeader& read = boards.GetProcessors()[0]->GetHeader();
    EXPECT_EQ(read.GetRecordTime(), kTime + 5);
    EXPECT_EQ(read.GetStartTime(), kTime + 5);
    EXPECT_EQ(read.GetBias(), -60);
    EXPECT_EQ(read.Get<uint8_t>(81), 1);  // the prepared status counts as blocked before
}

}  // namespace
