#pragma once
// Every bound the server puts on what clients may make it hold, in one place. Whatever a
// client opens beyond these is refused with a Bad status; whatever times out is freed.

#include <cstddef>
#include <cstdint>

namespace opcua::limits {

// UA-TCP.
constexpr uint32_t kReceiveBufferSize = 65535;  // the largest chunk we take
constexpr uint32_t kMinBufferSize = 8192;       // the smallest buffer a peer may announce
constexpr uint32_t kMaxMessageSize = 16u * 1024 * 1024;
constexpr uint32_t kMaxChunkCount = 256;
constexpr std::size_t kMaxEndpointUrlBytes = 4096;
constexpr int64_t kHelloTimeoutMs = 10000;
// Bytes queued for a peer that does not read; beyond this the connection is closed.
constexpr std::size_t kMaxPendingSendBytes = 64u * 1024 * 1024;
constexpr std::size_t kMaxConnections = 64;

// Secure channels: lifetimes are revised into this range; a channel not renewed within
// 125 % of its lifetime closes.
constexpr uint32_t kMinChannelLifetimeMs = 1000;
constexpr uint32_t kMaxChannelLifetimeMs = 3600000;

// Sessions.
constexpr std::size_t kMaxSessions = 64;
constexpr double kMinSessionTimeoutMs = 10000.0;
constexpr double kMaxSessionTimeoutMs = 3600000.0;
constexpr std::size_t kMaxContinuationPoints = 16;  // per session
constexpr uint32_t kMaxReferencesPerNode = 50000;   // one Browse result at most
constexpr std::size_t kMaxOperationsPerRequest = 100000;

// Subscriptions.
constexpr std::size_t kMaxSubscriptions = 500;      // in all sessions
constexpr std::size_t kMaxMonitoredItems = 250000;  // in all subscriptions
constexpr std::size_t kMaxPublishRequests = 32;     // queued per session
constexpr std::size_t kMaxRetransmissions = 16;     // kept per subscription
constexpr uint32_t kMaxQueueSize = 1000;            // per monitored item
constexpr uint32_t kMaxNotificationsPerPublish = 65536;
constexpr uint32_t kMaxKeepAliveCount = 10000;
constexpr uint32_t kMaxLifetimeCount = 100000;

}  // namespace opcua::limits
