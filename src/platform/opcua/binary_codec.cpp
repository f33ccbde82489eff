#include "platform/opcua/binary_codec.h"

#include <cstring>

#include "platform/opcua/status_codes.h"

namespace opcua {

namespace {

// The smallest wire size of one element of each built-in type.
std::size_t min_bytes(uint8_t type) {
    switch (type) {
        case kBoolean:
        case kSByte:
        case kByte:
        case kNodeIdType:
        case kExpandedNodeId:
        case kLocalizedText:
        case kDataValue:
        case kVariant:
        case kDiagnosticInfo:
            return 1;
        case kInt16:
        case kUInt16:
            return 2;
        case kInt32:
        case kUInt32:
        case kFloat:
        case kString:
        case kByteString:
        case kXmlElement:
        case kStatusCode:
            return 4;
        case kQualifiedName:
            return 6;
        case kExtensionObject:
            return 3;
        case kInt64:
        case kUInt64:
        case kDouble:
        case kDateTime:
            return 8;
        case kGuid:
            return 16;
        default:
            return 1;
    }
}

}  // namespace

// --- Variant helpers ---------------------------------------------------------------------

Variant Variant::String(std::string text) {
    Variant v = Of(kString);
    v.s = std::move(text);
    return v;
}

Variant Variant::StringArray(const std::vector<std::string>& items) {
    Variant v = Of(kString);
    v.isArray = true;
    for (const std::string& item : items)
        v.array.push_back(String(item));
    return v;
}

Variant Variant::Int32(int32_t value) {
    Variant v = Of(kInt32);
    v.i = value;
    return v;
}

Variant Variant::UInt32(uint32_t value) {
    Variant v = Of(kUInt32);
    v.u = value;
    return v;
}

Variant Variant::Byte(uint8_t value) {
    Variant v = Of(kByte);
    v.u = value;
    return v;
}

Variant Variant::Bool(bool value) {
    Variant v = Of(kBoolean);
    v.i = value ? 1 : 0;
    return v;
}

Variant Variant::Double(double value) {
    Variant v = Of(kDouble);
    v.d = value;
    return v;
}

Variant Variant::DateTime(uint64_t value) {
    Variant v = Of(kDateTime);
    v.i = static_cast<int64_t>(value);
    return v;
}

Variant Variant::Node(const NodeId& id) {
    Variant v = Of(kNodeIdType);
    v.node = id;
    return v;
}

Variant Variant::Qualified(const QualifiedName& name) {
    Variant v = Of(kQualifiedName);
    v.qualified = name;
    return v;
}

Variant Variant::Text(const LocalizedText& text) {
    Variant v = Of(kLocalizedText);
    v.text = text;
    return v;
}

Variant Variant::Object(ExtensionObject object) {
    Variant v = Of(kExtensionObject);
    v.object = std::move(object);
    return v;
}

bool to_scalar(const Variant& value, platform::ua::Variant& out) {
    if (value.isArray)
        return false;
    switch (value.type) {
        case kBoolean:
            out = value.i != 0;
            return true;
        case kInt32:
            out = static_cast<int32_t>(value.i);
            return true;
        case kUInt32:
            out = static_cast<uint32_t>(value.u);
            return true;
        case kFloat:
            out = static_cast<float>(value.d);
            return true;
        case kDouble:
            out = value.d;
            return true;
        default:
            return false;
    }
}

// --- Encoder -----------------------------------------------------------------------------

void Encoder::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}

void Encoder::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
}

void Encoder::DateTime(uint64_t filetime) {
    const auto value = static_cast<int64_t>(filetime);
    I64(value <= 0 ? 0 : value);
}

void Encoder::String(std::string_view v) {
    I32(static_cast<int32_t>(v.size()));
    out_.append(v.data(), v.size());
}

