#pragma once
// The server's nodes: a hash from NodeId to node, with the static namespace-0 table (Root,
// Objects, Types, Views, the Server object with its status, the reference types and the
// types used) and the namespace-1 nodes the owner adds.
//
// A node's parent link is its inverse hierarchical reference; its other references are
// kept on both ends (forward on the source, inverse on the target). A Variable node of the
// owner keeps its DataValue in place: a write of a scalar allocates nothing.
//
// Threads: the server's (not thread-safe).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/opcua/binary_codec.h"

namespace opcua {

struct NodeIdHash {
    std::size_t operator()(const NodeId& id) const noexcept;
};

enum NodeClass : uint8_t {
    kClassObject = 1,
    kClassVariable = 2,
    kClassMethod = 4,
    kClassObjectType = 8,
    kClassVariableType = 16,
    kClassReferenceType = 32,
    kClassDataType = 64,
    kClassView = 128,
};

struct Reference {
    uint32_t type = 0;  // namespace-0 reference type
    bool forward = true;
    NodeId target;
};

struct MonitoredItem;

// Values of namespace-0 nodes that are computed when read.
enum class Dynamic : uint8_t { None, CurrentTime, ServerStatus, BuildInfo };

struct Node {
    uint8_t nodeClass = kClassObject;
    uint8_t accessLevel = 0;
    uint8_t eventNotifier = 0;
    bool historizing = false;
    bool isAbstract = false;
    bool symmetric = false;
    Dynamic dynamic = Dynamic::None;
    int32_t valueRank = -2;
    uint32_t dataType = 0;         // namespace-0 data type
    uint32_t typeDefinition = 0;   // namespace-0 type; 0 for none
    uint32_t parentReference = 0;  // the reference type from the parent; 0 for none
    NodeId parent;
    QualifiedName browseName;
    LocalizedText displayName;
    std::vector<Reference> references;
    platform::ua::DataValue value;        // owner's Variable nodes
    std::unique_ptr<Variant> fixedValue;  // namespace-0 Variable nodes
    std::unique_ptr<LocalizedText> description;
    std::unique_ptr<LocalizedText> inverseName;
    void* context = nullptr;
    double minimumSamplingInterval = 0.0;
    std::vector<MonitoredItem*> watchers;  // not owned

    bool OwnVariable() const {
        return nodeClass == kClassVariable && !fixedValue && dynamic == Dynamic::None;
    }
};

class NodeStore {
  public:
    using Map = std::unordered_map<NodeId, Node, NodeIdHash>;

    NodeStore();

    Node* Find(const NodeId& id);
    const Node* Find(const NodeId& id) const;
    // Adds a node below its parent; BadNodeIdExists, BadParentNodeIdInvalid.
    StatusCode Add(const NodeId& id, const NodeId& parent, uint32_t referenceType, Node node);
    // Removes the node and every reference to it; its children lose their parent link.
    // The node's watchers are handed to the caller to detach.
    StatusCode Remove(const NodeId& id, std::vector<MonitoredItem*>& watchers);
    // Whether type is base or one of its subtypes (reference and data types).
    bool IsSubtype(uint32_t type, uint32_t base) const;
    std::size_t Size() const { return nodes_.size(); }

  private:
    void Build();
    Node& Static(uint32_t id, uint8_t nodeClass, const char* name, uint32_t parent,
                 uint32_t referenceType, uint32_t typeDefinition);

    Map nodes_;
};

}  // namespace opcua
