#pragma once
// A client's side of the messages of a whole session, written with the binary codec: Hello,
// OpenSecureChannel, the message chunk around a request, and the requests our server
// serves. The fuzz seeds and the benchmark's loopback client are made of them, so both speak
// exactly what the server reads. Reading answers is left to the caller (the Decoder).
//
// A request body is the encoding id, the request header (with the session's authentication
// token, or a null NodeId) and the request's fields. Times are FILETIME (UTC).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/opcua/binary_codec.h"

namespace opcua::client {

constexpr const char* kPolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";

// Hello with 64 KiB buffers and no message or chunk limit.
std::string hello(std::string_view endpointUrl);
// OpenSecureChannel: Issue, security mode None, the requested lifetime.
std::string open_channel(uint32_t lifetimeMs, uint32_t sequence = 1, uint32_t requestId = 1);
// One whole MSG (or CLO) chunk around a request body.
std::string chunk(const char* type, uint32_t channelId, uint32_t tokenId, uint32_t sequence,
                  uint32_t requestId, std::string_view body);
// A request body in as many chunks as 64 KiB buffers take, with the sequence numbers from
// sequence on (sequence is left at the last one used).
std::string chunks(const char* type, uint32_t channelId, uint32_t tokenId, uint32_t& sequence,
                   uint32_t requestId, std::string_view body);

std::string get_endpoints(std::string_view endpointUrl);
std::string create_session(std::string_view endpointUrl, double timeoutMs);
std::string activate_anonymous(const NodeId& token);
std::string browse(const NodeId& token, const NodeId& node, uint32_t maxReferences);
std::string read_values(const NodeId& token, const std::vector<NodeId>& nodes);
std::string write_double(const NodeId& token, const NodeId& node, double value);
std::string create_subscription(const NodeId& token, double intervalMs, uint32_t keepAlive);
// Monitored items on Value, reporting, client handle = index, the given sampling and queue.
std::string create_monitored_items(const NodeId& token, uint32_t subscriptionId,
                                   const std::vector<NodeId>& nodes, double samplingMs,
                                   uint32_t queueSize);
struct Acknowledgement {
    uint32_t subscriptionId;
    uint32_t sequenceNumber;
};
std::string publish(const NodeId& token, const std::vector<Acknowledgement>& acks);
std::string republish(const NodeId& token, uint32_t subscriptionId, uint32_t sequence);
std::string close_session(const NodeId& token);
std::string close_channel();

}  // namespace opcua::client
