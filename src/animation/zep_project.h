#pragma once
// zep::Project: the store of the deflection-shape module. One project is one directory:
//   "zep"     the info file: the settings header (InfoHeader) and up to two sensor records
//   "script"  the place item (with the instrument's sensor setup) and the measurement item
//             (whose definition decides the kind: 9 orders, 10 autopower, 11 frequency
//             response)
//   "info"    the project INFO record of the analyser projects
//   "data"    the directory of the data file "Data_%05d.bin" (the measurement item's id):
//             one record per direction key, appended in the order of first storing
//   "mesh"    the wire model (zep_model.h); the store never touches it
// In memory it keeps the index of the stored records, the deflection component of every
// measured direction (what the views animate) and, for frequency-response projects, the
// averaged reference record, which is always the first record of the data file.
//
// The two small files are written whole into memory and put in place by
// save_file_replacing; the data file is the one file written in place, at the offsets of
// its index. A record cut short by a crash (the file ends inside its last record) is
// dropped when the records are loaded, and the next append starts at its offset. Every
// failure is raised as zep::Exception (codes in the operations' comments).
//
// Owned by the module screen for its whole life; one thread at a time (the UI thread).

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "animation/zep_record.h"
#include "core/ac_sensor_settings.h"
#include "core/data_record_header.h"
#include "core/stream_file.h"
#include "params/project_item.h"

namespace r6600 {
class DataCellGraphSettings;
class SensorSetupBlock;
struct TimeWindow;
}  // namespace r6600

namespace zep {

// The settings of a project.
struct InfoHeader {
    int32_t referenceDirection = 1;    // key of the reference measurement (frequency response)
    double animationFrequency = 50.0;  // Hz; the animated line of a frequency response
    int32_t selectedDirection = 1;     // direction last selected in the view
    uint8_t hideMeasured = 0;          // view flag
    uint8_t blinkUnmeasured = 0;       // view flag
    double vibrationScale = 0.5;       // drawing scale of the deflections, 0 to 1

    // Field by field; two NaNs count as equal.
    bool Equals(const InfoHeader& other) const;
};

// Where a stored record lies in the data file.
struct RecordIndexEntry {
    int64_t recordOffset = 0;
    int64_t sensor0Offset = 0;
    int64_t sensor1Offset = 0;
    int64_t dataOffset = 0;  // nonzero: the record is stored
    r6600::DataRecordHeader header;
    uint8_t damaged = 0;  // writing failed; refused until the records are loaded again
};

// One sine component of a direction's deflection.
struct DeflectionComponent {
    double amplitude = 0.0;
    double phase = 0.0;      // radians
    double frequency = 0.0;  // Hz
};

using ComponentList = std::vector<DeflectionComponent>;
using ComponentTable = std::map<uint32_t, ComponentList>;

class Project {
  public:
    // Changed flag set, default header and items, nothing loaded.
    Project();
    virtual ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // --- Opening and files ------------------------------------------------------------

    // Sets the path, clears both flags; reads "zep" when it exists (else the default
    // header), "script" (else the default items) and the records. Raises the stream's code,
    // 3 or 4 for a version, 10 for a definition type other than 9 to 11, 27 for records
    // that do not fit the definition.
    void Open(const std::wstring& path);
    // Open without the records: the settings and items only (what DeleteRecords keeps).
    void OpenSettings(const std::wstring& path);
    // Sets the path, clears both flags, creates the directory (with parents) when missing,
    // writes "zep" and "script".
    void Create(const std::wstring& path);
    void Create();
    void SetPath(const std::wstring& path) { path_ = path; }
    const std::wstring& Path() const { return path_; }
    // Clear, and the sensor list emptied.
    void Close();
    // Drops the reference record, closes the data file, empties index and components.
    void Clear();
    // When "data" exists: sets both flags, Close, removes "data", resets the measurement
    // cell's state and writes "script" and "zep".
    void DeleteRecords();
    // The "data" directory exists.
    bool HasData() const;

    std::wstring InfoPath() const;
    std::wstring DataDirPath() const;
    std::wstring MeshPath() const;
    std::wstring ScriptPath() const;
    // The data file of the measurement item inside DataDirPath.
    std::wstring DataFilePath() const;

    // --- Records and components ---------------------------------------------------------

    // Stores the binder's current measurement as the record of the direction key. The
    // reference values (PointCount values) are the binder's reference spectrum, needed in
    // frequency-response projects only; setup is the instrument's current sensor setup.
    // 30 for a blocked measurement (nothing changes), 27 for another setup, sensor units or
    // item, 28 for the reference direction itself or missing reference values.
    void SaveRecord(int32_t key, IRecord& binder, const double* referenceValues,
                    const r6600::SensorSetupBlock& setup);
    // Reads the stored record of the key into the record; 29 when there is none.
    void LoadRecord(int32_t key, IRecord& record);
    // Whether the key has a stored record (asking makes an empty index entry).
    bool HasRecord(int32_t key);
    std::set<int32_t> StoredDirections() const;
    // The component table; the records are loaded first when it is empty.
    const ComponentTable& GetComponents();
    ComponentList FindComponents(uint32_t key) const;
    // Emptied first when there is no "data" directory.
    const std::vector<r6600::AcSensorSettings>& GetSensors();

    // --- Settings -----------------------------------------------------------------------

    const InfoHeader& Info() const { return info_; }
    const r6600::ProjectItem& MeasurementItem() const { return measurement_; }
    const r6600::DataCellTypeParam& Definition() const { return measurement_.body.cell.typeParam; }
    // The reference record of a frequency-response project while records are loaded.
    const Record* ReferenceRecord() const { return reference_.get(); }

    // A different animation frequency empties the components, a different reference
    // direction deletes every record; "zep" is written when anything changed.
    void SetInfo(const InfoHeader& header);
    void SetSelectedDirection(int32_t number);
    // A new header and measurement cell (type 9 to 11, else 27); a cell of another setup
    // deletes the records first.
    void SetSetup(const r6600::DataCell& cell, const InfoHeader& header);
    void SetGraphSettings(const r6600::DataCellGraphSettings& settings);
    // Either may be null.
    void SetWindows(const r6600::TimeWindow* primary, const r6600::TimeWindow* secondary);

    bool IsChanged() const { return changed_ != 0; }
    bool IsMeasurementChanged() const { return measurementsChanged_ != 0; }

  protected:
    // The stream every record goes through; the open data file. Tests put a failing
    // stream in front of it.
    virtual r6600::Stream& DataStream() { return dataFile_; }

  private:
    void ReadInfo();
    void WriteInfo();
    void ReadScript();
    void WriteScript();
    void SetDefaultItems();
    void LoadRecords();
    void EnsureLoaded();
    void AddComponent(int32_t key, const IRecord& record);
    bool CheckSensors(const IRecord& record);

    uint8_t changed_ = 1;
    uint8_t measurementsChanged_ = 0;
    std::wstring path_;
    r6600::StreamFile dataFile_;
    int64_t dataEnd_ = 0;  // where the next record is appended
    InfoHeader info_;
    r6600::ProjectItem place_;
    r6600::ProjectItem measurement_;
    std::map<int32_t, RecordIndexEntry> index_;
    ComponentTable components_;
    std::unique_ptr<RecordFresp> reference_;  // frequency response, while records are loaded
    std::vector<r6600::AcSensorSettings> sensors_;
};

}  // namespace zep