void Encoder::Node(const NodeId& id) {
    if (id.isString) {
        if (id.text.size() >= 2 && id.text[0] == kOpaqueMarker &&
            (id.text[1] == 'G' || id.text[1] == 'B')) {
            const std::string_view raw = std::string_view(id.text).substr(2);
            if (id.text[1] == 'G' && raw.size() == 16) {
                U8(4);
                U16(id.ns);
                out_.append(raw.data(), raw.size());
                return;
            }
            U8(5);
            U16(id.ns);
            ByteString(raw);
            return;
        }
        U8(3);
        U16(id.ns);
        String(id.text);
        return;
    }
    if (id.ns == 0 && id.numeric <= 0xFF) {
        U8(0);
        U8(static_cast<uint8_t>(id.numeric));
    } else if (id.ns <= 0xFF && id.numeric <= 0xFFFF) {
        U8(1);
        U8(static_cast<uint8_t>(id.ns));
        U16(static_cast<uint16_t>(id.numeric));
    } else {
        U8(2);
        U16(id.ns);
        U32(id.numeric);
    }
}

void Encoder::Expanded(const ExpandedNodeId& id) {
    const std::size_t at = out_.size();
    Node(id.id);
    uint8_t flags = 0;
    if (!id.namespaceUri.empty())
        flags |= 0x80;
    if (id.serverIndex != 0)
        flags |= 0x40;
    out_[at] = static_cast<char>(static_cast<uint8_t>(out_[at]) | flags);
    if (!id.namespaceUri.empty())
        String(id.namespaceUri);
    if (id.serverIndex != 0)
        U32(id.serverIndex);
}

void Encoder::Qualified(const QualifiedName& name) {
    U16(name.ns);
    String(name.name);
}

void Encoder::Text(const LocalizedText& text) {
    uint8_t mask = 0;
    if (!text.locale.empty())
        mask |= 1;
    if (!text.text.empty())
        mask |= 2;
    U8(mask);
    if (mask & 1)
        String(text.locale);
    if (mask & 2)
        String(text.text);
}

void Encoder::Object(const ExtensionObject& object) {
    Node(object.typeId);
    U8(object.encoding);
    if (object.encoding != 0)
        ByteString(object.body);
}

void Encoder::ScalarBody(const Variant& v) {
    switch (v.type) {
        case kBoolean:
        case kSByte:
            U8(static_cast<uint8_t>(v.i));
            break;
        case kByte:
            U8(static_cast<uint8_t>(v.u));
            break;
        case kInt16:
            I16(static_cast<int16_t>(v.i));
            break;
        case kUInt16:
            U16(static_cast<uint16_t>(v.u));
            break;
        case kInt32:
            I32(static_cast<int32_t>(v.i));
            break;
        case kUInt32:
        case kStatusCode:
            U32(static_cast<uint32_t>(v.u));
            break;
        case kInt64:
            I64(v.i);
            break;
        case kUInt64:
            U64(v.u);
            break;
        case kFloat:
            F32(static_cast<float>(v.d));
            break;
        case kDouble:
            F64(v.d);
            break;
        case kDateTime:
            DateTime(static_cast<uint64_t>(v.i));
            break;
        case kGuid: {
            std::string raw = v.s;
            raw.resize(16, '\0');
            out_.append(raw);
            break;
        }
        case kString:
        case kByteString:
        case kXmlElement:
            String(v.s);
            break;
        case kNodeIdType:
            Node(v.node);
            break;
        case kExpandedNodeId:
            Expanded(v.expanded);
            break;
        case kQualifiedName:
            Qualified(v.qualified);
            break;
        case kLocalizedText:
            Text(v.text);
            break;
        case kExtensionObject:
            Object(v.object);
            break;
        case kVariant:
            // Only inside arrays: the element itself is a Variant.
            Value(v.array.empty() ? Variant{} : v.array.front());
            break;
        case kDataValue:
            Data(DataValue{});
            break;
        case kDiagnosticInfo:
            NoDiagnostics();
            break;
        default:
            break;
    }
}

