// An analyser project of the older format as the program converts it: ProjectAnalyser::Open
// answers the older script with 4, the converter (ScriptConverter::Run) rebuilds the folder
// in place with a progress listener that may cancel, and the converted project is opened
// again with its measurements' data files. The input holds the older "script", the older
// data files of the first four measurement records of that script ("data/Data_%05d.bin" by
// the record's id), the "script" of a sub-folder and a cancel byte (cancel at that progress
// report), cut at a separator line; an empty piece is a missing file.
//
// Promises checked: the run ends with 0 or 22 and leaves no work folder behind. A refused or
// cancelled run leaves the project folder as it was and makes no backup; a completed one
// keeps the older folder whole as the backup, writes a script whose every item reads back
// (one per older record of a known node type, with its id), opens unless the older tree itself
// is unsound (duplicate ids, no root or two, items out of the root's reach), counts no more
// progress than the project holds (measurement ids being unique), and writes data files that a
// measurement buffer opens and reads record by record.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/data_tree_names.h"
#include "core/long_process_listener.h"
#include "core/paths.h"
#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "params/data_cell.h"
#include "params/project_item.h"
#include "params/project_paths.h"
#include "platform/path_codec.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_old.h"
#include "storage/older_values.h"
#include "storage/project_analyser.h"
#include "storage/script_converter.h"

namespace r6600::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr char kSeparator[] = "\n==file==\n";
constexpr std::size_t kDataPieces = 4;
// script, four data files, the sub-folder's script, the cancel byte.
constexpr std::size_t kPieces = kDataPieces + 3;
constexpr wchar_t kName[] = L"P";
// Records selected per converted data file.
constexpr int32_t kMaxSelected = 16;
// Older payloads written into seeds stay small.
constexpr int64_t kMaxSeedPayload = 1 << 16;

constexpr std::size_t kItem = ScriptConverter::kOlderItemBytes;
constexpr std::size_t kHead = ScriptConverter::kOlderScriptHeadBytes;

int32_t le_i32(const uint8_t* b) {
    return static_cast<int32_t>(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 |
                                uint32_t{b[3]} << 24);
}

fs::path native(const std::wstring& path) {
    std::string out;
    fuzz_check(platform::path_to_native(path, out), "a scratch path has no native form");
    return fs::path(out);
}

