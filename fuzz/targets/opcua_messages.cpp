// One connection's bytes to the OPC UA server (Server::OpenFeed/Feed), through the message
// reader, the secure channel and every service, with a folder and variables to read, write
// and monitor. The input is cut at "|FEED|" into pieces fed in turn, so a whole session fits
// one input: before a piece goes in, its MSG and CLO chunks get the channel and token the
// server handed out, and a placeholder NodeId gets the session's authentication token.
// The server's answer must be a row of whole chunks of known types, nothing after an ERR.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.h"
#include "platform/opcua/binary_codec.h"
#include "platform/opcua/server.h"

namespace r6600::fuzz {

namespace {

namespace ua = platform::ua;
using opcua::Encoder;
using opcua::NodeId;

constexpr std::string_view kSeparator = "|FEED|";
constexpr const char* kPolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";
// The token placeholder: an opaque namespace-1 NodeId of 32 'T' bytes.
const std::string kTokenPrefix("\x05\x01\x00\x20\x00\x00\x00", 7);
const std::string kPlaceholder = kTokenPrefix + std::string(32, 'T');

uint32_t le32(std::string_view bytes, std::size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]))
             << (8 * i);
    return v;
}

void put32(std::string& bytes, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (8 * i));
}

void request_header(Encoder& e, bool withToken) {
    if (withToken)
        e.Bytes().append(kPlaceholder);
    else
        e.Node(NodeId{});
    e.DateTime(0);
    e.U32(1);
    e.U32(0);
    e.NullString();
    e.U32(0);
    e.EmptyObject();
}

std::string chunk(const char* type, uint32_t sequence, const std::string& body) {
    std::string out(type);
    out += 'F';
    Encoder e(out);
    e.U32(static_cast<uint32_t>(24 + body.size()));
    e.U32(0);  // channel and token: set by Input
    e.U32(0);
    e.U32(sequence);
    e.U32(sequence);
    out += body;
    return out;
}

std::string hello() {
    std::string out = "HELF";
    Encoder e(out);
    e.U32(0);
    e.U32(0);
    e.U32(65536);
    e.U32(65536);
    e.U32(0);
    e.U32(0);
    e.String("opc.tcp://127.0.0.1:4840");
    e.PatchU32(4, static_cast<uint32_t>(out.size()));
    return out;
}

std::string open_channel() {
    std::string out = "OPNF";
    Encoder e(out);
    e.U32(0);
    e.U32(0);
    e.String(kPolicyNone);
    e.I32(-1);
    e.I32(-1);
    e.U32(1);
    e.U32(1);
    e.Node(NodeId::Numeric(0, 446));
    request_header(e, false);
    e.U32(0);
    e.U32(0);
    e.U32(1);
    e.ByteString("");
    e.U32(600000);
    e.PatchU32(4, static_cast<uint32_t>(out.size()));
    return out;
}

// A request body: its encoding id, the header, then what the callback writes.
template <typename Body>
std::string request(uint32_t id, bool withToken, Body body) {
    std::string out;
    Encoder e(out);
    e.Node(NodeId::Numeric(0, id));
    request_header(e, withToken);
    body(e);
    return out;
}

std::vector<std::string> session_messages() {
    std::vector<std::string> bodies;
    bodies.push_back(request(428, false, [](Encoder& e) {  // GetEndpoints
        e.NullString();
        e.NullArray();
        e.NullArray();
    }));
    bodies.push_back(request(461, false, [](Encoder& e) {  // CreateSession
        e.String("urn:fuzz");
        e.NullString();
        e.Text({"", "fuzz"});
        e.U32(1);
        e.NullString();
        e.NullString();
        e.NullArray();
        e.NullString();
        e.String("opc.tcp://127.0.0.1:4840");
        e.String("s");
        e.ByteString(std::string(32, 'n'));
        e.I32(-1);
        e.F64(60000);
        e.U32(0);
    }));
    bodies.push_back(request(467, true, [](Encoder& e) {  // ActivateSession, anonymous
        e.NullString();
        e.I32(-1);
        e.NullArray();
        e.NullArray();
        e.ObjectWith(321, [](Encoder& t) { t.String("anonymous"); });
        e.NullString();
        e.I32(-1);
    }));
    bodies.push_back(request(527, true, [](Encoder& e) {  // Browse Objects, 2 per node
        e.Node(NodeId{});
        e.DateTime(0);
        e.U32(0);
        e.U32(2);
        e.I32(1);
        e.Node(NodeId::String(1, "F"));
        e.U32(0);
        e.Node(NodeId::Numeric(0, 33));
        e.Bool(true);
        e.U32(0);
        e.U32(63);
    }));
    bodies.push_back(request(631, true, [](Encoder& e) {  // Read
        e.F64(0);
        e.U32(2);
        e.I32(3);
        for (uint32_t attribute : {13u, 4u, 14u}) {
            e.Node(NodeId::String(1, "v"));
            e.U32(attribute);
            e.NullString();
            e.Qualified({});
        }
    }));
    bodies.push_back(request(673, true, [](Encoder& e) {  // Write
        e.I32(1);
        e.Node(NodeId::String(1, "v"));
        e.U32(13);
        e.NullString();
        opcua::DataValue v;
        v.hasValue = true;
        v.value = opcua::Variant::Double(3.5);
        e.Data(v);
    }));
    bodies.push_back(request(787, true, [](Encoder& e) {  // CreateSubscription
        e.F64(0);
        e.U32(30);
        e.U32(10);
        e.U32(0);
        e.Bool(true);
        e.U8(0);
    }));
    bodies.push_back(request(751, true, [](Encoder& e) {  // CreateMonitoredItems
        e.U32(1);
        e.U32(2);
        e.I32(1);
        e.Node(NodeId::String(1, "v"));
        e.U32(13);
        e.NullString();
        e.Qualified({});
        e.U32(2);
        e.U32(5);
        e.F64(0);
        e.ObjectWith(724, [](Encoder& f) {
            f.U32(1);
            f.U32(1);
            f.F64(0.5);
        });
        e.U32(4);
        e.Bool(true);
    }));
    bodies.push_back(request(826, true, [](Encoder& e) {  // Publish
        e.I32(1);
        e.U32(1);
        e.U32(1);
    }));
    bodies.push_back(request(832, true, [](Encoder& e) {  // Republish
        e.U32(1);
        e.U32(1);
    }));
    bodies.push_back(request(473, true, [](Encoder& e) { e.Bool(true); }));  // CloseSession
    std::vector<std::string> out{hello(), open_channel()};
    uint32_t sequence = 2;
    for (const std::string& body : bodies)
        out.push_back(chunk("MSG", sequence++, body));
    out.push_back(chunk("CLO", sequence, request(452, false, [](Encoder&) {})));
    return out;
}

