#pragma once
// An analyser project (the project kind of the analyser, route, run-up and octave modules):
// a tree of items (one root, machines, measurement places, measurements) held in memory as
// a flat vector in depth-first order, and a folder on disk (the directory joined with the
// name):
//
//   "script"                the items, one ProjectItem chunk each, after the int32 words
//                           5 (version) and 0; saved through "script.tmp" and
//                           "script.backup", a script that fails to read is kept as
//                           "script.damaged" and the backup takes its place
//   "scriptex"              the extras (JSON): "limits" (the "alarms" array and one limits
//                           setup per item id) and "borders" (per item id, "names" of files
//                           in the folder "borders"); other members pass through unchanged
//   "info"                  "INFO", int32 1, the ProjectInfo chunk: check-mark summary
//                           flags, root level, time of the save (25 bytes)
//   "lock"                  an empty marker: the project is locked against opening
//   "references"            reference records (storage/reference_store.h)
//   "clearchecks"           journal of check-mark clearing
//   "data/Data_%05d.bin"    data records of a measurement (storage/data_record_index.h)
//   "records/Records_%05d", "images/Images_%05d", "notices/Notices_%05d.txt",
//   "ref/Ref_%05d.bin"      recordings, images, notes and older references of an item
//
// Tree invariants: position 0 holds the root (an item whose parent id is its own id or
// names no item); every later item's parent is the item before it or one of that item's
// ancestors, so a subtree is one contiguous run; a child's node type is its parent's plus
// one; ids are unique. Ids are 32-bit and compared unsigned; file names print them as
// "%05d" of the signed value, as the stored files were named, and extras keys are their
// unsigned decimal text.
//
// The project owns its items; every item it holds points at the project's extras (its
// project link). Items never move in memory when their content changes (assignment in
// place), so buffers and screens may keep item pointers across UpdateItem; a removal
// deletes the item. The id index is a position cache: stale entries are rejected and cost
// a scan.
//
// No locks: one thread at a time (the screens' projects on the user-interface thread, a
// copy job's projects on its worker). Results are Ret codes (core/ret.h); a failed tree
// operation leaves the tree unchanged.

#include <json/value.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ret.h"
#include "params/project_info.h"
#include "params/project_item.h"
#include "storage/project.h"
#include "storage/reference_store.h"

namespace r6600 {

class Stream;

class ProjectAnalyser : public Project {
  public:
    using ItemVector = std::vector<std::unique_ptr<ProjectItem>>;

    // Bytes of the state word.
    static constexpr uint32_t kStructureChanged = 0x000000FF;  // items added, removed, moved
    static constexpr uint32_t kItemChanged = 0x0000FF00;       // an item's content replaced
    static constexpr uint32_t kOpen = 0x00FF0000;              // holds a usable tree

    static constexpr int32_t kScriptVersion = 5;

    // Walks an item vector (borrowed) from a start position. Position and start item are
    // fixed at construction; the start item is null when the start is out of range.
    class Enumerator {
      public:
        Enumerator(const ItemVector& items, uint32_t start);
        virtual ~Enumerator() = default;
        // The position still belongs to the walk.
        virtual bool IsValid() const = 0;
        virtual void Next() = 0;
        ProjectItem* Current() const;
        uint32_t GetPosition() const { return position_; }

      protected:
        const ItemVector& items_;
        uint32_t position_;
        const ProjectItem* start_;  // not owned; null when the start is out of range
    };

    // The start item and its whole subtree.
    class EnumeratorItems : public Enumerator {
      public:
        EnumeratorItems(const ItemVector& items, uint32_t start);
        bool IsValid() const override;
        void Next() override;
        // Walks to the end and returns the position one past the subtree.
        uint32_t SkipToEnd();
    };

    // The direct children of the start item.
    class EnumeratorChildren : public Enumerator {
      public:
        EnumeratorChildren(const ItemVector& items, uint32_t start);
        bool IsValid() const override;
        void Next() override;
    };

    // The siblings that follow the start item.
    class EnumeratorSiblings : public Enumerator {
      public:
        EnumeratorSiblings(const ItemVector& items, uint32_t start);
        bool IsValid() const override;
        void Next() override;
    };

