/*
 * Names, stores, loads and compares the nodes of a project tree. Write and Read carry an item as
 * nested chunks: the header fields, then write_body or read_body for the node type's own data,
 * then the optional extension. The node type selects which data is sized, written, read and
 * compared, so a new type needs a case in each of those switches. The sizes must be right before
 * writing starts, because every chunk begins with its own length. Read and the MakeDefault methods
 * first reset the whole item.
 */
#include "params/project_item.h"

#include <algorithm>
#include <cstring>

#include "core/chunk.h"
#include "core/ret.h"
#include "core/stream.h"
#include "core/text_utils.h"
#include "params/item_names.h"
#include "params/record_chunks.h"

namespace r6600 {

namespace {

constexpr int32_t kDefaultNameBuffer = 511;

// Relies on the node types being consecutive, with the root lowest and the measurement highest.
bool is_known_node_type(int32_t type) {
    return type >= NodeRoot && type <= NodeMeasurement;
}

}  // namespace

const ProjectItemBody& default_item_body() {
    static const ProjectItemBody kDefault;
    return kDefault;
}

const ProjectItem& default_project_item() {
    static const ProjectItem kDefault;
    return kDefault;
}

// The view points into the name field, so it changes with the field and must not outlive the item.
std::string_view ProjectItem::GetName() const {
    const auto end = std::find(name.begin(), name.end(), '\0');
    return {name.data(), static_cast<size_t>(end - name.begin())};
}

void ProjectItem::SetName(std::string_view text, int32_t textCodePage) {
    // Without a zero byte find gives npos, the largest value, and min then takes the whole text.
    // The text is copied before the field is cleared, so it may be a view of this item's own name.
    std::string cut(text.substr(0, std::min(text.size(), text.find('\0'))));
    cut_text(cut, kNameBytes - 1, is_utf8_code_page(textCodePage));
    name.fill('\0');
    std::copy(cut.begin(), cut.end(), name.begin());
    codePage = textCodePage;
}

void ProjectItem::SetDefaultName(int32_t nameCodePage) {
    GetDefaultName(name.data(), kNameBytes);
    // GetDefaultName writes only the text and its terminator. The rest is cleared here: when an
    // 8-byte name replaces a 20-byte one, the old tail would otherwise still be stored with the
    // item.
    std::fill(name.begin() + static_cast<ptrdiff_t>(GetName().size()), name.end(), '\0');
    codePage = nameCodePage;
}

void ProjectItem::GetDefaultName(char* buffer, int32_t size) const {
    if (buffer == nullptr || size <= 0)
        return;
    std::string text =
        default_item_name(static_cast<uint32_t>(id), body.nodeType, body.cell.typeParam);
    // Only a measurement can carry a UTF-8 unit text; the names of other nodes are cut at the
    // plain byte count.
    const bool utf8 =
        body.nodeType == NodeMeasurement && measurement_descriptor_is_utf8(body.cell.typeParam);
    // One byte is kept for the terminator, so a size of 1 gives an empty text.
    cut_text(text, static_cast<size_t>(size - 1), utf8);
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
}

std::string ProjectItem::GetDefaultName() const {
    char buffer[kDefaultNameBuffer];
    GetDefaultName(buffer, kDefaultNameBuffer);
    return buffer;
}

std::string ProjectItem::GetItemName() const {
    // An empty name field is what marks an item as unnamed; the default name is built on demand
    // and not stored here.
    if (!GetName().empty())
        return std::string(GetName());
    char buffer[kItemNameBytes + 1];
    GetDefaultName(buffer, kItemNameBytes + 1);
    return buffer;
}

// The reset also clears the id, the parent, the name and the project link, so callers set those
// afterwards. The node type has to follow the reset, which makes the item a root.
void ProjectItem::MakeDefaultPlace() {
    *this = default_project_item();
    body.nodeType = NodePlace;
    body.sensorBlock = default_sensor_block();
}

void ProjectItem::MakeDefaultMeasurement() {
    *this = default_project_item();
    body.nodeType = NodeMeasurement;
    body.cell = default_data_cell();
    body.cell.typeParam = DataCellTypeParam();
    body.cell.graphSettings = DataCellGraphSettings();
    body.cell.valid = 1;
}

namespace {

// The size of the inner chunk including its own 4-byte length: a root has the length alone, a
// machine adds one flag byte. It must agree with what write_body writes. A whole root item thus
// takes 87 + 4 = 91 bytes.
int32_t body_data_size(const ProjectItemBody& body) {
    switch (body.nodeType) {
        case NodeRoot:
            return 4;
        case NodeMachine:
            return 5;
        case NodePlace:
            return body.sensorBlock.GetSerializedSize();
        case NodeMeasurement:
            return body.cell.GetSerializedSize();
        default:
            return 0;
    }
}

bool write_body(Stream& stream, ProjectItemBody& body) {
    // Refused before the node chunk begins, so the size of 0 that body_data_size gives an unknown
    // type is never written.
    if (!is_known_node_type(body.nodeType)) {
        stream.lastError = UnknownLevel;
        return false;
    }
    ChunkWriter w;
    // The 8 bytes are the node chunk's length and the node type; for a machine the chunk is 8 + 5
    // = 13 bytes long.
    if (!w.Begin(stream, static_cast<uint32_t>(8 + body_data_size(body))) ||
        !w.WriteInt32(body.nodeType))
        return false;
    bool ok = false;
    switch (body.nodeType) {
        case NodeRoot: {
            ChunkWriter inner;
            ok = inner.Begin(stream, 4) && inner.End();
            break;
        }
        case NodeMachine: {
            ChunkWriter inner;
            ok = inner.Begin(stream, 5) && inner.WriteByte(body.machine.machineFlag) && inner.End();
            break;
        }
        case NodePlace:
            ok = body.sensorBlock.Write(stream);
            break;
        case NodeMeasurement:
            ok = body.cell.Write(stream);
            break;
    }
    return ok && w.End();
}

bool read_body(Stream& stream, ProjectItemBody& body) {
    body = default_item_body();
    ChunkReader r;
    if (!begin_nested_chunk(r, stream) || !r.ReadInt32(body.nodeType))
        return false;
    // Tells whether any data follows the node type. If the chunk ends there, the node keeps the
    // default data set above.
    bool inside = false;
    if (!chunk_position_inside(r, inside))
        return false;
    switch (body.nodeType) {
        case NodeRoot:
            if (inside) {
                body.root = ProjectItemBody::RootData();
                // A root has no fields to take over, but its inner chunk must still be stepped
                // across.
                int32_t size = 0;
                if (!r.SkipChunk(size))
                    return false;
            }
            break;
        case NodeMachine:
            if (inside) {
                body.machine = ProjectItemBody::MachineData();
                ChunkReader inner;
                if (!begin_nested_chunk(inner, stream) ||
                    !inner.ReadByte(body.machine.machineFlag) || !inner.End())
                    return false;
            }
            break;
        case NodePlace:
            if (inside && !nested_read_result(stream, body.sensorBlock.Read(stream)))
                return false;
            break;
        case NodeMeasurement:
            if (inside && !nested_read_result(stream, body.cell.Read(stream)))
                return false;
            break;
        default:
            // The layout of the data is unknown for such a type, so reading stops instead of
            // skipping it.
            stream.lastError = UnknownLevel;
            return false;
    }
    return r.End();
}

}  // namespace

// Write passes this as the chunk's length, so a field added there has to be counted here too.
int32_t ProjectItem::GetSerializedSize() const {
    return kFixedSerializedSize + body_data_size(body) +
           (hasExtension ? extension.GetSerializedSize() : 0);
}

bool ProjectItem::Write(Stream& stream) {
    ChunkWriter w;
    return w.Begin(stream, static_cast<uint32_t>(GetSerializedSize())) && w.WriteInt32(id) &&
           w.WriteBytes(name.data(), kNameBytes) && w.WriteInt32(parentId) &&
           w.WriteInt32(referenceA) && w.WriteInt32(cellId) && w.WriteUInt32(referenceB) &&
           write_body(stream, body) && w.WriteInt32(codePage) && w.WriteByte(hasExtension) &&
           (!hasExtension || extension.Write(stream)) && w.End();
}

bool ProjectItem::Read(Stream& stream) {
    *this = default_project_item();
    ChunkReader r;
    if (!r.Begin(stream) || !r.ReadInt32(id))
        return false;
    // Each byte is handed to the reader with its present value, so bytes beyond the end of a short
    // chunk stay zero.
    for (char& byte : name) {
        auto value = static_cast<uint8_t>(byte);
        if (!r.ReadByte(value))
            return false;
        byte = static_cast<char>(value);
    }
    // A stored name without a terminator must not run past its field when compared or shown.
    name[kNameBytes - 1] = '\0';
    if (!r.ReadInt32(parentId) || !r.ReadInt32(referenceA) || !r.ReadInt32(cellId) ||
        !r.ReadUInt32(referenceB))
        return false;
    // The node data is read through a reader of its own, so the test for the end of this chunk has
    // to be made here.
    bool inside = false;
    if (!chunk_position_inside(r, inside))
        return false;
    if (inside && !read_body(stream, body))
        return false;
    hasExtension = 0;
    if (!r.ReadInt32(codePage) || !r.ReadByte(hasExtension))
        return false;
    // With the flag set but no bytes left in the chunk, the extension stays at its default.
    if (hasExtension) {
        if (!chunk_position_inside(r, inside))
            return false;
        if (inside && !nested_read_result(stream, extension.Read(stream)))
            return false;
    }
    return r.End();
}

// Names are compared as text, so bytes behind the terminator make no difference. Data of other
// node types, or an extension whose flag is clear, is ignored as well, since neither is stored.
bool ProjectItem::Equals(const ProjectItem& o) const {
    if (id != o.id || GetName() != o.GetName() || parentId != o.parentId ||
        referenceA != o.referenceA || cellId != o.cellId || referenceB != o.referenceB ||
        body.nodeType != o.body.nodeType)
        return false;
    switch (body.nodeType) {
        case NodeMachine:
            if (body.machine.machineFlag != o.body.machine.machineFlag)
                return false;
            break;
        case NodePlace:
            if (!body.sensorBlock.Equals(o.body.sensorBlock))
                return false;
            break;
        case NodeMeasurement:
            if (!body.cell.Equals(o.body.cell))
                return false;
            break;
        // Two roots have no data of their own to compare.
        default:
            break;
    }
    if (codePage != o.codePage || hasExtension != o.hasExtension)
        return false;
    return !hasExtension || extension.Equals(o.extension);
}

}  // namespace r6600
