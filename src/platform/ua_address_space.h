#pragma once
// The OPC UA address space as the online server writes it: the node, value and status types
// it hands over, and the calls it makes (add an Object node of FolderType or a Variable node,
// delete a node with its references, write a node's Value with its status and both time
// stamps, keep a context pointer on a node, be told of a client's write), each answered with
// an OPC UA status code. The server side behind these calls is replaceable:
// MemoryAddressSpace keeps the nodes in memory (tests inspect it and play a client's write
// through ClientWrite); the wire server (platform/opcua) serves them to clients.
//
// A client's write of a Value is checked the same way by both: the value's type must equal
// the node's data type (BadTypeMismatch), the AccessLevel must allow writing
// (BadNotWritable); then the value is stored and the after-write hook runs; a Bad answer of
// the hook restores the previous DataValue and is the write's result.
//
// Times are FILETIME counts in UTC (100-ns units since 1601-01-01, which is also what an OPC
// UA DateTime counts).
//
// Threads: every call of MemoryAddressSpace may come from any thread; each takes the
// object's own lock (the hook runs without it). The wire server is not thread-safe: its
// owner serialises every call.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::ua {

using StatusCode = uint32_t;
constexpr StatusCode kGood = 0;
constexpr StatusCode kGoodNoData = 0x00A50000;
constexpr StatusCode kBadCommunicationError = 0x80050000;
constexpr StatusCode kBadShutdown = 0x800C0000;
constexpr StatusCode kBadNotWritable = 0x803B0000;
constexpr StatusCode kBadNoCommunication = 0x80310000;
constexpr StatusCode kBadNodeIdUnknown = 0x80340000;
constexpr StatusCode kBadParentNodeIdInvalid = 0x805B0000;
constexpr StatusCode kBadNodeIdExists = 0x805E0000;
constexpr StatusCode kBadTypeMismatch = 0x80740000;

// Good, or Good with a qualifier (GoodNoData); not Uncertain or Bad.
inline bool is_good(StatusCode code) {
    return (code & 0xC0000000u) == 0;
}

// Namespace-0 nodes the server refers to.
constexpr uint32_t kRootFolder = 84;
constexpr uint32_t kObjectsFolder = 85;
constexpr uint32_t kOrganizes = 35;
constexpr uint32_t kFolderType = 61;
constexpr uint32_t kBaseDataVariableType = 63;
constexpr uint32_t kBooleanType = 1;
constexpr uint32_t kInt32Type = 6;
constexpr uint32_t kUInt32Type = 7;
constexpr uint32_t kFloatType = 10;
constexpr uint32_t kDoubleType = 11;

struct NodeId {
    uint16_t ns = 0;
    bool isString = false;
    uint32_t numeric = 0;
    std::string text;

    static NodeId Numeric(uint16_t ns, uint32_t id) { return {ns, false, id, {}}; }
    static NodeId String(uint16_t ns, std::string id) { return {ns, true, 0, std::move(id)}; }
    bool IsNull() const { return ns == 0 && !isString && numeric == 0; }
    auto operator<=>(const NodeId&) const = default;
};

struct QualifiedName {
    uint16_t ns = 0;
    std::string name;
};

struct LocalizedText {
    std::string locale;
    std::string text;
};

// A scalar value; monostate is "no value".
using Variant = std::variant<std::monostate, bool, int32_t, uint32_t, float, double>;

// The data type node of a value's type (0 for no value).
uint32_t data_type_of(const Variant& value);

struct VariableAttributes {
    LocalizedText displayName;
    LocalizedText description;
    NodeId dataType;
    int32_t valueRank = -2;
    uint8_t accessLevel = 1;  // current read
    uint8_t userAccessLevel = 0;
    double minimumSamplingInterval = 0.0;
    bool historizing = false;
    Variant value;
};

struct ObjectAttributes {
    LocalizedText displayName;
    LocalizedText description;
};

