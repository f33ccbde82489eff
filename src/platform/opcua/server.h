#pragma once
// Our own OPC UA server over UA-TCP with the binary encoding and security policy None: the
// address space of the online server (the node calls of platform/ua_address_space.h) served
// to standard clients, who browse, read, write and subscribe to it.
//
// The owner configures it, calls Startup once, then Iterate again and again (each call does
// whatever is due: accepting, reading, answering, sampling, publishing, time-outs, and never
// waits), and Shutdown at the end. Between those calls the owner adds and deletes nodes and
// writes values; a write marks the monitored items of its node, and the next sampling tick
// queues the value for the subscribers when it differs from the last one sent.
//
// Clients: sessions are anonymous, or carry a user name whose password is checked against
// the configured logins (crypt(3) hashes). Over policy None the password travels in clear:
// the identity is a name, not a protection.
//
// Threads: not thread-safe. The owner serialises every call (the online server does it with
// its UA lock). The hooks run inside those calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ua_address_space.h"

namespace opcua {

using platform::ua::StatusCode;

// The version of this layer, reported as the server's software version.
inline constexpr const char* kSoftwareVersion = "1.0.0";
// The product URI of the server description and of its build information.
inline constexpr const char* kProductUri = "https://www.vorla.example/serfin";

// One entry of the login list: a user name and its crypt(3) hash ("$y$…", "$6$…").
struct Login {
    std::string user;
    std::string hash;
};

// Who a session is.
struct SessionIdentity {
    bool anonymous = true;
    std::string user;
    uint32_t sessionNumber = 0;  // the session's own number (same number: the same session)
};

// Whether two sessions are the same one or carry equal identities.
bool same_identity(const SessionIdentity& a, const SessionIdentity& b);

struct BuildInfo {
    std::string productUri = kProductUri;
    std::string manufacturerName;
    std::string productName;
    std::string softwareVersion = kSoftwareVersion;
    std::string buildNumber;
    uint64_t buildDate = 0;  // FILETIME, UTC
};

struct ServerConfig {
    // IPv4 address to listen on; empty: every interface.
    std::string listenAddress = "127.0.0.1";
    // TCP port; 0: a free port, reported by Port() after Startup.
    uint16_t port = 4840;
    // Revised publishing and sampling intervals lie within these (milliseconds).
    double minPublishingIntervalMs = 100.0;
    double maxPublishingIntervalMs = 3600000.0;
    double minSamplingIntervalMs = 100.0;
    double maxSamplingIntervalMs = 86400000.0;
    std::vector<Login> logins;
    // Decides whether a subscription may move from one session to another; none: only
    // between the same identity.
    std::function<bool(const SessionIdentity& from, const SessionIdentity& to)> transferHook;
    BuildInfo buildInfo;
    std::string applicationUri = "urn:";
    std::string applicationName = "Server Application";
    std::string applicationNameLocale = "en";
    // The server's messages (level 0 debug … 3 error); none: dropped.
    std::function<void(int level, const std::string& text)> logSink;
};

class Server final : public platform::ua::AddressSpace {
  public:
    explicit Server(ServerConfig config);
    ~Server() override;
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and listens: Good, or BadCommunicationError (address in use, say).
    StatusCode Startup();
    // Does everything that is due and returns at once.
    void Iterate();
    // Closes every connection and the listener; sessions and subscriptions are dropped.
    void Shutdown();
    // The port listened on (0 before Startup or after Shutdown).
    uint16_t Port() const;

    // --- Address space ---
    StatusCode AddVariableNode(const platform::ua::NodeId& requested,
                               const platform::ua::NodeId& parent,
                               const platform::ua::NodeId& referenceType,
                               const platform::ua::QualifiedName& browseName,
                               const platform::ua::NodeId& typeDefinition,
                               const platform::ua::VariableAttributes& attributes,
                               platform::ua::NodeId* outId) override;
    StatusCode DeleteNode(const platform::ua::NodeId& id, bool deleteReferences) override;
    StatusCode WriteValue(const platform::ua::NodeId& id,
                          const platform::ua::DataValue& value) override;
    StatusCode AddObjectNode(const platform::ua::NodeId& requested,
                             const platform::ua::NodeId& parent,
                             const platform::ua::NodeId& referenceType,
                             const platform::ua::QualifiedName& browseName,
                             const platform::ua::NodeId& typeDefinition,
                             const platform::ua::ObjectAttributes& attributes,
                             platform::ua::NodeId* outId) override;
    StatusCode SetNodeContext(const platform::ua::NodeId& id, void* context) override;
    StatusCode GetNodeContext(const platform::ua::NodeId& id, void** context) override;
    void SetAfterWriteHook(AfterWriteHook hook) override;

    // The stored value of a Variable node (tests, benchmarks).
    StatusCode ReadValue(const platform::ua::NodeId& id, platform::ua::DataValue& out) const;

    // A connection without a socket (the fuzzer's): the bytes a peer sends go in, the bytes
    // the server answers come out, through the same reader, services and timers as a
    // socket's. CloseFeed ends it with its sessions.
    uint32_t OpenFeed();
    std::string Feed(uint32_t feed, std::string_view input);
    void CloseFeed(uint32_t feed);

    class Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace opcua
