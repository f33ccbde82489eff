/*
 * Holds the server's nodes. The fixed namespace-0 tree is built once, on construction; after that
 * nodes are looked up, added and removed, and subtype questions are answered by climbing parent
 * links. Nodes point at one another through the addresses of the map's keys, so a change has to
 * keep both ends of a link in step: Add writes the child's parent link and the parent's forward
 * reference together, and Remove undoes both. Display names share one locale table, which nodes
 * index into.
 */
#include "platform/opcua/node_store.h"

#include <algorithm>
#include <functional>

#include "platform/opcua/status_codes.h"

namespace opcua {

// Hashes the text or the number, then mixes the namespace in. For namespace 0 the product is 0 and
// the bare hash remains; for others a large odd constant spreads the small number over the high
// bits, so 85 in namespace 0 and 85 in namespace 1 hash differently.
std::size_t NodeIdHash::operator()(const NodeId& id) const noexcept {
    const std::size_t base =
        id.isString ? std::hash<std::string>{}(id.text) : std::hash<uint64_t>{}(id.numeric);
    return base ^ (static_cast<std::size_t>(id.ns) * 0x9E3779B97F4A7C15ull);
}

NodeStore::NodeStore() {
    Build();
}

Node* NodeStore::Find(const NodeId& id) {
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

const Node* NodeStore::Find(const NodeId& id) const {
    const auto found = nodes_.find(id);
    return found == nodes_.end() ? nullptr : &found->second;
}

// The checks come before the first change, so a refused node leaves the store as it was. A null id
// gets the same status as a duplicate. A null parent is allowed and gives a root; any other parent
// must already be in the store.
StatusCode NodeStore::Add(const NodeId& id, const NodeId& parent, uint32_t referenceType,
                          Node node) {
    if (id.IsNull() || nodes_.count(id) != 0)
        return kBadNodeIdExists;
    Node* parentNode = nullptr;
    if (!parent.IsNull()) {
        parentNode = Find(parent);
        if (parentNode == nullptr)
            return kBadParentNodeIdInvalid;
    }
    node.parentReference = parentNode != nullptr ? referenceType : 0;
    node.parent = nullptr;
    // The link must be the address of the key inside the map, not of the argument, which may not
    // outlive the call. An unordered_map keeps its elements in place when it rehashes, so this
    // address and parentNode both stay valid across the insertion below.
    if (parentNode != nullptr)
        node.parent = &nodes_.find(parent)->first;
    const auto added = nodes_.emplace(id, std::move(node)).first;
    if (parentNode != nullptr)
        parentNode->references.push_back({referenceType, true, &added->first});
    return kGood;
}

// Unlinks the node from its neighbours, then erases it. An unknown id leaves the caller's vector
// untouched; otherwise its old content is replaced, by an empty list if nobody watched.
StatusCode NodeStore::Remove(const NodeId& id, std::vector<MonitoredItem*>& watchers) {
    const auto found = nodes_.find(id);
    if (found == nodes_.end())
        return kBadNodeIdUnknown;
    Node& node = found->second;
    const NodeId* key = &found->first;
    // Targets are compared by address, which works because a reference holds the store's own key
    // and not a copy.
    auto drop_reference_to = [&](const NodeId& holder) {
        Node* other = Find(holder);
        if (other == nullptr)
            return;
        auto& refs = other->references;
        refs.erase(std::remove_if(refs.begin(), refs.end(),
                                  [&](const Reference& r) { return r.target == key; }),
                   refs.end());
    };
    if (node.parentReference != 0 && node.parent != nullptr)
        drop_reference_to(*node.parent);
    for (const Reference& r : node.references) {
        if (!r.forward) {
            drop_reference_to(*r.target);
            continue;
        }
        // A forward target is either a child, whose parent link points back here, or the far end
        // of another reference, which holds an inverse entry. A child stays in the store without a
        // parent and can still be found by id.
        Node* child = Find(*r.target);
        if (child != nullptr && child->parent == key) {
            child->parent = nullptr;
            child->parentReference = 0;
        } else {
            drop_reference_to(*r.target);
        }
    }
    watchers = node.watchers ? std::move(*node.watchers) : std::vector<MonitoredItem*>{};
    // Erasing comes last: node, key and the references walked above live inside this entry.
    nodes_.erase(found);
    return kGood;
}

void NodeStore::SetDisplayName(Node& node, const LocalizedText& name) {
    node.displayText = name.text;
    auto found = std::find(locales_.begin(), locales_.end(), name.locale);
    if (found == locales_.end()) {
        // The index has 16 bits. With 65535 entries one more still fits, at index 65535; with
        // 65536 the name falls back to entry 0, the empty locale the table starts with.
        if (locales_.size() > 0xFFFF) {
            node.displayLocale = 0;  // beyond the table: no locale
            return;
        }
        found = locales_.insert(locales_.end(), name.locale);
    }
    node.displayLocale = static_cast<uint16_t>(found - locales_.begin());
}

LocalizedText NodeStore::DisplayName(const Node& node) const {
    return {locales_[node.displayLocale], node.displayText};
}

// Climbs from type over HasSubtype (45) parent links. IsSubtype(46, 33) goes 46, 44, 34, 33 and is
// true; IsSubtype(40, 33) goes 40, 32, 31 and is false, since 31 hangs below its folder by
// Organizes. The 32-step guard ends the walk even if the links formed a ring.
bool NodeStore::IsSubtype(uint32_t type, uint32_t base) const {
    for (int guard = 0; guard < 32; ++guard) {
        if (type == base)
            return true;
        const Node* node = Find(NodeId::Numeric(0, type));
        if (node == nullptr || node->parentReference != 45 || node->parent == nullptr ||
            node->parent->ns != 0 || node->parent->isString)
            return false;
        type = node->parent->numeric;
    }
    return false;
}

// Adds one namespace-0 node and looks it up again to hand it back for further settings. That needs
// Add to succeed: ids must be unique and a parent must be built before its children.
Node& NodeStore::Static(uint32_t id, uint8_t nodeClass, const char* name, uint32_t parent,
                        uint32_t referenceType, uint32_t typeDefinition) {
    Node node;
    node.nodeClass = nodeClass;
    node.browseName = {0, name};
    node.displayText = name;
    node.typeDefinition = typeDefinition;
    if (nodeClass == kClassVariable) {
        node.accessLevel = 1;
        node.valueRank = -1;
    }
    Add(NodeId::Numeric(0, id), parent == 0 ? NodeId{} : NodeId::Numeric(0, parent), referenceType,
        std::move(node));
    return *Find(NodeId::Numeric(0, id));
}

// The order matters, because a node is refused while its parent is missing. Type definitions and
// data types are kept as plain numbers and may come later than their users: Root names folder type
// 61 long before that node exists.
void NodeStore::Build() {
    constexpr uint32_t kOrganizes = 35, kHasSubtype = 45, kHasProperty = 46, kHasComponent = 47;
    constexpr uint32_t kFolder = 61, kBaseObject = 58, kBaseDataVariable = 63, kProperty = 68;

    Static(84, kClassObject, "Root", 0, 0, kFolder);
    Static(85, kClassObject, "Objects", 84, kOrganizes, kFolder);
    Static(86, kClassObject, "Types", 84, kOrganizes, kFolder);
    Static(87, kClassObject, "Views", 84, kOrganizes, kFolder);
    Static(88, kClassObject, "ObjectTypes", 86, kOrganizes, kFolder);
    Static(89, kClassObject, "VariableTypes", 86, kOrganizes, kFolder);
    Static(90, kClassObject, "DataTypes", 86, kOrganizes, kFolder);
    Static(91, kClassObject, "ReferenceTypes", 86, kOrganizes, kFolder);

    struct RefType {
        uint32_t id;
        const char* name;
        uint32_t parent;
        bool isAbstract;
        bool symmetric;
        const char* inverse;
    };
    // Parent 0 marks the top of the tree, which goes into the ReferenceTypes folder. The others
    // hang below their parent by HasSubtype, the link that IsSubtype follows, and so a row must
    // stand after its parent's.
    const RefType refTypes[] = {
        {31, "References", 0, true, true, nullptr},
        {32, "NonHierarchicalReferences", 31, true, false, nullptr},
        {33, "HierarchicalReferences", 31, true, false, "InverseHierarchicalReferences"},
        {34, "HasChild", 33, true, false, "ChildOf"},
        {35, "Organizes", 33, false, false, "OrganizedBy"},
        {40, "HasTypeDefinition", 32, false, false, "TypeDefinitionOf"},
        {44, "Aggregates", 34, true, false, "AggregatedBy"},
        {45, "HasSubtype", 34, false, false, "SubtypeOf"},
        {46, "HasProperty", 44, false, false, "PropertyOf"},
        {47, "HasComponent", 44, false, false, "ComponentOf"},
    };
    for (const RefType& r : refTypes) {
        Node& node = r.parent == 0
                         ? Static(r.id, kClassReferenceType, r.name, 91, kOrganizes, 0)
                         : Static(r.id, kClassReferenceType, r.name, r.parent, kHasSubtype, 0);
        node.isAbstract = r.isAbstract;
        node.symmetric = r.symmetric;
        if (r.inverse != nullptr)
            node.Extras().inverseName = LocalizedText{"", r.inverse};
    }

    Static(kBaseObject, kClassObjectType, "BaseObjectType", 88, kOrganizes, 0);
    Static(kFolder, kClassObjectType, "FolderType", kBaseObject, kHasSubtype, 0);
    Static(2004, kClassObjectType, "ServerType", kBaseObject, kHasSubtype, 0);
    Static(2013, kClassObjectType, "ServerCapabilitiesType", kBaseObject, kHasSubtype, 0);

    Static(62, kClassVariableType, "BaseVariableType", 89, kOrganizes, 0).isAbstract = true;
    Static(kBaseDataVariable, kClassVariableType, "BaseDataVariableType", 62, kHasSubtype, 0);
    Static(kProperty, kClassVariableType, "PropertyType", 62, kHasSubtype, 0);
    Static(2138, kClassVariableType, "ServerStatusType", kBaseDataVariable, kHasSubtype, 0);
    Static(3051, kClassVariableType, "BuildInfoType", kBaseDataVariable, kHasSubtype, 0);
    // The variable types start out with BaseDataType (24). The two lines after the loop give 2138
    // and 3051 their own structures, so they have to follow it.
    for (uint32_t id : {62u, 63u, 68u, 2138u, 3051u}) {
        Node* type = Find(NodeId::Numeric(0, id));
        type->dataType = 24;
        type->valueRank = -2;
    }
    Find(NodeId::Numeric(0, 2138))->dataType = 862;
    Find(NodeId::Numeric(0, 3051))->dataType = 338;

    struct DataType {
        uint32_t id;
        const char* name;
        uint32_t parent;
        bool isAbstract;
    };
    const DataType dataTypes[] = {
        {24, "BaseDataType", 0, true},
        {26, "Number", 24, true},
        {27, "Integer", 26, true},
        {28, "UInteger", 26, true},
        {1, "Boolean", 24, false},
        {3, "Byte", 28, false},
        {6, "Int32", 27, false},
        {7, "UInt32", 28, false},
        {10, "Float", 26, false},
        {11, "Double", 26, false},
        {12, "String", 24, false},
        {13, "DateTime", 24, false},
        {15, "ByteString", 24, false},
        {17, "NodeId", 24, false},
        {19, "StatusCode", 24, false},
        {20, "QualifiedName", 24, false},
        {21, "LocalizedText", 24, false},
        {22, "Structure", 24, true},
        {29, "Enumeration", 24, true},
        {852, "ServerState", 29, false},
        {862, "ServerStatusDataType", 22, false},
        {338, "BuildInfo", 22, false},
    };
    for (const DataType& t : dataTypes) {
        Node& node = t.parent == 0 ? Static(t.id, kClassDataType, t.name, 90, kOrganizes, 0)
                                   : Static(t.id, kClassDataType, t.name, t.parent, kHasSubtype, 0);
        node.isAbstract = t.isAbstract;
    }

    Static(2253, kClassObject, "Server", 85, kOrganizes, 2004);
    // The reference returned points into the map, so the calls below can set the value in place. A
    // fixedValue is served as it stands; a dynamic kind is computed on reading.
    auto variable = [&](uint32_t id, const char* name, uint32_t parent, uint32_t reference,
                        uint32_t type, uint32_t dataType, int32_t rank) -> Node& {
        Node& node = Static(id, kClassVariable, name, parent, reference, type);
        node.dataType = dataType;
        node.valueRank = rank;
        return node;
    };
    variable(2254, "ServerArray", 2253, kHasProperty, kProperty, 12, 1).fixedValue =
        std::make_unique<Variant>(Variant::StringArray({"urn:"}));
    // The position in this array is the namespace index: entry 0 for namespace 0, entry 1 for the
    // owner's nodes.
    variable(2255, "NamespaceArray", 2253, kHasProperty, kProperty, 12, 1).fixedValue =
        std::make_unique<Variant>(Variant::StringArray({"http://opcfoundation.org/UA/", "urn:"}));
    variable(2256, "ServerStatus", 2253, kHasComponent, 2138, 862, -1).dynamic =
        Dynamic::ServerStatus;
    variable(2257, "StartTime", 2256, kHasComponent, kBaseDataVariable, 13, -1).dynamic =
        Dynamic::CurrentTime;  // replaced by the start time when read
    variable(2258, "CurrentTime", 2256, kHasComponent, kBaseDataVariable, 13, -1).dynamic =
        Dynamic::CurrentTime;
    variable(2259, "State", 2256, kHasComponent, kBaseDataVariable, 852, -1).fixedValue =
        std::make_unique<Variant>(Variant::Int32(0));
    variable(2260, "BuildInfo", 2256, kHasComponent, 3051, 338, -1).dynamic = Dynamic::BuildInfo;
    // The build fields get neither a value nor a dynamic kind here, and OwnVariable() takes such a
    // node for one of the owner's. The server's constructor gives 2261 to 2266 their fixed values.
    variable(2262, "ProductUri", 2260, kHasComponent, kBaseDataVariable, 12, -1);
    variable(2263, "ManufacturerName", 2260, kHasComponent, kBaseDataVariable, 12, -1);
    variable(2261, "ProductName", 2260, kHasComponent, kBaseDataVariable, 12, -1);
    variable(2264, "SoftwareVersion", 2260, kHasComponent, kBaseDataVariable, 12, -1);
    variable(2265, "BuildNumber", 2260, kHasComponent, kBaseDataVariable, 12, -1);
    variable(2266, "BuildDate", 2260, kHasComponent, kBaseDataVariable, 13, -1);
    variable(2992, "SecondsTillShutdown", 2256, kHasComponent, kBaseDataVariable, 7, -1)
        .fixedValue = std::make_unique<Variant>(Variant::UInt32(0));
    variable(2993, "ShutdownReason", 2256, kHasComponent, kBaseDataVariable, 21, -1).fixedValue =
        std::make_unique<Variant>(Variant::Text({}));
    variable(2267, "ServiceLevel", 2253, kHasProperty, kProperty, 3, -1).fixedValue =
        std::make_unique<Variant>(Variant::Byte(255));
    Static(2268, kClassObject, "ServerCapabilities", 2253, kHasComponent, 2013);
}

}  // namespace opcua