    // What ClearRange does to each item of its range. With remove set, every switch but
    // clearChecks and reset applies, the data files go and the items are removed.
    struct ClearSwitches {
        bool clearChecks = false;      // check marks to 0 (only without reset and remove)
        bool reset = false;            // reset_measurement_state, data files deleted
        bool deleteReference = false;  // "ref/Ref_%05d.bin" deleted
        bool dropBorders = false;      // the item's member of extras "borders" removed
        bool dropLimits = false;       // the item's member of extras "limits" removed
        bool deleteNotice = false;     // "notices/Notices_%05d.txt" deleted (every item)
        bool remove = false;           // the items with everything that belongs to them
        bool clearStored = false;      // reset option: drop the cell's stored value
        bool dropSnapshot = false;     // reset option: drop the cell's snapshot
    };

    ProjectAnalyser();
    ProjectAnalyser(const ProjectAnalyser&) = delete;
    ProjectAnalyser& operator=(const ProjectAnalyser&) = delete;
    ~ProjectAnalyser() override;

    // --- Life cycle -------------------------------------------------------------------

    // Deletes every item (the index keeps its entries); sets the structure-changed flag.
    void FreeItems();
    // FreeItems, clears every flag, empties directory and name, closes the references.
    // The extras stay as they are.
    void Close();
    // A temporary project that shows one item: Close, a copy of the item with parent id 0
    // (none for null), open. Always 0.
    Ret ResetToItem(const ProjectItem* item);
    // A temporary project of a measurement place and its measurements: the root is a copy
    // of the first item with id 0 and parent 0; each later measurement whose parent is the
    // first item follows with id = its position in the list and parent 0 (cell id and the
    // two header words 0). A first item that is no place gives an open empty project.
    Ret ResetFromSet(std::span<const ProjectItem* const> items);

    bool IsStructureChanged() const { return (state & kStructureChanged) != 0; }
    bool IsItemChanged() const { return (state & kItemChanged) != 0; }
    bool IsOpen() const { return (state & kOpen) != 0; }
    bool AreExtrasChanged() const { return extrasChanged_; }

    // --- Lookups ----------------------------------------------------------------------

    uint32_t GetCount() const { return static_cast<uint32_t>(items_.size()); }
    const ItemVector& GetItems() const { return items_; }
    ProjectItem* GetItemAt(uint32_t position) const;
    // The position of the id; the count when it is missing (and for 0xFFFFFFFF).
    uint32_t FindIndex(uint32_t id) const;
    ProjectItem* GetItem(uint32_t id) const;
    ProjectItem* GetRoot() const;
    // Node type of the root; 3 without items.
    int32_t GetRootLevel() const;
    // A root exists and is the root of the project or a machine.
    bool IsRootAboveSet() const;
    // Null for a missing id, the root, or a missing parent.
    ProjectItem* GetParent(uint32_t id) const;
    // The machine (node type 1) the item is or belongs to; null when there is none.
    ProjectItem* GetMachine(uint32_t id) const;
    // The item when its parent id is the given one.
    ProjectItem* GetChild(uint32_t parentId, uint32_t id) const;
    // The first following sibling that is not a measurement without keep flag; null when
    // parentId is not the item's parent.
    ProjectItem* GetNextSibling(uint32_t parentId, uint32_t id) const;
    std::vector<ProjectItem*> GetChildren(uint32_t id) const;
    std::vector<ProjectItem*> GetSubtree(uint32_t id) const;
    static std::vector<ProjectItem*> Collect(Enumerator& enumerator);
    // A direct child's name equals the text byte for byte up to its terminator.
    bool ChildNameExists(uint32_t parentId, std::string_view name) const;
    // Over the measurements of the subtree: 1 when every one has check bit 0, 4 when some
    // but not all, 0 when none; plus 2 when some one has check bit 1.
    uint8_t GetCheckState(uint32_t id) const;
    // A direct child place whose sensor settings hold a value with a unit above 0.
    bool HasChildPlaceWithValue(uint32_t id) const;
    // The largest id plus one; 1 for an empty project.
    uint32_t NextId() const;

    // --- Changes of the tree ----------------------------------------------------------

