#pragma once
// The in-memory data of one measurement item: a copy of the item with its definition, the
// record being built or the record selected from the item's data file (header, type
// parameters, sensor records and the payload arrays of the buffer's class), the index of all
// records of the data file, the graphs' view state, the trend stores and the item's
// reference. One subclass exists per kind of data, made from the data type by the factory
// (Create, CreateForItem). The processors publish readings here (AppendRecord); graphs,
// continuous saving and the online value nodes read them.
//
// Data file: "Data_%05d.bin" (item id) in the project's data folder, records one after
// another (storage/data_record_writer.h). The first record written after each opening carries
// the type parameters and the sensor records of its channels; later ones are the bare header
// and the payload. Records are appended at the end of the last complete record; a record that
// fails to write is cut off again, so the file never ends in a partial record.
//
// Threads: a buffer is shared between the measurement side (writers) and the user interface
// (readers). Every access to its record state happens under the buffer's own recursive lock
// (Lock / Unlock); the record operations expect the caller to hold it, except
// GetCurrentRecordTime and EvaluateCondition, which take it themselves. Consumers find changes
// through the new-data flag, which writers set and consumers clear under the lock. While the
// lock is held, only these further locks are taken: the IntervalTrigger's (in AppendRecord),
// and the lock of the buffer used as threshold or start-condition source. The engine keeps
// the source links free of cycles, otherwise two device threads checking two buffers that
// are each other's source would deadlock.
//
// Ownership: buffers are owned through OwnedDataBuffer or DataBufferPtr, whose deleter
// commits the item summary with the buffer's own class before it is destroyed. Graphs only
// borrow a buffer. The project (when any) is not owned and outlives the buffer; the
// condition attached to a value buffer is not owned either.

#include <complex>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_record_header.h"
#include "core/definitions.h"
#include "core/filetime.h"
#include "core/ret.h"
#include "params/project_item.h"
#include "params/trend_value.h"
#include "storage/condition.h"
#include "storage/data_file_stream.h"
#include "storage/data_record_index.h"
#include "storage/marks.h"
#include "storage/record_sensors.h"
#include "storage/sample_window.h"

namespace Json {
class Value;
}

namespace r6600 {

class DataBuffer;
class DataBufferOld;
class DataCellGraphSettings;
struct DisplayUnitOptions;
class LimitBandMask;
class ProjectAnalyser;
class Reference;
class SignalGroup;
class Stream;
class TrendRowStore;
class Unit;

// Commits the buffer's item summary and closes its data file while the buffer is still of
// its own class, then deletes it.
struct DataBufferDeleter {
    void operator()(DataBuffer* buffer) const;
};
using OwnedDataBuffer = std::unique_ptr<DataBuffer, DataBufferDeleter>;

// An array the online monitoring interface reads (order amplitudes or phases, for example);
// points into the buffer's own payload, valid while the caller holds the buffer's lock.
struct DisplayCurve {
    const double* values = nullptr;
    int32_t count = 0;
};

// The alarm limit of an item as the overall-value graphs show it: flags (bit 0 valid,
// bit 1 enabled), the level in the item's unit and the status word of the limit.
struct LimitRecord {
    static constexpr uint32_t kValid = 0x1;
    static constexpr uint32_t kEnabled = 0x2;
    uint32_t flags = 0;
    double level = 0.0;
    uint32_t status = 0;

    bool IsActive() const { return (flags & (kValid | kEnabled)) == (kValid | kEnabled); }
};

class DataBuffer {
  public:
    // Kinds of the x axis.
    static constexpr int32_t kAbscissaValues = 0;
    static constexpr int32_t kAbscissaTime = 1;
    static constexpr int32_t kAbscissaFrequency = 2;
    static constexpr int32_t kAbscissaOrders = 3;
    static constexpr int32_t kAbscissaOctaves = 4;
    static constexpr int32_t kAbscissaCepstrum = 5;