// Every entry below a folder with its bytes ("<dir>" for a folder), sorted.
std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> out;
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string bytes = "<dir>";
        if (entry.is_regular_file()) {
            std::ifstream file(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        out.emplace_back(fs::relative(entry.path(), folder).string(), std::move(bytes));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::set<std::string> entry_names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The whole 1024-byte records of an older script (after its 8-byte head).
std::vector<const uint8_t*> older_records(Bytes script) {
    std::vector<const uint8_t*> out;
    for (std::size_t at = kHead; at + kItem <= script.size(); at += kItem)
        out.push_back(script.data() + at);
    return out;
}

int32_t node_type(const uint8_t* record) {
    return le_i32(record + 58);
}

// The name of an item's data file in the project folder ("data/Data_00007.bin").
std::string data_file_name(int32_t id) {
    const std::wstring wide = data_file_path(kDataDir, id);
    return std::string(wide.begin(), wide.end());
}

// Cancels at the n-th progress report (never for 0).
class Listener : public ILongProcessListener {
  public:
    explicit Listener(int cancelAt) : cancelAt_(cancelAt) {}
    void OnProgress() override {
        if (++calls_ == cancelAt_)
            cancel = true;
    }

  private:
    int cancelAt_;
    int calls_ = 0;
};

// --- Older records for the seeds -----------------------------------------------------------

class OlderItem {
  public:
    OlderItem(int32_t id, std::string_view name, int32_t parent, int32_t node)
        : bytes_(kItem, '\0') {
        I32(0, id);
        std::memcpy(bytes_.data() + 4, name.data(), std::min<std::size_t>(name.size(), 50));
        I32(54, parent).I32(58, node).I32(62, 11).I32(66, 100 + id).I32(70, 12);
    }
    OlderItem& I32(std::size_t at, int32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
        return *this;
    }
    OlderItem& F32(std::size_t at, float value) {
        std::memcpy(bytes_.data() + at, LeBytes().f32(value).str().data(), 4);
        return *this;
    }
    OlderItem& F64(std::size_t at, double value) {
        std::memcpy(bytes_.data() + at, LeBytes().f64(value).str().data(), 8);
        return *this;
    }
    OlderItem& U8(std::size_t at, uint8_t value) {
        bytes_[at] = static_cast<char>(value);
        return *this;
    }
    OlderItem& Text(std::size_t at, std::string_view text) {
        std::memcpy(bytes_.data() + at, text.data(), text.size());
        return *this;
    }
    const std::string& str() const { return bytes_; }

  private:
    std::string bytes_;
};

OlderItem older_place(int32_t id, int32_t parent) {
    OlderItem place(id, "Lager", parent, 2);
    for (int k = 0; k < 4; ++k) {
        const std::size_t ac = 74 + 21 * static_cast<std::size_t>(k);
        place.I32(ac, 7).U8(ac + 4, 1).F32(ac + 5, 10.0f + k).I32(ac + 9, 8).I32(ac + 13, 4);
        place.F32(216 + 4 * static_cast<std::size_t>(k), 45.0f * k);
        const std::size_t dc = 232 + 48 * static_cast<std::size_t>(k);
        place.I32(dc, 2).I32(dc + 4, 5).F32(dc + 12, 8.0f).F32(dc + 16, 1.5f);
        place.Text(dc + 20, "gap").F32(dc + 40, 30.0f + k);
    }
    place.F64(158, 2.5);
    place.I32(166, 2).I32(170, 3).I32(174, 10).I32(178, 5).U8(182, 1);
    place.I32(183, 2).I32(187, 100).I32(191, 30);
    return place;
}

// A measurement of an older type code with small sizes: 4 samples, 100 lines.
OlderItem older_measurement(int32_t id, int32_t code, int32_t parent) {
    OlderItem m(id, "m" + std::to_string(id), parent, 3);
    m.U8(74, 1).I32(76, code).U8(80, 2).I32(81, code == 6 ? 14 : 5).I32(85, 5).I32(229, 0);
    m.Text(233, "mm/s");
    m.I32(89, 3).I32(101, 10).I32(105, 1000);
    switch (code) {
        case 2:
        case 7:
        case 12:
        case 14:
            m.I32(110, 4);
            break;
        case 3:
            m.U8(110, 1).I32(111, 4);
            break;
        case 4:
            m.I32(105, 400).I32(110, 100).U8(122, 50).I32(123, 1);
            break;
        case 9:
            m.U8(101, 0).U8(102, 1).U8(115, 8);
            break;
        case 11:
            m.U8(101, 0).U8(102, 1).I32(103, 400).I32(107, 100).U8(111, 50).I32(112, 1);
            break;
        case 13:
            m.I32(109, 5).I32(113, 400).U8(117, 0).I32(118, 100).I32(131, 1);
            break;
        case 16:
            m.U8(101, 0).U8(102, 1);
            break;
        default:
            break;
    }
    return m;
}

std::string older_header(int32_t id, int64_t time, double speed, uint32_t status) {
    LeBytes h;
    h.i32(id).i64(time).i64(time).i32(0).u8(2);
    h.raw(std::string(41 - h.size(), '\x5A')).f64(speed).i32(13).i32(4).i32(0).u32(status);
    h.raw(std::string(kOlderHeaderBytes - h.size(), '\x5A'));
    return h.str();
}

// The bytes of one older payload of the record's converted definition; empty for a speed
// item (no payload) and for a layout that is missing or too large for a seed.
std::string older_payload(const std::string& record, uint8_t fill) {
    ScriptConverter converter(L"/nowhere", L"P", nullptr);
    ProjectItem item;
    (void)converter.ConvertItemRecord(reinterpret_cast<const uint8_t*>(record.data()), item);
    const DataCellTypeParam& params = item.body.cell.typeParam;
    if (params.GetEffectiveType() == DataTypeSpeed)
        return std::string();
    std::unique_ptr<DataBufferOld> layout = DataBufferOld::Create(params.type, params.innerType);
    if (layout == nullptr)
        return std::string();
    const int64_t bytes = layout->ByteSizeFor(params.GetDataLength());
    if (bytes <= 0 || bytes > kMaxSeedPayload)
        return std::string();
    std::string payload(static_cast<std::size_t>(bytes), '\0');
    // Small doubles: the high bytes of each 8 stay in the range of ordinary numbers.
    for (std::size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<char>(i % 8 == 7 ? 0x40 : fill + i * 3);
    return payload;
}

// The pieces of an older project of root, machine, place and four measurements of the codes,
// each with a data file of two records (the speed item's without payloads).
std::vector<std::string> older_project(int32_t version, int32_t variant,
                                       const std::vector<int32_t>& codes) {
    std::string script = LeBytes().i32(version).i32(variant).str();
    script += OlderItem(1, "Werk", 1, 0).str();
    script += OlderItem(2, std::string(50, 'M'), 1, 1).str();
    script += older_place(3, 2).str();
    std::vector<std::string> pieces(kPieces);
    int32_t id = 4;
    for (std::size_t k = 0; k < codes.size() && k < kDataPieces; ++k, ++id) {
        const std::string record = older_measurement(id, codes[k], 3).str();
        script += record;
        std::string data;
        for (int n = 0; n < 2; ++n) {
            data += older_header(id, 133000000000000000 + 600000000 * n, 25.0 - n, n * 0x80);
            data += older_payload(record, static_cast<uint8_t>(n + k));
        }
        pieces[1 + k] = data;
    }
    pieces[0] = script;
    return pieces;
}

}  // namespace

void Seeds(SeedSet& out) {
    out.Add("v4-values", join_parts(older_project(4, 0, {1, 2, 6, 3}), kSeparator));
    out.Add("v4-spectra", join_parts(older_project(4, 0, {4, 9, 10, 11}), kSeparator));
    out.Add("v4-demod", join_parts(older_project(4, 0, {12, 13, 14, 15}), kSeparator));
    out.Add("v3-variant1", join_parts(older_project(3, 1, {16, 7, 5, 1}), kSeparator));

    // Hand-made edges.
    std::vector<std::string> base = older_project(4, 0, {1, 2, 6, 3});
    std::vector<std::string> pieces = base;
    pieces[0] = LeBytes().i32(4).i32(0).str();
    out.Add("no-items", join_parts(pieces, kSeparator));
    pieces = base;
    pieces[0].resize(pieces[0].size() - 300);
    out.Add("script-cut", join_parts(pieces, kSeparator));
    pieces = base;
    // An empty slot and an item of an unknown node type between the measurements.
    pieces[0].insert(kHead + 3 * kItem, std::string(kItem, '\0'));
    pieces[0].insert(kHead + 3 * kItem, OlderItem(9, "x", 3, 7).str());
    out.Add("slots", join_parts(pieces, kSeparator));
    pieces = base;
    pieces[1].resize(pieces[1].size() - 3);
    pieces[2] = pieces[2].substr(0, 60);
    out.Add("data-cut", join_parts(pieces, kSeparator));
    pieces = base;
    pieces[0].replace(kHead + 4 * kItem + 110, 4, LeBytes().i32(0x7FFFFFFF).str());
    out.Add("samples-huge", join_parts(pieces, kSeparator));
    pieces = base;
    pieces[5] = base[0];
    out.Add("sub-folder", join_parts(pieces, kSeparator));
    pieces = base;
    pieces[6] = "\x03";
    out.Add("cancel", join_parts(pieces, kSeparator));
    pieces = base;
    pieces[0].replace(kHead + kItem + 54, 4, LeBytes().i32(3).str());  // a parent cycle
    out.Add("parent-cycle", join_parts(pieces, kSeparator));

    out.Token(kSeparator);
    out.Token(LeBytes().i32(3).str());
    out.Token(LeBytes().i32(4).str());
    out.Token(LeBytes().i32(kOlderHeaderBytes).str());
}

void Input(Bytes data) {
    const std::vector<Bytes> parts = split_input(data, kSeparator, kPieces);
    const std::wstring dir = scratch_folder("old");
    (void)scratch_folder("old/P");
    const Bytes script = parts[0];
    if (!script.empty())
        (void)scratch_file("old/P/script", script);
    const std::vector<const uint8_t*> records = older_records(script);
    std::vector<int32_t> measurementIds;
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (node_type(records[k]) == NodeMeasurement)
            measurementIds.push_back(le_i32(records[k]));
    }
    bool anyData = false;
    for (std::size_t k = 0; k < kDataPieces; ++k)
        anyData = anyData || !parts[1 + k].empty();
    if (anyData) {
        (void)scratch_folder("old/P/data");
        for (std::size_t k = 0; k < kDataPieces && k < measurementIds.size(); ++k) {
            if (!parts[1 + k].empty())
                (void)scratch_file("old/P/" + data_file_name(measurementIds[k]), parts[1 + k]);
        }
    }
    if (!parts[5].empty()) {
        (void)scratch_folder("old/P/sub");
        (void)scratch_file("old/P/sub/script", parts[5]);
    }
    const int cancelAt = parts[6].empty() ? 0 : parts[6][0];

    // The program offers the conversion only for a project that the open refuses with 4.
    {
        ProjectAnalyser older;
        if (older.Open(dir, kName, false) != BadVersionConvertable)
            return;
    }

    const fs::path root = native(dir);
    const fs::path project = root / "P";
    const auto before = snapshot(project);
    Listener listener(cancelAt);
    ScriptConverter converter(dir, kName, &listener);
    const Ret r = converter.Run();
    fuzz_check(r == NoError || r == Conversion, "the conversion ends with another result");

    const std::set<std::string> entries = entry_names(root);
    const bool done = r == NoError && !listener.Cancelled();
    if (!done) {
        fuzz_check(entries == std::set<std::string>{"P"},
                   "a refused or cancelled conversion leaves a folder behind");
        fuzz_check(snapshot(project) == before,
                   "a refused or cancelled conversion changes the project folder");
        return;
    }
    fuzz_check(entries == (std::set<std::string>{"P", "P_back01"}),
               "a completed conversion leaves another set of folders");
    fuzz_check(snapshot(root / "P_back01") == before,
               "the backup of a conversion is not the older project");
    fuzz_check(!fs::exists(project / "error.kt7"), "a completed conversion keeps its marker");
    // Each measurement converts the data file of its id: with two of one id the file counts
    // twice (such a tree does not open anyway).
    const std::set<int32_t> uniqueIds(measurementIds.begin(), measurementIds.end());
    if (uniqueIds.size() == measurementIds.size())
        fuzz_check(listener.done.load() <= listener.total.load(),
                   "a conversion counts more progress than the project holds");

    // Every item written reads back: one per older record of a known node type.
    std::vector<int32_t> expected;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const int32_t node = node_type(records[k]);
        if ((k == 0 || node != NodeRoot) && node >= NodeRoot && node <= NodeMeasurement)
            expected.push_back(le_i32(records[k]));
    }
    const std::string converted = scratch_file_bytes("old/P/script");
    std::vector<uint8_t> bytes(converted.begin(), converted.end());
    fuzz_check(bytes.size() >= kHead && le_i32(bytes.data()) == 5,
               "a converted script has no current head");
    StreamMem stream;
    stream.AttachVector(&bytes);
    stream.Seek(kHead);
    std::vector<std::unique_ptr<ProjectItem>> items;
    while (stream.Tell() < static_cast<int64_t>(bytes.size())) {
        auto item = std::make_unique<ProjectItem>();
        fuzz_check(item->Read(stream), "an item of a converted script does not read back");
        items.push_back(std::move(item));
    }
    fuzz_check(items.size() == expected.size(), "a converted script holds another item count");
    for (std::size_t k = 0; k < items.size(); ++k)
        fuzz_check(items[k]->id == expected[k], "a converted script holds another item id");

    // The converted project opens unless its tree was unsound before.
    ProjectAnalyser opened;
    const Ret open = opened.Open(dir, kName, false);
    fuzz_check(
        open == NoError || open == CorruptedData || open == ItemExists || open == ParrentNotFound,
        "a converted project does not open");
    if (open == NoError)
        fuzz_check(opened.GetCount() <= items.size(), "a converted project opens with more items");

    // The data files of measurements with unique ids open in their buffers.
    std::map<int32_t, int> idCount;
    for (const auto& item : items)
        ++idCount[item->id];
    const std::wstring dataFolder = data_dir(path_join(dir, kName));
    for (const auto& item : items) {
        if (item->body.nodeType != NodeMeasurement || idCount[item->id] != 1)
            continue;
        const fs::path file = project / data_file_name(item->id);
        if (!fs::exists(file))
            continue;
        OwnedDataBuffer buffer = DataBuffer::CreateForItem(item.get(), nullptr);
        fuzz_check(buffer != nullptr, "a converted data file has no buffer");
        buffer->Lock();
        fuzz_check(buffer->OpenDataFile(dataFolder, path_join(dir, kName)),
                   "a converted data file does not open");
        for (int32_t n = 0; n < std::min(buffer->GetRecordCount(), kMaxSelected); ++n)
            fuzz_check(buffer->SelectRecord(n), "a record of a converted data file does not read");
        buffer->CommitAndClose();
        buffer->Unlock();
    }
}

}  // namespace r6600::fuzz
