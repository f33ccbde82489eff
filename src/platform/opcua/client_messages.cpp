#include "platform/opcua/client_messages.h"

#include <algorithm>

namespace opcua::client {

namespace {

void request_header(Encoder& e, const NodeId& token) {
    e.Node(token);
    e.DateTime(0);
    e.U32(1);
    e.U32(0);
    e.NullString();
    e.U32(0);
    e.EmptyObject();
}

template <typename Fields>
std::string request(uint32_t encodingId, const NodeId& token, Fields fields) {
    std::string out;
    Encoder e(out);
    e.Node(NodeId::Numeric(0, encodingId));
    request_header(e, token);
    fields(e);
    return out;
}

}  // namespace

std::string hello(std::string_view endpointUrl) {
    std::string out = "HELF";
    Encoder e(out);
    e.U32(0);
    e.U32(0);
    e.U32(65536);
    e.U32(65536);
    e.U32(0);
    e.U32(0);
    e.String(endpointUrl);
    e.PatchU32(4, static_cast<uint32_t>(out.size()));
    return out;
}

std::string open_channel(uint32_t lifetimeMs, uint32_t sequence, uint32_t requestId) {
    std::string out = "OPNF";
    Encoder e(out);
    e.U32(0);
    e.U32(0);
    e.String(kPolicyNone);
    e.I32(-1);
    e.I32(-1);
    e.U32(sequence);
    e.U32(requestId);
    out += request(446, NodeId{}, [&](Encoder& r) {
        r.U32(0);  // protocol version
        r.U32(0);  // Issue
        r.U32(1);  // None
        r.ByteString("");
        r.U32(lifetimeMs);
    });
    e.PatchU32(4, static_cast<uint32_t>(out.size()));
    return out;
}

std::string chunk(const char* type, uint32_t channelId, uint32_t tokenId, uint32_t sequence,
                  uint32_t requestId, std::string_view body) {
    std::string out(type);
    out += 'F';
    Encoder e(out);
    e.U32(static_cast<uint32_t>(24 + body.size()));
    e.U32(channelId);
    e.U32(tokenId);
    e.U32(sequence);
    e.U32(requestId);
    out.append(body);
    return out;
}

std::string chunks(const char* type, uint32_t channelId, uint32_t tokenId, uint32_t& sequence,
                   uint32_t requestId, std::string_view body) {
    constexpr std::size_t kPerChunk = 65535 - 24;
    std::string out;
    std::size_t from = 0;
    do {
        const std::size_t n = std::min(kPerChunk, body.size() - from);
        std::string one =
            chunk(type, channelId, tokenId, sequence, requestId, body.substr(from, n));
        from += n;
        if (from < body.size()) {
            one[3] = 'C';
            ++sequence;
        }
        out += one;
    } while (from < body.size());
    return out;
}

std::string get_endpoints(std::string_view endpointUrl) {
    return request(428, NodeId{}, [&](Encoder& e) {
        e.String(endpointUrl);
        e.NullArray();
        e.NullArray();
    });
}

std::string create_session(std::string_view endpointUrl, double timeoutMs) {
    return request(461, NodeId{}, [&](Encoder& e) {
        e.String("urn:loopback");
        e.NullString();
        e.Text({"", "loopback"});
        e.U32(1);  // Client
        e.NullString();
        e.NullString();
        e.NullArray();
        e.NullString();
        e.String(endpointUrl);
        e.String("loopback session");
        e.ByteString(std::string(32, 'n'));
        e.I32(-1);
        e.F64(timeoutMs);
        e.U32(0);
    });
}

std::string activate_anonymous(const NodeId& token) {
    return request(467, token, [](Encoder& e) {
        e.NullString();
        e.I32(-1);
        e.NullArray();
        e.NullArray();
        e.ObjectWith(321, [](Encoder& t) { t.String("anonymous"); });
        e.NullString();
        e.I32(-1);
    });
}

std::string browse(const NodeId& token, const NodeId& node, uint32_t maxReferences) {
    return request(527, token, [&](Encoder& e) {
        e.Node(NodeId{});
        e.DateTime(0);
        e.U32(0);
        e.U32(maxReferences);
        e.I32(1);
        e.Node(node);
        e.U32(0);
        e.Node(NodeId::Numeric(0, 33));
        e.Bool(true);
        e.U32(0);
        e.U32(63);
    });
}

std::string read_values(const NodeId& token, const std::vector<NodeId>& nodes) {
    return request(631, token, [&](Encoder& e) {
        e.F64(0);
        e.U32(2);
        e.I32(static_cast<int32_t>(nodes.size()));
        for (const NodeId& id : nodes) {
            e.Node(id);
            e.U32(13);
            e.NullString();
            e.Qualified({});
        }
    });
}

std::string write_double(const NodeId& token, const NodeId& node, double value) {
    return request(673, token, [&](Encoder& e) {
        e.I32(1);
        e.Node(node);
        e.U32(13);
        e.NullString();
        DataValue v;
        v.hasValue = true;
        v.value = Variant::Double(value);
        e.Data(v);
    });
}

std::string create_subscription(const NodeId& token, double intervalMs, uint32_t keepAlive) {
    return request(787, token, [&](Encoder& e) {
        e.F64(intervalMs);
        e.U32(keepAlive * 3);
        e.U32(keepAlive);
        e.U32(0);
        e.Bool(true);
        e.U8(0);
    });
}

std::string create_monitored_items(const NodeId& token, uint32_t subscriptionId,
                                   const std::vector<NodeId>& nodes, double samplingMs,
                                   uint32_t queueSize) {
    return request(751, token, [&](Encoder& e) {
        e.U32(subscriptionId);
        e.U32(2);
        e.I32(static_cast<int32_t>(nodes.size()));
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            e.Node(nodes[i]);
            e.U32(13);
            e.NullString();
            e.Qualified({});
            e.U32(2);  // Reporting
            e.U32(static_cast<uint32_t>(i));
            e.F64(samplingMs);
            e.EmptyObject();
            e.U32(queueSize);
            e.Bool(true);
        }
    });
}

std::string publish(const NodeId& token, const std::vector<Acknowledgement>& acks) {
    return request(826, token, [&](Encoder& e) {
        e.I32(static_cast<int32_t>(acks.size()));
        for (const Acknowledgement& a : acks) {
            e.U32(a.subscriptionId);
            e.U32(a.sequenceNumber);
        }
    });
}

std::string republish(const NodeId& token, uint32_t subscriptionId, uint32_t sequence) {
    return request(832, token, [&](Encoder& e) {
        e.U32(subscriptionId);
        e.U32(sequence);
    });
}

std::string close_session(const NodeId& token) {
    return request(473, token, [](Encoder& e) { e.Bool(true); });
}

std::string close_channel() {
    return request(452, NodeId{}, [](Encoder&) {});
}

}  // namespace opcua::client