    // Status bits that EvaluateCondition and the threshold test add to a reading's status.
    static constexpr uint32_t kStatusNotAvailable = 0x2000;
    static constexpr uint32_t kStatusConditionNotMet = 0x40000;
    static constexpr uint32_t kStatusControlCellError = 0x400000;
    static constexpr uint32_t kStatusBlockingMask = 0x7E0000;

    // An empty buffer for the default measurement item: no data file, no record, only the
    // new-data flag set.
    DataBuffer();
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;
    virtual ~DataBuffer();

    // --- Factory ----------------------------------------------------------------------

    // A new buffer of the class of the data type, or null for a type without one. inner is
    // the inner type of the wrappers; params is read for the frequency response (11) and
    // handed on for the min/max wrapper (35), which makes the buffer of its inner type (null
    // for an inner type that is itself a wrapper).
    static OwnedDataBuffer Create(int32_t type, int32_t inner, const DataCellTypeParam* params);
    // The buffer of a measurement item (node type 3) with a copy of the item; null for
    // another node type or a data type without buffer. project may be null (stand-alone).
    static OwnedDataBuffer CreateForItem(const ProjectItem* item, ProjectAnalyser* project);
    // A second buffer of the same item and project that shares the open data file (reading
    // at its own position) and a copy of the record index with the last lookup. Nothing is
    // selected in it. A clone never writes records into the shared file.
    OwnedDataBuffer Clone();

    // --- Lock -------------------------------------------------------------------------

    // Takes the lock. Values that a writer left to be made when they are read (the phases
    // of a spectrum in the middle of a reading, DataBufferSpec::DeferPhase) are made now, so
    // that whoever holds the lock sees them all.
    void Lock() {
        lock_.lock();
        if (deferred_)
            CompleteDeferred();
    }
    // Takes the lock and leaves such values as they are: for the measuring side, which
    // replaces them or does not read them.
    void LockForUpdate() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }

    // --- State of the current record (caller holds the lock) ---------------------------

    int32_t GetAbscissaKind() const { return abscissaKind_; }
    // Entry i of the value-kind list; 0 out of range.
    int32_t GetValueKind(int32_t i) const;
    const std::vector<int32_t>& GetValueKinds() const { return valueKinds_; }
    // The first flag array; null without one.
    const uint8_t* GetFlagArray() const;
    // Array i of the channel arrays, then of the second channel arrays, advanced by the
    // first-element offset; null out of range.
    const double* GetArrayPointer(int32_t i) const;
    int32_t GetArrayCount() const;
    int32_t GetFirstElementOffset() const { return firstElementOffset_; }

    // The header, type parameters and sensor records of the current record: the buffer's own
    // (the record being built) or those of the selected record.
    const DataRecordHeader& GetHeader() const { return *curHeader_; }
    const DataCellTypeParam& GetTypeParam() const { return *curParams_; }
    const RecordSensors& GetSensors() const { return *curSensors_; }
    // Whether the current record is the buffer's own, not one selected from the file.
    bool IsOwnRecordCurrent() const { return curHeader_ == &ownHeader_; }
    // The header of the buffer's own record, for a writer that fills that record in place
    // (a stored record loaded back into a live buffer).
    DataRecordHeader& GetOwnHeader() { return ownHeader_; }
    // AC or DC sensor record n of the current record; the program's default record for an
    // index outside the list.
    const AcSensorSettings& GetAcSensor(int32_t n) const;
    const DcSensorSettings& GetDcSensor(int32_t n) const;
    // Copies a record into the buffer's own list; an index beyond the list grows it with
    // zero-filled records. Negative indices are refused.
    void SetAcSensor(int32_t n, const AcSensorSettings& record);
    void SetDcSensor(int32_t n, const DcSensorSettings& record);
    // The own lists get one default record per AC and per DC channel of the definition.
    void ResetSensors();
    // Of AC records 0 and 1 of the current record (the default record for a missing one),
    // one measures force and the other acceleration, velocity or displacement.
    bool HasForceAndMotionSensors() const;
    static bool HasForceAndMotionSensors(const AcSensorSettings* a, const AcSensorSettings* b);

