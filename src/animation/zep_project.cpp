/*
 * Keeps one measurement project in memory and on disk: an info file with display settings and
 * sensors, a script with a place and a measurement item, and a data file of records keyed by
 * direction. Opening reads info and script first, because the measurement definition and the
 * animation frequency decide how the records are read. Loading scans the data file, notes where
 * records lie and derives amplitude and phase for the animation. Saving a record updates the
 * files, the index and that component table together. Changing the reference direction or the
 * measurement definition deletes the stored records. Failures are raised as exceptions.
 */
#include "animation/zep_project.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "animation/zep_exception.h"
#include "animation/zep_record_io.h"
#include "core/chunk.h"
#include "core/definitions.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/stream_mem.h"
#include "params/cell_settings.h"
#include "params/project_info.h"
#include "params/project_paths.h"
#include "storage/project_analyser.h"
#include "storage/safe_save.h"
#include "system/program_log.h"

namespace zep {

using r6600::Ret;

namespace {

// ReadInfo accepts this version and no other. WriteInfo stores it as a single byte followed by
// three zeros, so it has to stay below 256.
constexpr int32_t kInfoVersion = 1;
constexpr int32_t kInfoHeaderChunkSize = 30;
constexpr int32_t kScriptVersion = 5;
constexpr int32_t kPlaceId = 1;
// Also selects the data file through DataFilePath, and SaveRecord refuses a record whose header
// carries another item id.
constexpr int32_t kMeasurementId = 2;
constexpr double kDegreesToRadians = 0.017453292519943295;
// More values per block than any measurement of the instrument produces (the longest
// spectra have some hundred thousand lines).
constexpr int32_t kMaxPoints = 1 << 22;

// Assembles the value low byte first, whatever the byte order of the machine: 05 00 00 00 gives 5,
// FF FF FF FF gives -1. The top byte is widened to unsigned before the shift, so a set high bit
// does not overflow a signed int.
int32_t read_int32(r6600::Stream& stream) {
    uint8_t raw[4];
    if (!stream.Read(raw, 4))
        raise_stream(stream, __LINE__);
    return static_cast<int32_t>(raw[0] | raw[1] << 8 | raw[2] << 16 |
                                static_cast<uint32_t>(raw[3]) << 24);
}

// A value read from a record that stands for a number (not the no-value marker).
bool valid_value(double value) {
    // False for DBL_MAX, for positive infinity and, as comparisons with NaN fail, for NaN too; one
    // test refuses all three.
    return value < DBL_MAX;
}

// Average of n values: the first holds n - 1 of them, the new one joins it.
void average_linear(double* first, const double* values, uint32_t count, uint32_t n) {
    // With n = 3, a held average of 4 and a new value of 7 the result is (2 * 4 + 7) / 3 = 5. With
    // n = 1 the old content has weight 0 and the new value replaces it. n must not be 0.
    const double x = n;
    for (uint32_t i = 0; i < count; ++i)
        first[i] = ((x - 1) * first[i] + values[i]) / x;
}

// Averages the squares and takes the root, so signs are lost: n = 2 with 1 held and 7 new gives
// sqrt((1 + 49) / 2) = 5. The weight is multiplied in first, so at n = 1 even a huge finite old
// value becomes 0 before it could overflow when squared.
void average_rms(double* first, const double* values, uint32_t count, uint32_t n) {
    const double x = n;
    for (uint32_t i = 0; i < count; ++i)
        first[i] = std::sqrt(((x - 1) * first[i] * first[i] + values[i] * values[i]) / x);
}

}  // namespace

// SetInfo writes nothing when this returns true, so a new field has to be compared here or a
// change to it alone is never saved.
bool InfoHeader::Equals(const InfoHeader& other) const {
    return referenceDirection == other.referenceDirection &&
           r6600::compare_double(animationFrequency, other.animationFrequency) &&
           selectedDirection == other.selectedDirection && hideMeasured == other.hideMeasured &&
           blinkUnmeasured == other.blinkUnmeasured &&
           r6600::compare_double(vibrationScale, other.vibrationScale);
}

// Gives the place and the measurement valid ids and a definition before any project is opened, so
// Create can write a script straight away.
Project::Project() {
    SetDefaultItems();
}

Project::~Project() = default;

// --- Paths ------------------------------------------------------------------------------

std::wstring Project::InfoPath() const {
    return r6600::path_join(path_, L"zep");
}
std::wstring Project::DataDirPath() const {
    return r6600::path_join(path_, L"data");
}
std::wstring Project::MeshPath() const {
    return r6600::path_join(path_, L"mesh");
}
std::wstring Project::ScriptPath() const {
    return r6600::path_join(path_, L"script");
}
// Depends on the measurement id, so the script has to be read before the data file can be located.
std::wstring Project::DataFilePath() const {
    return r6600::data_file_path(DataDirPath(), measurement_.id);
}

// Judges by the directory alone: an existing but empty directory counts as data, and LoadRecords
// then creates the file in it.
bool Project::HasData() const {
    return r6600::is_directory(DataDirPath());
}

// --- Opening ----------------------------------------------------------------------------

void Project::Open(const std::wstring& path) {
    OpenSettings(path);
    LoadRecords();
}

void Project::OpenSettings(const std::wstring& path) {
    // Closes the previous project's data file and drops its index before the path moves on;
    // otherwise EnsureLoaded would take the open file for the new project's.
    Clear();
    path_ = path;
    changed_ = 0;
    measurementsChanged_ = 0;
    if (r6600::path_exists(InfoPath()))
        ReadInfo();
    else
        info_ = InfoHeader();
    ReadScript();
}

void Project::Create(const std::wstring& path) {
    path_ = path;
    Create();
}

// Writes the settings currently held rather than fresh defaults, and makes the directory first
// because both files go into it.
void Project::Create() {
    changed_ = 0;
    measurementsChanged_ = 0;
    if (!r6600::is_directory(path_)) {
        const Ret ret = r6600::create_dirs(path_);
        if (ret != r6600::NoError)
            ZEP_RAISE(ret);
    }
    WriteInfo();
    WriteScript();
}

void Project::Close() {
    Clear();
    sensors_.clear();
}

// Forgets what was loaded from the data file but keeps the sensors: they come from the info file,
// and LoadRecords, which starts with this call, checks the records against them.
void Project::Clear() {
    reference_.reset();
    dataFile_.Close();
    dataEnd_ = 0;
    index_.clear();
    components_.clear();
}

void Project::DeleteRecords() {
    if (!HasData())
        return;
    changed_ = 1;
    measurementsChanged_ = 1;
    // Closes the data file before its directory is removed, since Windows may refuse to delete an
    // open file. It also empties the sensor list, so the info file written below no longer names
    // sensors.
    Close();
    const Ret ret = r6600::remove_dir(DataDirPath(), nullptr);
    if (ret != r6600::NoError)
        ZEP_RAISE(ret);
    measurement_.body.cell.ResetState();
    WriteScript();
    WriteInfo();
}

// --- Info file --------------------------------------------------------------------------

void Project::ReadInfo() {
    r6600::StreamFile file;
    if (!file.OpenRead(InfoPath().c_str()))
        raise_stream(file, __LINE__);
    const int32_t version = read_int32(file);
    if (version != kInfoVersion)
        ZEP_RAISE(r6600::BadVersion);

    // Filled as a local and assigned after the chunk has ended properly, so a damaged header
    // leaves the held settings unchanged.
    InfoHeader header;
    r6600::ChunkReader reader;
    if (!reader.Begin(file) || !reader.ReadInt32(header.referenceDirection) ||
        !reader.ReadDouble(header.animationFrequency) ||
        !reader.ReadInt32(header.selectedDirection) || !reader.ReadByte(header.hideMeasured) ||
        !reader.ReadByte(header.blinkUnmeasured) || !reader.ReadDouble(header.vibrationScale) ||
        !reader.End())
        raise_stream(file, __LINE__);
    info_ = header;

    sensors_.clear();
    const int64_t size = file.GetSize();
    for (int slot = 0; slot < 2; ++slot) {
        // A file that stops after the header, or after one slot, is accepted; the remaining slots
        // count as absent.
        if (file.Tell() == size)
            break;
        uint8_t present = 0;
        if (!file.Read(&present, 1))
            raise_stream(file, __LINE__);
        if (present != 0) {
            r6600::AcSensorSettings sensor;
            if (!sensor.Read(file))
                raise_stream(file, __LINE__);
            sensors_.push_back(sensor);
        }
    }
}

void Project::WriteInfo() {
    // The whole file is built in memory first, so a failure while encoding leaves the file on disk
    // untouched.
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    const uint8_t version[4] = {kInfoVersion, 0, 0, 0};
    bool ok = stream.Write(version, 4);
    r6600::ChunkWriter writer;
    ok = ok && writer.Begin(stream, kInfoHeaderChunkSize) &&
         writer.WriteInt32(info_.referenceDirection) &&
         writer.WriteDouble(info_.animationFrequency) &&
         writer.WriteInt32(info_.selectedDirection) && writer.WriteByte(info_.hideMeasured) &&
         writer.WriteByte(info_.blinkUnmeasured) && writer.WriteDouble(info_.vibrationScale) &&
         writer.End();
    // Writes a presence byte per slot and the sensor after it when there is one. One sensor gives
    // 1, its settings, 0; an empty list gives 0, 0.
    for (size_t slot = 0; slot < 2 && ok; ++slot) {
        const uint8_t present = slot < sensors_.size() ? 1 : 0;
        ok = stream.Write(&present, 1) && (present == 0 || sensors_[slot].Write(stream));
    }
    if (!ok)
        raise_stream(stream, __LINE__);
    const Ret ret = r6600::save_file_replacing(
        InfoPath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (ret != r6600::NoError)
        ZEP_RAISE(ret);
}

// --- Script -----------------------------------------------------------------------------

void Project::SetDefaultItems() {
    place_.MakeDefaultPlace();
    place_.id = kPlaceId;
    place_.parentId = 0;
    place_.body.nodeType = r6600::NodePlace;
    place_.name.fill(0);

    measurement_.MakeDefaultMeasurement();
    measurement_.id = kMeasurementId;
    // Hangs the measurement under the place, which itself has parent 0; the script stores the two
    // items in that order.
    measurement_.parentId = kPlaceId;
    measurement_.body.nodeType = r6600::NodeMeasurement;
    measurement_.name.fill(0);
    r6600::DataCellTypeParam& definition = measurement_.body.cell.typeParam;
    definition = r6600::DataCellTypeParam();
    definition.type = r6600::DataTypeFresp;
    definition.LoadDefaultSettings();
    r6600::DataCellGraphSettings& graph = measurement_.body.cell.graphSettings;
    graph.detectType = 0;  // the program's default display mode applies
    // The two further graph settings a new deflection-shape cell starts with.
    graph.orbitView = 0;
    graph.axeX = 1;
}

void Project::ReadScript() {
    const std::wstring path = ScriptPath();
    // A project without a script is valid and gets the default items, so nothing of a previously
    // opened project's items remains.
    if (!r6600::path_exists(path)) {
        SetDefaultItems();
        return;
    }
    r6600::StreamFile file;
    if (!file.OpenRead(path.c_str()))
        raise_stream(file, __LINE__);
    const int32_t version = read_int32(file);
    // Has to be consumed even though its value is ignored, because the place item starts right
    // behind it.
    read_int32(file);  // reserved
    const Ret check = r6600::check_script_version(version);
    if (check != r6600::NoError)
        ZEP_RAISE(check);
    // Both items are read before either is assigned, so a file that fails in the second one does
    // not leave a new place beside an old measurement.
    r6600::ProjectItem place;
    r6600::ProjectItem measurement;
    if (!place.Read(file) || !measurement.Read(file))
        raise_stream(file, __LINE__);
    place_ = std::move(place);
    measurement_ = std::move(measurement);
}

void Project::WriteScript() {
    std::vector<uint8_t> bytes;
    r6600::StreamMem stream;
    stream.AttachVector(&bytes);
    const uint8_t head[8] = {kScriptVersion, 0, 0, 0, 0, 0, 0, 0};
    // The item writer refreshes legacy members of what it writes: write copies.
    r6600::ProjectItem place = place_;
    r6600::ProjectItem measurement = measurement_;
    if (!stream.Write(head, 8) || !place.Write(stream) || !measurement.Write(stream))
        raise_stream(stream, __LINE__);
    const Ret ret = r6600::save_file_replacing(
        ScriptPath(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (ret != r6600::NoError)
        ZEP_RAISE(ret);

    // A short summary stored next to the script, written after the script itself has been saved.
    r6600::ProjectInfo info;
    info.flags = measurement_.body.cell.stateFlags;
    info.value = place_.body.nodeType;
    r6600::ProjectAnalyser::WriteInfo(path_, info);  // a failure here is of no consequence
}

// --- Records ----------------------------------------------------------------------------

void Project::LoadRecords() {
    // Every load starts from nothing, so calling this again rereads the file instead of adding to
    // the old index and components.
    Clear();
    if (!HasData())
        return;
    const std::wstring path = DataFilePath();
    if (!dataFile_.OpenOrCreate(path.c_str()))
        raise_stream(dataFile_, __LINE__);

    const r6600::DataCellTypeParam& definition = Definition();
    const int32_t length = definition.GetDataLength();
    // The definition comes from a file: a point count no measurement has is refused before
    // the records are made for it.
    if (length > kMaxPoints) {
        // EnsureLoaded takes an open file as a sign that the records are loaded; closing it here
        // makes the next call try again and fail again.
        dataFile_.Close();
        ZEP_RAISE(r6600::CompatibilityError);
    }
    // A length of zero or below makes records without points, not a huge count from the unsigned
    // conversion.
    const uint32_t points = length > 0 ? static_cast<uint32_t>(length) : 0;
    std::unique_ptr<Record> work;
    switch (definition.type) {
        case r6600::DataTypeOrders:
        case r6600::DataTypeAps:
            work = std::make_unique<RecordOrda>(points);
            break;
        case r6600::DataTypeFresp:
            work = std::make_unique<RecordFresp>(points);
            // Frequency responses need the reference amplitudes to scale the other records, so
            // this record stays in memory. The other types leave the pointer null, which later
            // code takes as having no reference.
            reference_ = std::make_unique<RecordFresp>(points);
            reference_->Definition() = definition;
            break;
        default:
            dataFile_.Close();
            ZEP_RAISE(r6600::InvalidItem);
    }
    work->Definition() = definition;

    r6600::Stream& stream = DataStream();
    const int64_t size = stream.GetSize();
    if (size < 0)
        raise_stream(stream, __LINE__);
    if (!stream.Seek(0))
        raise_stream(stream, __LINE__);
    dataEnd_ = 0;
    bool first = true;
    while (true) {
        const int64_t at = stream.Tell();
        if (at < 0)
            raise_stream(stream, __LINE__);
        if (at >= size)
            break;
        RecordIndexEntry entry;
        int32_t key = 0;
        // The first record of a frequency response file goes into the lasting reference; the
        // others share one work record. Its values are overwritten by the next read, so the
        // component has to be derived within the same pass.
        IRecord& target = first && reference_ ? static_cast<IRecord&>(*reference_) : *work;
        try {
            read_record(stream, size, key, target, entry);
        } catch (const Exception& e) {
            if (e.code != r6600::Eof)
                throw;
            // The file ends inside this record (a save cut short): the data ends before it,
            // and the next record is appended there.
            ProgramLog().Log(0,
                             L"ZEP: %s ends inside the record at %d; the records before it are "
                             L"kept",
                             path, at);
            break;
        }
        if (!CheckSensors(target))
            ZEP_RAISE(r6600::CompatibilityError);
        // Moves on after a complete record has been accepted, so it marks the place where the next
        // new record is appended.
        dataEnd_ = stream.Tell();
        // If a key occurs twice in the file, the later record replaces the earlier one in the
        // index, and AddComponent does the same for the components.
        index_[key] = entry;
        AddComponent(key, target);
        first = false;
    }
}

// Without a data directory LoadRecords opens nothing, so the file stays closed and a later call
// looks again.
void Project::EnsureLoaded() {
    if (!dataFile_.IsOpen())
        LoadRecords();
}

bool Project::CheckSensors(const IRecord& record) {
    // With no records there is nothing to agree with: the expected sensors are dropped and the
    // first record may bring any units.
    if (!HasData())
        sensors_.clear();
    // Compares units and nothing else, so records taken with otherwise different sensor settings
    // can share a project. Sensors of the record beyond the held list are not compared.
    for (size_t i = 0; i < sensors_.size(); ++i)
        if (!(sensors_[i].unit == record.SensorOrDefault(static_cast<uint32_t>(i)).unit))
            return false;
    return true;
}

void Project::AddComponent(int32_t key, const IRecord& record) {
    ComponentList& list = components_[static_cast<uint32_t>(key)];
    // Emptied before the checks, so a record that yields no valid point leaves an empty list and
    // not the component of an earlier record.
    list.clear();
    if (record.Header().GetStatus() != 0)
        return;
    const r6600::DataCellTypeParam& definition = Definition();
    const uint32_t points = record.PointCount();
    DeflectionComponent component;
    switch (definition.type) {
        case r6600::DataTypeFresp: {
            if (!reference_)
                return;
            const double step = definition.GetAbscissaStep();
            const double quotient = info_.animationFrequency / step;
            // Only a finite line inside both records converts to an index.
            if (!(step > 0) || !std::isfinite(quotient) || !(quotient >= 0) ||
                quotient >= static_cast<double>(points) ||
                quotient >= static_cast<double>(reference_->PointCount()))
                return;
            const auto line = static_cast<uint32_t>(quotient);
            const double* block0 = record.Block(0);
            const double* block1 = record.Block(1);
            if (block0 == nullptr || block1 == nullptr)
                return;
            double re = block0[line];
            double im = block1[line];
            if (!valid_value(re) || !valid_value(im))
                return;
            const auto* fresp = definition.GetSettings<r6600::FrespSettings>();
            const bool pas = fresp != nullptr && fresp->frespResult == r6600::FrespResultPAS;
            // Other directions hold a response relative to the reference, so both parts are
            // multiplied by the reference amplitude at that line: 0.3 and 0.4 with a scale of 2
            // become 0.6 and 0.8, amplitude 1. The reference record and PAS results are used as
            // stored.
            if (key != info_.referenceDirection && !pas) {
                const double scale = reference_->Block(0)[line];
                re *= scale;
                im *= scale;
            }
            component.amplitude = std::hypot(re, im);
            component.phase = std::atan2(im, re);
            component.frequency = line * step;
            break;
        }
        case r6600::DataTypeAps:
        case r6600::DataTypeOrders: {
            // The first value serves for one type and the second for the other, so an orders
            // record needs at least two points to give a component.
            const uint32_t index = definition.type == r6600::DataTypeAps ? 0 : 1;
            if (points <= index || record.Block(0) == nullptr || record.Block(1) == nullptr)
                return;
            const double amplitude = record.Block(0)[index];
            const double phase = record.Block(1)[index];
            if (!valid_value(amplitude) || !valid_value(phase))
                return;
            component.amplitude = amplitude;
            // Stored in degrees here, while the frequency response branch gets radians from atan2;
            // after this both kinds agree.
            component.phase = phase * kDegreesToRadians;
            component.frequency = record.Header().GetSpeed();
            break;
        }
        default:
            return;
    }
    list.push_back(component);
}

void Project::SaveRecord(int32_t key, IRecord& binder, const double* referenceValues,
                         const r6600::SensorSetupBlock& setup) {
    const r6600::DataRecordHeader& header = binder.Header();
    if (header.GetStatus() != 0)
        ZEP_RAISE(r6600::CorruptedData);
    // Compares with the sensors held so far and therefore has to run before the list is replaced
    // below.
    if (!CheckSensors(binder))
        ZEP_RAISE(r6600::CompatibilityError);
    if (!binder.Definition().EqualsIgnoringChannels(Definition()))
        ZEP_RAISE(r6600::CompatibilityError);

    changed_ = 1;
    measurementsChanged_ = 1;
    sensors_.clear();
    for (uint32_t i = 0; i < binder.SensorCount(); ++i)
        sensors_.push_back(binder.Sensor(i));
    WriteInfo();

    if (header.GetItemId() != measurement_.id)
        ZEP_RAISE(r6600::CompatibilityError);
    if (!HasData()) {
        // Drops an index or file handle left from a directory that no longer exists, so
        // EnsureLoaded really loads and creates a new file.
        Clear();
        const Ret ret = r6600::create_dirs(DataDirPath());
        if (ret != r6600::NoError)
            ZEP_RAISE(ret);
    }
    EnsureLoaded();
    r6600::Stream& stream = DataStream();

    if (reference_) {
        // The reference record is written by the block below, so it cannot also be the record
        // being saved. The values must cover at least as many points as the record has, since the
        // averaging reads that many.
        if (referenceValues == nullptr || key == info_.referenceDirection)
            ZEP_RAISE(r6600::InvalidArgument);
        const auto count = static_cast<uint32_t>(reference_->Header().GetAverages());
        // A stored average count of -1 converts to this maximum. Adding one would wrap to 0 and
        // the averages would divide by it, so the reference is then left as it is.
        if (count != std::numeric_limits<uint32_t>::max()) {
            const uint32_t n = count + 1;
            if (reference_->PointCount() != binder.PointCount())
                ZEP_RAISE(r6600::CompatibilityError);
            // The reference is the first record of the file: rewritten there, or written
            // into an empty file.
            RecordIndexEntry& entry = index_[info_.referenceDirection];
            // A new entry has dataOffset 0 and passes only while the file is empty; an existing
            // one has to start at offset 0, where LoadRecords expects the reference.
            if (entry.recordOffset != 0 || (entry.dataOffset == 0 && dataEnd_ != 0))
                ZEP_RAISE(r6600::CompatibilityError);
            // Averaged on a copy, so a failed write leaves the loaded reference as it was.
            RecordFresp updated(reference_->PointCount());
            updated.Definition() = reference_->Definition();
            updated.Header() = header;
            updated.Header().SetAverages(static_cast<int32_t>(n));
            for (uint32_t s = 0; s < updated.SensorCount(); ++s)
                updated.SetSensor(s, binder.Sensor(s));
            const uint32_t points = updated.PointCount();
            for (uint32_t b = 0; b < 3; ++b)
                std::copy_n(reference_->Block(b), points, updated.BlockForWrite(b));
            // Amplitudes in block 0 are averaged by power and block 2 linearly, if the new record
            // has one; block 1 keeps the copied values.
            average_rms(updated.BlockForWrite(0), referenceValues, points, n);
            if (binder.Block(2) != nullptr)
                average_linear(updated.BlockForWrite(2), binder.Block(2), points, n);
            const int64_t end =
                write_record(stream, dataEnd_, info_.referenceDirection, updated, entry);
            if (end > dataEnd_)
                dataEnd_ = end;
            updated.Header() = entry.header;
            reference_->Header() = updated.Header();
            for (uint32_t s = 0; s < updated.SensorCount(); ++s)
                reference_->SetSensor(s, updated.Sensor(s));
            for (uint32_t b = 0; b < 3; ++b)
                std::copy_n(updated.Block(b), points, reference_->BlockForWrite(b));
        }
        // Done after the new averages are in place, because the component of the saved record,
        // derived further down, is scaled by them.
        AddComponent(info_.referenceDirection, *reference_);
    }

    RecordIndexEntry& entry = index_[key];
    const int64_t end = write_record(stream, dataEnd_, key, binder, entry);
    // Only grows: if dataEnd_ is 5000 and a rewritten record ends at 3000, it stays 5000 and the
    // records behind are not overwritten by the next append.
    if (end > dataEnd_)
        dataEnd_ = end;
    AddComponent(key, binder);

    place_.body.sensorBlock = setup;

    r6600::DataCell& cell = measurement_.body.cell;
    cell.stateFlags = 1;
    const uint32_t points = binder.PointCount();
    // A single-point record supplies the cell's current value; with more points, or without the
    // block, the no-value marker DBL_MAX is stored.
    auto first_value = [&](uint32_t block) {
        if (points == 1 && block < binder.BlockCount() && binder.Block(block) != nullptr)
            return binder.Block(block)[0];
        return DBL_MAX;
    };
    cell.currentValue.Init(header.GetRecordTime(), header.GetSpeed(), first_value(0),
                           first_value(1), first_value(2), header.GetStatus());
    // Comes last, so the script does not report a measured state when writing the record has
    // failed.
    WriteScript();
}

void Project::LoadRecord(int32_t key, IRecord& record) {
    EnsureLoaded();
    auto found = index_.find(key);
    // An entry alone does not prove a record: HasRecord adds empty ones, recognisable by
    // dataOffset 0.
    if (found == index_.end() || found->second.dataOffset == 0)
        ZEP_RAISE(r6600::NoData);
    r6600::Stream& stream = DataStream();
    read_record(stream, dataEnd_, key, record, found->second);
}

bool Project::HasRecord(int32_t key) {
    EnsureLoaded();
    // Looking up an unknown key inserts an empty entry. StoredDirections and LoadRecord skip such
    // entries by the same offset test.
    return index_[key].dataOffset != 0;
}

std::set<int32_t> Project::StoredDirections() const {
    std::set<int32_t> keys;
    for (const auto& [key, entry] : index_)
        if (entry.dataOffset != 0)
            keys.insert(key);
    return keys;
}

const ComponentTable& Project::GetComponents() {
    // An empty table means not yet derived, or cleared by SetInfo; the whole data file is read
    // again to rebuild it. A project without records stays empty and tries on each call.
    if (components_.empty())
        LoadRecords();
    return components_;
}

// Never loads anything: after a change of the animation frequency it finds nothing until
// GetComponents has run.
ComponentList Project::FindComponents(uint32_t key) const {
    auto found = components_.find(key);
    return found == components_.end() ? ComponentList() : found->second;
}

const std::vector<r6600::AcSensorSettings>& Project::GetSensors() {
    if (!HasData())
        sensors_.clear();
    return sensors_;
}

// --- Settings ---------------------------------------------------------------------------

void Project::SetInfo(const InfoHeader& header) {
    if (header.Equals(info_))
        return;
    changed_ = 1;
    // Frequency response components belong to one spectral line, so a new frequency makes them
    // stale. The records themselves remain valid.
    if (!r6600::compare_double(header.animationFrequency, info_.animationFrequency))
        components_.clear();
    // The stored reference and the responses measured against it lose their meaning with another
    // reference direction, so they are not carried over.
    if (header.referenceDirection != info_.referenceDirection)
        DeleteRecords();
    info_ = header;
    WriteInfo();
}

// Saves the selection without setting changed_, and leaves records and components alone.
void Project::SetSelectedDirection(int32_t number) {
    if (number == info_.selectedDirection)
        return;
    info_.selectedDirection = number;
    WriteInfo();
}

void Project::SetSetup(const r6600::DataCell& cell, const InfoHeader& header) {
    SetInfo(header);
    if (cell.Equals(measurement_.body.cell))
        return;
    changed_ = 1;
    const r6600::DataType type = cell.typeParam.type;
    // Accepts the same three types LoadRecords can make records for, and refuses others before
    // anything of the cell is stored.
    if (type != r6600::DataTypeOrders && type != r6600::DataTypeAps && type != r6600::DataTypeFresp)
        ZEP_RAISE(r6600::CompatibilityError);
    // Needs the old definition for the comparison, so it runs before the cell is replaced. A
    // difference in channels alone keeps the records.
    if (!cell.typeParam.EqualsIgnoringChannels(Definition()))
        DeleteRecords();
    measurement_.body.cell = cell;
    Clear();  // the records are read again under the new definition
    WriteScript();
}

// Display settings do not affect how records are read, so the loaded data stays and just the
// script is written.
void Project::SetGraphSettings(const r6600::DataCellGraphSettings& settings) {
    if (settings.Equals(measurement_.body.cell.graphSettings))
        return;
    changed_ = 1;
    measurement_.body.cell.graphSettings = settings;
    WriteScript();
}

void Project::SetWindows(const r6600::TimeWindow* primary, const r6600::TimeWindow* secondary) {
    r6600::DataCellTypeParam& definition = measurement_.body.cell.typeParam;
    const r6600::TimeWindow* given[2] = {primary, secondary};
    // These point into the held definition, so assigning through them changes the measurement
    // itself. A null on either side leaves that window as it is.
    r6600::TimeWindow* held[2] = {definition.GetWindowPtr(), definition.GetSecondWindowPtr()};
    for (int i = 0; i < 2; ++i) {
        if (given[i] != nullptr && held[i] != nullptr && !held[i]->Equals(*given[i])) {
            *held[i] = *given[i];
            changed_ = 1;
        }
    }
    if (changed_ != 0)
        WriteScript();
}

}  // namespace zep
