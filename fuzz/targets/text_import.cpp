// The text import of measurement data as the program runs it: every file of a folder becomes
// one record of a buffer (DataBuffer::ImportText, one ImportTextFile per entry), written to
// the item's data file. The first input byte picks the buffer class (overall value, time
// waveform, orbit, octave spectrum), the second the sample count of the waveform and the
// orbit; the rest holds up to three files, cut at a separator line, imported in name order.
//
// Promises checked: each file gives exactly one record; its date and values are what a plain
// reading of the file gives (the whole file split at line feeds and ";", each field read as a
// number, see storage/data_buffer_text_import.h); and the data file holds one record per file
// with the values the record stores (a definition of no values stores none).

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "core/data_record_header.h"
#include "fuzz_target.h"
#include "params/project_item.h"
#include "params/project_paths.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_text_import.h"
#include "storage/interval_trigger.h"

namespace r6600::fuzz {

namespace {

constexpr char kSeparator[] = "\n==file==\n";
constexpr std::size_t kMaxFiles = 3;
constexpr const char* kFileNames[kMaxFiles] = {"a", "b", "c"};
constexpr int32_t kItemId = 7;
constexpr DataType kTypes[] = {DataTypeWideband, DataTypeTime, DataTypeOrbit,
                               DataTypeOctaveSpectrum};

ProjectItem measurement(DataType type, int32_t samples) {
    ProjectItem item;
    item.MakeDefaultMeasurement();
    item.id = kItemId;
    item.parentId = 3;
    DataCellTypeParam& params = item.body.cell.typeParam;
    params.type = type;
    params.LoadDefaultSettings();
    if (int32_t* count = params.GetSampleCountPtr(); count != nullptr && samples >= 0)
        *count = samples;
    return item;
}

// What a plain reading of one file gives: the time of its first line and, per array, the
// values of the n value lines.
struct Expected {
    FILETIME time = 0;
    std::vector<std::vector<double>> arrays;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

Expected plain_reading(const std::string& file, std::size_t arrays, int32_t n) {
    Expected out;
    out.arrays.assign(arrays, std::vector<double>(static_cast<std::size_t>(n), 0.0));
    std::istringstream text(file);
    std::string line;
    if (!std::getline(text, line))
        return out;
    (void)find_import_date(line.substr(0, kImportDateSearchBytes), out.time);
    if (!std::getline(text, line))
        return out;
    for (int32_t i = 0; i < n && std::getline(text, line); ++i) {
        std::istringstream fields(line);
        std::string field;
        for (std::size_t k = 0; std::getline(fields, field, ';'); ++k) {
            if (k == 0 || k > arrays)
                continue;
            const auto start = std::find_if_not(field.begin(), field.end(), is_blank);
            const std::string kept(
                start,
                start + std::min<std::ptrdiff_t>(field.end() - start,
                                                 static_cast<std::ptrdiff_t>(kImportFieldChars)));
            out.arrays[k - 1][static_cast<std::size_t>(i)] = read_import_number(kept);
        }
    }
    return out;
}

// The current record of the buffer holds the expected values in its first arrays.
void check_values(const DataBuffer& buffer, const Expected& expected, std::size_t arrays, int32_t n,
                  const char* what) {
    for (std::size_t k = 0; k < arrays && k < expected.arrays.size(); ++k) {
        const double* values = buffer.GetArrayPointer(static_cast<int32_t>(k));
        if (values == nullptr)
            continue;
        for (int32_t i = 0; i < n; ++i)
            fuzz_check(same_bits(values[i], expected.arrays[k][static_cast<std::size_t>(i)]), what);
    }
}

std::string text_file(const std::string& date, const std::vector<std::string>& lines) {
    std::string out = "Vantri export; date:" + date + "; item 7\nx;value\n";
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

}  // namespace

void Seeds(SeedSet& out) {
    const std::string time = "2021-03-04 05:06:07.089";
    const std::vector<std::string> one = {"0;1.5"};
    const std::vector<std::string> four = {"0;1.5;2;3;4", "0.001;-2.25e-3;0;0;0", "0.002;abc;1,5",
                                           "0.003;  7\r"};
    std::vector<std::string> bands;
    for (int i = 0; i < 40; ++i)
        bands.push_back(std::to_string(i * 0.5) + ";" + std::to_string(60 + i) + "\r");
    const std::string crlf = "date:2022-01-02 03:04:05.006\r\nt;v\r\n0;4.5\r\n1;-1e-3\r\n";
    for (std::size_t t = 0; t < std::size(kTypes); ++t) {
        const std::string head = {static_cast<char>(t), 4};
        const std::string name = "type-" + std::to_string(kTypes[t]);
        const std::vector<std::string>& lines = kTypes[t] == DataTypeWideband         ? one
                                                : kTypes[t] == DataTypeOctaveSpectrum ? bands
                                                                                      : four;
        out.Add(name, head + text_file(time, lines));
        out.Add(name + "-files", head + join_parts({text_file(time, lines), crlf, ""}, kSeparator));
    }
    // Hand-made edges: no line feed at all, an impossible date, fields beyond the arrays and
    // empty ones, a number longer than a field keeps, no sample at all.
    out.Add("one-line", std::string{1, 4} + "date:2021-03-04 05:06:07.089");
    out.Add("impossible-date", std::string{1, 4} + text_file("2021-02-30 05:06:07.089", four));
    out.Add("many-fields",
            std::string{2, 2} + text_file(time, {";;;;;;;;", "1;2;3;4;5;6;7;8;9", ";"}));
    out.Add("long-number",
            std::string{1, 2} + text_file(time, {"0;1" + std::string(1100, '0'),
                                                 "0;" + std::string(1100, ' ') + "5"}));
    out.Add("no-samples", std::string{1, 0} + text_file(time, four));
    out.Add("orbit-one-sample", std::string{2, 1} + text_file(time, four));

    out.Token(kSeparator);
    for (const char* token : {"date:", "2021-03-04 05:06:07.089", ";", "\r\n", "e-3", "1e308"})
        out.Token(token);
}

void Input(Bytes data) {
    if (data.size() < 2)
        return;
    const DataType type = kTypes[data[0] % std::size(kTypes)];
    const int32_t samples = data[1];
    const Bytes rest = data.subspan(2);
    std::vector<Bytes> files = split_input(rest, kSeparator, kMaxFiles);
    // The pieces the input holds (an empty one is an empty file), not those split_input pads.
    std::size_t present = 1;
    {
        const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
        for (std::size_t at = text.find(kSeparator);
             at != std::string_view::npos && present < kMaxFiles;
             at = text.find(kSeparator, at + std::strlen(kSeparator)))
            ++present;
    }
    files.resize(present);

    IntervalTrigger::Global().Setup(true, UINT64_MAX, 0, false);
    const std::wstring project = scratch_folder("project");
    const std::wstring folder = scratch_folder("import");
    for (std::size_t f = 0; f < files.size(); ++f)
        (void)scratch_file(std::string("import/") + kFileNames[f], files[f]);

    const ProjectItem item = measurement(type, samples);
    OwnedDataBuffer buffer = DataBuffer::CreateForItem(&item, nullptr);
    fuzz_check(buffer != nullptr, "an import type has no buffer");
    buffer->Lock();
    buffer->ImportText(project, folder);
    const int32_t n = std::max(buffer->GetItemTypeParam().GetDataLength(), 0);
    const auto arrays = static_cast<std::size_t>(std::max(buffer->GetArrayCount(), 0));
    std::vector<Expected> expected;
    for (const Bytes& file : files)
        expected.push_back(plain_reading(std::string(file.begin(), file.end()), arrays, n));
    fuzz_check(buffer->GetAppendedCount() == static_cast<int32_t>(files.size()),
               "an import gives another number of records than files");
    fuzz_check(buffer->GetHeader().GetDataLength() == n,
               "an imported record has another length than its definition");
    check_values(*buffer, expected.back(), arrays, n, "an imported record holds other values");
    fuzz_check(buffer->GetHeader().GetRecordTime() == expected.back().time,
               "an imported record has another time");
    buffer->CommitAndClose();
    buffer->Unlock();
    buffer.reset();

    // The records read back in the order written (the index is in time order). A record of no
    // values is not stored. An orbit keeps its two channels; x and y are made from them again
    // when the record loads.
    if (n == 0)
        return;
    const std::size_t stored = type == DataTypeOrbit ? 2 : arrays;
    OwnedDataBuffer again = DataBuffer::CreateForItem(&item, nullptr);
    again->Lock();
    fuzz_check(again->OpenDataFile(data_dir(project), project),
               "the data file of an import does not open");
    fuzz_check(again->GetRecordCount() == static_cast<int32_t>(files.size()),
               "the data file of an import holds another number of records");
    const auto& entries = again->GetIndex().GetEntries();
    std::vector<int32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return entries[static_cast<std::size_t>(a)].headerOffset <
               entries[static_cast<std::size_t>(b)].headerOffset;
    });
    for (std::size_t f = 0; f < order.size(); ++f) {
        fuzz_check(again->SelectRecord(order[f]), "an imported record does not read back");
        fuzz_check(again->GetHeader().GetDataLength() == n,
                   "an imported record reads back with another length");
        check_values(*again, expected[f], stored, n,
                     "an imported record reads back with other values");
    }
    again->Unlock();
}

}  // namespace r6600::fuzz