    // Adds a new item below the parent: after the after item's subtree when that is a
    // child of the parent, else as the parent's last child. It gets the next id, the
    // default body of its node type, the name (or its default name for an empty one) and,
    // as a measurement, the keep flag and no check marks, so that it is saved before it
    // holds data. 16 missing parent, 17 parent is a measurement, 9 name taken (unique).
    Ret AddItem(ProjectItem*& out, uint32_t parentId, uint32_t afterId, std::string_view name,
                bool unique);
    // Appends a copy with the given parent id (nothing for null).
    void AddItemCopy(const ProjectItem* item, uint32_t parentId);
    // Take ownership, set the project link, index, set the structure-changed flag.
    void AppendItem(std::unique_ptr<ProjectItem> item);
    void InsertItem(std::unique_ptr<ProjectItem> item, uint32_t position);
    void InsertItems(ItemVector items, uint32_t position);
    // Deletes one item (not its subtree); the count when out of range. Returns the count.
    uint32_t RemoveAt(uint32_t position);
    // Stores new content for the item of the same id: 31 missing, 32 other node type, 16
    // other parent, 5 a measurement with data whose definition is not compatible with the
    // new one (the data would no longer fit it).
    Ret UpdateItem(const ProjectItem& item, bool structural);
    // Assigns the content in place unless it is equal; sets the structure-changed
    // (structural) or item-changed flag.
    void ReplaceItemAt(const ProjectItem& item, uint32_t position, bool structural);
    // 31 missing, 16 not a child of the parent, 9 name taken (unique; the item's own name
    // counts), else UpdateItem of a renamed copy.
    Ret RenameItem(uint32_t parentId, uint32_t id, std::string_view name, bool unique);
    // Exchanges two children of the parent (the items only, not their subtrees).
    Ret SwapItems(uint32_t parentId, uint32_t idA, uint32_t idB);
    // A copy of the source's subtree, without measurements whose keep flag is clear, with
    // new ids from NextId in depth-first order, the cell id and header words 0, the cells
    // reset and the limits entries copied, inserted right after the source's subtree as the
    // source's next sibling; out = its top, which gets the name. 16, 17 and 9 as AddItem,
    // 31 for a missing source or one with nothing to copy.
    Ret DuplicateSubtree(ProjectItem*& out, uint32_t parentId, uint32_t sourceId,
                         std::string_view name);
    // Gives item i of a detached depth-first vector and its subtree new ids counter,
    // counter + 1, ... (each item before its children), fixing the children's parent ids and
    // copying the extras "limits" entries to the new ids.
    void RenumberSubtree(ItemVector& items, size_t i, uint32_t& counter);

    // --- Extras -----------------------------------------------------------------------

    const Json::Value& GetExtras() const { return extras_; }
    // A top-level member (null when missing); setting one marks the extras changed.
    const Json::Value& GetExtra(const std::string& key) const;
    void SetExtra(const std::string& key, const Json::Value& value);
    // extras "limits" "alarms".
    const Json::Value& GetAlarms() const;
    // extras "limits" <id>; null when the id is missing or has no entry.
    const Json::Value& GetItemLimits(uint32_t id) const;
    // Stores an item's limits setup when it differs from the stored one: the project's
    // alarms become the given ones when it has none, alarms the setup names that the
    // project lacks are taken over from the given ones, and the setup is stored.
    void SetItemLimits(uint32_t id, const Json::Value& limits, const Json::Value& alarms);
    void StoreLimits(uint32_t id, const Json::Value& limits, const Json::Value& alarms) {
        SetItemLimits(id, limits, alarms);
    }
    // The paths of the item's band files: the project folder's "borders" folder joined with
    // each text of extras "borders" <id> "names" (UTF-8). The names come with the project
    // (a copied project brings its own): a name that is not one plain file-name component
    // is skipped.
    std::vector<std::wstring> GetBorderFiles(uint32_t id) const;
    std::vector<std::wstring> GetBandFiles(uint32_t id) const { return GetBorderFiles(id); }
    // Positions the references stream at the item's record and hands it out.
    bool FindReference(uint32_t id, Stream*& out);

    // --- The project folder -----------------------------------------------------------