    // The item copy and its data cell.
    const ProjectItem& GetItem() const { return item_; }
    int32_t GetItemId() const { return item_.id; }
    DataCell& GetDataCell() { return item_.body.cell; }
    const DataCell& GetDataCell() const { return item_.body.cell; }
    // The item's own definition (the current record may carry another one).
    DataCellTypeParam& GetItemTypeParam() { return item_.body.cell.typeParam; }
    const DataCellTypeParam& GetItemTypeParam() const { return item_.body.cell.typeParam; }
    ProjectAnalyser* GetProject() const { return project_; }
    const std::wstring& GetProjectFolder() const { return projectFolder_; }

    bool IsDataValid() const { return dataValid_; }
    bool IsUnsaved() const { return unsaved_; }
    // The reading held counts as not stored, so that the next save stores it (again); nothing
    // without a reading.
    void MarkUnsaved() { unsaved_ = unsaved_ || dataValid_; }
    bool HasNewData() const { return newData_; }
    void ClearNewData() { newData_ = false; }
    bool IsFinal() const { return final_; }
    // The reading is complete no longer: a new run starts on the buffer.
    void ClearFinal() { final_ = false; }

    // What the processor of the item shows and keeps beside the records: whether the buffer
    // is the start condition of other items, whether the reading's progress is shown and its
    // value in whole seconds, and the index of the item's result file in a sequence of runs
    // (-1 for none).
    bool IsConditionBuffer() const { return conditionBuffer_; }
    void SetConditionBuffer(bool on) { conditionBuffer_ = on; }
    bool IsProgressShown() const { return progressShown_; }
    void SetProgressShown(bool on) { progressShown_ = on; }
    int32_t GetProgressValue() const { return progressValue_; }
    void SetProgressValue(int32_t seconds) { progressValue_ = seconds; }
    int32_t GetSequenceIndex() const { return sequenceIndex_; }
    void SetSequenceIndex(int32_t index) { sequenceIndex_ = index; }
    int32_t GetAppendedCount() const { return appendedCount_; }

    // Buffers owned by a composite buffer.
    bool IsSubBuffer() const { return subBuffer_; }
    void SetSubBuffer(bool on) { subBuffer_ = on; }

    double GetReadingValue() const { return readingValue_; }
    void SetReadingValue(double value) { readingValue_ = value; }
    // Summary values of the current reading that the processors write; their magnitudes are
    // compared with thresholds and published online.
    const std::vector<std::complex<double>>& GetBands() const { return bands_; }
    void SetBands(std::vector<std::complex<double>> bands) { bands_ = std::move(bands); }
    // Value i of the list, in place (nothing is allocated); ignored outside the list.
    void SetBand(std::size_t i, std::complex<double> value) {
        if (i < bands_.size())
            bands_[i] = value;
    }
    // Curve 0 or 1; an empty curve for another index.
    DisplayCurve GetDisplayCurve(int32_t index) const;

    // The view state of the graphs.
    SampleWindow& GetView() { return view_; }
    const SampleWindow& GetView() const { return view_; }

    // Marks and level lines drawn over the data, by group number.
    std::map<int32_t, MarkGroup>& GetMarks() { return marks_; }
    const std::map<int32_t, MarkGroup>& GetMarks() const { return marks_; }
    std::map<int32_t, std::vector<LevelLine>>& GetLevelLines() { return levelLines_; }
    const std::map<int32_t, std::vector<LevelLine>>& GetLevelLines() const { return levelLines_; }
    // The first mark of that kind in the group; throws std::out_of_range when the group or
    // such a mark is missing.
    Mark FindMark(int32_t group, int32_t kind) const;

    // Samples per period of the speed at the current view step (frequency or time axis), else
    // a twentieth of the visible index range; 0 without a current record or when the view
    // step is not a positive finite number.
    int32_t GetSamplesPerPeriod() const;

