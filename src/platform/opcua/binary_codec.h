#pragma once
// The binary encoding of OPC UA messages: little-endian built-in types, NodeId and its
// expanded form, QualifiedName, LocalizedText, ExtensionObject, Variant, DataValue and
// DiagnosticInfo.
//
// Encoder appends to a byte string. Decoder reads from a span and never reads past it:
// every length and array count is checked against what remains and against a limit before
// anything is allocated; nesting of Variant, DataValue, ExtensionObject and DiagnosticInfo
// is bounded. The first failure sets a status (BadDecodingError or
// BadEncodingLimitsExceeded); later reads return zero values, so a caller checks Ok() once
// after a whole structure.
//
// Null String, ByteString and arrays are length -1 on the wire; decoded they are empty.
// DateTime is a FILETIME count in UTC; values <= 0 are sent as 0.
//
// Threads: an encoder or decoder belongs to one thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ua_address_space.h"

namespace opcua {

using platform::ua::LocalizedText;
using platform::ua::NodeId;
using platform::ua::QualifiedName;
using platform::ua::StatusCode;

// Built-in type ids.
enum BuiltinType : uint8_t {
    kNull = 0,
    kBoolean = 1,
    kSByte = 2,
    kByte = 3,
    kInt16 = 4,
    kUInt16 = 5,
    kInt32 = 6,
    kUInt32 = 7,
    kInt64 = 8,
    kUInt64 = 9,
    kFloat = 10,
    kDouble = 11,
    kString = 12,
    kDateTime = 13,
    kGuid = 14,
    kByteString = 15,
    kXmlElement = 16,
    kNodeIdType = 17,
    kExpandedNodeId = 18,
    kStatusCode = 19,
    kQualifiedName = 20,
    kLocalizedText = 21,
    kExtensionObject = 22,
    kDataValue = 23,
    kVariant = 24,
    kDiagnosticInfo = 25,
};

// Guid and opaque NodeIds have no form in the address space's NodeId: they are kept as
// string ids whose text starts with a NUL and a kind letter ('G' or 'B') followed by the
// raw bytes, so they round-trip and never match a node of ours.
constexpr char kOpaqueMarker = '\0';

struct ExpandedNodeId {
    NodeId id;
    std::string namespaceUri;
    uint32_t serverIndex = 0;
};

struct ExtensionObject {
    NodeId typeId;
    uint8_t encoding = 0;  // 0 no body, 1 binary, 2 XML
    std::string body;
};

// A value of any built-in type, scalar or one-dimensional array (dimensions kept).
struct Variant {
    uint8_t type = kNull;
    bool isArray = false;
    // Scalars: integers and Boolean in i or u, Float and Double in d (a Float keeps its
    // float value exactly), String/ByteString/XmlElement/Guid bytes in s.
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0.0;
    std::string s;
    NodeId node;
    ExpandedNodeId expanded;
    QualifiedName qualified;
    LocalizedText text;
    ExtensionObject object;
    std::vector<Variant> array;
    std::vector<int32_t> dimensions;

    static Variant Of(uint8_t type) {
        Variant v;
        v.type = type;
        return v;
    }
    static Variant String(std::string text);
    static Variant StringArray(const std::vector<std::string>& items);
    static Variant Int32(int32_t value);
    static Variant UInt32(uint32_t value);
    static Variant Byte(uint8_t value);
    static Variant Bool(bool value);
    static Variant Double(double value);
    static Variant DateTime(uint64_t value);
    static Variant Node(const NodeId& id);
    static Variant Qualified(const QualifiedName& name);
    static Variant Text(const LocalizedText& text);
    static Variant Object(ExtensionObject object);
};

// A DataValue on the wire (any Variant).
struct DataValue {
    bool hasValue = false;
    Variant value;
    bool hasStatus = false;
    StatusCode status = 0;
    uint64_t sourceTimestamp = 0;
    uint64_t serverTimestamp = 0;
    uint16_t sourcePicoseconds = 0;
    uint16_t serverPicoseconds = 0;
};

// The Variant as one of the scalar kinds of the address space, when it is one.
bool to_scalar(const Variant& value, platform::ua::Variant& out);

class Encoder {
  public:
    explicit Encoder(std::string& out) : out_(out) {}

