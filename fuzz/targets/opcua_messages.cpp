// One connection's bytes to the OPC UA server (Server::OpenFeed/Feed), through the message
// reader, the secure channel and every service, with a folder and variables to read, write
// and monitor. The input is cut at "|FEED|" into parts fed in turn, so a whole session fits
// one input: before a part goes in, its MSG and CLO chunks get the channel and token the
// server handed out, and a placeholder NodeId gets the session's authentication token.
// The server's answer must be a row of whole chunks of known types, nothing after an ERR.

#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.h"
#include "platform/opcua/binary_codec.h"
#include "platform/opcua/client_messages.h"
#include "platform/opcua/server.h"

namespace r6600::fuzz {

namespace {

namespace ua = platform::ua;
using opcua::NodeId;

constexpr std::string_view kSeparator = "|FEED|";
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

std::vector<std::string> session_messages() {
    namespace c = opcua::client;
    const NodeId token =
        NodeId::String(1, std::string{opcua::kOpaqueMarker, 'B'} + std::string(32, 'T'));
    const NodeId v = NodeId::String(1, "v");
    const std::string url = "opc.tcp://127.0.0.1:4840";
    const std::vector<std::string> bodies = {
        c::get_endpoints(url),
        c::create_session(url, 60000),
        c::activate_anonymous(token),
        c::browse(token, NodeId::String(1, "F"), 2),
        c::read_values(token, {v, NodeId::Numeric(0, 2256), NodeId::String(1, "none")}),
        c::write_double(token, v, 3.5),
        c::create_subscription(token, 0, 10),
        c::create_monitored_items(token, 1, {v, NodeId::String(1, "v1")}, 0, 4),
        c::publish(token, {{1, 1}}),
        c::republish(token, 1, 1),
        c::close_session(token),
    };
    std::vector<std::string> out{c::hello(url), c::open_channel(600000)};
    uint32_t sequence = 2;
    for (const std::string& body : bodies) {
        out.push_back(c::chunk("MSG", 0, 0, sequence, sequence, body));
        ++sequence;
    }
    out.push_back(c::chunk("CLO", 0, 0, sequence, sequence, c::close_channel()));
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
    out.Token(opcua::client::kPolicyNone);
}

void Input(Bytes data) {
    opcua::Server& s = server();
    const uint32_t feed = s.OpenFeed();
    uint32_t channel = 0, token = 0;
    std::string sessionToken;
    std::string all;
    for (Bytes part : split_input(data, kSeparator, 24)) {
        std::string bytes(reinterpret_cast<const char*>(part.data()), part.size());
        // Channel and token into every whole MSG or CLO chunk header of the part.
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
