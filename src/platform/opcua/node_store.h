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

// A reference's target is the key of the target's entry in the store (its address is
// stable); a removed node takes every reference to it along.
struct Reference {
    uint32_t type = 0;  // namespace-0 reference type
    bool forward = true;
    const NodeId* target = nullptr;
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
    uint32_t dataType = 0;                 // namespace-0 data type
    uint32_t typeDefinition = 0;           // namespace-0 type; 0 for none
    uint32_t parentReference = 0;          // the reference type from the parent; 0 for none
    uint16_t displayLocale = 0;            // index into the store's locales
    float minimumSamplingInterval = 0.0f;  // milliseconds
    const NodeId* parent = nullptr;        // the parent's key in the store; none for none
    QualifiedName browseName;
    std::string displayText;
    std::vector<Reference> references;
    platform::ua::DataValue value;        // owner's Variable nodes
    std::unique_ptr<Variant> fixedValue;  // namespace-0 Variable nodes
    // What few nodes have, kept apart so a variable stays small.
    struct Extra {
        LocalizedText description;
        LocalizedText inverseName;
        void* context = nullptr;  // not owned
    };
    std::unique_ptr<Extra> extra;
    std::unique_ptr<std::vector<MonitoredItem*>> watchers;  // not owned; made by the first

    Extra& Extras() {
        if (!extra)
            extra = std::make_unique<Extra>();
        return *extra;
    }
    void* Context() const { return extra ? extra->context : nullptr; }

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
    // The display name kept in two parts: the text, and the locale as an index into the
    // store's few locales (one string for every node of a locale).
    void SetDisplayName(Node& node, const LocalizedText& name);
    LocalizedText DisplayName(const Node& node) const;
    std::size_t Size() const { return nodes_.size(); }

  private:
    void Build();
    Node& Static(uint32_t id, uint8_t nodeClass, const char* name, uint32_t parent,
                 uint32_t referenceType, uint32_t typeDefinition);

    Map nodes_;
    std::vector<std::string> locales_{""};
};

}  // namespace opcua
