#include "platform/ua_address_space.h"

namespace platform::ua {

namespace {

bool is_standard_folder(const NodeId& id) {
    return id.ns == 0 && !id.isString &&
           (id.numeric == kRootFolder || id.numeric == kObjectsFolder);
}

}  // namespace

uint32_t data_type_of(const Variant& value) {
    switch (value.index()) {
        case 1:
            return kBooleanType;
        case 2:
            return kInt32Type;
        case 3:
            return kUInt32Type;
        case 4:
            return kFloatType;
        case 5:
            return kDoubleType;
        default:
            return 0;
    }
}

StatusCode MemoryAddressSpace::AddVariableNode(const NodeId& requested, const NodeId& parent,
                                               const NodeId& referenceType,
                                               const QualifiedName& browseName,
                                               const NodeId& typeDefinition,
                                               const VariableAttributes& attributes,
                                               NodeId* outId) {
    std::lock_guard<std::mutex> guard(lock_);
    if (requested.IsNull() || is_standard_folder(requested) || nodes_.count(requested) != 0)
        return kBadNodeIdExists;
    if (!is_standard_folder(parent) && nodes_.count(parent) == 0)
        return kBadParentNodeIdInvalid;
    Node node;
    node.id = requested;
    node.parent = parent;
    node.referenceType = referenceType;
    node.browseName = browseName;
    node.typeDefinition = typeDefinition;
    node.attributes = attributes;
    node.value.value = attributes.value;
    nodes_.emplace(requested, std::move(node));
    ++changes_;
    if (outId != nullptr)
        *outId = requested;
    return kGood;
}

StatusCode MemoryAddressSpace::DeleteNode(const NodeId& id, bool /*deleteReferences*/) {
    std::lock_guard<std::mutex> guard(lock_);
    // A node's only references here are its parent's and its own: they go with it.
    if (nodes_.erase(id) == 0)
        return kBadNodeIdUnknown;
    ++changes_;
    return kGood;
}

StatusCode MemoryAddressSpace::WriteValue(const NodeId& id, const DataValue& value) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = nodes_.find(id);
    if (found == nodes_.end())
        return kBadNodeIdUnknown;
    Node& node = found->second;
    const uint32_t type = data_type_of(value.value);
    if (type != 0 && !(node.attributes.dataType == NodeId::Numeric(0, type)))
        return kBadTypeMismatch;
    node.value = value;
    ++node.writes;
    ++changes_;
    return kGood;
}

StatusCode MemoryAddressSpace::AddObjectNode(const NodeId& requested, const NodeId& parent,
                                             const NodeId& referenceType,
                                             const QualifiedName& browseName,
                                             const NodeId& typeDefinition,
                                             const ObjectAttributes& attributes, NodeId* outId) {
    VariableAttributes common;
    common.displayName = attributes.displayName;
    common.description = attributes.description;
    const StatusCode status = AddVariableNode(requested, parent, referenceType, browseName,
                                              typeDefinition, common, outId);
    if (is_good(status)) {
        std::lock_guard<std::mutex> guard(lock_);
        nodes_[requested].isObject = true;
    }
    return status;
}

StatusCode MemoryAddressSpace::SetNodeContext(const NodeId& id, void* context) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = nodes_.find(id);
    if (found == nodes_.end())
        return kBadNodeIdUnknown;
    found->second.context = context;
    return kGood;
}

StatusCode MemoryAddressSpace::GetNodeContext(const NodeId& id, void** context) {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = nodes_.find(id);
    if (found == nodes_.end())
        return kBadNodeIdUnknown;
    *context = found->second.context;
    return kGood;
}

void MemoryAddressSpace::SetAfterWriteHook(AfterWriteHook hook) {
    std::lock_guard<std::mutex> guard(lock_);
    hook_ = std::move(hook);
}

StatusCode MemoryAddressSpace::ClientWrite(const NodeId& id, const DataValue& value) {
    DataValue previous;
    void* context = nullptr;
    AfterWriteHook hook;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const auto found = nodes_.find(id);
        if (found == nodes_.end())
            return kBadNodeIdUnknown;
        Node& node = found->second;
        if (node.isObject || (node.attributes.accessLevel & 0x02) == 0)
            return kBadNotWritable;
        if (!(node.attributes.dataType == NodeId::Numeric(0, data_type_of(value.value))))
            return kBadTypeMismatch;
        previous = node.value;
        node.value = value;
        ++node.writes;
        ++changes_;
        context = node.context;
        hook = hook_;
    }
    const StatusCode answer = hook ? hook(id, context, value) : kGood;
    if (is_good(answer))
        return kGood;
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = nodes_.find(id);
    if (found != nodes_.end())
        found->second.value = previous;
    return answer;
}

std::optional<MemoryAddressSpace::Node> MemoryAddressSpace::Find(const NodeId& id) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = nodes_.find(id);
    if (found == nodes_.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> MemoryAddressSpace::Names() const {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> names;
    for (const auto& [id, node] : nodes_) {
        if (id.ns == 1 && id.isString)
            names.push_back(id.text);
    }
    return names;
}

int64_t MemoryAddressSpace::Changes() const {
    std::lock_guard<std::mutex> guard(lock_);
    return changes_;
}

}  // namespace platform::ua
