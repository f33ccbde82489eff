#include "storage/script_converter.h"

#include <climits>
#include <cstring>
#include <memory>

#include "core/ac_sensor_settings.h"
#include "core/data_record_header.h"
#include "core/data_tree_names.h"
#include "core/dc_sensor_settings.h"
#include "core/filesystem.h"
#include "core/paths.h"
#include "core/safe_change.h"
#include "core/stream_file.h"
#include "core/stream_file_buffered.h"
#include "core/stream_mem.h"
#include "core/unit_conversion.h"
#include "core/whole_file.h"
#include "params/data_cell.h"
#include "params/project_item.h"
#include "params/project_paths.h"
#include "params/sensor_setup_block.h"
#include "storage/data_buffer.h"
#include "storage/data_buffer_old.h"
#include "storage/data_record_writer.h"
#include "storage/le_bytes.h"
#include "storage/older_values.h"
#include "storage/project.h"
#include "storage/project_analyser.h"

namespace r6600 {

namespace {

constexpr wchar_t kWorkSuffix[] = L"_tmp";
constexpr wchar_t kBackupSuffix[] = L"_back";

// --- The older item record -------------------------------------------------------------

constexpr size_t kOffsetId = 0;
constexpr size_t kOffsetName = 4;
constexpr size_t kNameBytes = 50;
constexpr size_t kOffsetParent = 54;
constexpr size_t kOffsetNodeType = 58;
constexpr size_t kOffsetWord1 = 62;
constexpr size_t kOffsetCellId = 66;
constexpr size_t kOffsetWord3 = 70;

// Place body.
constexpr size_t kOffsetAcSensors = 74;  // + 21 k
constexpr size_t kOffsetTacho = 158;
constexpr size_t kOffsetAcAngles = 216;   // + 4 k
constexpr size_t kOffsetDcSensors = 232;  // + 48 k
constexpr size_t kOlderDcSensorBytes = 48;

// Measurement body.
constexpr size_t kOffsetKeep = 74;
constexpr size_t kOffsetCheck = 75;
constexpr size_t kOffsetTypeCode = 76;
constexpr size_t kOffsetAverages = 80;
constexpr size_t kOffsetUnitType = 81;
constexpr size_t kOffsetUnitPrefix = 85;
constexpr size_t kOffsetValueType = 89;
constexpr size_t kOffsetSubtype = 229;
constexpr size_t kOffsetUnitText = 233;

// A count of older values beyond this cannot be a record of any layout (24 bytes per value
// at most) and would overflow the payload sizes.
constexpr int32_t kMaxOlderCount = INT32_MAX / 24;

int32_t i32_at(const uint8_t* record, size_t offset) {
    return load_le<int32_t>(record + offset);
}
float f32_at(const uint8_t* record, size_t offset) {
    return load_le<float>(record + offset);
}
// An older int32 setting that today's definition holds as a float: taken by value.
float float_of_i32(const uint8_t* record, size_t offset) {
    return static_cast<float>(i32_at(record, offset));
}
const char* text_at(const uint8_t* record, size_t offset) {
    return reinterpret_cast<const char*>(record + offset);
}

DetectTypes value_type_at(const uint8_t* record) {
    int32_t code = 0;
    older_value_type_to_new(i32_at(record, kOffsetValueType), code);
    return static_cast<DetectTypes>(code);
}

// The older upper frequency: into legacyLowpass, and, when positive, into lowpass, as reading
// an older stored definition takes it (writing derives legacyLowpass from lowpass again).
template <typename S>
void set_upper_frequency(S& s, const uint8_t* record, size_t offset) {
    s.legacyLowpass = float_of_i32(record, offset);
    if (s.legacyLowpass > 0.0f)
        s.lowpass = s.legacyLowpass;
}

// Older settings of a measurement body (record offsets) and the members of today's settings
// sub-record they fill. The older format names the channels, the averages (byte 80, into
// numAvg), the unit (type at 81, prefix at 85, text at 233), the lines, the value type and
// the windows. Its further fields fill the sub-record's members in member order by width:
// an int32 the next numeric member (converted by value: an int32 frequency becomes the float
// frequency), a byte the next byte member. Members filled by name, and the legacy copies that
// writing derives again (legacyNumAvg from numAvg), are passed over.
//
// | code | sub-record            | taken over                                                 |
// |------|-----------------------|------------------------------------------------------------|
// | 1    | OverallSettings       | 89 detectType (older value type), 101 highpass,            |
// |      |                       | 105 legacyLowpass (and lowpass), 109 channel,              |
// |      |                       | 110 numSamples, averages, unit                             |
// | 2    | TimeSettings          | 101 highpass, 105 legacyLowpass (and lowpass), 109 channel,|
// |      |                       | 110 numSamples, averages, unit                             |
// | 3    | OrbitSettings         | 105 legacyLowpass (and lowpass), 109 channel,              |
// |      |                       | 110 channel2, 111 numSamples, averages, unit               |
// | 4    | SpectrumSettings      | 101 highpass, 105 range, 109 channel, 110 lines,           |
// |      |                       | 122 overlap, 123 window, averages, unit                    |
// | 6    | SpeedSettings         | 109 channel, averages, unit                                |
// | 7    | QvmxTimeSettings      | 101 highpass, 105 fs, 109 channel, 110 numSamples, unit    |
// | 9    | OrdersSettings        | 101 channel, 102 orders.halfOrders (nonzero = set),        |
// |      |                       | 115 orders.highestOrder, averages, unit                    |
// | 10   | ApsSettings           | 101 channel, averages, unit                                |
// | 11   | FrespSettings         | 101 channel, 102 channel2, 103 range, 107 lines,           |
// |      |                       | 111 overlap, 112 frespResult, 116 window, 120 window2      |
// |      |                       | (the band record), averages; no unit                       |
// | 12   | DemodOverallSettings  | 89 detectType (older value type), 101 highpassEnv,         |
// |      |                       | 105 lowpassEnv, 109 channel, 110 numSamples, averages, unit|
// | 13   | DemodSpectrumSettings | 101 highpassEnv, 105 lowpassEnv, 109 highpass, 113 range,  |
// |      |                       | 117 channel, 118 lines, 131 window, averages, unit         |
// | 14   | DemodTimeSettings     | 101 highpassEnv, 105 lowpassEnv, 109 channel,              |
// |      |                       | 110 numSamples, unit                                       |
// | 15   | DcSettings            | 101 channel, averages, unit                                |
// | 16   | CenterLineSettings    | 101 channel, 102 channel2, averages, unit                  |
//
// Windows go through older_window_to_new. Codes 5, 8 and every other code have no
// counterpart. Every member not listed keeps the default of its sub-record.
bool fill_settings(int32_t code, const uint8_t* r, DataCellTypeParam& params) {
    switch (code) {
        case DataTypeWideband: {
            auto* s = params.GetSettings<OverallSettings>();
            s->detectType = value_type_at(r);
            s->highpass = float_of_i32(r, 101);
            set_upper_frequency(*s, r, 105);
            s->channel = r[109];
            s->numSamples = i32_at(r, 110);
            return true;
        }
        case DataTypeTime: {
            auto* s = params.GetSettings<TimeSettings>();
            s->highpass = float_of_i32(r, 101);
            set_upper_frequency(*s, r, 105);
            s->channel = r[109];
            s->numSamples = i32_at(r, 110);
            return true;
        }
        case DataTypeOrbit: {
            auto* s = params.GetSettings<OrbitSettings>();
            set_upper_frequency(*s, r, 105);
            s->channel = r[109];
            s->channel2 = r[110];
            s->numSamples = i32_at(r, 111);
            return true;
        }
        case DataTypeSpec: {
            auto* s = params.GetSettings<SpectrumSettings>();
            s->highpass = float_of_i32(r, 101);
            s->range = float_of_i32(r, 105);
            s->channel = r[109];
            s->lines = i32_at(r, 110);
            s->overlap = r[122];
            older_window_to_new(i32_at(r, 123), s->window);
            return true;
        }
        case DataTypeSpeed:
            params.GetSettings<SpeedSettings>()->channel = r[109];
            return true;
        case DataTypeQvmxTime: {
            auto* s = params.GetSettings<QvmxTimeSettings>();
            s->highpass = float_of_i32(r, 101);
            s->fs = float_of_i32(r, 105);
            s->channel = r[109];
            s->numSamples = i32_at(r, 110);
            return true;
        }
        case DataTypeOrders: {
            auto* s = params.GetSettings<OrdersSettings>();
            s->channel = r[101];
            s->orders.halfOrders = r[102] != 0;
            s->orders.highestOrder = r[115];
            return true;
        }
        case DataTypeAps:
            params.GetSettings<ApsSettings>()->channel = r[101];
            return true;
        case DataTypeFresp: {
            auto* s = params.GetSettings<FrespSettings>();
            s->channel = r[101];
            s->channel2 = r[102];
            s->range = float_of_i32(r, 103);
            s->lines = i32_at(r, 107);
            s->overlap = r[111];
            s->frespResult = static_cast<FrespResult>(i32_at(r, 112));
            older_window_to_new(i32_at(r, 116), s->window);
            older_window_to_new(i32_at(r, 120), s->window2);
            return true;
        }
        case DataTypeDemodWideband: {
            auto* s = params.GetSettings<DemodOverallSettings>();
            s->detectType = value_type_at(r);
            s->highpassEnv = float_of_i32(r, 101);
            s->lowpassEnv = float_of_i32(r, 105);
            s->channel = r[109];
            s->numSamples = i32_at(r, 110);
            return true;
        }
        case DataTypeDemodSpec: {
            auto* s = params.GetSettings<DemodSpectrumSettings>();
            s->highpassEnv = float_of_i32(r, 101);
            s->lowpassEnv = float_of_i32(r, 105);
            s->highpass = float_of_i32(r, 109);
            s->range = float_of_i32(r, 113);
            s->channel = r[117];
            s->lines = i32_at(r, 118);
            older_window_to_new(i32_at(r, 131), s->window);
            return true;
        }
        case DataTypeDemodTime: {
            auto* s = params.GetSettings<DemodTimeSettings>();
            s->highpassEnv = float_of_i32(r, 101);
            s->lowpassEnv = float_of_i32(r, 105);
            s->channel = r[109];
            s->numSamples = i32_at(r, 110);
            return true;
        }
        case DataTypeDc:
            params.GetSettings<DcSettings>()->channel = r[101];
            return true;
        case DataTypeCenterLine: {
            auto* s = params.GetSettings<CenterLineSettings>();
            s->channel = r[101];
            s->channel2 = r[102];
            return true;
        }
        default:
            return false;
    }
}

// Older codes whose definition keeps no averages (the Qvmx and demodulated time signals) and
// no unit (the frequency response).
bool takes_averages(int32_t code) {
    return code != DataTypeQvmxTime && code != DataTypeDemodTime;
}
bool takes_unit(int32_t code) {
    return code != DataTypeFresp;
}

// --- Records of the data files ------------------------------------------------------------

// The 131 bytes of an older record header; false at the end of the file or on a short read.
bool read_older_header(Stream& stream, uint8_t (&older)[kOlderHeaderBytes]) {
    return stream.Read(older, kOlderHeaderBytes);
}

// The new header of an older one: the fields taken over, the data and payload lengths; the
// int32 at 127 stays 0 (a converted record) and no chunk flag is set. The item id is that of
// the item whose file holds the record: today's reader refuses a record of another id and
// everything behind it, so one damaged older header would cost the rest of the file.
DataRecordHeader converted_header(const uint8_t* older, int32_t itemId, int32_t dataLength,
                                  int32_t payloadBytes, bool qvmxTimeLayout) {
    DataRecordHeader header;
    older_header_to_header(older, header);
    header.SetItemId(itemId);
    header.SetDataLength(dataLength);
    header.SetPayloadLength(payloadBytes);
    // A converted low-speed waveform is stored in the sample layout, which the reader takes
    // only from records marked as sampled by the low-speed method.
    if (qvmxTimeLayout)
        header.Set<uint8_t>(DataRecordHeader::kOffsetQvmxLowSpeed, 1);
    return header;
}

}  // namespace

ScriptConverter::ScriptConverter(std::wstring_view directory, std::wstring_view name,
                                 ILongProcessListener* listener)
    : directory_(directory), name_(name) {
    SetListener(listener);
}

void ScriptConverter::AddProgress(uint64_t bytes) {
    if (listener_ != nullptr)
        listener_->AddDone(bytes);
}

bool ScriptConverter::MoveFolder(std::wstring_view from, std::wstring_view to) {
    // move_file never moves a directory onto an existing entry.
    return move_file(&error_, from, to);
}

Ret ScriptConverter::Run() {
    if (directory_.empty() || !is_single_name_component(name_))
        return InvalidName;
    const std::wstring source = path_join(directory_, name_);
    const std::wstring work = unique_name(directory_, with_suffix(name_, kWorkSuffix));
    if (create_dirs(work) != NoError)
        return DirNotCreated;
    if (create_marker_file(work, kErrorMarkerFile) != NoError) {
        remove_dir(work, nullptr);
        return DirNotCreated;
    }
    writeFailed_ = false;
    readFailure_ = NoError;
    if (listener_ != nullptr) {
        uint64_t total = 0;
        add_dir_size(total, source);
        listener_->Reset(total);
        listener_->OnProgress();
    }

    ConvertFolder(source, work);
    // Without the project's own script the new folder would be no project at all.
    bool complete = scriptRead_;

    std::vector<FindData> entries;
    list_dir(entries, source, L"*");
    for (const FindData& entry : entries) {
        if (Cancelled())
            break;
        if (!entry.IsDirectory() || entry.name == kDataDir)
            continue;
        const std::wstring folder = path_join(work, entry.name);
        if (create_dirs(folder) != NoError) {
            writeFailed_ = true;
            continue;
        }
        ConvertFolder(path_join(source, entry.name), folder);
    }

    if (Cancelled()) {
        remove_dir(work, nullptr);
        return NoError;
    }
    if (readFailure_ != NoError) {
        remove_dir(work, nullptr);
        return readFailure_;
    }
    complete = complete && !writeFailed_;
    if (!complete) {
        remove_dir(work, nullptr);
        return Conversion;
    }
    if (remove_marker_file(work, kErrorMarkerFile) != NoError)
        return Conversion;

    const std::wstring backup = unique_name(directory_, with_suffix(name_, kBackupSuffix));
    if (!MoveFolder(source, backup)) {
        remove_dir(work, nullptr);
        return Conversion;
    }
    if (!MoveFolder(work, source)) {
        // The project would have vanished from its name: the older folder goes back.
        if (MoveFolder(backup, source))
            remove_dir(work, nullptr);
        return Conversion;
    }
    return NoError;
}

bool ScriptConverter::ConvertFolder(std::wstring_view olderFolder, std::wstring_view newFolder) {
    scriptRead_ = false;
    const std::wstring olderData = path_join(olderFolder, kDataDir);
    const std::wstring newData = path_join(newFolder, kDataDir);
    const bool hasData = is_directory(olderData);
    if (hasData && create_dirs(newData) != NoError) {
        writeFailed_ = true;
        return false;
    }

    // A script that could not be read may be whole: converting what was read would pass a
    // part of the project for all of it.
    WholeFile script = read_whole_file(path_join(olderFolder, kScriptFile));
    if (script.state == FileRead::Unreadable) {
        readFailure_ = script.code;
        return false;
    }
    StreamMem in;
    uint8_t head[kOlderScriptHeadBytes];
    if (script.state == FileRead::Missing || !in.AttachVector(&script.bytes) ||
        !in.Read(head, kOlderScriptHeadBytes))
        return false;
    const int32_t version = load_le<int32_t>(head);
    const int32_t variant = load_le<int32_t>(head + 4);
    // Only the older versions hold 1024-byte item records.
    if (check_script_version(version) != BadVersionConvertable)
        return false;
    scriptRead_ = true;

    StreamFileBuffered out;
    if (!out.Create(path_join(newFolder, kScriptFile).c_str()) ||
        !ProjectAnalyser::WriteScriptHeader(out)) {
        writeFailed_ = true;
        return false;
    }
    const int32_t progressBytes =
        version == 3 && (variant == 0 || variant == 1) ? kOlderVariantItemBytes : kOlderItemBytes;
    AddProgress(kOlderScriptHeadBytes);

    bool result = true;
    std::vector<uint8_t> record(kOlderItemBytes);
    for (bool first = true; !Cancelled() && in.Read(record.data(), kOlderItemBytes);
         first = false) {
        const int32_t olderNodeType = i32_at(record.data(), kOffsetNodeType);
        if (first || olderNodeType != NodeRoot) {
            ProjectItem item;
            const bool built = ConvertItemRecord(record.data(), item);
            // An item of an unknown node type has no form in the new script.
            const bool known = olderNodeType >= NodeRoot && olderNodeType <= NodeMeasurement;
            bool written = false;
            if (known) {
                written = item.Write(out);
                if (!written)
                    writeFailed_ = true;
            }
            if (!built || !written)
                result = false;
            if (written && built && hasData && olderNodeType == NodeMeasurement &&
                item.body.nodeType == NodeMeasurement)
                ConvertDataFile(record.data(), item, olderData, newData);
        }
        AddProgress(static_cast<uint64_t>(progressBytes));
    }
    if (!out.Flush()) {
        writeFailed_ = true;
        result = false;
    }
    out.Close();
    // The folder takes the project's name only when complete; its files must be on the disk.
    if (!sync_path(path_join(newFolder, kScriptFile))) {
        writeFailed_ = true;
        result = false;
    }
    return result;
}

bool ScriptConverter::ConvertItemRecord(const uint8_t* older, ProjectItem& item) {
    item = default_project_item();
    item.id = i32_at(older, kOffsetId);
    // The older name need not end within its 50 bytes.
    const char* name = text_at(older, kOffsetName);
    item.SetName(std::string_view(name, strnlen(name, kNameBytes)), item.codePage);
    item.parentId = i32_at(older, kOffsetParent);
    item.referenceA = i32_at(older, kOffsetWord1);
    item.cellId = i32_at(older, kOffsetCellId);
    item.referenceB = load_le<uint32_t>(older + kOffsetWord3);
    switch (i32_at(older, kOffsetNodeType)) {
        case NodeRoot:
            item.body.nodeType = NodeRoot;
            return true;
        case NodeMachine:
            item.body.nodeType = NodeMachine;
            return true;
        case NodePlace:
            item.body.nodeType = NodePlace;
            return ConvertPlace(older, item.body.sensorBlock);
        case NodeMeasurement: {
            item.body.nodeType = NodeMeasurement;
            DataCell& cell = item.body.cell;
            cell = default_data_cell();
            cell.valid = older[kOffsetKeep];
            cell.stateFlags = older[kOffsetCheck] != 0 ? 1 : 0;
            return ConvertCellParams(older, cell.typeParam);
        }
        default:
            return false;
    }
}

// The eight trigger settings of a place body, int32 fields but one byte, taken by value into
// the first eight members of MeasTriggerSettings, which have the same order and widths:
//
// | offset | older      | member           |
// |--------|------------|------------------|
// | 166    | int32      | triggerMode      |
// | 170    | int32      | trigger          |
// | 174    | int32      | pretrigger       |
// | 178    | int32      | thresholdLevel   |
// | 182    | byte       | thresholdChannel |
// | 183    | int32      | runupMode        |
// | 187    | int32      | runupSpeed       |
// | 191    | int32      | runupTime        |
bool ScriptConverter::ConvertPlace(const uint8_t* older, SensorSetupBlock& block) {
    block = default_sensor_block();
    for (size_t k = 0; k < SensorSetupBlock::kSlots; ++k) {
        older_ac_sensor_to_ac_sensor(older + kOffsetAcSensors + kOlderAcSensorBytes * k,
                                     f32_at(older, kOffsetAcAngles + 4 * k), block.acSensors[k]);

        const uint8_t* dc = older + kOffsetDcSensors + kOlderDcSensorBytes * k;
        DcSensorSettings sensor = default_dc_sensor_settings();
        sensor.sensitivity = f32_at(dc, 12);
        sensor.offset = f32_at(dc, 16);
        sensor.positionAngle = f32_at(dc, 40);
        older_unit_to_unit(i32_at(dc, 0), i32_at(dc, 4), sensor.unit, text_at(dc, 20));
        block.dcSensors[k] = sensor;
    }
    value_to_tacho_sensor(load_le<double>(older + kOffsetTacho), block.tacho);

    MeasTriggerSettings& t = block.trigger;
    t.triggerMode = i32_at(older, 166);
    t.trigger = i32_at(older, 170);
    t.pretrigger = static_cast<uint32_t>(i32_at(older, 174));
    t.thresholdLevel = float_of_i32(older, 178);
    t.thresholdChannel = older[182];
    t.runupMode = i32_at(older, 183);
    t.runupSpeed = float_of_i32(older, 187);
    t.runupTime = float_of_i32(older, 191);
    return true;
}

bool ScriptConverter::ConvertCellParams(const uint8_t* older, DataCellTypeParam& params) {
    params = DataCellTypeParam();
    const int32_t code = i32_at(older, kOffsetTypeCode);
    DataCellTypeParam converted;
    converted.type = static_cast<DataType>(code);
    converted.LoadDefaultSettings();
    if (!fill_settings(code, older, converted))
        return false;

    // Negative sub-types are none; 1000 marks a value entered by hand.
    const int32_t subtype = i32_at(older, kOffsetSubtype);
    converted.subtype = subtype == SubtypeManualEntry || (subtype >= 0 && subtype < 16)
                            ? static_cast<KT7_Subtype>(subtype)
                            : SubtypeMeasured;
    if (takes_averages(code)) {
        if (uint32_t* averages = converted.GetAveragesPtr())
            *averages = older[kOffsetAverages];
    }
    if (takes_unit(code)) {
        if (Unit* unit = converted.GetUnitPtr())
            older_unit_to_unit(i32_at(older, kOffsetUnitType), i32_at(older, kOffsetUnitPrefix),
                               *unit, text_at(older, kOffsetUnitText));
    }
    params = converted;
    return true;
}

bool ScriptConverter::ConvertDataFile(const uint8_t* older, const ProjectItem& item,
                                      std::wstring_view olderDataFolder,
                                      std::wstring_view newDataFolder) {
    StreamFileBuffered in;
    if (!in.OpenRead(data_file_path(olderDataFolder, i32_at(older, kOffsetId)).c_str()))
        return false;
    StreamFile out;
    if (!out.Create(data_file_path(newDataFolder, item.id).c_str())) {
        writeFailed_ = true;
        return false;
    }
    const bool result = ConvertRecords(older, item, in, out);
    if (!out.Flush())
        writeFailed_ = true;
    out.Close();
    in.Close();
    return result;
}

bool ScriptConverter::AppendRecord(Stream& newStream, const std::vector<uint8_t>& record) {
    const int64_t start = newStream.Tell();
    if (start >= 0 && record.size() <= static_cast<size_t>(INT32_MAX) &&
        newStream.Write(record.data(), static_cast<int32_t>(record.size())))
        return true;
    // A new data file never ends in a partial record.
    if (start >= 0)
        newStream.SetSize(start);
    writeFailed_ = true;
    return false;
}

bool ScriptConverter::ConvertRecords(const uint8_t* older, const ProjectItem& item,
                                     Stream& olderStream, Stream& newStream) {
    const DataCellTypeParam& params = item.body.cell.typeParam;
    if (params.GetEffectiveType() == DataTypeSpeed)
        return ConvertSpeedRecords(older, item, olderStream, newStream);

    OwnedDataBuffer buffer = DataBuffer::CreateForItem(&item, nullptr);
    std::unique_ptr<DataBufferOld> layout = DataBufferOld::Create(params.type, params.innerType);
    if (buffer == nullptr || layout == nullptr)
        return true;

    // The records of the older format carried no sensors: unit sensors in the cell's unit.
    const Unit* unit = params.GetUnitPtr();
    for (int32_t channel = 0; channel < 2; ++channel) {
        const float angle = channel == 0 ? -90.0f : 180.0f;
        if (params.IsDcType()) {
            DcSensorSettings sensor = default_dc_sensor_settings();
            sensor.sensitivity = 1.0f;
            sensor.offset = 0.0f;
            sensor.positionAngle = angle;
            if (unit != nullptr)
                sensor.unit = *unit;
            buffer->SetDcSensor(channel, sensor);
        } else {
            AcSensorSettings sensor = default_ac_sensor_settings();
            sensor.sensitivity = 1.0f;
            sensor.positionAngle = angle;
            if (unit != nullptr)
                sensor.unit = *unit;
            buffer->SetAcSensor(channel, sensor);
        }
    }
    RecordSensors sensors = buffer->GetSensors();

    const int32_t n = params.GetDataLength();
    if (n < 0 || n > kMaxOlderCount)
        return true;
    const int32_t payloadBytes = buffer->GetPayloadSize(n);
    const bool qvmxTimeLayout = params.GetEffectiveType() == DataTypeQvmxTime;

    bool headWritten = false;
    bool sized = false;
    uint8_t olderHeader[kOlderHeaderBytes];
    std::vector<uint8_t> record;
    while (read_older_header(olderStream, olderHeader)) {
        if (!sized) {
            // The count comes from the file's definition: the file must hold one payload of
            // it before anything is allocated for it.
            const int64_t bytes = layout->ByteSizeFor(n);
            const int64_t position = olderStream.Tell();
            if (bytes < 0 || position < 0 || bytes > olderStream.GetSize() - position)
                break;
            buffer->SetLength(n);
            if (!layout->SetCount(n))
                break;
            sized = true;
        }
        if (!layout->ReadPayload(olderStream))
            break;
        // A layout that holds less than the buffer takes (an older record of another shape)
        // is passed over; its bytes are read, so the next record is found.
        if (!buffer->ImportFromOld(*layout))
            continue;

        DataRecordHeader header =
            converted_header(olderHeader, item.id, n, payloadBytes, qvmxTimeLayout);
        record.clear();
        StreamMem memory;
        memory.AttachVector(&record);
        const bool built = headWritten ? memory.Write(header.data(), DataRecordHeader::kSize)
                                       : write_record_head(memory, header, params, sensors) != 0;
        if (!built || buffer->WritePayload(memory) != payloadBytes)
            break;
        if (!AppendRecord(newStream, record))
            break;
        headWritten = true;
        AddProgress(static_cast<uint64_t>(kOlderHeaderBytes) +
                    static_cast<uint64_t>(layout->ByteSize()));
        if (Cancelled())
            break;
    }
    return true;
}

bool ScriptConverter::ConvertSpeedRecords(const uint8_t*, const ProjectItem& item,
                                          Stream& olderStream, Stream& newStream) {
    const DataCellTypeParam& params = item.body.cell.typeParam;
    const Unit* cellUnit = params.GetUnitPtr();
    RecordSensors noSensors;
    bool headWritten = false;
    uint8_t olderHeader[kOlderHeaderBytes];
    std::vector<uint8_t> record;
    while (read_older_header(olderStream, olderHeader)) {
        DataRecordHeader header = converted_header(olderHeader, item.id, 1, 8, false);
        // The header keeps the older speed and its unit; the value is in the cell's unit.
        double speed = header.GetSpeed();
        if (cellUnit != nullptr) {
            Unit from;
            older_unit_to_unit(header.GetSpeedUnit(),
                               load_le<int32_t>(olderHeader + kOlderHeaderOffsetSpeedPrefix), from,
                               nullptr);
            convert_value_in_place(speed, &from, cellUnit);
        }
        record.clear();
        StreamMem memory;
        memory.AttachVector(&record);
        const bool built = headWritten ? memory.Write(header.data(), DataRecordHeader::kSize)
                                       : write_record_head(memory, header, params, noSensors) != 0;
        uint8_t value[8];
        store_le<double>(value, speed);
        if (!built || !memory.Write(value, 8) || !AppendRecord(newStream, record))
            break;
        headWritten = true;
    }
    return true;
}

}  // namespace r6600