    // The reference loaded by LoadReference; null without one.
    const Reference* GetLoadedReference() const { return reference_.get(); }
    // The item's alarm-limit record; empty (no flags) until a writer sets one.
    const LimitRecord& GetLimitRecord() const { return limitRecord_; }
    void SetLimitRecord(const LimitRecord& record) { limitRecord_ = record; }
    // Whether the buffer holds a condition (value buffers).
    bool HasCondition() const { return condition_ != nullptr; }
    // The limit bands built by LoadLimitBands over the main signal group; null without.
    LimitBandMask* GetLimitBands() { return bandLimits_.get(); }
    const LimitBandMask* GetLimitBands() const { return bandLimits_.get(); }

    // --- Trend stores -----------------------------------------------------------------

    // Replaces the live trend store (a row per final record) by one keeping rows entries of
    // capacity when the class has trend columns. With reset set, a final record with a
    // non-zero status clears the store instead of adding a row.
    void CreateTrendStore(uint32_t rows, uint32_t capacity, bool reset);
    // Replaces the history store (a row per indexed record) with room for every record and
    // the given time zero, and fills it (RebuildTrend).
    void CreateHistoryStore(FILETIME origin);
    const TrendRowStore* GetTrendStore() const { return trend_.get(); }
    TrendRowStore* GetTrendStore() { return trend_.get(); }
    const TrendRowStore* GetHistoryStore() const { return history_.get(); }
    // The number of trend series: with flag, the number of payload arrays; without, the
    // history store's value series plus the extra column (0 without a history store).
    int32_t GetTrendSeriesCount(bool arrays) const;
    // The values of trend series i in the history store, one per record: below the number of
    // channel arrays the store's row i; with the extra column, the speeds at that number and
    // the rows after it shifted by one. Null without a history store or out of range.
    const double* GetTrendColumnId(int32_t i) const;
    // Fits the live trend store's window (TrendRowStore::GetTimeWindow); nothing without one.
    void UpdateTrendWindow(FILETIME& from, FILETIME& to, double& fromSeconds, double& toSeconds,
                           const int64_t& span);

    // --- Data file and records (caller holds the lock) ---------------------------------

    // Opens the item's data file in dataFolder and indexes it. True for a missing file (no
    // records). False with GetFileError 26 when the file exists but cannot be opened, and
    // when the index build stops early: the records before the fault stay readable, but no
    // record is appended to such a file.
    bool OpenDataFile(std::wstring_view dataFolder, std::wstring_view projectFolder);
    // For continuous saving: opens the item's data file, created when missing, for records to
    // be appended at its end; the index stays as it is.
    bool CreateDataFile(std::wstring_view dataFolder);
    // Commits the item summary when something was written, closes the data file.
    void CommitAndClose();
    bool IsDataFileOpen() const { return dataFile_.IsOpen(); }
    // The code of the last failed open; NoError otherwise.
    Ret GetFileError() const { return fileError_; }
    // The raw payload bytes of record n loaded into a caller's block. False out of range, for
    // records whose values the index holds (scalar and binary records) and on a failed read.
    bool ReadRecordPayload(int32_t n, std::vector<uint8_t>& block);
    // The first count stored values (the main array) of record n into destination, the
    // current record left as it is. False (destination unchanged) when the record cannot be
    // read so; this base holds no such values.
    virtual bool ReadRecordValues(int32_t n, double* destination, int32_t count);

    const DataRecordIndex& GetIndex() const { return index_; }
    int32_t GetRecordCount() const { return index_.GetCount(); }