struct DataValue {
    Variant value;
    StatusCode status = kGood;
    uint64_t sourceTimestamp = 0;
    uint64_t serverTimestamp = 0;
};

class AddressSpace {
  public:
    virtual ~AddressSpace() = default;
    // Adds a Variable node with the requested id below the parent; the new id goes to
    // outId (when given). Bad when the id exists or the parent is unknown.
    virtual StatusCode AddVariableNode(const NodeId& requested, const NodeId& parent,
                                       const NodeId& referenceType, const QualifiedName& browseName,
                                       const NodeId& typeDefinition,
                                       const VariableAttributes& attributes, NodeId* outId) = 0;
    // Deletes the node (and, when asked, the references to it).
    virtual StatusCode DeleteNode(const NodeId& id, bool deleteReferences) = 0;
    // Writes the Value attribute with its status and time stamps.
    virtual StatusCode WriteValue(const NodeId& id, const DataValue& value) = 0;
    // Adds an Object node (a folder when the type definition is FolderType) below the
    // parent; Bad as AddVariableNode.
    virtual StatusCode AddObjectNode(const NodeId& requested, const NodeId& parent,
                                     const NodeId& referenceType, const QualifiedName& browseName,
                                     const NodeId& typeDefinition,
                                     const ObjectAttributes& attributes, NodeId* outId) = 0;
    // A pointer kept with a node for the after-write hook (not owned).
    virtual StatusCode SetNodeContext(const NodeId& id, void* context) = 0;
    virtual StatusCode GetNodeContext(const NodeId& id, void** context) = 0;

    // Runs after a client's write of a Value was stored: the node, its context and the
    // value written. A Bad answer undoes the write and is its result.
    using AfterWriteHook =
        std::function<StatusCode(const NodeId& id, void* context, const DataValue& value)>;
    virtual void SetAfterWriteHook(AfterWriteHook hook) = 0;
};

class MemoryAddressSpace final : public AddressSpace {
  public:
    struct Node {
        bool isObject = false;
        void* context = nullptr;
        NodeId id;
        NodeId parent;
        NodeId referenceType;
        QualifiedName browseName;
        NodeId typeDefinition;
        VariableAttributes attributes;
        DataValue value;  // the attributes' value at creation, then every write
        int32_t writes = 0;
    };

    // Holds the namespace-0 Root and Objects folders.
    MemoryAddressSpace() = default;

    StatusCode AddVariableNode(const NodeId& requested, const NodeId& parent,
                               const NodeId& referenceType, const QualifiedName& browseName,
                               const NodeId& typeDefinition, const VariableAttributes& attributes,
                               NodeId* outId) override;
    StatusCode DeleteNode(const NodeId& id, bool deleteReferences) override;
    // A value of another type than the node's data type is refused (no value is accepted).
    StatusCode WriteValue(const NodeId& id, const DataValue& value) override;
    StatusCode AddObjectNode(const NodeId& requested, const NodeId& parent,
                             const NodeId& referenceType, const QualifiedName& browseName,
                             const NodeId& typeDefinition, const ObjectAttributes& attributes,
                             NodeId* outId) override;
    StatusCode SetNodeContext(const NodeId& id, void* context) override;
    StatusCode GetNodeContext(const NodeId& id, void** context) override;
    void SetAfterWriteHook(AfterWriteHook hook) override;

    // A client's write of the Value attribute, checked and hooked as a client's write is.
    StatusCode ClientWrite(const NodeId& id, const DataValue& value);

    std::optional<Node> Find(const NodeId& id) const;
    // The string ids of namespace 1, sorted.
    std::vector<std::string> Names() const;
    // Successful calls that changed the space.
    int64_t Changes() const;

  private:
    mutable std::mutex lock_;
    std::map<NodeId, Node> nodes_;
    int64_t changes_ = 0;
    AfterWriteHook hook_;
};

}  // namespace platform::ua