    // Opens directory/name: the extras, then the script, restoring "script.backup" when
    // the script is missing or damaged (the damaged one is kept as "script.damaged"). 33
    // locked (unless ignoreLock), 12 empty directory or a name that is not one plain
    // component, 4 an older script (left in place for the conversion), 3 an unknown
    // version; 26 or 25 when the extras, the script or the backup is there but cannot be
    // opened or read (nothing on the disc changes: it may be the newest save); otherwise
    // the script's error when no backup helps. A failure leaves the project closed.
    Ret Open(std::wstring_view directory, std::wstring_view name, bool ignoreLock);
    // Writes "script" through "script.tmp" (flushed to the disk) and "script.backup", then
    // "info". Measurements without keep flag and without data are left out. 18 without
    // directory or name, 12 for a name that is not one plain component, the stream's error,
    // 1 when a rename fails. Neither creates the folder nor writes extras or references.
    Ret Save();
    Ret SaveTo(std::wstring_view directory, std::wstring_view name);
    // Creates the folder (9 when it exists), clears all data, saves the script and the
    // extras (the copy jobs).
    Ret SaveAsNew(std::wstring_view directory, std::wstring_view name);
    // Writes "scriptex" through a temporary file; 0 clears the extras-changed flag.
    Ret SaveExtras();
    // Reads the bytes of a script into an empty tree and restores its order: 0, the order's
    // error (9, 16, 30), 4 or 3 for other versions, 2 for a cut header.
    Ret ReadScript(std::vector<uint8_t>& bytes);
    // Appends the item chunks of the stream up to its end or the first failure (whose code
    // is returned); measurements without keep flag and without data are dropped.
    Ret ReadItems(Stream& stream);
    static bool WriteScriptHeader(Stream& stream);
    std::wstring GetScriptPath() const;
    std::wstring GetExtrasPath() const;
    std::wstring GetClearChecksPath() const;
    // The item has measured data: its data file is not empty, its images folder exists or
    // (withRecords) its records folder exists. False without directory or name.
    bool HasItemData(uint32_t id, bool withRecords) const;
    // A measurement of the item's subtree has data.
    bool SubtreeHasData(uint32_t id, bool withRecords) const;

    // Operations on a folder given by directory and name (no open project needed). An
    // empty directory or a name that is not one plain component is refused (12, false,
    // or nothing found).
    static bool IsLocked(std::wstring_view directory, std::wstring_view name);
    // 33 when locked, else the marker is created (0, or the stream's error).
    static Ret CreateLock(std::wstring_view directory, std::wstring_view name);
    // 24 when the marker stays.
    static Ret RemoveLock(std::wstring_view directory, std::wstring_view name);
    // The first item of the folder's script (version 5 or 6).
    static bool ReadRootItem(std::wstring_view projectFolder, ProjectItem& item);
    static bool ReadRootItem(std::wstring_view directory, std::wstring_view name,
                             ProjectItem& item);
    // Node type of the root; 3 when it cannot be read.
    static int32_t ReadRootLevel(std::wstring_view directory, std::wstring_view name);
    // The root's notes file exists.
    static bool HasRootNotice(std::wstring_view directory, std::wstring_view name);
    // The folder holds a "data", "records" or "images" folder or a date-named folder of
    // the older layout.
    static bool FolderHasData(std::wstring_view directory, std::wstring_view name);
    // The "info" record; rebuilt from the script (and written) when "info" is missing or
    // unreadable; the default record when there is neither.
    static void ReadInfo(std::wstring_view directory, std::wstring_view name, ProjectInfo& info);
    // Writes "info" (through a temporary file), stamping the record with the time now.
    static bool WriteInfo(std::wstring_view projectFolder, ProjectInfo& info);
    // A new folder with a script holding a copy of the item as its root, and "info"; the
    // folder goes again when the save fails. 9 existing folder, 12 an invalid name.
    static Ret CreateProject(std::wstring_view directory, std::wstring_view name,
                             const ProjectItem& item);

    // --- Clearing measured data and deleting items ------------------------------------