    // Makes record n current and loads its payload. False (and no record current) for n out
    // of range or a payload that cannot be read.
    bool SelectRecord(int32_t n);
    // Looks the time up: an exact hit selects that record; otherwise no record is current, the
    // record state is reset and the records before and after are kept for GetRecordPosition.
    void SelectRecordAt(FILETIME t);
    // After a lookup: true with the found index, or false with exact -1 and the records
    // before (-1 for none) and after (the record count for none).
    bool GetRecordPosition(int32_t& exact, int32_t& before, int32_t& after) const;
    // from and to widened to the first and last record times.
    void ExtendTimeRange(FILETIME& from, FILETIME& to) const;
    // best becomes the earliest record time after t when that is earlier; the latest before
    // t when that is later.
    void FindNextRecordTime(FILETIME t, FILETIME& best) const;
    void FindPreviousRecordTime(FILETIME t, FILETIME& best) const;
    // Takes the lock itself. When a record is current and its time differs from t, t takes
    // it and the answer is true.
    bool GetCurrentRecordTime(FILETIME& t);
    // No record current, the averages of the definition reached, else the final flag.
    bool IsReadingComplete() const;

    // Publishes a reading: the header becomes the own header (the own record becomes current),
    // the trend gets a row for a final record, and a final record is written when the data
    // file is open. True when written or nothing was to be written (the unsaved flag is set
    // when no data file is open); false when the write failed: the file is cut back to where
    // it was and the trigger's save-error flag is set.
    bool AppendRecord(const DataRecordHeader& header, bool final, bool averaged);
    // The current record was completed in place.
    void MarkRecordFinal();
    // Writes the current own record that was appended while no data file was open, with the
    // given time, to the end of the item's data file. True when there is nothing to save or it
    // was saved; false (still unsaved) when the file cannot be opened or written.
    bool SaveCurrentRecord(std::wstring_view dataFolder, FILETIME time,
                           std::wstring_view projectFolder);
    // Removes the last record when its time is t, with its image and recording folders below
    // the project folder. True when removed or nothing was to be removed.
    bool DeleteLastRecord(const FILETIME& t, std::wstring_view projectFolder);
    // Flags with only the new-data flag, the own header's averages, status and elapsed time 0,
    // the trend store cleared when it resets, the payload reset.
    void ResetData();
    // The record state as at construction: the own parts current, the data length of the
    // item's definition, then ResetData. Composite buffers reset their inner buffers so.
    void ResetRecordState();

    // --- Definition and project tree --------------------------------------------------

    // Takes a compatible definition (an incompatible one changes nothing); a changed
    // definition or data length resets the data unless the data is kept.
    void SetTypeParam(const DataCellTypeParam& params, bool keepData);
    void SetGraphSettings(const DataCellGraphSettings& settings);
    void SetItemName(std::string_view name, int32_t codePage);
    // The data cell's state flags become 1; the project is told.
    void MarkItemChanged();
    // Tells the project (when any) that the item changed: kind 0 its content, kind 1 its
    // definition or name. The project's answer is not evaluated.
    void NotifyItemChanged(int32_t kind);
    // Takes the project's copy of the item when it is still a measurement of the same type.
    void RefreshItem();
    // With a current record: the cell's state flags (1, or 3 for a record with status bits),
    // its kept value from the previous current value, and its current value from the record.
    void CommitItemSummary();
    // The cell's current value when filled and not that of the current record; otherwise the
    // value the cell keeps.
    TrendValue GetShownValue() const;
    // Hands the item copy to the project (UpdateItem), flagged when the cell's current value
    // is filled and not that of the current record. True when the project took it; false
    // without a project.
    bool StoreItemInProject();
    // The item's limits setup in the project's extras ("limits" <id>); a null value without a
    // project or setup.
    Json::Value GetReference() const;
    // Stores the item's limits setup with the alarms it may name; nothing without a project.
    void SetReference(const Json::Value& limits, const Json::Value& alarms);
    // With a project that names band files for the item and a class with a main signal group:
    // new limit bands over that group, with the abscissa step and the item's data length as
    // bin step and count, replace the old ones; bands over the same files stay, with the file
    // chosen. Nothing is loaded yet; the graph loads the current file. Called when the buffer
    // is bound to its project item and by a graph that shows it (the project's band files may
    // have changed since).
    void LoadLimitBands();

