// The references of an analyser project as the measurement buffers load them: the project's
// "references" file (ReferenceStore, opened with the project) and the older per-item files
// "ref/Ref_%05d.bin", read through DataBuffer::LoadReference for a value and a spectrum
// measurement of a fixed project. The input holds the two files, cut at a separator line; an
// empty piece is a missing file. A loaded spectrum reference holds its header's data length
// of values.

#include <memory>
#include <string>
#include <vector>

#include "core/stream_mem.h"
#include "fuzz_target.h"
#include "params/project_item.h"
#include "params/project_paths.h"
#include "storage/data_buffer.h"
#include "storage/project_analyser.h"
#include "storage/reference.h"
#include "storage/reference_store.h"
#include "storage/reference_writer.h"

namespace r6600::fuzz {

namespace {

constexpr char kSeparator[] = "\n==file==\n";
constexpr wchar_t kName[] = L"P";
constexpr FILETIME kTime = 133000000000000000;

// Ids of the measurements of the fixed project.
constexpr int32_t kValueId = 4;
constexpr int32_t kSpectrumId = 5;

// The script of a root, a machine, a place and the two measurements.
const std::string& project_script() {
    static const std::string script = [] {
        const std::wstring dir = scratch_folder("build");
        (void)scratch_folder("build/S");
        ProjectAnalyser project;
        auto root = std::make_unique<ProjectItem>();
        root->id = 1;
        root->parentId = 1;
        project.AppendItem(std::move(root));
        ProjectItem* machine = nullptr;
        project.AddItem(machine, 1, 0, "Pumpe", true);
        ProjectItem* place = nullptr;
        project.AddItem(place, 2, 0, "Lager", true);
        for (const DataType type : {DataTypeWideband, DataTypeSpec}) {
            ProjectItem* item = nullptr;
            project.AddItem(item, 3, 0, "", true);
            ProjectItem changed = *item;
            changed.body.cell.typeParam.type = type;
            changed.body.cell.typeParam.LoadDefaultSettings();
            fuzz_check(project.UpdateItem(changed, false) == NoError,
                       "the sample item does not store");
        }
        fuzz_check(project.GetItem(kValueId) != nullptr && project.GetItem(kSpectrumId) != nullptr,
                   "the sample project lacks its measurements");
        fuzz_check(project.SaveTo(dir, L"S") == NoError, "the sample project does not save");
        return scratch_file_bytes("build/S/script");
    }();
    return script;
}

DataCellTypeParam definition(DataType type) {
    DataCellTypeParam params;
    params.type = type;
    params.LoadDefaultSettings();
    return params;
}

std::vector<double> spectrum_values(const DataCellTypeParam& params) {
    std::vector<double> values(static_cast<size_t>(params.GetDataLength()));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.001 * static_cast<double>(i);
    return values;
}

}  // namespace

void Seeds(SeedSet& out) {
    const DataCellTypeParam value = definition(DataTypeWideband);
    const DataCellTypeParam spectrum = definition(DataTypeSpec);
    const std::vector<double> values = spectrum_values(spectrum);

    (void)scratch_folder("write");
    const std::wstring path = scratch_file("write/references", {});
    {
        ReferenceStore store;
        Stream* stream = nullptr;
        fuzz_check(store.Create(path), "the references file cannot be created");
        fuzz_check(store.AddRecord(kValueId, stream) &&
                       write_reference_value(*stream, 2.5, kTime, 25.0, &value),
                   "the value reference does not write");
        fuzz_check(store.AddRecord(kSpectrumId, stream) &&
                       write_reference_spectrum_float(*stream, values, kTime, 25.0, &spectrum),
                   "the spectrum reference does not write");
        fuzz_check(store.WriteIndex(), "the references index does not write");
    }
    const std::string references = scratch_file_bytes("write/references");
    std::vector<uint8_t> older;
    {
        StreamMem stream;
        stream.AttachVector(&older);
        fuzz_check(write_reference_spectrum(stream, values, kTime, 25.0, &spectrum),
                   "the older reference does not write");
    }
    const std::string older_bytes(older.begin(), older.end());
    std::vector<uint8_t> older_value;
    {
        StreamMem stream;
        stream.AttachVector(&older_value);
        fuzz_check(write_reference_value(stream, 1.5, kTime, 0.0, &value),
                   "the older value reference does not write");
    }

    out.Add("references", references);
    out.Add("older", join_parts({"", older_bytes}, kSeparator));
    out.Add("older-value",
            join_parts({"", std::string(older_value.begin(), older_value.end())}, kSeparator));
    out.Add("both", join_parts({references, older_bytes}, kSeparator));

    // Hand-made edges: an index offset beyond the file, an index cut inside an entry, an
    // entry pointing past the end, a data length beyond the values.
    LeBytes beyond;
    beyond.raw(references).patch_i32(0, 0x7FFFFFF0);
    out.Add("index-beyond", beyond.str());
    out.Add("index-cut", references.substr(0, references.size() - 5));
    LeBytes entry;
    entry.raw(references).patch_i32(references.size() - 8, 0x7FFFFFF0);
    out.Add("entry-beyond", entry.str());
    LeBytes length;
    length.raw(older_bytes).patch_i32(53, 0x7FFFFFF0);
    out.Add("length-huge", join_parts({"", length.str()}, kSeparator));

    out.Token(kSeparator);
}

void Input(Bytes data) {
    const std::vector<Bytes> parts = split_input(data, kSeparator, 2);
    const std::string& script = project_script();
    const std::wstring dir = scratch_folder("projects");
    (void)scratch_folder("projects/P");
    (void)scratch_file("projects/P/script",
                       Bytes(reinterpret_cast<const uint8_t*>(script.data()), script.size()));
    if (!parts[0].empty())
        (void)scratch_file("projects/P/references", parts[0]);
    if (!parts[1].empty()) {
        (void)scratch_folder("projects/P/ref");
        for (const char* file : {"projects/P/ref/Ref_00004.bin", "projects/P/ref/Ref_00005.bin"})
            (void)scratch_file(file, parts[1]);
    }

    ProjectAnalyser project;
    fuzz_check(project.Open(dir, kName, false) == NoError, "the fixed project does not open");
    for (const int32_t id : {kValueId, kSpectrumId}) {
        OwnedDataBuffer buffer = DataBuffer::CreateForItem(project.GetItem(id), &project);
        fuzz_check(buffer != nullptr, "no buffer for a measurement of the fixed project");
        buffer->Lock();
        buffer->LoadReference(ref_dir(project.GetPath()));
        const Reference* reference = buffer->GetLoadedReference();
        if (const auto* spectrum = dynamic_cast<const ReferenceSpectrum*>(reference)) {
            fuzz_check(
                spectrum->data.size() == static_cast<size_t>(spectrum->header.GetDataLength()),
                "a spectrum reference holds another count than its data length");
        }
        buffer->Unlock();
    }

    // The store on its own: every entry of its index read as a spectrum of floats.
    ReferenceStore store;
    if (parts[0].empty() || !store.Open(scratch_file("projects/P/references", parts[0])))
        return;
    const DataCellTypeParam spectrum = definition(DataTypeSpec);
    for (const auto& [id, offset] : store.GetIndex()) {
        // An entry whose offset leads nowhere is no record.
        Stream* stream = nullptr;
        if (!store.Find(id, stream) || stream == nullptr)
            continue;
        ReferenceSpectrum reference;
        if (reference.ReadFloats(*stream, &spectrum)) {
            fuzz_check(
                reference.data.size() == static_cast<size_t>(reference.header.GetDataLength()),
                "a spectrum reference holds another count than its data length");
        }
    }
}

}  // namespace r6600::fuzz
