#pragma once
// The machine tree of the online unit as the server publishes it: read from "script.ulmex"
// (one JSON object, its elements and speed inputs read by the storage's
// r6600::ReadUlmexPublishedTree; the ones it skipped with a report become server log lines
// where they would have been built), one object per element (machines, their parts and
// measuring points), each with a folder below "Ulmex" under Root, six defects with their own
// folders, and the variables of the element and its defects, written from the element's 2244-byte
// value block that the engine sends. The project also holds the writable speed inputs.
//
// Names: an element's folder id repeats its path ("Ulmex\Pump\Motor\P1"); its variables are
// named "<prefix>_UlmexItem_<id>-<variable>" ("UlmexItem_<id>-…" without a prefix), a
// defect's "<element key>-<defect>-<variable>". The texts are UTF-8 as the file spells them.
//
// Ownership: every element is owned by its parent, the machines and speed inputs by the
// project, the project by the data server, which deletes it after its OPC UA server is gone.
// The data server's block registry points into the elements' blocks.
//
// Threads: built by the data server's constructor under its UA lock; afterwards the
// structure is read-only and the blocks are written and read only under the UA lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "platform/ua_address_space.h"
#include "server/meas_container.h"
#include "storage/ulmex_tree_items.h"
#include "storage/ulmex_value_block.h"

class CR51DataServer;
class UlmexProject;

// The longest key part beyond the prefix: "_UlmexItem_", a minus-signed 32-bit id, "-",
// "Machine Condition", "-", "FastChange-semaphore".
constexpr std::size_t kUlmexKeyBeyondPrefix = 61;
constexpr std::size_t kUlmexMaxKeyBytes = 1023;

class UlmexItem {
  public:
    // server is not owned; parent is none for the project.
    UlmexItem(CR51DataServer* server, std::wstring name, UlmexItem* parent, int32_t id,
              platform::ua::NodeId nodeId);
    virtual ~UlmexItem();
    UlmexItem(const UlmexItem&) = delete;
    UlmexItem& operator=(const UlmexItem&) = delete;

    // The prefix of the element's variable names.
    virtual std::string GetNodeName() const;
    // The parent's path, "\" and the name; "Ulmex" for an item without parent.
    std::wstring GetPath() const;
    // The item itself or its nearest ancestor that is the project; none.
    const UlmexProject* FindProject() const;

    const std::wstring& GetName() const { return name_; }
    int32_t GetId() const { return id_; }
    UlmexItem* GetParent() const { return parent_; }
    const platform::ua::NodeId& GetNodeId() const { return nodeId_; }
    void SetNodeId(platform::ua::NodeId id) { nodeId_ = std::move(id); }

  protected:
    CR51DataServer* server_;  // not owned
    std::wstring name_;
    UlmexItem* parent_;  // not owned
    int32_t id_;
    platform::ua::NodeId nodeId_;
};

class UlmexDefect;

// An element that owns variables: its value block, its defects and the registry of every
// variable of the element and its defects.
class CUlmexDefectProvider : public UlmexItem, public C51ServerMeasContainer {
  public:
    // Enters the block into the server's registry under the id.
    CUlmexDefectProvider(CR51DataServer* server, UlmexItem* parent, const std::string& name,
                         int32_t id, platform::ua::NodeId nodeId);
    ~CUlmexDefectProvider() override;

    // The six defects, then the element's variables.
    virtual void AddDefectNodes();
    // The defects' variables, then the element's, from the block.
    virtual void UpdateValues();

    void AddFloatVariable(const std::string& name);
    void AddUInt32Variable(const std::string& name);
    // value as a 32-bit float / the int32 bit for bit as UInt32; localTime FILETIME.
    void SetFloatValue(const std::string& name, double value, uint32_t status, uint64_t localTime);
    void SetUInt32Value(const std::string& name, int32_t value, uint32_t status,
                        uint64_t localTime);

    r6600::UlmexValueBlock& Block() { return block_; }

  private:
    r6600::UlmexValueBlock block_;
    std::vector<std::unique_ptr<UlmexDefect>> defects_;
};

// A machine or a part of one: its children (parts and points) in file order.
class UlmexPart : public CUlmexDefectProvider {
  public:
    // Builds the element's children (those whose folder can be added), then the part's own
    // defects.
    UlmexPart(CR51DataServer* server, UlmexItem* parent,
              const r6600::UlmexPublishedElement& element, platform::ua::NodeId nodeId);
    ~UlmexPart() override;
    // The part's values, then each child's (a part with its subtree).
    void UpdateTreeValues();
    const std::vector<std::unique_ptr<CUlmexDefectProvider>>& Children() const { return children_; }