opcua::Server& server() {
    static opcua::Server* s = [] {
        auto* made = new opcua::Server(opcua::ServerConfig{});
        made->AddObjectNode(NodeId::String(1, "F"), NodeId::Numeric(0, ua::kObjectsFolder),
                            NodeId::Numeric(0, ua::kOrganizes), {1, "F"},
                            NodeId::Numeric(0, ua::kFolderType), {{"en-US", "F"}, {}}, nullptr);
        for (int i = 0; i < 4; ++i) {
            ua::VariableAttributes a;
            a.dataType = NodeId::Numeric(0, ua::kDoubleType);
            a.accessLevel = 3;
            a.value = 1.0;
            made->AddVariableNode(NodeId::String(1, i == 0 ? "v" : "v" + std::to_string(i)),
                                  NodeId::String(1, "F"), NodeId::Numeric(0, ua::kOrganizes),
                                  {1, "v"}, NodeId::Numeric(0, ua::kBaseDataVariableType), a,
                                  nullptr);
        }
        return made;
    }();
    return *s;
}

// Checks that the output is whole chunks of known types, nothing after an ERR.
void check_output(std::string_view out) {
    std::size_t at = 0;
    bool ended = false;
    while (at < out.size()) {
        fuzz_check(!ended, "bytes after an ERR");
        fuzz_check(out.size() - at >= 8, "a cut chunk header");
        const std::string_view type = out.substr(at, 3);
        fuzz_check(type == "ACK" || type == "ERR" || type == "OPN" || type == "MSG",
                   "an unknown chunk type");
        const uint32_t size = le32(out, at + 4);
        fuzz_check(size >= 8 && size <= out.size() - at, "a chunk size that does not fit");
        ended = type == "ERR";
        at += size;
    }
}

}  // namespace

void Seeds(SeedSet& out) {
    const std::vector<std::string> messages = session_messages();
    out.Add("session", join_parts(messages, kSeparator));
    out.Add("hello_only", messages[0]);
    out.Add("two_chunks", messages[0] + std::string(kSeparator) + messages[1] +
                              std::string(kSeparator) + messages[2].substr(0, 40));
    out.Token(kSeparator);
    for (const char* token : {"HELF", "OPNF", "MSGF", "MSGC", "MSGA", "CLOF"})
        out.Token(token);
    out.Token(kPlaceholder);
    out.Token(kPolicyNone);
}

void Input(Bytes data) {
    opcua::Server& s = server();
    const uint32_t feed = s.OpenFeed();
    uint32_t channel = 0, token = 0;
    std::string sessionToken;
    std::string all;
    for (Bytes piece : split_input(data, kSeparator, 24)) {
        std::string bytes(reinterpret_cast<const char*>(piece.data()), piece.size());
        // Channel and token into every whole MSG or CLO chunk header of the piece.
        for (std::size_t at = 0; at + 16 <= bytes.size();) {
            const uint32_t size = le32(bytes, at + 4);
            const std::string_view type(bytes.data() + at, 3);
            if ((type == "MSG" || type == "CLO") && channel != 0) {
                put32(bytes, at + 8, channel);
                put32(bytes, at + 12, token);
            }
            if (size < 8)
                break;
            at += size;
        }
        if (!sessionToken.empty()) {
            for (auto at = bytes.find(kPlaceholder); at != std::string::npos;
                 at = bytes.find(kPlaceholder, at + 1))
                bytes.replace(at, kPlaceholder.size(), sessionToken);
        }
        const std::string out = s.Feed(feed, bytes);
        all += out;
        if (channel == 0 && out.size() >= 12) {
            const auto opn = out.find("OPNF");
            if (opn != std::string::npos && out.size() >= opn + 12) {
                channel = le32(out, opn + 8);
                token = 1;
            }
        }
        const auto found = out.find(kTokenPrefix);
        if (sessionToken.empty() && found != std::string::npos &&
            out.size() >= found + kPlaceholder.size())
            sessionToken = out.substr(found, kPlaceholder.size());
    }
    s.CloseFeed(feed);
    check_output(all);
}

}  // namespace r6600::fuzz