    void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void U16(uint16_t v) { Le(v, 2); }
    void I16(int16_t v) { Le(static_cast<uint16_t>(v), 2); }
    void U32(uint32_t v) { Le(v, 4); }
    void I32(int32_t v) { Le(static_cast<uint32_t>(v), 4); }
    void U64(uint64_t v) { Le(v, 8); }
    void I64(int64_t v) { Le(static_cast<uint64_t>(v), 8); }
    void F32(float v);
    void F64(double v);
    void DateTime(uint64_t filetime);
    void String(std::string_view v);
    void NullString() { I32(-1); }
    void ByteString(std::string_view v) { String(v); }
    void Node(const NodeId& id);
    void Expanded(const ExpandedNodeId& id);
    void Expanded(const NodeId& id) { Node(id); }
    void Qualified(const QualifiedName& name);
    void Text(const LocalizedText& text);
    void Object(const ExtensionObject& object);
    // An ExtensionObject whose binary body the callback writes (its length patched after).
    template <typename Body>
    void ObjectWith(uint32_t encodingId, Body&& body) {
        Node(NodeId::Numeric(0, encodingId));
        U8(1);
        const std::size_t lengthAt = out_.size();
        I32(0);
        body(*this);
        PatchI32(lengthAt, static_cast<int32_t>(out_.size() - lengthAt - 4));
    }
    void EmptyObject() {
        Node(NodeId{});
        U8(0);
    }
    void Value(const Variant& v);
    void Value(const platform::ua::Variant& v);
    void Data(const DataValue& v);
    // A stored value with the time stamps asked for (0 source, 1 server, 2 both, 3 neither).
    void Data(const platform::ua::DataValue& v, uint32_t timestamps);
    void NoDiagnostics() { U8(0); }
    void NullArray() { I32(-1); }

    void PatchU32(std::size_t at, uint32_t v);
    void PatchI32(std::size_t at, int32_t v) { PatchU32(at, static_cast<uint32_t>(v)); }
    std::size_t Size() const { return out_.size(); }
    std::string& Bytes() { return out_; }

  private:
    void Le(uint64_t v, int count) {
        char bytes[8];
        for (int i = 0; i < count; ++i)
            bytes[i] = static_cast<char>(v >> (8 * i));
        out_.append(bytes, static_cast<std::size_t>(count));
    }
    void ScalarBody(const Variant& v);

    std::string& out_;
};

class Decoder {
  public:
    // The deepest nesting of Variant, DataValue, ExtensionObject and DiagnosticInfo.
    static constexpr int kMaxDepth = 16;
    // The largest element count of one array, whatever remains.
    static constexpr int32_t kMaxArrayLength = 1 << 20;

    Decoder(const void* data, std::size_t size)
        : p_(static_cast<const uint8_t*>(data)), end_(p_ + size) {}
    explicit Decoder(std::string_view bytes) : Decoder(bytes.data(), bytes.size()) {}

    bool Ok() const { return status_ == 0; }
    StatusCode Status() const { return status_; }
    std::size_t Remaining() const { return static_cast<std::size_t>(end_ - p_); }
    void Fail(StatusCode status) {
        if (status_ == 0)
            status_ = status;
        p_ = end_;
    }

    uint8_t U8();
    bool Bool() { return U8() != 0; }
    uint16_t U16() { return static_cast<uint16_t>(Le(2)); }
    int16_t I16() { return static_cast<int16_t>(Le(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Le(4)); }
    int32_t I32() { return static_cast<int32_t>(Le(4)); }
    uint64_t U64() { return Le(8); }
    int64_t I64() { return static_cast<int64_t>(Le(8)); }
    float F32();
    double F64();
    uint64_t DateTime();
    // Null gives empty; isNull tells the two apart.
    std::string String(bool* isNull = nullptr);
    std::string ByteString(bool* isNull = nullptr) { return String(isNull); }
    NodeId Node();
    ExpandedNodeId Expanded();
    QualifiedName Qualified();
    LocalizedText Text();
    ExtensionObject Object();
    Variant Value();
    DataValue Data();
    void SkipDiagnostics();
    // An array's element count (0 for null), checked to be >= -1, at most kMaxArrayLength
    // and at most what remains divided by the smallest size one element takes.
    int32_t ArrayLength(std::size_t minElementBytes);
    // A raw span of n bytes.
    std::string_view Raw(std::size_t n);

  private:
    uint64_t Le(int count);
    void ScalarBody(uint8_t type, Variant& out);
    ExtensionObject ObjectAt(int depth);
    Variant ValueAt(int depth);
    DataValue DataAt(int depth);
    void DiagnosticsAt(int depth);
    bool Enter(int depth);

    const uint8_t* p_;
    const uint8_t* end_;
    StatusCode status_ = 0;
};

}  // namespace opcua