void Encoder::Value(const Variant& v) {
    if (v.type == kNull || v.type > kDiagnosticInfo) {
        U8(0);
        return;
    }
    uint8_t mask = v.type;
    if (v.isArray) {
        mask |= 0x80;
        if (!v.dimensions.empty())
            mask |= 0x40;
    }
    U8(mask);
    if (!v.isArray) {
        ScalarBody(v);
        return;
    }
    I32(static_cast<int32_t>(v.array.size()));
    for (const Variant& element : v.array) {
        if (v.type == kVariant)
            Value(element);
        else
            ScalarBody(element);
    }
    if (!v.dimensions.empty()) {
        I32(static_cast<int32_t>(v.dimensions.size()));
        for (int32_t d : v.dimensions)
            I32(d);
    }
}

void Encoder::Value(const platform::ua::Variant& v) {
    switch (v.index()) {
        case 1:
            U8(kBoolean);
            U8(std::get<bool>(v) ? 1 : 0);
            break;
        case 2:
            U8(kInt32);
            I32(std::get<int32_t>(v));
            break;
        case 3:
            U8(kUInt32);
            U32(std::get<uint32_t>(v));
            break;
        case 4:
            U8(kFloat);
            F32(std::get<float>(v));
            break;
        case 5:
            U8(kDouble);
            F64(std::get<double>(v));
            break;
        default:
            U8(0);
            break;
    }
}

void Encoder::Data(const DataValue& v) {
    uint8_t mask = 0;
    if (v.hasValue)
        mask |= 0x01;
    if (v.hasStatus && v.status != 0)
        mask |= 0x02;
    if (v.sourceTimestamp != 0)
        mask |= 0x04;
    if (v.serverTimestamp != 0)
        mask |= 0x08;
    if (v.sourcePicoseconds != 0)
        mask |= 0x10;
    if (v.serverPicoseconds != 0)
        mask |= 0x20;
    U8(mask);
    if (mask & 0x01)
        Value(v.value);
    if (mask & 0x02)
        U32(v.status);
    if (mask & 0x04)
        DateTime(v.sourceTimestamp);
    if (mask & 0x10)
        U16(v.sourcePicoseconds);
    if (mask & 0x08)
        DateTime(v.serverTimestamp);
    if (mask & 0x20)
        U16(v.serverPicoseconds);
}

void Encoder::Data(const platform::ua::DataValue& v, uint32_t timestamps) {
    const bool source = (timestamps == 0 || timestamps == 2) && v.sourceTimestamp != 0;
    const bool server = (timestamps == 1 || timestamps == 2) && v.serverTimestamp != 0;
    const bool hasValue = v.value.index() != 0;
    uint8_t mask = 0;
    if (hasValue)
        mask |= 0x01;
    if (v.status != 0)
        mask |= 0x02;
    if (source)
        mask |= 0x04;
    if (server)
        mask |= 0x08;
    U8(mask);
    if (hasValue)
        Value(v.value);
    if (v.status != 0)
        U32(v.status);
    if (source)
        DateTime(v.sourceTimestamp);
    if (server)
        DateTime(v.serverTimestamp);
}