    // One backward walk over positions first to end - 1 (end limited to the count).
    void ClearRange(uint32_t first, uint32_t end, const ClearSwitches& switches);
    // ClearRange over the item and its subtree: 31 missing, 16 not a child of the parent.
    Ret ClearSubtree(uint32_t parentId, uint32_t id, const ClearSwitches& switches);
    // Journals the clearing in "clearchecks" ("<time>;<id>;" then "ok" or "err") and clears
    // the check marks of the subtree; 24 (nothing cleared) when the journal cannot be
    // written, else the clearing's result.
    Ret ClearChecks(uint32_t parentId, uint32_t id);
    // Check marks cleared, measurements reset and their data files deleted.
    Ret ClearSubtreeData(uint32_t parentId, uint32_t id, bool clearStored);
    // The item, its subtree, their files, notes and extras entries.
    Ret DeleteSubtree(uint32_t parentId, uint32_t id);
    // A measurement without data file or images is deleted; one with data only loses its
    // keep flag, so that it goes once its data is gone. 31, 32, 16 as UpdateItem.
    Ret RemoveMeasurement(uint32_t parentId, uint32_t id);
    Ret RemoveMeasurement(uint32_t parentId, uint32_t id, ProjectItem*& stored);
    // item: a changed copy of a stored measurement; it is reset, stored (UpdateItem's error
    // is returned) and its data files deleted.
    Ret ClearMeasurementData(ProjectItem& item, bool clearStored, bool dropSnapshot);
    // Deletes the journal and every data folder (not "notices", "borders", "ref") and resets
    // every measurement; 24, with the items unchanged, when the journal or a folder cannot
    // be removed.
    Ret ClearAllData(bool clearStored, bool dropSnapshot);
    // Deletes the item's data file, records and images folders and their parent folders
    // when they become empty; failures are passed over.
    static void DeleteItemFiles(std::wstring_view projectFolder, uint32_t id);
    // Removes every sub-folder of the project folder but "notices", "borders" and "ref"
    // (whatever their case); false at the first failed removal (and for a refused
    // directory or name).
    static bool RemoveDataFolders(std::wstring_view directory, std::wstring_view name);
    // Open, clear all data, save, close: the result of the first step that failed, else 0.
    static Ret ClearProjectData(std::wstring_view directory, std::wstring_view name);
    // Open, clear all check marks (journalled as "-"), save, close; always 0.
    static Ret ClearProjectChecks(std::wstring_view directory, std::wstring_view name);
    // Writes directory/newName with a script of the source's items (ids kept, cell id and
    // the header word before it 0, measurements without keep flag left out, cells reset)
    // and a copy of its "scriptex"; a locked source is read too. 9 existing target; a
    // target folder whose script could not be written is removed again.
    static Ret CopyProjectStructure(std::wstring_view directory, std::wstring_view newName,
                                    std::wstring_view name);

  private:
    friend class ItemOrder;

    void SetFlag(uint32_t flag, bool on);
    // Extras members that this class reads; null when missing or not an object.
    const Json::Value& ExtrasMember(const char* key) const;
    // extras[key] as an object, made one when it is missing or holds something else.
    Json::Value& ExtrasObject(const char* key);
    // Removes extras[key][<id>] when present.
    void DropExtrasEntry(const char* key, uint32_t id);
    void Reindex(uint32_t from);
    // The clearing journal: first half of an entry; the stream stays open for the result.
    static bool BeginJournalEntry(const std::wstring& path, const std::string& idText,
                                  StreamFileBuffered& journal);
    static void EndJournalEntry(StreamFileBuffered& journal, bool ok);

    ItemVector items_;
    Json::Value extras_;
    bool extrasChanged_ = false;
    std::map<uint32_t, uint32_t> index_;  // id -> position cache
    ReferenceStore references_;
};

// 0 for the script versions 5 and 6, 4 for the older 3 and 4, 3 for anything else.
Ret check_script_version(int32_t version);

// Moves directory/oldName to directory/newName: 9 when the new name exists (nothing is
// replaced), 24 when the move fails, 12 for an empty directory or a name that is not one
// plain component.
Ret rename_project_dir(std::wstring_view directory, std::wstring_view newName,
                       std::wstring_view oldName);

// Resets a measurement's cell: the stored value dropped (clearStored), the snapshot dropped
// (dropSnapshot) or else taken from a filled, valid reading record, the check marks 0 and
// the reading record reset.
void reset_measurement_state(ProjectItem& item, bool clearStored, bool dropSnapshot);

// The extras key of an item: its id as unsigned decimal text.
std::string item_key(uint32_t id);

// An item's id as the project compares it (unsigned).
inline uint32_t item_id(const ProjectItem& item) {
    return static_cast<uint32_t>(item.id);
}

}  // namespace r6600
