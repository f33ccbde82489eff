// A deflection-shape project directory as the module opens it (zep::Project::Open): the
// info file "zep", the items "script" and the data file, then the components, the stored
// directions and every stored record read back. A project that opens gives every direction
// it lists as stored.

#include <string>
#include <vector>

#include "animation/zep_exception.h"
#include "animation/zep_project.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "fuzz_target.h"
#include "params/sensor_setup_block.h"

namespace r6600::fuzz {

namespace {

constexpr char kSeparator[] = "\n--zep-file--\n";

// A measurement of the project's shape, as the module's binder hands it over.
class Measurement : public zep::Record {
  public:
    Measurement(const zep::Project& project, uint32_t sensors, uint32_t blocks)
        : zep::Record(sensors, blocks,
                      static_cast<uint32_t>(project.Definition().GetDataLength())) {
        Definition() = project.Definition();
        Header().SetItemId(project.MeasurementItem().id);
        Header().SetDataLength(project.Definition().GetDataLength());
        for (uint32_t b = 0; b < blocks; ++b)
            for (uint32_t i = 0; i < PointCount(); ++i)
                BlockForWrite(b)[i] = 0.5 * (b + 1) + i;
    }
};

std::string project_files(const std::wstring& folder) {
    auto bytes = [&](const char* name) { return scratch_file_bytes(std::string("seed/") + name); };
    (void)folder;
    return join_parts({bytes("zep"), bytes("script"), bytes("data/Data_00002.bin")}, kSeparator);
}

}  // namespace

void Seeds(SeedSet& out) {
    for (DataType type : {DataTypeFresp, DataTypeAps, DataTypeOrders}) {
        const std::wstring folder = scratch_folder("seed");
        zep::Project project;
        project.Create(folder);
        DataCell cell;
        cell.typeParam.SetDataType(type, 0, true);
        project.SetSetup(cell, project.Info());
        const bool fresp = type == DataTypeFresp;
        Measurement m(project, fresp ? 2 : 1, fresp ? 3 : 2);
        std::vector<double> reference(m.PointCount(), 1.5);
        for (int32_t key : {2, 3})
            project.SaveRecord(key, m, fresp ? reference.data() : nullptr, SensorSetupBlock());
        project.Close();
        out.Add("type-" + std::to_string(type), project_files(folder));
    }
    out.Token(kSeparator);
}

void Input(Bytes data) {
    const std::vector<Bytes> parts = split_input(data, kSeparator, 3);
    const std::wstring folder = scratch_folder("project");
    scratch_file("project/zep", parts[0]);
    scratch_file("project/script", parts[1]);
    if (!parts[2].empty()) {
        r6600::create_dirs(path_join(folder, L"data"));
        scratch_file("project/data/Data_00002.bin", parts[2]);
    }
    zep::Project project;
    try {
        project.Open(folder);
    } catch (const zep::Exception&) {
        return;
    }
    (void)project.GetSensors();
    (void)project.GetComponents();
    const DataType type = project.Definition().type;
    const bool fresp = type == DataTypeFresp;
    for (int32_t key : project.StoredDirections()) {
        Measurement record(project, fresp ? 2 : 1, fresp ? 3 : 2);
        try {
            project.LoadRecord(key, record);
        } catch (const zep::Exception& e) {
            fuzz_fail("a stored direction does not read");
        }
    }
}

}  // namespace r6600::fuzz