void Encoder::PatchU32(std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out_[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// --- Decoder -----------------------------------------------------------------------------

uint64_t Decoder::Le(int count) {
    if (Remaining() < static_cast<std::size_t>(count)) {
        Fail(kBadDecodingError);
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < count; ++i)
        v |= static_cast<uint64_t>(p_[i]) << (8 * i);
    p_ += count;
    return v;
}

uint8_t Decoder::U8() {
    return static_cast<uint8_t>(Le(1));
}

float Decoder::F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double Decoder::F64() {
    const uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

uint64_t Decoder::DateTime() {
    const int64_t v = I64();
    return v <= 0 ? 0 : static_cast<uint64_t>(v);
}

std::string_view Decoder::Raw(std::size_t n) {
    if (Remaining() < n) {
        Fail(kBadDecodingError);
        return {};
    }
    std::string_view out(reinterpret_cast<const char*>(p_), n);
    p_ += n;
    return out;
}

std::string Decoder::String(bool* isNull) {
    const int32_t length = I32();
    if (isNull != nullptr)
        *isNull = length == -1;
    if (length == -1 || !Ok())
        return {};
    if (length < -1) {
        Fail(kBadDecodingError);
        return {};
    }
    if (static_cast<std::size_t>(length) > Remaining()) {
        Fail(kBadEncodingLimitsExceeded);
        return {};
    }
    return std::string(Raw(static_cast<std::size_t>(length)));
}

int32_t Decoder::ArrayLength(std::size_t minElementBytes) {
    const int32_t length = I32();
    if (!Ok() || length == -1)
        return 0;
    if (length < -1) {
        Fail(kBadDecodingError);
        return 0;
    }
    if (length > kMaxArrayLength || static_cast<uint64_t>(length) * minElementBytes > Remaining()) {
        Fail(kBadEncodingLimitsExceeded);
        return 0;
    }
    return length;
}

NodeId Decoder::Node() {
    const uint8_t encoding = U8();
    switch (encoding & 0x0F) {
        case 0:
            return NodeId::Numeric(0, U8());
        case 1: {
            const uint8_t ns = U8();
            return NodeId::Numeric(ns, U16());
        }
        case 2: {
            const uint16_t ns = U16();
            return NodeId::Numeric(ns, U32());
        }
        case 3: {
            const uint16_t ns = U16();
            return NodeId::String(ns, String());
        }
        case 4: {
            const uint16_t ns = U16();
            std::string text{kOpaqueMarker, 'G'};
            text.append(Raw(16));
            return NodeId::String(ns, std::move(text));
        }
        case 5: {
            const uint16_t ns = U16();
            std::string text{kOpaqueMarker, 'B'};
            text.append(ByteString());
            return NodeId::String(ns, std::move(text));
        }
        default:
            Fail(kBadDecodingError);
            return {};
    }
}

ExpandedNodeId Decoder::Expanded() {
    if (Remaining() < 1) {
        Fail(kBadDecodingError);
        return {};
    }
    const uint8_t flags = *p_;
    ExpandedNodeId out;
    out.id = Node();
    if (flags & 0x80)
        out.namespaceUri = String();
    if (flags & 0x40)
        out.serverIndex = U32();
    return out;
}

QualifiedName Decoder::Qualified() {
    QualifiedName out;
    out.ns = U16();
    out.name = String();
    return out;
}

LocalizedText Decoder::Text() {
    LocalizedText out;
    const uint8_t mask = U8();
    if (mask & 1)
        out.locale = String();
    if (mask & 2)
        out.text = String();
    return out;
}

bool Decoder::Enter(int depth) {
    if (depth >= kMaxDepth) {
        Fail(kBadEncodingLimitsExceeded);
        return false;
    }
    return true;
}

ExtensionObject Decoder::Object() {
    return ObjectAt(0);
}

ExtensionObject Decoder::ObjectAt(int depth) {
    ExtensionObject out;
    if (!Enter(depth))
        return out;
    out.typeId = Node();
    out.encoding = U8();
    if (out.encoding == 1 || out.encoding == 2)
        out.body = ByteString();
    else if (out.encoding != 0)
        Fail(kBadDecodingError);
    return out;
}

void Decoder::ScalarBody(uint8_t type, Variant& out) {
    switch (type) {
        case kBoolean:
            out.i = U8() != 0 ? 1 : 0;
            break;
        case kSByte:
            out.i = static_cast<int8_t>(U8());
            break;
        case kByte:
            out.u = U8();
            break;
        case kInt16:
            out.i = I16();
            break;
        case kUInt16:
            out.u = U16();
            break;
        case kInt32:
            out.i = I32();
            break;
        case kUInt32:
        case kStatusCode:
            out.u = U32();
            break;
        case kInt64:
            out.i = I64();
            break;
        case kUInt64:
            out.u = U64();
            break;
        case kFloat:
            out.d = F32();
            break;
        case kDouble:
            out.d = F64();
            break;
        case kDateTime:
            out.i = I64();
            break;
        case kGuid:
            out.s = std::string(Raw(16));
            break;
        case kString:
        case kByteString:
        case kXmlElement:
            out.s = String();
            break;
        case kNodeIdType:
            out.node = Node();
            break;
        case kExpandedNodeId:
            out.expanded = Expanded();
            break;
        case kQualifiedName:
            out.qualified = Qualified();
            break;
        case kLocalizedText:
            out.text = Text();
            break;
        default:
            Fail(kBadDecodingError);
            break;
    }
}

Variant Decoder::Value() {
    return ValueAt(0);
}

Variant Decoder::ValueAt(int depth) {
    Variant out;
    if (!Enter(depth))
        return out;
    const uint8_t mask = U8();
    const uint8_t type = mask & 0x3F;
    if (type > kDiagnosticInfo) {
        Fail(kBadDecodingError);
        return out;
    }
    out.type = type;
    if (type == kNull)
        return out;
    auto one = [&](Variant& target) {
        switch (type) {
            case kExtensionObject:
                target.object = ObjectAt(depth + 1);
                break;
            case kDataValue:
                (void)DataAt(depth + 1);  // kept only as its type
                break;
            case kVariant:
                target.array.push_back(ValueAt(depth + 1));
                break;
            case kDiagnosticInfo:
                DiagnosticsAt(depth + 1);
                break;
            default:
                ScalarBody(type, target);
                break;
        }
    };
    if ((mask & 0x80) == 0) {
        if (type == kVariant) {
            // A Variant may not hold a Variant scalar.
            Fail(kBadDecodingError);
            return out;
        }
        one(out);
        return out;
    }
    out.isArray = true;
    const int32_t count = ArrayLength(min_bytes(type));
    out.array.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count && Ok(); ++i) {
        Variant element;
        element.type = type;
        if (type == kVariant) {
            element = ValueAt(depth + 1);
        } else {
            one(element);
        }
        out.array.push_back(std::move(element));
    }
    if (mask & 0x40) {
        const int32_t dims = ArrayLength(4);
        for (int32_t i = 0; i < dims && Ok(); ++i)
            out.dimensions.push_back(I32());
    }
    return out;
}

DataValue Decoder::Data() {
    return DataAt(0);
}

DataValue Decoder::DataAt(int depth) {
    DataValue out;
    if (!Enter(depth))
        return out;
    const uint8_t mask = U8();
    if (mask & 0x01) {
        out.hasValue = true;
        out.value = ValueAt(depth + 1);
    }
    if (mask & 0x02) {
        out.hasStatus = true;
        out.status = U32();
    }
    if (mask & 0x04)
        out.sourceTimestamp = DateTime();
    if (mask & 0x10)
        out.sourcePicoseconds = U16();
    if (mask & 0x08)
        out.serverTimestamp = DateTime();
    if (mask & 0x20)
        out.serverPicoseconds = U16();
    return out;
}

void Decoder::SkipDiagnostics() {
    DiagnosticsAt(0);
}

void Decoder::DiagnosticsAt(int depth) {
    if (!Enter(depth))
        return;
    const uint8_t mask = U8();
    if (mask & 0x01)
        (void)I32();
    if (mask & 0x02)
        (void)I32();
    if (mask & 0x08)
        (void)I32();
    if (mask & 0x04)
        (void)I32();
    if (mask & 0x10)
        (void)String();
    if (mask & 0x20)
        (void)U32();
    if (mask & 0x40)
        DiagnosticsAt(depth + 1);
}

}  // namespace opcua
