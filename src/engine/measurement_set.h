#pragma once
// MeasurementSet: the in-memory working copy of one measurement place of an analyser
// project: one DataBuffer per measurement below the place. The measurement engine writes its
// results into these buffers, the graphs show them, and the set stores them into the
// project's data files ("data/Data_%05d.bin" of the project folder). The analyser project
// holder owns at most two sets (the actual and the history set); continuous saving works on
// the actual set's buffers.
//
// A set is attached after a successful Open or OpenOne and detached after construction,
// Detach or a failed open; every operation but the openers does nothing (false, null, 0) on
// a detached set. The project and the place are borrowed and must outlive the attachment;
// the buffers are owned, and every buffer pointer handed out becomes invalid when the set is
// detached, reopened or destroyed.
//
// Names passed in are UTF-8 bytes (code page 65001).
//
// Threads: used on the user-interface thread. The buffers are written by the engine's device
// threads under each buffer's own lock; the operations that touch buffer contents (saving,
// clearing, syncing) take that lock per buffer, and the screen calls them only while no
// measurement runs or, for continuous saving, with the devices locked.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/filetime.h"
#include "core/ret.h"
#include "storage/data_buffer.h"

namespace r6600 {

class DataCell;
class DataCellGraphSettings;
class ProjectAnalyser;
class ProjectItem;

class MeasurementSet {
  public:
    MeasurementSet() = default;
    MeasurementSet(const MeasurementSet&) = delete;
    MeasurementSet& operator=(const MeasurementSet&) = delete;
    ~MeasurementSet();

    // Forgets project and place and deletes every buffer; returns how many there were.
    size_t Detach();
    // Detaches, clears both flags, then opens one buffer per child of the place in tree
    // order (only the checked ones with checkedOnly); a child without a buffer class is left
    // out. False for a null project or a place that is not a measurement place.
    bool Open(ProjectAnalyser* project, ProjectItem* place, bool checkedOnly);
    // The same for the one child with the id (no buffer when there is none); sets the
    // single flag and keeps the written flag.
    bool OpenOne(ProjectAnalyser* project, ProjectItem* place, uint32_t itemId);

    bool IsAttached() const { return project_ != nullptr && place_ != nullptr; }
    ProjectAnalyser* GetProject() const { return project_; }
    ProjectItem* GetPlace() const { return place_; }
    // The set saved its project's script.
    bool IsWritten() const { return written_; }
    // Opened for one measurement only.
    bool IsSingle() const { return single_; }
    size_t GetCount() const { return buffers_.size(); }
    DataBuffer* GetAt(size_t i) const { return i < buffers_.size() ? buffers_[i].get() : nullptr; }
    // The buffers in set order (borrowed).
    std::vector<DataBuffer*> GetBuffers() const;

    // A new measurement below the place, after the sibling afterId (no name check): the cell
    // with the graph settings given, or with the instrument's default graph settings, goes
    // into the new item; its buffer is inserted after the buffer of afterId, or appended.
    // Null when the project adds no item or no buffer exists for the type.
    DataBuffer* AddMeasurement(const DataCell& cell, uint32_t afterId, std::string_view name,
                               const DataCellGraphSettings* graphSettings);
    // Deletes the first buffer with the id and lets the project remove the measurement (a
    // measurement with stored data stays, unchecked). The project's result; 31 when the set
    // holds no such buffer (nothing changes then).
    Ret RemoveMeasurement(uint32_t itemId);
    // A compatible definition is taken by the buffer itself (renamed to the definition's
    // display name with rename); otherwise a new measurement with the definition replaces
    // the old one, right after it. The buffer that holds the measurement now; null when none
    // could be made (the old measurement is removed even then) or the id is not in the set.
    DataBuffer* ChangeMeasurementType(const DataCell& cell, uint32_t itemId, bool rename);
    // Exchanges the two buffers and, with inProject, the two items in the project.
    void SwapMeasurements(uint32_t idA, uint32_t idB, bool inProject);
    // Position of the buffer with the id; the count when there is none.
    size_t IndexOf(uint32_t itemId) const;

    bool HasUnsavedReadings() const;
    // Every buffer holding a reading becomes unsaved.
    void MarkAllUnsaved();
    // The same for the buffers whose current record has the time.
    void MarkUnsavedAt(FILETIME time);
    // Lets the project delete the stored readings of every measurement (data flags reset,
    // files deleted). True when every measurement was cleared.
    bool ClearStoredReadings();
    // Every buffer opens its data file in the project's data folder and indexes it (finishing
    // a data file of continuous saving first). False only without a set or project folder.
    bool OpenDataFiles();
    // Every buffer loads its reference from the project's "ref" folder. False without a set,
    // a project or its folder.
    bool LoadReferences(const ProjectAnalyser* project);
    // Stores the unsaved readings of the checked measurements as records of one common time
    // stamp (see the source); the project's script is saved first when it changed. False when
    // the data folder cannot be made, the script cannot be saved (no record is written then)
    // or a record cannot be written (that file stays as it was, that buffer unsaved).
    bool SaveReadings();
    // Takes the display state of the other set: graph settings, per-item extras and view
    // states of the buffers of the same measurements.
    void SyncFrom(const MeasurementSet* other);

  private:
    // AddMeasurement with the name's code page; the item is renamed after it was added.
    DataBuffer* AddMeasurementNamed(const DataCell& cell, uint32_t afterId, std::string_view name,
                                    int32_t codePage, const DataCellGraphSettings* graphSettings);
    std::wstring GetProjectFolder() const;

    ProjectAnalyser* project_ = nullptr;  // not owned
    ProjectItem* place_ = nullptr;        // not owned; an item of project_
    std::vector<OwnedDataBuffer> buffers_;
    bool written_ = false;
    bool single_ = false;
};

// The measurement is checked (selected for measuring): the check flag of the buffer's cell.
bool is_checked_measurement(const DataBuffer& buffer);

// The per-buffer write of SaveReadings: a checked buffer that holds unsaved readings writes
// them as a record stamped with the time into its data file in dataFolder (the "data" folder
// of projectFolder); any other buffer writes nothing. False only when the write failed. The
// caller holds the buffer's lock.
bool save_buffer_readings(DataBuffer& buffer, std::wstring_view dataFolder, FILETIME time,
                          std::wstring_view projectFolder);

// Fills graph settings from the instrument's default graph record, as a new measurement of the
// definition gets them (the Y axis cleared for one value per record, the option byte
// cleared).
void apply_default_graph_settings(DataCellGraphSettings& settings, const DataCellTypeParam& params);

}  // namespace r6600