    // --- Conditions of other buffers (set by the engine for one run) -------------------

    // Keeps other when it holds a condition; answers whether one is kept. A source that leads
    // back to this buffer is refused.
    bool SetStartConditionSource(DataBuffer* other);
    // Keeps other (null allowed); false for a source that leads back to this buffer.
    bool SetThresholdSource(DataBuffer* other);
    // True (blocked) when the start-condition source's condition fails.
    bool CheckStartCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status);
    // Under the threshold source's lock: its blocking bits are added to status (the answer is
    // whether there are any), or 0x400000 when its status has other bits (false).
    bool CheckThresholdIdBlock(bool ignoreIcp, bool ignoreOverload, uint32_t& status);
    // The speed lies outside the data cell's speed window.
    bool IsSpeedBlocked(double speed) const;

    // --- Operations of the classes ----------------------------------------------------

    virtual bool UsesSignalGroups() const { return false; }
    virtual std::vector<SignalGroup*> GetSignalGroups() { return {}; }
    virtual std::vector<SignalGroup*> GetViewGroups() { return {}; }
    virtual bool IsBinary() const { return false; }
    // The payload arrays of the current record (a copy of the list).
    virtual std::vector<double*> GetChannelArrays() const { return channelArrays_; }
    virtual int32_t GetExtraBlockSize() const { return 0; }
    virtual bool WriteExtraBlock(Stream& stream);
    // The unit of the current definition whatever which is; classes may answer by which.
    virtual const Unit* GetUnit(int32_t which) const;
    // The list extended with copies of its last element up to the length of the band list.
    virtual std::vector<double> ExpandToBands(const std::vector<double>& values) const;
    // Sizes the payload arrays for n values and binds the array lists.
    virtual void SetLength(int32_t n) = 0;
    // Payload bytes of a record of n values.
    virtual int32_t GetPayloadSize(int32_t n) const = 0;
    // Copies the current payload into an object of the older compact layout of the same kind
    // (storage/data_buffer_old.h), sizing an array layout to the data length first. False,
    // with nothing copied, when the object cannot hold what the class copies, and for
    // classes without an older layout.
    virtual bool ExportToOld(DataBufferOld& old);
    // Takes the payload from such an object (array classes: the data length from its count).
    // False, with nothing taken, when the object holds fewer bytes than the class copies.
    virtual bool ImportFromOld(const DataBufferOld& old);
    // The payload bytes of a record in that layout: the byte size the object reports.
    virtual int32_t GetDefinedPayloadSize(const DataBufferOld& old) const;
    virtual const double* GetMainArray() const { return nullptr; }
    virtual void OnPayloadLoaded() {}
    virtual void ResetPayload() {}
    // Writes the payload at the stream's position; the bytes written, 0 on failure.
    virtual int32_t WritePayload(Stream& stream) = 0;
    // Loads the payload of index entry n.
    virtual bool ReadPayload(int32_t n) = 0;
    // Copies the whole view state of a buffer of the same data type.
    virtual void CopyViewState(const DataBuffer* other);
    virtual void SetupSignals(bool againstRotation);
    // Installs the display and view units of the signal groups; nothing for classes without.
    virtual void SetupDisplayUnits(const DisplayUnitOptions& options);
    // Whether the buffer takes part in continuous saving.
    virtual bool KeepsPayload() const { return true; }
    virtual int32_t GetTrendColumnCount() const { return 0; }
    virtual void AppendTrendRow() {}
    virtual int32_t GetTrendValueCount() const { return GetTrendColumnCount(); }
    virtual void RebuildTrend() {}
    // Drops the reference and loads the item's one: from the project's "references" file,
    // else from the older per-item file "Ref_%05d.bin" in folder. Always true: an item may
    // have no reference, and GetLoadedReference then answers null.
    virtual bool LoadReference(std::wstring_view folder);
    // Reads a reference record for the item's definition at the stream's position; false
    // (and no reference) when it cannot be read.
    virtual bool ReadReference(Stream& stream, bool fromReferencesFile);
    virtual SignalGroup* GetMainGroup() { return nullptr; }
    // Attaches a condition (not owned; null detaches it) and makes the buffer a condition
    // buffer while one is attached; false, with nothing changed, for classes that take none.
    bool SetCondition(const Condition* condition);
    // Whether the class can carry a condition (the single-value, amplitude-and-phase, Smax and
    // binary-input buffers).
    virtual bool TakesCondition() const { return false; }
    // Tests the attached condition on the latest value; failures add status bits.
    virtual bool EvaluateCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status);
    // The trend value of a stored record and of the current record.
    virtual void FillTrendValue(TrendValue& value, const DataRecordIndexEntry& entry) const;
    virtual void FillTrendValue(TrendValue& value) const;
    virtual const double* GetValues() const { return nullptr; }
    virtual int32_t GetValueCount() const { return 0; }
    virtual bool HasValueArray() const { return false; }
    virtual int32_t GetLength() const { return 0; }
    virtual double GetAbscissaStep() const;
    virtual double GetRecordAbscissaOffset() const { return 0.0; }
    virtual bool HasTextExport() const { return false; }
    virtual void ExportText(Stream& stream);
    // Every entry of importFolder, in code-unit order of the names, through ImportTextFile.
    virtual void ImportText(std::wstring_view projectFolder, std::wstring_view importFolder);
    // One text file as one record: stamped with the date of its first line, values from
    // line 3 on (storage/data_buffer_text_import.h), appended and saved into the item's data
    // file in projectFolder/"data". An entry that is no readable regular file gives a record
    // of zeros with time 0; nothing happens when the data folder cannot be made.
    virtual void ImportTextFile(std::wstring_view projectFolder, std::wstring_view importFolder,
                                std::wstring_view fileName);
    virtual bool IsValueType() const { return false; }
    virtual int32_t GetHistoryRowCount() const;
    virtual std::vector<FILETIME> GetHistoryTimes() const;
    virtual bool HasRange() const { return false; }
    virtual double GetRangeMin() const { return 0.0; }
    virtual double GetRangeMax() const { return 0.0; }
    virtual double GetAcquisitionTime() const;
    virtual double GetDurationForAverages(int32_t mode) const;
    virtual double GetAverageStepTime(int32_t mode) const;
    // GetDurationForAverages of the averaging mode in the third 32-bit field of an averaging
    // record; 0 for a record of fewer fields.
    virtual double GetElapsedTime(std::span<const int32_t> averagingRecord) const;
    virtual bool HasExtraTrendColumn() const { return false; }

  protected:
    // Makes the values left for the next Lock (caller holds the lock) and clears deferred_.
    virtual void CompleteDeferred() { deferred_ = false; }
    // The own header, type parameters and sensors become the current ones.
    void UseOwnRecord();
    // The data length of the current record; 0 for a negative one.
    int32_t GetCurrentDataLength() const;
    // For ImportFromOld of the array classes: the count n of an older array layout that
    // holds bytesPerValue x (n + extraValues) bytes; the own record then becomes current
    // with data length n and the arrays are sized for it (SetLength), whatever record was
    // selected. -1, with nothing changed, for a layout that holds fewer bytes.
    int32_t AdoptOldLayoutCount(const DataBufferOld& old, int64_t bytesPerValue,
                                int32_t extraValues = 0);
    // The value list of index entry n (at least count values, missing ones 0.0); empty for n
    // out of range.
    std::vector<double> EntryValues(int32_t n, size_t count) const;
    static std::vector<double> EntryValues(const DataRecordIndexEntry& entry, size_t count);
    // The test of the attached condition on a value of the current record (a double or the
    // state byte), read under the buffer's lock: no record yet adds 0x2000, a record with
    // error bits 0x400000, a failed test 0x40000.
    template <typename T>
    bool TestCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status, const T& latest);

    int32_t abscissaKind_ = kAbscissaValues;
    std::vector<int32_t> valueKinds_;
    std::vector<double*> channelArrays_;        // not owned: the class's payload
    std::vector<double*> secondChannelArrays_;  // not owned
    std::vector<uint8_t*> flagArrays_;          // not owned
    int32_t firstElementOffset_ = 0;
    std::map<int32_t, MarkGroup> marks_;
    std::map<int32_t, std::vector<LevelLine>> levelLines_;
    bool dataValid_ = false;
    bool deferred_ = false;  // values are left for the next Lock (CompleteDeferred)
    bool unsaved_ = false;
    bool newData_ = true;
    bool final_ = false;
    bool conditionBuffer_ = false;
    bool progressShown_ = false;
    int32_t progressValue_ = 0;
    int32_t sequenceIndex_ = -1;
    int32_t appendedCount_ = 0;
    bool subBuffer_ = false;
    double readingValue_ = 0.0;
    std::vector<std::complex<double>> bands_;
    DisplayCurve displayCurves_[2];
    mutable std::recursive_mutex lock_;
    const Condition* condition_ = nullptr;  // not owned
    bool fileWritten_ = false;
    DataFileStream dataFile_;
    DataRecordIndex index_;
    std::unique_ptr<Reference> reference_;
    LimitRecord limitRecord_;
    std::unique_ptr<LimitBandMask> bandLimits_;
    bool trendReset_ = false;
    std::unique_ptr<TrendRowStore> trend_;
    std::unique_ptr<TrendRowStore> history_;
    ProjectAnalyser* project_ = nullptr;  // not owned
    DataRecordHeader ownHeader_;
    ProjectItem item_;
    RecordSensors ownSensors_;
    const DataRecordHeader* curHeader_ = nullptr;
    const DataCellTypeParam* curParams_ = nullptr;
    const RecordSensors* curSensors_ = nullptr;
    std::wstring projectFolder_;
    SampleWindow view_;
    bool sharesFile_ = false;

  private:
    // Whether following the start-condition and threshold sources from start reaches target.
    static bool SourceReaches(const DataBuffer* start, const DataBuffer* target);
    // The record at the data file's append position: head (first record after opening) or
    // bare header, then the payload. The bytes written, 0 after a failure (cut off again).
    int32_t WriteOwnRecord(DataFileStream& file, bool withHead);
    // Reads the project's reference record of the item; false without a project or record.
    bool LoadProjectReference();
    // Removes a folder of a deleted record when it lies inside the project folder.
    static void RemoveRecordFolder(std::wstring_view projectFolder, const std::wstring& folder);

    DataBuffer* startSource_ = nullptr;      // not owned
    DataBuffer* thresholdSource_ = nullptr;  // not owned
    int64_t appendPosition_ = 0;             // end of the last complete record
    bool appendRefused_ = false;             // the index build stopped early
    Ret fileError_ = NoError;
};

template <typename T>
bool DataBuffer::TestCondition(bool ignoreIcp, bool ignoreOverload, uint32_t& status,
                               const T& latest) {
    if (condition_ == nullptr || condition_->type == Condition::kNone)
        return true;
    std::lock_guard guard(lock_);
    if (!dataValid_) {
        status |= kStatusNotAvailable;
        return false;
    }
    if (status_has_other_bits(ignoreIcp, ignoreOverload, true, curHeader_->GetStatus())) {
        status |= kStatusControlCellError;
        return false;
    }
    if (!condition_->Test(latest)) {
        status |= kStatusConditionNotMet;
        return false;
    }
    return true;
}

// Holds a buffer's lock for a scope.
class BufferLock {
  public:
    explicit BufferLock(DataBuffer& buffer) : buffer_(buffer) { buffer_.Lock(); }
    ~BufferLock() { buffer_.Unlock(); }
    BufferLock(const BufferLock&) = delete;
    BufferLock& operator=(const BufferLock&) = delete;

  private:
    DataBuffer& buffer_;
};

}  // namespace r6600