  private:
    std::vector<std::unique_ptr<CUlmexDefectProvider>> children_;
};

class UlmexMachine final : public UlmexPart {
  public:
    using UlmexPart::UlmexPart;
    // The machine of a machine element and its folder; none.
    static std::unique_ptr<UlmexMachine> Create(CR51DataServer* server, UlmexProject& project,
                                                const r6600::UlmexPublishedElement& element);
};

class UlmexPoint final : public CUlmexDefectProvider {
  public:
    // Defects and variables, then the velocity band limits when the element has a band.
    UlmexPoint(CR51DataServer* server, UlmexItem* parent,
               const r6600::UlmexPublishedElement& element, platform::ua::NodeId nodeId);
};

// One defect of an element, bound to one long-term average record of the element's block.
class UlmexDefect final : public UlmexItem {
  public:
    // The defect with its folder and variables; none when its folder cannot be added.
    static std::unique_ptr<UlmexDefect> Create(CR51DataServer* server, CUlmexDefectProvider& owner,
                                               std::size_t recordOffset, const std::string& name);
    // The owner's prefix, "-" and the defect's name.
    std::string GetNodeName() const override;
    void AddStatusNodes();
    void AddLongTermNodes(const std::string& period);
    void UpdateStatusNodes();
    // One averaging block (offset inside the record) under the period letter.
    void UpdateLongTermNodes(const std::string& period, std::size_t blockOffset);

    void AddFloatVariable(const std::string& name);
    void AddUInt32Variable(const std::string& name);
    void SetFloatValue(const std::string& name, double value, uint32_t status, uint64_t localTime);
    void SetUInt32Value(const std::string& name, int32_t value, uint32_t status,
                        uint64_t localTime);

    CUlmexDefectProvider& Owner() const { return owner_; }

  private:
    UlmexDefect(CR51DataServer* server, CUlmexDefectProvider& owner, std::size_t recordOffset,
                const std::string& name, platform::ua::NodeId nodeId);
    // The record inside the owner's block.
    const uint8_t* Record() const;

    CUlmexDefectProvider& owner_;
    std::size_t recordOffset_;
};

class UlmexProjectSpeedInput {
  public:
    virtual ~UlmexProjectSpeedInput() = default;
    int32_t id = 0;
    double k = 0.0;  // hz = written value × k + q
    double q = 0.0;
};

// A writable speed input: its variable (named by "opcNode") below "Ulmex"; a client's write
// is scaled and sent to the engine.
class UlmexProjectSpeedInput_this_Server final : public UlmexProjectSpeedInput, public UlmexItem {
  public:
    // The input with its variable; none for a skipped one.
    static std::unique_ptr<UlmexProjectSpeedInput_this_Server> Create(
        CR51DataServer* server, const r6600::UlmexPublishedSpeedInput& input,
        UlmexProject& project);
    UlmexProjectSpeedInput_this_Server(CR51DataServer* server, std::wstring opcNode,
                                       UlmexProject& project);
};

class UlmexProject final : public UlmexItem {
  public:
    // Builds the speed inputs and the machines below the existing root folder.
    UlmexProject(CR51DataServer* server, const Json::Value& root, platform::ua::NodeId rootFolder);
    ~UlmexProject() override;

    const std::string& GetPrefix() const { return prefix_; }
    const std::vector<std::unique_ptr<UlmexMachine>>& Machines() const { return machines_; }
    // Input id to the input made last with that id.
    const std::map<int32_t, UlmexProjectSpeedInput_this_Server*>& SpeedInputs() const {
        return speedInputs_;
    }

  private:
    std::string prefix_;
    std::vector<std::unique_ptr<UlmexMachine>> machines_;
    // Every input made, also one whose id a later input took in the map: its variable's node
    // context still points to it.
    std::vector<std::unique_ptr<UlmexProjectSpeedInput_this_Server>> ownedInputs_;
    std::map<int32_t, UlmexProjectSpeedInput_this_Server*> speedInputs_;
};

// Reads and parses the tree file through the storage's reading of it
// (r6600::ReadUlmexTreeDocument). False when it cannot be opened or read, and with
// "Reading ulmex tree error : %s" in the server log when it is not JSON.
bool ReadUlmexTreeFile(const std::string& path, Json::Value& document);
