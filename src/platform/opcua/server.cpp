/*
 * Runs an OPC UA server on one thread: bytes from a socket or an in-memory feed are cut into
 * chunks, joined into requests, dispatched to a service and answered into the connection's output
 * buffer. Sessions are bound to a channel by its number and own subscriptions, which own monitored
 * items; plain pointers and ids tie them together, so removal follows a fixed order. A write just
 * marks the items that watch the node. Sampling then queues the changes, and publishing sends them
 * on Publish requests the client has left waiting.
 */
#include "platform/opcua/server.h"

#include <crypt.h>
#include <strings.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>

#include "platform/clock.h"
#include "platform/opcua/binary_codec.h"
#include "platform/opcua/limits.h"
#include "platform/opcua/node_store.h"
#include "platform/opcua/status_codes.h"
#include "platform/tcp_stream.h"

namespace opcua {

namespace ua = platform::ua;
using namespace limits;

namespace {

constexpr const char* kPolicyNone = "http://opcfoundation.org/UA/SecurityPolicy#None";
constexpr const char* kTransportProfile =
    "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";

// Binary encoding ids of the requests and responses.
enum : uint32_t {
    kServiceFault = 397,
    kFindServersRequest = 422,
    kGetEndpointsRequest = 428,
    kOpenSecureChannelRequest = 446,
    kCloseSecureChannelRequest = 452,
    kCreateSessionRequest = 461,
    kActivateSessionRequest = 467,
    kCloseSessionRequest = 473,
    kBrowseRequest = 527,
    kBrowseNextRequest = 533,
    kTranslateBrowsePathsRequest = 554,
    kRegisterNodesRequest = 560,
    kUnregisterNodesRequest = 566,
    kReadRequest = 631,
    kWriteRequest = 673,
    kCreateMonitoredItemsRequest = 751,
    kDeleteMonitoredItemsRequest = 781,
    kCreateSubscriptionRequest = 787,
    kModifySubscriptionRequest = 793,
    kSetPublishingModeRequest = 799,
    kPublishRequest = 826,
    kRepublishRequest = 832,
    kTransferSubscriptionsRequest = 841,
    kDeleteSubscriptionsRequest = 847,
    kAnonymousIdentityToken = 321,
    kUserNameIdentityToken = 324,
    kDataChangeFilter = 724,
    kDataChangeNotification = 811,
    kStatusChangeNotification = 820,
    kServerStatusDataType = 864,
    kBuildInfoType = 340,
};
// A response's encoding id is its request's plus 3.
constexpr uint32_t response_of(uint32_t request) {
    return request + 3;
}

// Monotonic time, for deadlines, time-outs and sampling: setting the system clock does not move
// it. Timestamps that go to clients come from now_utc() instead, and the two scales must not be
// mixed.
int64_t now_ms() {
    return platform::clock().monotonic_ms();
}

uint64_t now_utc() {
    return platform::clock().utc_filetime();
}

// getrandom may return fewer bytes than asked for, so the loop carries on behind those already
// written.
std::string random_bytes(std::size_t n) {
    std::string out(n, '\0');
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::getrandom(out.data() + done, n - done, 0);
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return out;
}

// The top two bits of a status are its severity. 0x40000000 (uncertain) and 0x80000000 (bad) both
// fail the test, while a good code with extra information in its lower bits passes.
bool is_good(StatusCode code) {
    return (code & 0xC0000000u) == 0;
}

struct RequestHeader {
    NodeId authenticationToken;
    uint32_t requestHandle = 0;
    uint32_t timeoutHint = 0;
};

// The fields have to be taken in wire order, including those that are dropped, or the service
// would start reading at the wrong place. Nothing is checked here: the callers test in.Ok() before
// they rely on the header.
RequestHeader read_request_header(Decoder& in) {
    RequestHeader header;
    header.authenticationToken = in.Node();
    (void)in.DateTime();
    header.requestHandle = in.U32();
    (void)in.U32();  // return diagnostics
    (void)in.String();
    header.timeoutHint = in.U32();
    (void)in.Object();
    return header;
}

// The equality of two values under a data-change trigger and an absolute deadband.
double numeric_of(const ua::Variant& v) {
    // The case numbers are the positions of the alternatives in ua::Variant, so they have to
    // change along with its list of types. The 32-bit integers and float convert to double without
    // loss.
    switch (v.index()) {
        case 1:
            return std::get<bool>(v) ? 1.0 : 0.0;
        case 2:
            return std::get<int32_t>(v);
        case 3:
            return std::get<uint32_t>(v);
        case 4:
            return std::get<float>(v);
        case 5:
            return std::get<double>(v);
        default:
            return 0.0;
    }
}

// A request's array of 32-bit ids; a short or bad array leaves the decoder not Ok.
std::vector<uint32_t> read_ids(Decoder& in) {
    // The loop also stops when the decoder fails, so a large count with few bytes behind it does
    // not fill the vector. Callers test in.Ok() before they use the ids.
    const int32_t count = in.ArrayLength(4);
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < count && in.Ok(); ++i)
        ids.push_back(in.U32());
    return ids;
}

}  // namespace

// Decides whether a subscription may move between two sessions if no transferHook is set. The same
// session number is enough, unless it is 0; otherwise both must be anonymous or both must have the
// same user name.
bool same_identity(const SessionIdentity& a, const SessionIdentity& b) {
    if (a.sessionNumber != 0 && a.sessionNumber == b.sessionNumber)
        return true;
    return a.anonymous == b.anonymous && (a.anonymous || a.user == b.user);
}

// --- Internal state ------------------------------------------------------------------------

struct Subscription;

// One watched node of one subscription. Subscription::items owns it, while the node's watchers,
// markedItems_ and pendingItems hold plain pointers to it. The flags marked and pending say
// whether it is in the last two lists, so that it is entered once and DeleteItem knows where to
// take it out.
struct MonitoredItem {
    uint32_t id = 0;
    uint32_t clientHandle = 0;
    Subscription* subscription = nullptr;  // owner
    Node* node = nullptr;                  // not owned; null once the node is deleted
    NodeId nodeId;
    double samplingMs = 0.0;
    int64_t nextSampleMs = 0;
    uint32_t queueSize = 1;
    bool discardOldest = true;
    uint32_t trigger = 1;  // 0 Status, 1 StatusValue, 2 StatusValueTimestamp
    uint32_t deadbandType = 0;
    double deadband = 0.0;
    uint32_t timestamps = 2;
    bool marked = false;   // written since the last sample
    bool pending = false;  // in the subscription's list of items with queued values
    bool hasLast = false;
    // The value queued last, not the one sampled last. Changes are measured against it, so a slow
    // drift adds up and is reported once it exceeds the deadband.
    ua::DataValue last;
    std::deque<ua::DataValue> queue;
};

struct Session;

// The counters run in publishing cycles, not in milliseconds. late means that a cycle had
// something to send but found no Publish request; lifetimeCounter then rises with the cycles until
// a message goes out, which resets it, or the subscription expires.
struct Subscription {
    uint32_t id = 0;
    Session* session = nullptr;
    double intervalMs = 100.0;
    uint32_t lifetimeCount = 0;
    uint32_t keepAliveCount = 0;
    uint32_t maxNotifications = 0;
    bool enabled = true;
    int64_t nextPublishMs = 0;
    uint32_t keepAliveCounter = 0;
    uint32_t lifetimeCounter = 0;
    bool late = false;
    bool firstKeepAlive = true;
    uint32_t nextSequence = 1;
    // A message stays here until the client acknowledges it or newer ones push it out. Republish
    // sends these very bytes again.
    std::deque<std::pair<uint32_t, std::string>> retransmissions;  // encoded NotificationMessage
    std::map<uint32_t, std::unique_ptr<MonitoredItem>> items;
    std::vector<MonitoredItem*> pendingItems;
};

// A Publish request on hold. It keeps the number of its channel and not a pointer to the
// connection, which may be gone by the time there is something to send. The results of its
// acknowledgements are worked out on arrival and travel with the answer.
struct PendingPublish {
    uint32_t requestId = 0;
    uint32_t requestHandle = 0;
    uint32_t channelId = 0;
    int64_t deadlineMs = 0;  // 0: none
    std::vector<StatusCode> ackResults;
};

// Serves as one entry of a Browse request and as the rest of an unfinished one: Browse fills in
// the question, and if the answer does not fit, a copy with an id and an offset is kept in the
// session.
struct ContinuationPoint {
    std::string id;
    NodeId node;
    uint8_t direction = 0;
    NodeId referenceType;
    bool includeSubtypes = true;
    uint32_t classMask = 0;
    uint32_t resultMask = 0;
    uint32_t maxReferences = 0;
    std::size_t offset = 0;
};

// channelId names the channel that may use the session. It is 0 after the connection was dropped,
// and ActivateSession can bind the session to another channel later. Subscriptions are listed by
// id here, while they point back at the session, so a session must not go before them.
struct Session {
    uint32_t number = 0;
    NodeId id;
    NodeId token;
    uint32_t channelId = 0;
    bool activated = false;
    SessionIdentity identity;
    double timeoutMs = 0.0;
    int64_t lastActivityMs = 0;
    std::deque<PendingPublish> publishQueue;
    std::vector<uint32_t> subscriptions;
    std::deque<ContinuationPoint> continuationPoints;
};

// One peer, on a socket or on a feed. closing asks for removal, at the end of the pass for a
// socket and by CloseFeed for a feed. A channelId of 0 means that no secure channel is open yet.
struct Connection {
    platform::TcpStream socket;
    uint32_t feed = 0;  // a connection without a socket: its number
    std::string peer;
    std::string in;
    std::string out;
    std::size_t outPos = 0;
    bool helloDone = false;
    int64_t openedMs = 0;
    bool closing = false;
    // After an ERR: our side is shut, the peer's input is read and dropped until it ends
    // (so the ERR is not lost to a reset) or the deadline passes.
    bool draining = false;
    int64_t drainUntilMs = 0;
    // Revised on Hello.
    uint32_t sendBufferSize = kMinBufferSize;
    uint32_t receiveBufferSize = kReceiveBufferSize;
    uint32_t peerMaxMessageSize = 0;
    uint32_t peerMaxChunkCount = 0;
    // The secure channel.
    uint32_t channelId = 0;
    uint32_t tokenId = 0;
    uint32_t previousTokenId = 0;  // 0: none still valid
    int64_t tokenCreatedMs = 0;
    uint32_t lifetimeMs = 0;
    uint32_t sendSequence = 0;
    uint32_t lastReceivedSequence = 0;
    bool sequenceStarted = false;
    // A request being reassembled from chunks.
    std::string partial;
    uint32_t partialRequestId = 0;
    uint32_t partialChunks = 0;
};

class Server::Impl {
  public:
    explicit Impl(ServerConfig config);

    StatusCode Startup();
    void Iterate();
    void Shutdown();

    // The steps of Iterate for a feed, without the socket work. The timers run over the sessions
    // and subscriptions of the whole server, so a call for one feed can also put bytes into the
    // output of another, which gets them at its own next call.
    void ProcessFeed(Connection& c) {
        ProcessInput(c);
        const int64_t now = now_ms();
        ExpireSessions(now);
        Sample(now);
        PublishDue(now);
    }
    void CloseFeed(uint32_t feed) {
        for (auto it = connections_.begin(); it != connections_.end(); ++it) {
            if ((*it)->feed != feed)
                continue;
            // Sessions are collected first and closed afterwards, because CloseSessionNow erases
            // from the map being walked. Channel 0 is excluded, as sessions without a connection
            // carry it too. Unlike a dropped socket, a closed feed takes its sessions and their
            // subscriptions with it.
            const uint32_t channel = (*it)->channelId;
            std::vector<Session*> bound;
            for (auto& [n, s] : sessions_) {
                if (channel != 0 && s->channelId == channel)
                    bound.push_back(s.get());
            }
            for (Session* s : bound)
                CloseSessionNow(*s);
            connections_.erase(it);
            return;
        }
    }

    StatusCode AddNode(const NodeId& requested, const NodeId& parent, const NodeId& referenceType,
                       const QualifiedName& browseName, const NodeId& typeDefinition, Node node,
                       NodeId* outId);
    StatusCode DeleteNode(const NodeId& id);
    StatusCode WriteValue(const NodeId& id, const ua::DataValue& value);

    ServerConfig config_;
    NodeStore store_;
    platform::TcpListener listener_;
    bool listening_ = false;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::map<uint32_t, std::unique_ptr<Session>> sessions_;  // by number
    std::map<uint32_t, std::unique_ptr<Subscription>> subscriptions_;
    // Items whose node was written since their last sample. Sample looks at these alone, so its
    // work follows the number of items touched and not the number that exist.
    std::vector<MonitoredItem*> markedItems_;
    std::size_t itemCount_ = 0;
    AfterWriteHook afterWrite_;
    uint32_t nextChannelId_ = 1;
    uint32_t nextSessionNumber_ = 1;
    uint32_t nextSubscriptionId_ = 1;
    uint32_t nextItemId_ = 1;
    uint64_t startTime_ = 0;

  private:
    void Log(int level, const std::string& text) const {
        if (config_.logSink)
            config_.logSink(level, text);
    }

    // Transport.
    void Accept();
    void ReadFrom(Connection& c);
    void Flush(Connection& c);
    void ProcessInput(Connection& c);
    void CloseWithError(Connection& c, StatusCode status, const std::string& reason);
    void OnHello(Connection& c, Decoder& in);
    void OnOpen(Connection& c, std::string_view message);
    void OnMessage(Connection& c, char chunkType, std::string_view message);
    Connection* ConnectionOfChannel(uint32_t channelId);
    // Sends a response body (encoding id and structure) in chunks within the peer's limits.
    // An answer beyond them is replaced by a fault; a fault beyond them closes the connection.
    void Send(Connection& c, const char* type, uint32_t requestId, const std::string& body,
              bool mayFault = true);

    // Services.
    void Dispatch(Connection& c, uint32_t requestId, std::string_view body);
    void WriteResponseHeader(Encoder& out, uint32_t requestHandle, StatusCode result);
    std::string Fault(uint32_t requestHandle, StatusCode result);
    void EncodeApplication(Encoder& out);
    void EncodeEndpoint(Encoder& out, const std::string& url);
    std::string EndpointUrl(const std::string& asked) const;
    std::string OpenChannel(Connection& c, Decoder& in, StatusCode& error);
    std::string GetEndpoints(Decoder& in, const RequestHeader& h);
    std::string FindServers(Decoder& in, const RequestHeader& h);
    std::string CreateSession(Connection& c, Decoder& in, const RequestHeader& h);
    std::string ActivateSession(Connection& c, Decoder& in, const RequestHeader& h);
    std::string CloseSession(Session& s, Decoder& in, const RequestHeader& h);
    std::string Browse(Session& s, Decoder& in, const RequestHeader& h);
    std::string BrowseNext(Session& s, Decoder& in, const RequestHeader& h);
    std::string Translate(Decoder& in, const RequestHeader& h);
    std::string RegisterNodes(Decoder& in, const RequestHeader& h, bool registering);
    std::string Read(Decoder& in, const RequestHeader& h);
    std::string Write(Decoder& in, const RequestHeader& h);
    std::string CreateSubscription(Session& s, Decoder& in, const RequestHeader& h);
    std::string ModifySubscription(Session& s, Decoder& in, const RequestHeader& h);
    std::string SetPublishingMode(Session& s, Decoder& in, const RequestHeader& h);
    std::string DeleteSubscriptions(Session& s, Decoder& in, const RequestHeader& h);
    std::string CreateMonitoredItems(Session& s, Decoder& in, const RequestHeader& h);
    std::string DeleteMonitoredItems(Session& s, Decoder& in, const RequestHeader& h);
    std::string Republish(Session& s, Decoder& in, const RequestHeader& h);
    std::string TransferSubscriptions(Session& s, Decoder& in, const RequestHeader& h);
    bool Publish(Connection& c, Session& s, uint32_t requestId, Decoder& in, const RequestHeader& h,
                 std::string& response);

    // Browse helpers.
    void BrowseInto(Encoder& out, ContinuationPoint& point, Session& s, bool fresh);
    StatusCode CheckIdentity(Decoder& token, const std::string& peer, SessionIdentity& out);

    // Read helpers.
    void ReadAttribute(Encoder& out, const NodeId& id, uint32_t attribute, uint32_t timestamps);

    // Subscriptions.
    void ReviseSubscription(Subscription& sub, double interval, uint32_t lifetime,
                            uint32_t keepAlive);
    void DeleteSubscription(uint32_t id);
    void DeleteItem(Subscription& sub, MonitoredItem& item);
    void Sample(int64_t now);
    void Enqueue(MonitoredItem& item, const ua::DataValue& value);
    void PublishDue(int64_t now);
    bool SendNotifications(Subscription& sub, bool keepAliveDue);
    void SendStatusChange(Session& s, uint32_t subscriptionId, StatusCode status);
    bool TakePublish(Session& s, PendingPublish& out);
    void ExpireSessions(int64_t now);
    void CloseSessionNow(Session& s);
    Session* SessionByToken(const NodeId& token);
    void CurrentValue(MonitoredItem& item, ua::DataValue& out);
};

// --- Construction ---------------------------------------------------------------------------

Server::Impl::Impl(ServerConfig config) : config_(std::move(config)) {
    startTime_ = now_utc();
    const BuildInfo& b = config_.buildInfo;
    // Fills in what the static table left open. StartTime was built as CurrentTime, so dynamic
    // goes back to None. Once fixedValue is set, OwnVariable() is false, and WriteValue and the
    // clients' Write both refuse the node.
    auto fixed = [&](uint32_t id, Variant value) {
        Node* node = store_.Find(NodeId::Numeric(0, id));
        node->dynamic = Dynamic::None;
        node->fixedValue = std::make_unique<Variant>(std::move(value));
    };
    fixed(2257, Variant::DateTime(startTime_));
    fixed(2261, Variant::String(b.productName));
    fixed(2262, Variant::String(b.productUri));
    fixed(2263, Variant::String(b.manufacturerName));
    fixed(2264, Variant::String(b.softwareVersion));
    fixed(2265, Variant::String(b.buildNumber));
    fixed(2266, Variant::DateTime(b.buildDate));
    // The first channel number lies between 1 and 65536 and depends on the clock, so numbers from
    // before a restart are unlikely to fit new channels; 0 is kept for no channel. At 70000 ms,
    // 70000 & 0xFFFF is 4464 and the first channel is 4465.
    nextChannelId_ = 1 + (static_cast<uint32_t>(now_ms()) & 0xFFFF);
}

// A call while already listening changes nothing. On failure the socket is closed and listening_
// stays false, so the call can be repeated, and Iterate does nothing in the meantime.
StatusCode Server::Impl::Startup() {
    if (listening_)
        return kGood;
    if (!listener_.Listen(config_.listenAddress, config_.port, 64) ||
        !listener_.SetNonBlocking(true)) {
        Log(3, "cannot listen on " + config_.listenAddress + ":" + std::to_string(config_.port) +
                   ": " + std::strerror(errno));
        listener_.Close();
        return kBadCommunicationError;
    }
    listening_ = true;
    Log(1, "listening on " +
               (config_.listenAddress.empty() ? std::string("0.0.0.0") : config_.listenAddress) +
               ":" + std::to_string(listener_.Port()));
    return kGood;
}

// Queued output gets one last attempt. Subscriptions are deleted before the sessions, because
// DeleteSubscription edits the list of the session it belongs to. The destructor runs this again
// after an explicit call and then finds the lists empty.
void Server::Impl::Shutdown() {
    for (auto& c : connections_) {
        Flush(*c);
        c->socket.Close();
    }
    connections_.clear();
    while (!subscriptions_.empty())
        DeleteSubscription(subscriptions_.begin()->first);
    sessions_.clear();
    listener_.Close();
    listening_ = false;
}

// --- Nodes ----------------------------------------------------------------------------------

StatusCode Server::Impl::AddNode(const NodeId& requested, const NodeId& parent,
                                 const NodeId& referenceType, const QualifiedName& browseName,
                                 const NodeId& typeDefinition, Node node, NodeId* outId) {
    // A null parent fails the second test, since no node has a null id, although NodeStore::Add
    // alone would take it as a root. An owner's node therefore starts out below a parent, by a
    // reference of type 33 (HierarchicalReferences) or one of its subtypes.
    if (store_.Find(requested) != nullptr || requested.IsNull())
        return kBadNodeIdExists;
    if (store_.Find(parent) == nullptr)
        return kBadParentNodeIdInvalid;
    if (referenceType.ns != 0 || referenceType.isString ||
        !store_.IsSubtype(referenceType.numeric, 33))
        return kBadReferenceTypeIdInvalid;
    node.browseName = browseName;
    // The field holds just a number, so a type definition with a string id or from another
    // namespace is recorded as 0, none.
    node.typeDefinition =
        typeDefinition.ns == 0 && !typeDefinition.isString ? typeDefinition.numeric : 0;
    const StatusCode status = store_.Add(requested, parent, referenceType.numeric, std::move(node));
    if (is_good(status) && outId != nullptr)
        *outId = requested;
    return status;
}

StatusCode Server::Impl::DeleteNode(const NodeId& id) {
    if (id.ns == 0)
        return kBadNodeIdUnknown;  // the static table stays
    std::vector<MonitoredItem*> watchers;
    const StatusCode status = store_.Remove(id, watchers);
    // The items outlive their node and stay in their subscription. Clearing the pointer is what
    // keeps Sample, CurrentValue and DeleteItem from following it into freed memory.
    for (MonitoredItem* item : watchers)
        item->node = nullptr;
    return status;
}

StatusCode Server::Impl::WriteValue(const NodeId& id, const ua::DataValue& value) {
    Node* node = store_.Find(id);
    if (node == nullptr)
        return kBadNodeIdUnknown;
    if (!node->OwnVariable())
        return kBadNotWritable;
    // A type of 0 passes the test. Otherwise the value must have the node's declared data type,
    // without conversion: an Int32 is refused on a Double node.
    const uint32_t type = ua::data_type_of(value.value);
    if (type != 0 && type != node->dataType)
        return kBadTypeMismatch;
    node->value = value;
    if (node->watchers) {
        // This notes who has to look and queues nothing yet. The flag keeps an item from entering
        // the list twice: a node written 1000 times between two samples costs each watcher one
        // entry, and the sample sees the latest value.
        for (MonitoredItem* item : *node->watchers) {
            if (!item->marked) {
                item->marked = true;
                markedItems_.push_back(item);
            }
        }
    }
    return kGood;
}

// --- Transport ------------------------------------------------------------------------------

void Server::Impl::Iterate() {
    // Without a listener nothing runs here, the timers included. Feeds do not depend on it, as
    // ProcessFeed runs the timers for them.
    if (!listening_)
        return;
    const int64_t now = now_ms();
    Accept();
    for (auto& c : connections_) {
        if (c->feed != 0)
            continue;
        // Input is thrown away until the peer closes its side (0), the socket fails or the
        // deadline passes. The loop ends with n at 0 or below, so errno is looked at just after a
        // failed read, when it is meaningful.
        if (c->draining) {
            char sink[4096];
            ssize_t n;
            while ((n = c->socket.ReceiveSome(sink, sizeof sink)) > 0) {
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || now > c->drainUntilMs)
                c->closing = true;
            continue;
        }
        if (c->closing)
            continue;
        ReadFrom(*c);
        if (!c->closing)
            ProcessInput(*c);
        if (c->closing || c->draining)
            continue;
        // The limits are checked after the input, so a Hello or a renewal that arrived in this
        // pass still counts. A channel with a lifetime of 60000 ms ends once more than 75000 ms
        // have passed since its token was made.
        if (!c->helloDone && now - c->openedMs > kHelloTimeoutMs)
            CloseWithError(*c, kBadTimeout, "no Hello within 10 s");
        else if (c->channelId != 0 &&
                 now - c->tokenCreatedMs > static_cast<int64_t>(c->lifetimeMs) * 5 / 4) {
            Log(1,
                "secure channel " + std::to_string(c->channelId) + " of " + c->peer + " expired");
            c->closing = true;
        }
    }
    // The order counts. Expiry goes first, so nothing is sampled for sessions that are about to
    // end. Sampling goes before publishing, so a write handled above can be reported in this same
    // pass. Flushing follows, because expiry and publishing add to the output buffers.
    ExpireSessions(now);
    Sample(now);
    PublishDue(now);
    for (auto& c : connections_) {
        if (c->feed == 0)
            Flush(*c);
    }
    connections_.erase(std::remove_if(connections_.begin(), connections_.end(),
                                      [&](const std::unique_ptr<Connection>& c) {
                                          if (!c->closing || c->feed != 0)
                                              return false;
                                          c->socket.Close();
                                          // The session survives the loss of its connection. It is
                                          // merely unbound, and its subscriptions live on until
                                          // the client activates it from another channel or the
                                          // session times out.
                                          for (auto& [n, s] : sessions_) {
                                              if (s->channelId == c->channelId && c->channelId != 0)
                                                  s->channelId = 0;
                                          }
                                          return true;
                                      }),
                       connections_.end());
}

void Server::Impl::Accept() {
    // At most 16 connections are taken per pass, so a rush of new ones does not hold up those
    // already open. A connection above the limit is still accepted and then closed, which takes it
    // out of the listener's queue.
    for (int i = 0; i < 16; ++i) {
        auto c = std::make_unique<Connection>();
        if (!listener_.Accept(c->socket))
            return;
        if (connections_.size() >= kMaxConnections) {
            c->socket.Close();
            Log(2, "connection refused: too many connections");
            continue;
        }
        c->socket.SetNonBlocking(true);
        c->peer = c->socket.PeerName();
        c->openedMs = now_ms();
        connections_.push_back(std::move(c));
    }
}

void Server::Impl::ReadFrom(Connection& c) {
    char buffer[65536];
    // Up to 64 reads of 64 KiB, so 4 MiB in one pass, keep a fast peer from starving the others;
    // the rest waits in the socket. A return of 0 is the end of the peer's stream, while EAGAIN
    // means there is nothing more for now.
    for (int i = 0; i < 64; ++i) {
        const ssize_t n = c.socket.ReceiveSome(buffer, sizeof buffer);
        if (n > 0) {
            c.in.append(buffer, static_cast<std::size_t>(n));
            // Never hold more than one whole message of input.
            if (c.in.size() > kMaxMessageSize + kReceiveBufferSize)
                return;
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            c.closing = true;
        return;
    }
}

void Server::Impl::Flush(Connection& c) {
    // Sends from outPos on until the socket takes no more. A partial send moves outPos and the
    // next pass goes on from there; an error other than a full socket closes the connection.
    while (c.outPos < c.out.size()) {
        const ssize_t n = c.socket.SendSome(c.out.data() + c.outPos, c.out.size() - c.outPos);
        if (n <= 0) {
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                c.closing = true;
            break;
        }
        c.outPos += static_cast<std::size_t>(n);
    }
    // The sent part is dropped when everything has gone out, or once it exceeds 1 MiB. Erasing it
    // after each partial send would move the unsent bytes down every time.
    if (c.outPos == c.out.size()) {
        c.out.clear();
        c.outPos = 0;
    } else if (c.outPos > (1u << 20)) {
        c.out.erase(0, c.outPos);
        c.outPos = 0;
    }
    // The unsent rest is measured after the attempt to send, so a large answer that the socket
    // takes right away is not held against the peer.
    if (c.out.size() - c.outPos > kMaxPendingSendBytes) {
        Log(2, "connection " + c.peer + " closed: the peer does not read");
        c.closing = true;
    }
}

// Queues an ERR and ends the connection. A feed is simply marked, and Server::Feed hands the bytes
// over. A socket drains if the ERR went out whole, and otherwise closes at the end of the pass.
// Callers should return at once, because the input buffer their views point into may have been
// cleared.
void Server::Impl::CloseWithError(Connection& c, StatusCode status, const std::string& reason) {
    std::string body;
    Encoder out(body);
    out.Bytes().append("ERRF");
    out.U32(0);
    out.U32(status);
    out.String(reason);
    // The size at offset 4 is written as 0 and patched when the length is known. For the reason
    // "second Hello" it is 8 for the header, 4 for the status, 4 for the string's length and 12
    // for its text: 28.
    out.PatchU32(4, static_cast<uint32_t>(body.size()));
    c.out.append(body);
    if (c.feed != 0) {
        c.closing = true;
        return;
    }
    Flush(c);
    if (c.outPos == c.out.size()) {
        c.socket.ShutdownSend();
        c.draining = true;
        c.drainUntilMs = now_ms() + 1000;
        c.in.clear();
    } else {
        c.closing = true;
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", status);
    Log(2, "connection " + c.peer + " closed: " + reason + " (" + code + ")");
}

// Cuts whole chunks off the input and leaves an incomplete one for the next pass. Type, size and
// order are judged from the 8-byte header alone, so a bad chunk is refused without waiting for the
// rest of it. Consumed bytes are erased once, after the loop, which keeps the views into the
// buffer valid while messages are handled.
void Server::Impl::ProcessInput(Connection& c) {
    std::size_t at = 0;
    while (!c.closing && !c.draining && c.in.size() - at >= 8) {
        const char* header = c.in.data() + at;
        const std::string_view type(header, 3);
        const char chunk = header[3];
        // The size is little-endian and put together byte by byte, so neither alignment nor the
        // host's byte order matters: 1C 00 00 00 gives 28.
        uint32_t size = 0;
        for (int i = 0; i < 4; ++i)
            size |= static_cast<uint32_t>(static_cast<uint8_t>(header[4 + i])) << (8 * i);
        const bool known = type == "HEL" || type == "OPN" || type == "MSG" || type == "CLO";
        if (!known) {
            CloseWithError(c, kBadTcpMessageTypeInvalid, "unknown message type");
            break;
        }
        if (chunk != 'F' && chunk != 'C' && chunk != 'A') {
            CloseWithError(c, kBadTcpMessageTypeInvalid, "unknown chunk type");
            break;
        }
        // A size below 8 would not cover the header itself, and with 0 the loop would stay on the
        // same bytes for ever. The upper bound is the one settled in Hello, or 65535 before that.
        if (size < 8 || size > c.receiveBufferSize) {
            CloseWithError(c, kBadTcpMessageTooLarge, "chunk size out of range");
            break;
        }
        if (!c.helloDone && type != "HEL") {
            CloseWithError(c, kBadTcpMessageTypeInvalid, "Hello expected");
            break;
        }
        if (c.helloDone && type == "HEL") {
            CloseWithError(c, kBadTcpMessageTypeInvalid, "second Hello");
            break;
        }
        if (c.in.size() - at < size)
            break;
        const std::string_view message(header, size);
        at += size;
        if (type == "HEL") {
            if (chunk != 'F') {
                CloseWithError(c, kBadTcpMessageTypeInvalid, "Hello in chunks");
                break;
            }
            Decoder in(message.substr(8));
            OnHello(c, in);
        } else if (type == "OPN") {
            if (chunk != 'F') {
                CloseWithError(c, kBadTcpMessageTypeInvalid, "OpenSecureChannel in chunks");
                break;
            }
            OnOpen(c, message);
        } else if (type == "CLO") {
            c.closing = true;
        } else {
            OnMessage(c, chunk, message);
        }
    }
    // If draining has begun, CloseWithError has already emptied the buffer.
    if (!c.draining)
        c.in.erase(0, at);
}

void Server::Impl::OnHello(Connection& c, Decoder& in) {
    const uint32_t version = in.U32();
    const uint32_t peerReceive = in.U32();
    const uint32_t peerSend = in.U32();
    const uint32_t peerMaxMessage = in.U32();
    const uint32_t peerMaxChunks = in.U32();
    bool urlNull = false;
    // The length is read by hand so that an overlong URL gets a status of its own and is not taken
    // for a truncated message. -1 is a null string and allowed; -2 stands for a missing length
    // field.
    const int32_t urlLength = in.Remaining() >= 4 ? static_cast<int32_t>(in.U32()) : -2;
    (void)urlNull;
    if (!in.Ok() || urlLength < -1) {
        CloseWithError(c, kBadDecodingError, "malformed Hello");
        return;
    }
    if (urlLength > static_cast<int32_t>(kMaxEndpointUrlBytes)) {
        CloseWithError(c, kBadTcpEndpointUrlInvalid, "endpoint URL too long");
        return;
    }
    (void)in.Raw(urlLength > 0 ? static_cast<std::size_t>(urlLength) : 0);
    if (!in.Ok()) {
        CloseWithError(c, kBadDecodingError, "malformed Hello");
        return;
    }
    (void)version;
    if (peerReceive < kMinBufferSize || peerSend < kMinBufferSize) {
        CloseWithError(c, kBadTcpNotEnoughResources, "buffers below 8192 bytes");
        return;
    }
    // The directions cross: what the peer can receive limits our chunks, and what it sends limits
    // our input. An announced 100000 becomes 65535. Values below 8192 were refused above, so the
    // 24 bytes that Send subtracts for headers leave plenty of room.
    c.sendBufferSize = std::min(peerReceive, kReceiveBufferSize);
    c.receiveBufferSize = std::min(peerSend, kReceiveBufferSize);
    c.peerMaxMessageSize = peerMaxMessage;
    c.peerMaxChunkCount = peerMaxChunks;
    c.helloDone = true;
    std::string ack;
    Encoder out(ack);
    ack.append("ACKF");
    // The length is fixed: 8 bytes of header and five 32-bit fields make 28.
    out.U32(28);
    out.U32(0);
    out.U32(c.receiveBufferSize);
    out.U32(c.sendBufferSize);
    out.U32(kMaxMessageSize);
    out.U32(kMaxChunkCount);
    c.out.append(ack);
}

// Closing and draining connections count as gone, so no new answer is queued on them. Held
// requests store a channel number, and this lookup is how their sender is found again, or found
// missing.
Connection* Server::Impl::ConnectionOfChannel(uint32_t channelId) {
    if (channelId == 0)
        return nullptr;
    for (auto& c : connections_) {
        if (c->channelId == channelId && !c->closing && !c->draining)
            return c.get();
    }
    return nullptr;
}

void Server::Impl::OnOpen(Connection& c, std::string_view message) {
    Decoder in(message.substr(8));
    const uint32_t channelId = in.U32();
    bool policyNull = false;
    const std::string policy = in.String(&policyNull);
    (void)in.ByteString();  // the sender's certificate: ignored under policy None
    (void)in.ByteString();
    const uint32_t sequence = in.U32();
    const uint32_t requestId = in.U32();
    if (!in.Ok()) {
        CloseWithError(c, kBadDecodingError, "malformed OpenSecureChannel");
        return;
    }
    if (policy != kPolicyNone) {
        CloseWithError(c, kBadSecurityPolicyRejected, "only security policy None is offered");
        return;
    }
    // At the first opening both numbers are 0. A renewal has to name the channel that this
    // connection already has.
    if (channelId != c.channelId) {
        CloseWithError(c, kBadTcpSecureChannelUnknown, "unknown secure channel");
        return;
    }
    // The client chooses where its numbers start. OnMessage then expects the next chunk to follow
    // the number taken here.
    c.lastReceivedSequence = sequence;
    c.sequenceStarted = true;
    StatusCode error = kGood;
    const std::string body = OpenChannel(c, in, error);
    if (!is_good(error)) {
        CloseWithError(c, error, "OpenSecureChannel refused");
        return;
    }
    std::string header;
    Encoder h(header);
    h.String(kPolicyNone);
    // Two null byte strings: under policy None there is neither a sender certificate nor a
    // receiver thumbprint.
    h.I32(-1);
    h.I32(-1);
    // The OPN chunk: header, channel, asymmetric header, sequence header, body.
    std::string chunk = "OPNF";
    Encoder out(chunk);
    out.U32(0);
    out.U32(c.channelId);
    chunk.append(header);
    out.U32(++c.sendSequence);
    out.U32(requestId);
    chunk.append(body);
    out.PatchU32(4, static_cast<uint32_t>(chunk.size()));
    c.out.append(chunk);
}

// Opens or renews the channel and returns the response body. On refusal it sets error and returns
// an empty string. The numbers of the channel change only after the checks have passed, so a
// refusal leaves them as they were.
std::string Server::Impl::OpenChannel(Connection& c, Decoder& in, StatusCode& error) {
    const NodeId type = in.Node();
    const RequestHeader h = read_request_header(in);
    (void)in.U32();  // client protocol version
    const uint32_t requestType = in.U32();
    const uint32_t mode = in.U32();
    (void)in.ByteString();
    const uint32_t lifetime = in.U32();
    if (!in.Ok() || type != NodeId::Numeric(0, kOpenSecureChannelRequest)) {
        error = kBadDecodingError;
        return {};
    }
    if (mode != 1) {
        error = kBadSecurityModeRejected;
        return {};
    }
    if (requestType == 0) {
        if (c.channelId != 0) {
            error = kBadInvalidArgument;
            return {};
        }
        c.channelId = nextChannelId_++;
        // 0 means no channel, so the counter steps over it when it wraps.
        if (nextChannelId_ == 0)
            nextChannelId_ = 1;
        c.tokenId = 1;
        c.previousTokenId = 0;
    } else if (requestType == 1) {
        if (c.channelId == 0) {
            error = kBadTcpSecureChannelUnknown;
            return {};
        }
        // The old token stays valid until the client uses the new one.
        c.previousTokenId = c.tokenId;
        // After the first renewal token 2 is current and 1 is still accepted. One old token is
        // remembered at a time, so a second renewal replaces 1 by 2 as the old token.
        ++c.tokenId;
    } else {
        error = kBadInvalidArgument;
        return {};
    }
    // A request for 0 ms gets 1000, one for a day gets an hour. The new tokenCreatedMs restarts
    // the period that Iterate checks, both for an opening and for a renewal.
    c.lifetimeMs = std::clamp(lifetime, kMinChannelLifetimeMs, kMaxChannelLifetimeMs);
    c.tokenCreatedMs = now_ms();
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kOpenSecureChannelRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.U32(0);
    out.U32(c.channelId);
    out.U32(c.tokenId);
    out.DateTime(now_utc());
    out.U32(c.lifetimeMs);
    out.ByteString("");
    return body;
}

// Checks the channel, token and sequence number of a chunk and collects chunks until a final one
// completes the request. The four numbers read here follow the 8-byte header, which is why the
// body starts at 24; once they have decoded, the message is known to be that long.
void Server::Impl::OnMessage(Connection& c, char chunkType, std::string_view message) {
    Decoder in(message.substr(8));
    const uint32_t channelId = in.U32();
    const uint32_t tokenId = in.U32();
    const uint32_t sequence = in.U32();
    const uint32_t requestId = in.U32();
    if (!in.Ok()) {
        CloseWithError(c, kBadDecodingError, "malformed message header");
        return;
    }
    if (c.channelId == 0 || channelId != c.channelId) {
        CloseWithError(c, kBadTcpSecureChannelUnknown, "unknown secure channel");
        return;
    }
    // The first message with the new token retires the old one. After that, a message that still
    // carries the old token ends the connection.
    if (tokenId == c.tokenId) {
        c.previousTokenId = 0;
    } else if (c.previousTokenId == 0 || tokenId != c.previousTokenId) {
        CloseWithError(c, kBadSecureChannelTokenUnknown, "unknown security token");
        return;
    }
    // Sequence numbers increase by one (a wrap starts again below 1024).
    const bool next = sequence == c.lastReceivedSequence + 1 ||
                      (c.lastReceivedSequence > 0xFFFFFB00u && sequence < 1024);
    if (c.sequenceStarted && !next) {
        CloseWithError(c, kBadSequenceNumberInvalid, "sequence number out of order");
        return;
    }
    c.lastReceivedSequence = sequence;
    c.sequenceStarted = true;
    const std::string_view body = message.substr(24);
    // An abort throws away what was collected so far. Its sequence number has already been
    // recorded, since the next chunk must follow on from it.
    if (chunkType == 'A') {
        c.partial.clear();
        c.partialChunks = 0;
        return;
    }
    if (c.partialChunks > 0 && requestId != c.partialRequestId) {
        CloseWithError(c, kBadTcpMessageTypeInvalid, "chunks of two requests interleaved");
        return;
    }
    // Both limits are tested before anything is appended, so partial stays within 16 MiB. The
    // 256th chunk passes, as 255 + 1 is not above 256, and the 257th is refused.
    if (c.partialChunks + 1 > kMaxChunkCount || c.partial.size() + body.size() > kMaxMessageSize) {
        CloseWithError(c, kBadTcpMessageTooLarge, "request too large");
        return;
    }
    if (chunkType == 'C') {
        c.partial.append(body);
        c.partialRequestId = requestId;
        ++c.partialChunks;
        return;
    }
    if (c.partialChunks > 0) {
        c.partial.append(body);
        // The request moves to a local and the collecting state is reset before Dispatch runs. The
        // connection is then ready for the next request, and the decoder's view rests on memory
        // that nothing else changes.
        const std::string whole = std::move(c.partial);
        c.partial.clear();
        c.partialChunks = 0;
        Dispatch(c, requestId, whole);
    } else {
        Dispatch(c, requestId, body);
    }
}

void Server::Impl::Send(Connection& c, const char* type, uint32_t requestId,
                        const std::string& body, bool mayFault) {
    // A chunk spends 24 bytes on headers, so a 65535-byte buffer leaves 65511 for the body: 70000
    // bytes go out as 65511 and 4489. The max() makes an empty body one chunk and not none.
    const std::size_t perChunk = c.sendBufferSize - 24;
    const std::size_t chunks = std::max<std::size_t>(1, (body.size() + perChunk - 1) / perChunk);
    if ((c.peerMaxMessageSize != 0 && body.size() > c.peerMaxMessageSize) ||
        (c.peerMaxChunkCount != 0 && chunks > c.peerMaxChunkCount)) {
        // The fault that replaces an oversized answer is sent with mayFault false. If even that
        // does not fit, the connection is closed here, which also ends the recursion.
        if (!mayFault) {
            CloseWithError(c, kBadResponseTooLarge, "answer larger than the peer takes");
            return;
        }
        // The answer does not fit the peer's limits: a fault in its place.
        Decoder header(body);
        (void)header.Node();
        (void)header.DateTime();
        // The handle is read back from the finished body: encoding id, time, handle. This depends
        // on the order of fields in WriteResponseHeader; if that changed, the fault would carry a
        // wrong handle.
        const uint32_t handle = header.U32();
        Send(c, type, requestId, Fault(handle, kBadResponseTooLarge), false);
        return;
    }
    for (std::size_t i = 0; i < chunks; ++i) {
        const std::size_t from = i * perChunk;
        const std::size_t n = std::min(perChunk, body.size() - from);
        std::string chunk(type);
        // C marks a chunk with more to follow and F the last one. Each chunk takes its own
        // sequence number, while the shared request id tells the client which of them belong
        // together.
        chunk += i + 1 == chunks ? 'F' : 'C';
        Encoder out(chunk);
        out.U32(static_cast<uint32_t>(24 + n));
        out.U32(c.channelId);
        out.U32(c.tokenId);
        out.U32(++c.sendSequence);
        out.U32(requestId);
        chunk.append(body, from, n);
        c.out.append(chunk);
    }
}

// --- Services -------------------------------------------------------------------------------

void Server::Impl::WriteResponseHeader(Encoder& out, uint32_t requestHandle, StatusCode result) {
    out.DateTime(now_utc());
    out.U32(requestHandle);
    out.U32(result);
    out.NoDiagnostics();
    out.NullArray();
    out.EmptyObject();
}

std::string Server::Impl::Fault(uint32_t requestHandle, StatusCode result) {
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, kServiceFault));
    WriteResponseHeader(out, requestHandle, result);
    return body;
}

// A linear search will do, because CreateSession keeps the number of sessions within kMaxSessions.
Session* Server::Impl::SessionByToken(const NodeId& token) {
    for (auto& [n, s] : sessions_) {
        if (s->token == token)
            return s.get();
    }
    return nullptr;
}

// Picks the service by encoding id and sends what it returns; an empty string is the services'
// sign that the request did not decode. Discovery and the creation and activation of sessions run
// without further tests here. The other services need a session that has this token, is bound to
// this channel and is activated, checked in that order.
void Server::Impl::Dispatch(Connection& c, uint32_t requestId, std::string_view body) {
    Decoder in(body);
    const NodeId type = in.Node();
    const RequestHeader h = read_request_header(in);
    if (!in.Ok()) {
        CloseWithError(c, kBadDecodingError, "malformed request header");
        return;
    }
    // A type with a string id or from another namespace becomes 0, which matches no service and
    // ends in BadServiceUnsupported.
    const uint32_t id = type.ns == 0 && !type.isString ? type.numeric : 0;
    std::string response;
    switch (id) {
        case kCloseSecureChannelRequest:
            c.closing = true;
            return;
        case kGetEndpointsRequest:
            response = GetEndpoints(in, h);
            break;
        case kFindServersRequest:
            response = FindServers(in, h);
            break;
        case kCreateSessionRequest:
            response = CreateSession(c, in, h);
            break;
        case kActivateSessionRequest:
            response = ActivateSession(c, in, h);
            break;
        default: {
            const bool known =
                id == kCloseSessionRequest || id == kBrowseRequest || id == kBrowseNextRequest ||
                id == kTranslateBrowsePathsRequest || id == kRegisterNodesRequest ||
                id == kUnregisterNodesRequest || id == kReadRequest || id == kWriteRequest ||
                id == kCreateSubscriptionRequest || id == kModifySubscriptionRequest ||
                id == kSetPublishingModeRequest || id == kDeleteSubscriptionsRequest ||
                id == kCreateMonitoredItemsRequest || id == kDeleteMonitoredItemsRequest ||
                id == kPublishRequest || id == kRepublishRequest ||
                id == kTransferSubscriptionsRequest;
            if (!known) {
                response = Fault(h.requestHandle, kBadServiceUnsupported);
                break;
            }
            Session* s = SessionByToken(h.authenticationToken);
            if (s == nullptr) {
                response = Fault(h.requestHandle, kBadSessionIdInvalid);
                break;
            }
            if (s->channelId != c.channelId) {
                response = Fault(h.requestHandle, kBadSecureChannelIdInvalid);
                break;
            }
            if (!s->activated) {
                response = Fault(h.requestHandle, kBadSessionNotActivated);
                break;
            }
            // Requests that got this far keep the session from timing out, Publish included. Those
            // refused above do not, so a client on the wrong channel cannot prolong a session.
            s->lastActivityMs = now_ms();
            switch (id) {
                case kCloseSessionRequest:
                    // CloseSession destroys the session, so s must not be used after this call.
                    response = CloseSession(*s, in, h);
                    break;
                case kBrowseRequest:
                    response = Browse(*s, in, h);
                    break;
                case kBrowseNextRequest:
                    response = BrowseNext(*s, in, h);
                    break;
                case kTranslateBrowsePathsRequest:
                    response = Translate(in, h);
                    break;
                case kRegisterNodesRequest:
                    response = RegisterNodes(in, h, true);
                    break;
                case kUnregisterNodesRequest:
                    response = RegisterNodes(in, h, false);
                    break;
                case kReadRequest:
                    response = Read(in, h);
                    break;
                case kWriteRequest:
                    response = Write(in, h);
                    break;
                case kCreateSubscriptionRequest:
                    response = CreateSubscription(*s, in, h);
                    break;
                case kModifySubscriptionRequest:
                    response = ModifySubscription(*s, in, h);
                    break;
                case kSetPublishingModeRequest:
                    response = SetPublishingMode(*s, in, h);
                    break;
                case kDeleteSubscriptionsRequest:
                    response = DeleteSubscriptions(*s, in, h);
                    break;
                case kCreateMonitoredItemsRequest:
                    response = CreateMonitoredItems(*s, in, h);
                    break;
                case kDeleteMonitoredItemsRequest:
                    response = DeleteMonitoredItems(*s, in, h);
                    break;
                case kRepublishRequest:
                    response = Republish(*s, in, h);
                    break;
                case kTransferSubscriptionsRequest:
                    response = TransferSubscriptions(*s, in, h);
                    break;
                case kPublishRequest:
                    // With false the request waits in the session's queue, or has already been
                    // answered from there. Sending something here would answer it a second time.
                    if (!Publish(c, *s, requestId, in, h, response))
                        return;  // held until a notification, a keep-alive or a time-out
                    break;
                default:
                    break;
            }
        }
    }
    if (response.empty()) {
        // A request that does not decode ends its connection: its peer is out of step.
        CloseWithError(c, in.Ok() ? kBadDecodingError : in.Status(), "malformed request");
        return;
    }
    Send(c, "MSG", requestId, response);
}

std::string Server::Impl::EndpointUrl(const std::string& asked) const {
    // The client's own URL is handed back if it gave one, as that address has led it here.
    // Otherwise the address is made from the listen address, the host name or, failing both,
    // localhost.
    if (!asked.empty())
        return asked;
    std::string host = config_.listenAddress;
    if (host.empty()) {
        // The buffer starts out zeroed and its last byte is held back from gethostname, so the
        // name is terminated even if it was cut.
        char name[256] = {};
        host = ::gethostname(name, sizeof name - 1) == 0 ? name : "localhost";
    }
    return "opc.tcp://" + host + ":" + std::to_string(listener_.Port());
}

void Server::Impl::EncodeApplication(Encoder& out) {
    out.String(config_.applicationUri);
    out.String(config_.buildInfo.productUri);
    out.Text({config_.applicationNameLocale, config_.applicationName});
    out.U32(0);  // Server
    out.NullString();
    out.NullString();
    out.I32(1);
    out.String(EndpointUrl({}));
}

void Server::Impl::EncodeEndpoint(Encoder& out, const std::string& url) {
    out.String(url);
    EncodeApplication(out);
    out.I32(-1);  // no certificate
    out.U32(1);   // security mode None
    out.String(kPolicyNone);
    // User names are offered only if logins are configured; without any, CheckIdentity refuses
    // such a token. The count written here has to match the number of policies encoded below it.
    const bool userNames = !config_.logins.empty();
    out.I32(userNames ? 2 : 1);
    out.String("anonymous");
    out.U32(0);
    out.NullString();
    out.NullString();
    out.NullString();
    if (userNames) {
        out.String("username");
        out.U32(1);
        out.NullString();
        out.NullString();
        out.String(kPolicyNone);
    }
    out.String(kTransportProfile);
    out.U8(0);
}

std::string Server::Impl::GetEndpoints(Decoder& in, const RequestHeader& h) {
    const std::string url = in.String();
    if (!in.Ok())
        return {};
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kGetEndpointsRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(1);
    EncodeEndpoint(out, EndpointUrl(url));
    return body;
}

std::string Server::Impl::FindServers(Decoder& in, const RequestHeader& h) {
    (void)in.String();
    if (!in.Ok())
        return {};
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kFindServersRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(1);
    EncodeApplication(out);
    return body;
}

std::string Server::Impl::CreateSession(Connection& c, Decoder& in, const RequestHeader& h) {
    // Client description.
    (void)in.String();
    (void)in.String();
    (void)in.Text();
    (void)in.U32();
    (void)in.String();
    (void)in.String();
    // The entries are read and dropped, because the fields that matter, the endpoint URL and the
    // time-out, come after them.
    const int32_t urls = in.ArrayLength(4);
    for (int32_t i = 0; i < urls && in.Ok(); ++i)
        (void)in.String();
    (void)in.String();  // server URI
    const std::string endpointUrl = in.String();
    (void)in.String();      // session name
    (void)in.ByteString();  // client nonce
    (void)in.ByteString();  // client certificate
    const double requestedTimeout = in.F64();
    (void)in.U32();
    if (!in.Ok())
        return {};
    if (sessions_.size() >= kMaxSessions)
        return Fault(h.requestHandle, kBadTooManySessions);
    auto s = std::make_unique<Session>();
    s->number = nextSessionNumber_++;
    // The id is predictable: session 1 is 65537 in namespace 1. Requests are matched by the token
    // instead, which contains 32 random bytes.
    s->id = NodeId::Numeric(1, 0x10000 + s->number);
    s->token = NodeId::String(1, std::string{kOpaqueMarker, 'B'} + random_bytes(32));
    s->channelId = c.channelId;
    // A request for 0 is raised to 10000 ms and one for a day is cut to an hour. NaN and the
    // infinities get the longest period; they are sorted out first, as clamp cannot order a NaN.
    s->timeoutMs = std::isfinite(requestedTimeout)
                       ? std::clamp(requestedTimeout, kMinSessionTimeoutMs, kMaxSessionTimeoutMs)
                       : kMaxSessionTimeoutMs;
    // The time-out runs from here, so a session that is created but never activated is freed as
    // well.
    s->lastActivityMs = now_ms();
    s->identity.sessionNumber = s->number;
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kCreateSessionRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.Node(s->id);
    out.Node(s->token);
    out.F64(s->timeoutMs);
    out.ByteString(random_bytes(32));
    out.I32(-1);
    out.I32(1);
    EncodeEndpoint(out, EndpointUrl(endpointUrl));
    out.I32(0);
    out.NullString();
    out.I32(-1);
    out.U32(kMaxMessageSize);
    // The number is read through a reference while s is passed on. That works because the session
    // itself stays where it is on the heap; just the pointer to it moves. The response was encoded
    // before, since s is empty afterwards.
    sessions_.emplace(s->number, std::move(s));
    return body;
}

// Judges the identity token of an ActivateSession request. The result is written to out only on
// success, so a refused attempt leaves the caller's copy alone. A null token counts as anonymous.
StatusCode Server::Impl::CheckIdentity(Decoder& in, const std::string& peer, SessionIdentity& out) {
    const ExtensionObject token = in.Object();
    if (!in.Ok())
        return kBadDecodingError;
    const bool isNull = token.typeId.IsNull() && token.encoding == 0;
    if (isNull || token.typeId == NodeId::Numeric(0, kAnonymousIdentityToken)) {
        out.anonymous = true;
        out.user.clear();
        return kGood;
    }
    if (token.typeId != NodeId::Numeric(0, kUserNameIdentityToken) || token.encoding != 1)
        return kBadIdentityTokenInvalid;
    Decoder body(token.body);
    (void)body.String();
    const std::string user = body.String();
    std::string password = body.ByteString();
    const std::string algorithm = body.String();
    // Called on each way out below. explicit_bzero is needed because the compiler may drop an
    // ordinary memset on memory that is about to be released.
    auto wipe = [&] {
        if (!password.empty())
            ::explicit_bzero(password.data(), password.size());
    };
    // A named algorithm means that the password is encrypted. Nothing here decrypts, so such a
    // token cannot be compared and is invalid.
    if (!body.Ok() || !algorithm.empty()) {
        wipe();
        return kBadIdentityTokenInvalid;
    }
    if (config_.logins.empty()) {
        wipe();
        Log(2, "user name token of \"" + user + "\" from " + peer + " refused: no logins");
        return kBadIdentityTokenRejected;
    }
    bool accepted = false;
    for (const Login& login : config_.logins) {
        if (login.user != user)
            continue;
        struct crypt_data data;
        std::memset(&data, 0, sizeof data);
        // The stored hash also serves as the setting: it carries the method and the salt, so the
        // right password produces the same string again. A failed call yields null or a string
        // beginning with an asterisk, and neither may count as a match.
        const char* hashed = ::crypt_r(password.c_str(), login.hash.c_str(), &data);
        accepted = hashed != nullptr && hashed[0] != '*' && login.hash == hashed;
        ::explicit_bzero(&data, sizeof data);
        // The first login with this name decides; later entries with the same name are not tried.
        break;
    }
    wipe();
    if (!accepted) {
        Log(2, "user \"" + user + "\" from " + peer + " refused");
        return kBadUserAccessDenied;
    }
    out.anonymous = false;
    out.user = user;
    return kGood;
}

std::string Server::Impl::ActivateSession(Connection& c, Decoder& in, const RequestHeader& h) {
    (void)in.String();  // client signature
    (void)in.ByteString();
    const int32_t certificates = in.ArrayLength(8);
    for (int32_t i = 0; i < certificates && in.Ok(); ++i) {
        (void)in.ByteString();
        (void)in.ByteString();
    }
    const int32_t locales = in.ArrayLength(4);
    for (int32_t i = 0; i < locales && in.Ok(); ++i)
        (void)in.String();
    if (!in.Ok())
        return {};
    Session* s = SessionByToken(h.authenticationToken);
    if (s == nullptr)
        return Fault(h.requestHandle, kBadSessionIdInvalid);
    // A copy is changed and written back after both the token and the channel were accepted, so a
    // failed activation keeps the identity the session had. The copy also carries the session
    // number along, which CheckIdentity does not set.
    SessionIdentity identity = s->identity;
    const StatusCode checked = CheckIdentity(in, c.peer, identity);
    if (!is_good(checked))
        return Fault(h.requestHandle, checked);
    // A session that has not been activated yet cannot change channels: its first activation must
    // come on the channel that created it.
    if (s->channelId != c.channelId) {
        // Another channel takes the session over only with the same identity.
        if (!s->activated || identity.anonymous != s->identity.anonymous ||
            identity.user != s->identity.user)
            return Fault(h.requestHandle, kBadUserAccessDenied);
        s->channelId = c.channelId;
    }
    s->identity = identity;
    s->activated = true;
    s->lastActivityMs = now_ms();
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kActivateSessionRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.ByteString(random_bytes(32));
    out.I32(0);
    out.I32(0);
    return body;
}

// Answers the held Publish requests, deletes the subscriptions and then the session, after which
// the reference s is dead. The list of ids is copied because DeleteSubscription removes entries
// from the original while the loop runs.
void Server::Impl::CloseSessionNow(Session& s) {
    for (PendingPublish& p : s.publishQueue) {
        if (Connection* c = ConnectionOfChannel(p.channelId))
            Send(*c, "MSG", p.requestId, Fault(p.requestHandle, kBadSessionClosed));
    }
    const std::vector<uint32_t> subs = s.subscriptions;
    for (uint32_t id : subs)
        DeleteSubscription(id);
    sessions_.erase(s.number);
}

std::string Server::Impl::CloseSession(Session& s, Decoder& in, const RequestHeader& h) {
    (void)in.Bool();
    if (!in.Ok())
        return {};
    CloseSessionNow(s);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kCloseSessionRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    return body;
}

void Server::Impl::ExpireSessions(int64_t now) {
    // Expired sessions are collected and closed after the loop, since CloseSessionNow erases from
    // the map being walked.
    std::vector<Session*> expired;
    for (auto& [n, s] : sessions_) {
        if (now - s->lastActivityMs > static_cast<int64_t>(s->timeoutMs))
            expired.push_back(s.get());
        // Publish requests whose time-out hint ran out.
        while (!s->publishQueue.empty() && s->publishQueue.front().deadlineMs != 0 &&
               now > s->publishQueue.front().deadlineMs) {
            const PendingPublish p = s->publishQueue.front();
            s->publishQueue.pop_front();
            if (Connection* c = ConnectionOfChannel(p.channelId))
                Send(*c, "MSG", p.requestId, Fault(p.requestHandle, kBadTimeout));
        }
    }
    for (Session* s : expired) {
        Log(1, "session " + std::to_string(s->number) + " timed out");
        CloseSessionNow(*s);
    }
}

// --- Browse ---------------------------------------------------------------------------------

void Server::Impl::BrowseInto(Encoder& out, ContinuationPoint& point, Session& s, bool fresh) {
    // A result consists of a status, a continuation point and an array of references. The early
    // exits write a null point (-1) and an empty array (0), so that the results after this one
    // still decode.
    const Node* node = store_.Find(point.node);
    if (node == nullptr) {
        out.U32(kBadNodeIdUnknown);
        out.I32(-1);
        out.I32(0);
        return;
    }
    if (point.direction > 2) {
        out.U32(kBadBrowseDirectionInvalid);
        out.I32(-1);
        out.I32(0);
        return;
    }
    const bool anyType = point.referenceType.IsNull();
    if (!anyType) {
        const Node* type = store_.Find(point.referenceType);
        if (type == nullptr || type->nodeClass != kClassReferenceType) {
            out.U32(kBadReferenceTypeIdInvalid);
            out.I32(-1);
            out.I32(0);
            return;
        }
    }
    const uint32_t base = point.referenceType.numeric;
    // Direction 0 takes forward references, 1 inverse ones and 2 both. The type is compared
    // through IsSubtype if subtypes are wanted: asking for 33 then also finds HasComponent (47).
    auto wanted = [&](uint32_t type, bool forward) {
        if (point.direction == 0 && !forward)
            return false;
        if (point.direction == 1 && forward)
            return false;
        if (anyType)
            return true;
        return point.includeSubtypes ? store_.IsSubtype(type, base) : type == base;
    };
    struct Found {
        uint32_t type;
        bool forward;
        const NodeId* target;
    };
    std::vector<Found> found;
    // The list below keeps addresses of targets. Those of the parent and the references lie in the
    // store, but the type definition is kept there as a bare number, so it needs this local, which
    // lives until the function returns.
    const NodeId typeDefinition = NodeId::Numeric(0, node->typeDefinition);
    auto consider = [&](uint32_t type, bool forward, const NodeId& target) {
        if (!wanted(type, forward))
            return;
        if (point.classMask != 0) {
            const Node* t = store_.Find(target);
            if (t == nullptr || (t->nodeClass & point.classMask) == 0)
                return;
        }
        found.push_back({type, forward, &target});
    };
    // A node's references lie in three places: the parent link, the type definition and the list.
    // They are gathered in a fixed order because a continuation point remembers nothing but a
    // position, and the list is built anew for each page.
    if (node->parentReference != 0 && node->parent != nullptr)
        consider(node->parentReference, false, *node->parent);
    if (node->typeDefinition != 0)
        consider(40, true, typeDefinition);
    for (const Reference& r : node->references)
        consider(r.type, r.forward, *r.target);

    // The min() covers references that were removed between two pages. With 250 references and 100
    // per page the pages start at 0, 100 and 200; the third has 50 and no continuation point.
    const std::size_t from = std::min(point.offset, found.size());
    const std::size_t count = std::min<std::size_t>(found.size() - from, point.maxReferences);
    const bool more = from + count < found.size();
    out.U32(kGood);
    if (more) {
        point.offset = from + count;
        // On a first Browse the point gets its id and is stored in the session. BrowseNext stores
        // it again itself, so nothing is added for it here. If the session has no room left, the 4
        // bytes taken back are the good status written just before.
        if (fresh) {
            if (s.continuationPoints.size() >= kMaxContinuationPoints) {
                // Out of points: the caller sees the status in place of a partial list.
                out.Bytes().resize(out.Size() - 4);
                out.U32(kBadNoContinuationPoints);
                out.I32(-1);
                out.I32(0);
                return;
            }
            point.id = random_bytes(16);
            s.continuationPoints.push_back(point);
        }
        out.ByteString(point.id);
    } else {
        out.I32(-1);
    }
    out.I32(static_cast<int32_t>(count));
    for (std::size_t i = from; i < from + count; ++i) {
        const Found& f = found[i];
        const Node* target = store_.Find(*f.target);
        // What the mask does not ask for is written as an empty value and not left out, because
        // the encoding has no optional fields and the reader would lose its place. A target that
        // is no longer in the store is handled the same way.
        out.Node((point.resultMask & 1) ? NodeId::Numeric(0, f.type) : NodeId{});
        out.Bool(f.forward);
        out.Node(*f.target);
        if (target != nullptr && (point.resultMask & 8))
            out.Qualified(target->browseName);
        else
            out.Qualified({});
        if (target != nullptr && (point.resultMask & 16))
            out.Text(store_.DisplayName(*target));
        else
            out.Text({});
        out.U32(target != nullptr && (point.resultMask & 4) ? target->nodeClass : 0);
        if (target != nullptr && (point.resultMask & 32) && target->typeDefinition != 0 &&
            (target->nodeClass == kClassObject || target->nodeClass == kClassVariable))
            out.Node(NodeId::Numeric(0, target->typeDefinition));
        else
            out.Node(NodeId{});
    }
}

std::string Server::Impl::Browse(Session& s, Decoder& in, const RequestHeader& h) {
    (void)in.Node();  // view
    (void)in.DateTime();
    (void)in.U32();
    const uint32_t maxReferences = in.U32();
    const int32_t count = in.ArrayLength(16);
    std::vector<ContinuationPoint> asks;
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        ContinuationPoint p;
        p.node = in.Node();
        // The value is capped before it is narrowed. A plain cast would turn 256 into 0, a valid
        // direction, whereas 255 is refused by BrowseInto.
        p.direction = static_cast<uint8_t>(std::min<uint32_t>(in.U32(), 255));
        p.referenceType = in.Node();
        p.includeSubtypes = in.Bool();
        p.classMask = in.U32();
        p.resultMask = in.U32();
        // 0 asks for no limit and becomes 50000, so the page size is at least 1. With an empty
        // page a continuation would never advance.
        p.maxReferences = maxReferences == 0 ? kMaxReferencesPerNode
                                             : std::min(maxReferences, kMaxReferencesPerNode);
        asks.push_back(std::move(p));
    }
    if (!in.Ok())
        return {};
    if (asks.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    if (asks.size() > kMaxOperationsPerRequest)
        return Fault(h.requestHandle, kBadTooManyOperations);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kBrowseRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(asks.size()));
    for (ContinuationPoint& p : asks)
        BrowseInto(out, p, s, true);
    out.I32(0);
    return body;
}

std::string Server::Impl::BrowseNext(Session& s, Decoder& in, const RequestHeader& h) {
    const bool release = in.Bool();
    const int32_t count = in.ArrayLength(4);
    std::vector<std::string> ids;
    for (int32_t i = 0; i < count && in.Ok(); ++i)
        ids.push_back(in.ByteString());
    if (!in.Ok())
        return {};
    if (ids.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kBrowseNextRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(ids.size()));
    for (const std::string& id : ids) {
        auto found = std::find_if(s.continuationPoints.begin(), s.continuationPoints.end(),
                                  [&](const ContinuationPoint& p) { return p.id == id; });
        if (found == s.continuationPoints.end()) {
            out.U32(kBadContinuationPointInvalid);
            out.I32(-1);
            out.I32(0);
            continue;
        }
        // The point is taken out before use and put back only if its offset has moved, which
        // happens just when more references remain. A finished list, an error or a release thus
        // frees one of the session's places.
        ContinuationPoint point = *found;
        s.continuationPoints.erase(found);
        if (release) {
            out.U32(kGood);
            out.I32(-1);
            out.I32(0);
            continue;
        }
        const std::size_t before = point.offset;
        BrowseInto(out, point, s, false);
        if (point.offset != before)
            s.continuationPoints.push_back(point);  // more to come under the same id
    }
    out.I32(0);
    return body;
}

std::string Server::Impl::Translate(Decoder& in, const RequestHeader& h) {
    struct Element {
        NodeId referenceType;
        bool isInverse;
        bool includeSubtypes;
        QualifiedName name;
    };
    struct Path {
        NodeId start;
        std::vector<Element> elements;
    };
    std::vector<Path> paths;
    const int32_t count = in.ArrayLength(5);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        Path p;
        p.start = in.Node();
        const int32_t n = in.ArrayLength(9);
        for (int32_t j = 0; j < n && in.Ok(); ++j) {
            Element e;
            e.referenceType = in.Node();
            e.isInverse = in.Bool();
            e.includeSubtypes = in.Bool();
            e.name = in.Qualified();
            p.elements.push_back(std::move(e));
        }
        paths.push_back(std::move(p));
    }
    if (!in.Ok())
        return {};
    if (paths.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kTranslateBrowsePathsRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(paths.size()));
    for (const Path& p : paths) {
        if (store_.Find(p.start) == nullptr) {
            out.U32(kBadNodeIdUnknown);
            out.I32(0);
            continue;
        }
        if (p.elements.empty()) {
            out.U32(kBadNothingToDo);
            out.I32(0);
            continue;
        }
        // Follows the path one element at a time: current holds the nodes reached so far, next
        // those one step further. If several targets have the right name, all of them are carried
        // on and returned. A step that finds nothing ends the path with BadNoMatch.
        std::vector<NodeId> current{p.start};
        for (const Element& e : p.elements) {
            std::vector<NodeId> next;
            const bool anyType = e.referenceType.IsNull();
            auto fits = [&](uint32_t type, bool forward, const NodeId& target) {
                // isInverse asks for references that are not forward, so two equal flags mean the
                // wrong direction.
                if (forward == e.isInverse)
                    return;
                if (!anyType &&
                    !(e.includeSubtypes ? store_.IsSubtype(type, e.referenceType.numeric)
                                        : type == e.referenceType.numeric))
                    return;
                const Node* t = store_.Find(target);
                if (t != nullptr && t->browseName.ns == e.name.ns &&
                    t->browseName.name == e.name.name)
                    next.push_back(target);
            };
            for (const NodeId& id : current) {
                const Node* node = store_.Find(id);
                if (node == nullptr)
                    continue;
                if (node->parentReference != 0 && node->parent != nullptr)
                    fits(node->parentReference, false, *node->parent);
                for (const Reference& r : node->references)
                    fits(r.type, r.forward, *r.target);
            }
            current = std::move(next);
            if (current.empty())
                break;
        }
        out.U32(current.empty() ? kBadNoMatch : kGood);
        out.I32(static_cast<int32_t>(current.size()));
        for (const NodeId& id : current) {
            out.Node(id);
            out.U32(0xFFFFFFFFu);
        }
    }
    out.I32(0);
    return body;
}

// Nothing is remembered about registered nodes: the ids go back unchanged and are not looked up.
// Unregistering is answered with a header alone.
std::string Server::Impl::RegisterNodes(Decoder& in, const RequestHeader& h, bool registering) {
    const int32_t count = in.ArrayLength(2);
    std::vector<NodeId> ids;
    for (int32_t i = 0; i < count && in.Ok(); ++i)
        ids.push_back(in.Node());
    if (!in.Ok())
        return {};
    if (ids.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(
        0, response_of(registering ? kRegisterNodesRequest : kUnregisterNodesRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    if (registering) {
        out.I32(static_cast<int32_t>(ids.size()));
        for (const NodeId& id : ids)
            out.Node(id);
    }
    return body;
}

// --- Read and Write -------------------------------------------------------------------------

void Server::Impl::ReadAttribute(Encoder& out, const NodeId& id, uint32_t attribute,
                                 uint32_t timestamps) {
    // Each path through this method writes exactly one DataValue, with an error as the status
    // inside it, so the results keep step with the nodes the client asked for.
    const Node* node = store_.Find(id);
    DataValue v;
    auto bad = [&](StatusCode status) {
        v.hasStatus = true;
        v.status = status;
        out.Data(v);
    };
    if (node == nullptr)
        return bad(kBadNodeIdUnknown);
    const bool isVariable = node->nodeClass == kClassVariable;
    const bool isType = node->nodeClass == kClassObjectType ||
                        node->nodeClass == kClassVariableType ||
                        node->nodeClass == kClassReferenceType || node->nodeClass == kClassDataType;
    const bool hasValueAttributes = isVariable || node->nodeClass == kClassVariableType;
    v.hasValue = true;
    switch (attribute) {
        case 1:
            v.value = Variant::Node(id);
            break;
        case 2:
            v.value = Variant::Int32(node->nodeClass);
            break;
        case 3:
            v.value = Variant::Qualified(node->browseName);
            break;
        case 4:
            v.value = Variant::Text(store_.DisplayName(*node));
            break;
        case 5:
            v.value = Variant::Text(node->extra ? node->extra->description : LocalizedText{});
            break;
        case 6:
        case 7:
            v.value = Variant::UInt32(0);
            break;
        case 8:
            if (!isType)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Bool(node->isAbstract);
            break;
        case 9:
            if (node->nodeClass != kClassReferenceType)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Bool(node->symmetric);
            break;
        case 10:
            if (node->nodeClass != kClassReferenceType)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Text(node->extra ? node->extra->inverseName : LocalizedText{});
            break;
        case 12:
            if (node->nodeClass != kClassObject)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Byte(node->eventNotifier);
            break;
        case 13: {
            if (!isVariable)
                return bad(kBadAttributeIdInvalid);
            const bool server = timestamps == 1 || timestamps == 2;
            // The value of an owner's variable is encoded straight from the store, without a copy,
            // and the encoder applies the choice of timestamps.
            if (node->OwnVariable()) {
                out.Data(node->value, timestamps);
                return;
            }
            if (node->fixedValue) {
                v.value = *node->fixedValue;
            } else if (node->dynamic == Dynamic::CurrentTime) {
                v.value = Variant::DateTime(now_utc());
            } else {
                // ServerStatus and BuildInfo are what remains. Both are structures, encoded field
                // by field into the body of an extension object, so the order of these calls is
                // their wire format. ServerStatus contains the build information, hence the shared
                // lambda.
                const BuildInfo& b = config_.buildInfo;
                auto buildInfo = [&](Encoder& e) {
                    e.String(b.productUri);
                    e.String(b.manufacturerName);
                    e.String(b.productName);
                    e.String(b.softwareVersion);
                    e.String(b.buildNumber);
                    e.DateTime(b.buildDate);
                };
                ExtensionObject object;
                object.encoding = 1;
                Encoder e(object.body);
                if (node->dynamic == Dynamic::ServerStatus) {
                    object.typeId = NodeId::Numeric(0, kServerStatusDataType);
                    e.DateTime(startTime_);
                    e.DateTime(now_utc());
                    e.I32(0);
                    buildInfo(e);
                    e.U32(0);
                    e.Text({});
                } else {
                    object.typeId = NodeId::Numeric(0, kBuildInfoType);
                    buildInfo(e);
                }
                v.value = Variant::Object(std::move(object));
            }
            // Choices 1 and 2 include the server's time, which for these values is the time of the
            // reading.
            if (server)
                v.serverTimestamp = now_utc();
            break;
        }
        case 14:
            if (!hasValueAttributes)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Node(NodeId::Numeric(0, node->dataType));
            break;
        case 15:
            if (!hasValueAttributes)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Int32(node->valueRank);
            break;
        case 16:
            if (!hasValueAttributes)
                return bad(kBadAttributeIdInvalid);
            v.hasValue = false;
            break;
        case 17:
        case 18:
            // The user's level is the node's level: no per-user rights here.
            if (!isVariable)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Byte(node->accessLevel);
            break;
        case 19:
            if (!isVariable)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Double(node->minimumSamplingInterval);
            break;
        case 20:
            if (!isVariable)
                return bad(kBadAttributeIdInvalid);
            v.value = Variant::Bool(node->historizing);
            break;
        default:
            return bad(kBadAttributeIdInvalid);
    }
    out.Data(v);
}

std::string Server::Impl::Read(Decoder& in, const RequestHeader& h) {
    (void)in.F64();
    const uint32_t timestamps = in.U32();
    const int32_t count = in.ArrayLength(11);
    struct Ask {
        NodeId id;
        uint32_t attribute;
        bool ranged;
    };
    std::vector<Ask> asks;
    asks.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        Ask a;
        a.id = in.Node();
        a.attribute = in.U32();
        // An index range is noted here and refused later for its own node, so the other nodes of
        // the request are still read.
        a.ranged = !in.String().empty();
        (void)in.Qualified();
        asks.push_back(std::move(a));
    }
    if (!in.Ok())
        return {};
    if (timestamps > 3)
        return Fault(h.requestHandle, kBadTimestampsToReturnInvalid);
    if (asks.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    if (asks.size() > kMaxOperationsPerRequest)
        return Fault(h.requestHandle, kBadTooManyOperations);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kReadRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(asks.size()));
    for (const Ask& a : asks) {
        if (a.ranged) {
            DataValue v;
            v.hasStatus = true;
            v.status = kBadIndexRangeInvalid;
            out.Data(v);
            continue;
        }
        ReadAttribute(out, a.id, a.attribute, timestamps);
    }
    out.I32(0);
    return body;
}

std::string Server::Impl::Write(Decoder& in, const RequestHeader& h) {
    struct Ask {
        NodeId id;
        uint32_t attribute;
        bool ranged;
        DataValue value;
    };
    std::vector<Ask> asks;
    const int32_t count = in.ArrayLength(10);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        Ask a;
        a.id = in.Node();
        a.attribute = in.U32();
        a.ranged = !in.String().empty();
        a.value = in.Data();
        asks.push_back(std::move(a));
    }
    if (!in.Ok())
        return {};
    if (asks.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    if (asks.size() > kMaxOperationsPerRequest)
        return Fault(h.requestHandle, kBadTooManyOperations);
    std::vector<StatusCode> results;
    // Entries are carried out in the order of the request and each gets one result. A refused
    // entry neither stops the rest nor undoes earlier ones.
    for (const Ask& a : asks) {
        Node* node = store_.Find(a.id);
        if (node == nullptr) {
            results.push_back(kBadNodeIdUnknown);
            continue;
        }
        if (a.attribute != 13) {
            // Numbers 1 to 27 count as attributes that exist but cannot be written: 4 gives
            // BadNotWritable and 40 gives BadAttributeIdInvalid.
            results.push_back(a.attribute >= 1 && a.attribute <= 27 ? kBadNotWritable
                                                                    : kBadAttributeIdInvalid);
            continue;
        }
        // A client needs both a node that holds its own value and the bit 0x02 in the access
        // level. WriteValue asks just for the first, so the owner can update variables that
        // clients may not write.
        if (!node->OwnVariable() || (node->accessLevel & 0x02) == 0) {
            results.push_back(kBadNotWritable);
            continue;
        }
        if (a.ranged) {
            results.push_back(kBadIndexRangeInvalid);
            continue;
        }
        ua::Variant scalar;
        if (!a.value.hasValue || !to_scalar(a.value.value, scalar) ||
            ua::data_type_of(scalar) != node->dataType) {
            results.push_back(kBadTypeMismatch);
            continue;
        }
        ua::DataValue stored;
        stored.value = scalar;
        stored.status = a.value.hasStatus ? a.value.status : kGood;
        stored.serverTimestamp = now_utc();
        // If the client sent no source time (0), the server's is used, and both stamps are then
        // equal.
        stored.sourceTimestamp =
            a.value.sourceTimestamp != 0 ? a.value.sourceTimestamp : stored.serverTimestamp;
        // The old value is copied before WriteValue overwrites it, in case the hook refuses the
        // new one.
        const ua::DataValue previous = node->value;
        void* context = node->Context();
        WriteValue(a.id, stored);
        StatusCode result = kGood;
        // The hook runs after the value was stored, so it can already read it from the server. It
        // may also add or delete nodes, which is why the node is looked up again before the old
        // value is put back. Sampling comes later than this, so after a refusal the marked items
        // find nothing changed.
        if (afterWrite_) {
            result = afterWrite_(a.id, context, stored);
            if (!is_good(result)) {
                // The hook refused: the previous value is back, and the items see no change.
                if (Node* again = store_.Find(a.id))
                    again->value = previous;
            } else {
                // Other good codes from the hook are flattened to plain Good for the client.
                result = kGood;
            }
        }
        results.push_back(result);
    }
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kWriteRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(results.size()));
    for (StatusCode r : results)
        out.U32(r);
    out.I32(0);
    return body;
}

// --- Subscriptions --------------------------------------------------------------------------

void Server::Impl::ReviseSubscription(Subscription& sub, double interval, uint32_t lifetime,
                                      uint32_t keepAlive) {
    // NaN and the infinities are treated like an interval that is too short. Without the first
    // test a NaN would slip through, because a comparison with it is false.
    if (!std::isfinite(interval) || interval < config_.minPublishingIntervalMs)
        interval = config_.minPublishingIntervalMs;
    sub.intervalMs = std::min(interval, config_.maxPublishingIntervalMs);
    // A keep-alive count of 0 becomes 10. The lifetime must last for at least three keep-alives:
    // with 10, a requested lifetime of 5 becomes 30. The lower bound is at most 3 times 10000,
    // below kMaxLifetimeCount, so clamp gets its bounds in the right order.
    sub.keepAliveCount = keepAlive == 0 ? 10 : std::min(keepAlive, kMaxKeepAliveCount);
    sub.lifetimeCount =
        std::clamp(lifetime, std::max<uint32_t>(3 * sub.keepAliveCount, 3), kMaxLifetimeCount);
}

std::string Server::Impl::CreateSubscription(Session& s, Decoder& in, const RequestHeader& h) {
    const double interval = in.F64();
    const uint32_t lifetime = in.U32();
    const uint32_t keepAlive = in.U32();
    const uint32_t maxNotifications = in.U32();
    const bool enabled = in.Bool();
    (void)in.U8();
    if (!in.Ok())
        return {};
    if (subscriptions_.size() >= kMaxSubscriptions)
        return Fault(h.requestHandle, kBadTooManySubscriptions);
    auto sub = std::make_unique<Subscription>();
    sub->id = nextSubscriptionId_++;
    sub->session = &s;
    ReviseSubscription(*sub, interval, lifetime, keepAlive);
    sub->maxNotifications = maxNotifications == 0
                                ? kMaxNotificationsPerPublish
                                : std::min(maxNotifications, kMaxNotificationsPerPublish);
    sub->enabled = enabled;
    // The first cycle comes one interval after creation. It sends a message even without data, by
    // way of firstKeepAlive.
    sub->nextPublishMs = now_ms() + static_cast<int64_t>(sub->intervalMs);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kCreateSubscriptionRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.U32(sub->id);
    out.F64(sub->intervalMs);
    out.U32(sub->lifetimeCount);
    out.U32(sub->keepAliveCount);
    s.subscriptions.push_back(sub->id);
    subscriptions_.emplace(sub->id, std::move(sub));
    return body;
}

std::string Server::Impl::ModifySubscription(Session& s, Decoder& in, const RequestHeader& h) {
    const uint32_t id = in.U32();
    const double interval = in.F64();
    const uint32_t lifetime = in.U32();
    const uint32_t keepAlive = in.U32();
    const uint32_t maxNotifications = in.U32();
    (void)in.U8();
    if (!in.Ok())
        return {};
    const auto found = subscriptions_.find(id);
    if (found == subscriptions_.end() || found->second->session != &s)
        return Fault(h.requestHandle, kBadSubscriptionIdInvalid);
    Subscription& sub = *found->second;
    // Items, queued values and counters stay as they are, and so does the time of the next cycle.
    // The new interval is used from the cycle after that.
    ReviseSubscription(sub, interval, lifetime, keepAlive);
    sub.maxNotifications = maxNotifications == 0
                               ? kMaxNotificationsPerPublish
                               : std::min(maxNotifications, kMaxNotificationsPerPublish);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kModifySubscriptionRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.F64(sub.intervalMs);
    out.U32(sub.lifetimeCount);
    out.U32(sub.keepAliveCount);
    return body;
}

std::string Server::Impl::SetPublishingMode(Session& s, Decoder& in, const RequestHeader& h) {
    const bool enabled = in.Bool();
    const std::vector<uint32_t> ids = read_ids(in);
    if (!in.Ok())
        return {};
    if (ids.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kSetPublishingModeRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(ids.size()));
    for (uint32_t id : ids) {
        const auto found = subscriptions_.find(id);
        // A subscription of another session is reported like one that does not exist.
        if (found == subscriptions_.end() || found->second->session != &s) {
            out.U32(kBadSubscriptionIdInvalid);
            continue;
        }
        // Disabling does not empty or stop the queues. Items go on collecting values up to their
        // queue size, and the cycles send keep-alives until publishing is enabled again.
        found->second->enabled = enabled;
        out.U32(kGood);
    }
    out.I32(0);
    return body;
}

// Takes the item out of the lists that hold plain pointers to it, but does not free it; the caller
// does that afterwards by dropping it from sub.items. An entry left behind would be followed by
// the next write, sample or publishing cycle. item.node is null if the node was deleted first.
void Server::Impl::DeleteItem(Subscription& sub, MonitoredItem& item) {
    if (item.node != nullptr) {
        if (item.node->watchers) {
            auto& w = *item.node->watchers;
            w.erase(std::remove(w.begin(), w.end(), &item), w.end());
        }
    }
    if (item.marked)
        markedItems_.erase(std::remove(markedItems_.begin(), markedItems_.end(), &item),
                           markedItems_.end());
    if (item.pending)
        sub.pendingItems.erase(std::remove(sub.pendingItems.begin(), sub.pendingItems.end(), &item),
                               sub.pendingItems.end());
    --itemCount_;
}

// Detaches the items while the subscription still exists, then frees both together. The session
// must still be alive, because its list is edited. An id that is already gone is ignored.
void Server::Impl::DeleteSubscription(uint32_t id) {
    const auto found = subscriptions_.find(id);
    if (found == subscriptions_.end())
        return;
    Subscription& sub = *found->second;
    for (auto& [itemId, item] : sub.items)
        DeleteItem(sub, *item);
    if (sub.session != nullptr) {
        auto& list = sub.session->subscriptions;
        list.erase(std::remove(list.begin(), list.end(), id), list.end());
    }
    subscriptions_.erase(found);
}

std::string Server::Impl::DeleteSubscriptions(Session& s, Decoder& in, const RequestHeader& h) {
    const std::vector<uint32_t> ids = read_ids(in);
    if (!in.Ok())
        return {};
    if (ids.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kDeleteSubscriptionsRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(ids.size()));
    for (uint32_t id : ids) {
        const auto found = subscriptions_.find(id);
        if (found == subscriptions_.end() || found->second->session != &s) {
            out.U32(kBadSubscriptionIdInvalid);
            continue;
        }
        DeleteSubscription(id);
        out.U32(kGood);
    }
    out.I32(0);
    // A session left without subscriptions answers its waiting publish requests.
    if (s.subscriptions.empty()) {
        while (!s.publishQueue.empty()) {
            const PendingPublish p = s.publishQueue.front();
            s.publishQueue.pop_front();
            if (Connection* c = ConnectionOfChannel(p.channelId))
                Send(*c, "MSG", p.requestId, Fault(p.requestHandle, kBadNoSubscription));
        }
    }
    return body;
}

void Server::Impl::CurrentValue(MonitoredItem& item, ua::DataValue& out) {
    out = {};
    if (item.node == nullptr) {
        out.status = kBadNodeIdUnknown;
        return;
    }
    if (item.node->OwnVariable()) {
        out = item.node->value;
        return;
    }
    // A namespace-0 variable: its value as read, for the scalar kinds; others show as the
    // time of the sample only.
    if (item.node->fixedValue)
        to_scalar(*item.node->fixedValue, out.value);
    out.serverTimestamp = now_utc();
}

std::string Server::Impl::CreateMonitoredItems(Session& s, Decoder& in, const RequestHeader& h) {
    const uint32_t subscriptionId = in.U32();
    const uint32_t timestamps = in.U32();
    struct Ask {
        NodeId id;
        uint32_t attribute;
        bool ranged;
        uint32_t mode;
        uint32_t clientHandle;
        double sampling;
        ExtensionObject filter;
        uint32_t queueSize;
        bool discardOldest;
    };
    std::vector<Ask> asks;
    const int32_t count = in.ArrayLength(30);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        Ask a;
        a.id = in.Node();
        a.attribute = in.U32();
        a.ranged = !in.String().empty();
        (void)in.Qualified();
        a.mode = in.U32();
        a.clientHandle = in.U32();
        a.sampling = in.F64();
        a.filter = in.Object();
        a.queueSize = in.U32();
        a.discardOldest = in.Bool();
        asks.push_back(std::move(a));
    }
    if (!in.Ok())
        return {};
    const auto found = subscriptions_.find(subscriptionId);
    if (found == subscriptions_.end() || found->second->session != &s)
        return Fault(h.requestHandle, kBadSubscriptionIdInvalid);
    if (timestamps > 3)
        return Fault(h.requestHandle, kBadTimestampsToReturnInvalid);
    if (asks.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    if (asks.size() > kMaxOperationsPerRequest)
        return Fault(h.requestHandle, kBadTooManyOperations);
    Subscription& sub = *found->second;
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kCreateMonitoredItemsRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(asks.size()));
    const int64_t now = now_ms();
    for (const Ask& a : asks) {
        // A refused item still fills a whole result, with id 0 and zeros for the revised values,
        // so that the results stay in the order of the request.
        auto refuse = [&](StatusCode status) {
            out.U32(status);
            out.U32(0);
            out.F64(0.0);
            out.U32(0);
            out.EmptyObject();
        };
        Node* node = store_.Find(a.id);
        if (node == nullptr) {
            refuse(kBadNodeIdUnknown);
            continue;
        }
        // Just the value of a variable (attribute 13) can be watched. Items are marked in
        // WriteValue alone, which refuses the namespace-0 variables, so an item on one of those
        // reports its first value and is not sampled again.
        if (a.attribute != 13 || node->nodeClass != kClassVariable) {
            refuse(kBadAttributeIdInvalid);
            continue;
        }
        if (a.ranged) {
            refuse(kBadIndexRangeInvalid);
            continue;
        }
        if (itemCount_ >= kMaxMonitoredItems) {
            refuse(kBadTooManyMonitoredItems);
            continue;
        }
        auto item = std::make_unique<MonitoredItem>();
        // A null type without a body means no filter, and the defaults of MonitoredItem apply:
        // report a changed status or value, without a deadband.
        if (!a.filter.typeId.IsNull() || a.filter.encoding != 0) {
            if (a.filter.typeId != NodeId::Numeric(0, kDataChangeFilter) ||
                a.filter.encoding != 1) {
                refuse(kBadMonitoredItemFilterUnsupported);
                continue;
            }
            Decoder f(a.filter.body);
            item->trigger = f.U32();
            item->deadbandType = f.U32();
            item->deadband = f.F64();
            // Deadband type 0 is none and 1 absolute; others are refused. The negated comparison
            // also catches NaN, for which >= is false, while a test for < 0 would let it pass.
            if (!f.Ok() || item->trigger > 2 || item->deadbandType > 1 ||
                !(item->deadband >= 0.0)) {
                refuse(kBadMonitoredItemFilterUnsupported);
                continue;
            }
        }
        double sampling = a.sampling;
        // A negative interval stands for the publishing interval of the subscription, and NaN or
        // an infinity is treated the same way. The result is then brought into the configured
        // range and reported back to the client.
        if (sampling < 0.0 || !std::isfinite(sampling))
            sampling = sub.intervalMs;
        sampling =
            std::clamp(sampling, config_.minSamplingIntervalMs, config_.maxSamplingIntervalMs);
        item->id = nextItemId_++;
        item->clientHandle = a.clientHandle;
        item->subscription = &sub;
        item->node = node;
        item->nodeId = a.id;
        item->samplingMs = sampling;
        // 0 becomes 1 and 5000 becomes 1000. The lower bound is needed, since with a size of 0
        // Enqueue would pop from an empty queue.
        item->queueSize = std::clamp<uint32_t>(a.queueSize, 1, kMaxQueueSize);
        item->discardOldest = a.discardOldest;
        item->timestamps = timestamps;
        // The item is due at once, so the first write after its creation does not wait for a
        // sampling interval.
        item->nextSampleMs = now;
        if (!node->watchers)
            node->watchers = std::make_unique<std::vector<MonitoredItem*>>();
        // The plain pointer remains good when the unique_ptr moves into sub.items below, because
        // the item itself stays in place. The same holds for the pointer that Enqueue puts into
        // pendingItems.
        node->watchers->push_back(item.get());
        ++itemCount_;
        // The first sample is the current value.
        if (a.mode != 0) {
            ua::DataValue current;
            CurrentValue(*item, current);
            Enqueue(*item, current);
        }
        out.U32(kGood);
        out.U32(item->id);
        out.F64(item->samplingMs);
        out.U32(item->queueSize);
        out.EmptyObject();
        sub.items.emplace(item->id, std::move(item));
    }
    out.I32(0);
    return body;
}

std::string Server::Impl::DeleteMonitoredItems(Session& s, Decoder& in, const RequestHeader& h) {
    const uint32_t subscriptionId = in.U32();
    const std::vector<uint32_t> ids = read_ids(in);
    if (!in.Ok())
        return {};
    const auto found = subscriptions_.find(subscriptionId);
    if (found == subscriptions_.end() || found->second->session != &s)
        return Fault(h.requestHandle, kBadSubscriptionIdInvalid);
    if (ids.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    Subscription& sub = *found->second;
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kDeleteMonitoredItemsRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(ids.size()));
    for (uint32_t id : ids) {
        const auto item = sub.items.find(id);
        if (item == sub.items.end()) {
            out.U32(kBadMonitoredItemIdInvalid);
            continue;
        }
        // The item is detached first and freed by the erase, not the other way round.
        DeleteItem(sub, *item->second);
        sub.items.erase(item);
        out.U32(kGood);
    }
    out.I32(0);
    return body;
}

void Server::Impl::Enqueue(MonitoredItem& item, const ua::DataValue& value) {
    // Makes room in a full queue. With size 2 and the values 1 and 2 queued, a new 3 leaves 2 and
    // 3 if the oldest is to go, otherwise 1 and 3; the 3 carries the overflow bits in both cases.
    // A queue of one simply holds the newest value, without the flag.
    if (item.queue.size() >= item.queueSize) {
        if (item.discardOldest)
            item.queue.pop_front();
        else
            item.queue.pop_back();
        ua::DataValue flagged = value;
        // Overflow bit (with the InfoType of a DataValue) when more than one is kept.
        if (item.queueSize > 1)
            flagged.status |= 0x00000480u;
        item.queue.push_back(flagged);
    } else {
        item.queue.push_back(value);
    }
    // last gets the value without the overflow bits. With them, Sample would see a different
    // status at the next write and report a change that did not happen.
    item.last = value;
    item.hasLast = true;
    if (!item.pending) {
        item.pending = true;
        item.subscription->pendingItems.push_back(&item);
    }
}

void Server::Impl::Sample(int64_t now) {
    // Items that are not due yet are moved to the front of the list and stay marked; the others
    // leave it when it is cut to kept at the end. Nothing called from the loop may add to or
    // remove from markedItems_.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < markedItems_.size(); ++i) {
        MonitoredItem* item = markedItems_[i];
        // A write within the sampling interval has to wait. After a sample at 5000 with an
        // interval of 1000, writes at 5200 and 5800 are both looked at from 6000 on, and just the
        // later value is seen.
        if (item->nextSampleMs > now) {
            markedItems_[kept++] = item;
            continue;
        }
        item->marked = false;
        item->nextSampleMs = now + static_cast<int64_t>(item->samplingMs);
        if (item->node == nullptr)
            continue;
        const ua::DataValue& value = item->node->value;
        // A changed status counts under each trigger, and so does the first sample of an item that
        // has none yet.
        bool changed = !item->hasLast || value.status != item->last.status;
        // Values are compared for triggers 1 and 2, source timestamps for 2 alone. A value of
        // another type is a change whatever the deadband. With a deadband of 0.5 and 10.0 reported
        // last, 10.5 is held back and 10.6 is reported.
        if (!changed && item->trigger >= 1) {
            if (value.value.index() != item->last.value.index()) {
                changed = true;
            } else if (item->deadbandType == 1) {
                changed = std::fabs(numeric_of(value.value) - numeric_of(item->last.value)) >
                          item->deadband;
            } else {
                changed = !(value.value == item->last.value);
            }
        }
        if (!changed && item->trigger == 2)
            changed = value.sourceTimestamp != item->last.sourceTimestamp;
        if (changed)
            Enqueue(*item, value);
    }
    markedItems_.resize(kept);
}

// Hands out the oldest waiting request whose connection is still there and drops those whose
// connection is gone. After true, ConnectionOfChannel(out.channelId) is not null; both callers use
// its result on the strength of that.
bool Server::Impl::TakePublish(Session& s, PendingPublish& out) {
    while (!s.publishQueue.empty()) {
        out = s.publishQueue.front();
        s.publishQueue.pop_front();
        if (ConnectionOfChannel(out.channelId) != nullptr)
            return true;
    }
    return false;
}

// Sends one message, data or keep-alive, on one waiting request. It returns false if nothing is
// due or no usable request waits. The request is taken before anything is removed from the queues
// or numbered, so in that case the values stay for a later try.
bool Server::Impl::SendNotifications(Subscription& sub, bool keepAliveDue) {
    Session& s = *sub.session;
    const bool hasData = sub.enabled && !sub.pendingItems.empty();
    if (!hasData && !keepAliveDue)
        return false;
    PendingPublish p;
    if (!TakePublish(s, p))
        return false;
    Connection* c = ConnectionOfChannel(p.channelId);
    std::string message;  // the NotificationMessage
    Encoder m(message);
    bool more = false;
    if (hasData) {
        // A data message uses up a sequence number. A keep-alive names the next one without taking
        // it, so the client can tell whether it has missed a message.
        const uint32_t sequence = sub.nextSequence++;
        m.U32(sequence);
        m.DateTime(now_utc());
        m.I32(1);
        m.ObjectWith(kDataChangeNotification, [&](Encoder& e) {
            // The number of values is not known until the queues have been read, so a 0 is written
            // here and patched below.
            const std::size_t countAt = e.Size();
            e.I32(0);
            uint32_t count = 0;
            std::size_t used = 0;
            // Empties the queues item by item up to maxNotifications. With a limit of 10 and three
            // items holding 6 values each, the message gets 6 and 4; the second item stays at the
            // head of the list with 2 left, and more tells the client that another message
            // follows.
            for (; used < sub.pendingItems.size(); ++used) {
                MonitoredItem* item = sub.pendingItems[used];
                while (!item->queue.empty() && count < sub.maxNotifications) {
                    e.U32(item->clientHandle);
                    e.Data(item->queue.front(), item->timestamps);
                    item->queue.pop_front();
                    ++count;
                }
                if (!item->queue.empty())
                    break;
                item->pending = false;
            }
            sub.pendingItems.erase(sub.pendingItems.begin(),
                                   sub.pendingItems.begin() + static_cast<std::ptrdiff_t>(used));
            e.PatchI32(countAt, static_cast<int32_t>(count));
            e.I32(0);
        });
        more = !sub.pendingItems.empty();
        // The encoded message is stored before it is sent, so it is listed among the available
        // sequence numbers of this very answer. Beyond 16 the oldest is given up, even though the
        // client has not acknowledged it.
        sub.retransmissions.emplace_back(sequence, message);
        if (sub.retransmissions.size() > kMaxRetransmissions)
            sub.retransmissions.pop_front();
    } else {
        m.U32(sub.nextSequence);
        m.DateTime(now_utc());
        m.I32(0);
    }
    // A keep-alive resets the counters just like data: either one has used a Publish request,
    // which shows that the client is still there.
    sub.keepAliveCounter = 0;
    sub.lifetimeCounter = 0;
    sub.late = false;
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kPublishRequest)));
    WriteResponseHeader(out, p.requestHandle, kGood);
    out.U32(sub.id);
    out.I32(static_cast<int32_t>(sub.retransmissions.size()));
    for (const auto& [seq, bytes] : sub.retransmissions)
        out.U32(seq);
    out.Bool(more);
    body.append(message);
    out.I32(static_cast<int32_t>(p.ackResults.size()));
    for (StatusCode r : p.ackResults)
        out.U32(r);
    out.I32(0);
    Send(*c, "MSG", p.requestId, body);
    return true;
}

// Tells a session that one of its subscriptions has expired or moved, if a Publish request is
// waiting; otherwise the notice is dropped. It is not stored with the retransmissions, so
// Republish cannot fetch it.
void Server::Impl::SendStatusChange(Session& s, uint32_t subscriptionId, StatusCode status) {
    PendingPublish p;
    if (!TakePublish(s, p))
        return;
    Connection* c = ConnectionOfChannel(p.channelId);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kPublishRequest)));
    WriteResponseHeader(out, p.requestHandle, kGood);
    out.U32(subscriptionId);
    out.I32(0);
    out.Bool(false);
    out.U32(0);
    out.DateTime(now_utc());
    out.I32(1);
    out.ObjectWith(kStatusChangeNotification, [&](Encoder& e) {
        e.U32(status);
        e.NoDiagnostics();
    });
    out.I32(static_cast<int32_t>(p.ackResults.size()));
    for (StatusCode r : p.ackResults)
        out.U32(r);
    out.I32(0);
    Send(*c, "MSG", p.requestId, body);
}

void Server::Impl::PublishDue(int64_t now) {
    std::vector<uint32_t> expired;
    for (auto& [id, sub] : subscriptions_) {
        if (sub->late) {
            // Waiting for a publish request: answer as soon as one is there.
            const bool keepAlive = sub->pendingItems.empty() || !sub->enabled;
            SendNotifications(*sub, keepAlive);
        }
        if (now < sub->nextPublishMs)
            continue;
        // Adding to the planned time keeps the rhythm: with an interval of 100, a cycle due at
        // 1000 and handled at 1030 is followed by one at 1100. Missed cycles are not made up one
        // by one: handled at 1250, the next is set to 1250 and not to 1100.
        sub->nextPublishMs =
            std::max(now, sub->nextPublishMs + static_cast<int64_t>(sub->intervalMs));
        if (sub->late) {
            // With a lifetime count of 30 and an interval of 100 ms, the subscription expires
            // after 30 cycles, about 3 seconds, without a Publish request to answer.
            if (++sub->lifetimeCounter >= sub->lifetimeCount)
                expired.push_back(id);
            continue;
        }
        // Values of a disabled subscription do not count as data, so its cycles lead to
        // keep-alives. With a keepAliveCount of 10, the tenth cycle without data after the last
        // message sends one.
        const bool hasData = sub->enabled && !sub->pendingItems.empty();
        bool keepAliveDue = false;
        if (!hasData) {
            // The first publishing cycle answers at once, so the client sees the subscription
            // is alive; then every keepAliveCount cycles.
            keepAliveDue = sub->firstKeepAlive || ++sub->keepAliveCounter >= sub->keepAliveCount;
            sub->firstKeepAlive = false;
            if (!keepAliveDue)
                continue;
        }
        if (!SendNotifications(*sub, keepAliveDue)) {
            // No request was there to answer. From now on the subscription tries again in every
            // pass, without waiting for its next cycle, while its lifetime counter runs.
            sub->late = true;
            if (++sub->lifetimeCounter >= sub->lifetimeCount)
                expired.push_back(id);
        }
    }
    // Expired subscriptions are deleted after the loop, since deleting erases from the map it
    // walks. The notice is sent before the deletion, while the session can still be reached
    // through the subscription.
    for (uint32_t id : expired) {
        const auto found = subscriptions_.find(id);
        if (found == subscriptions_.end())
            continue;
        Session* s = found->second->session;
        Log(1, "subscription " + std::to_string(id) + " expired");
        if (s != nullptr)
            SendStatusChange(*s, id, kBadTimeout);
        DeleteSubscription(id);
    }
}

// Puts the request into the session's queue. It returns true if response holds a fault to send at
// once, and false if the request was queued; the answer then comes from a notification, a
// keep-alive, a time-out or the end of the session. Acknowledgements take effect immediately, even
// if the request has to wait.
bool Server::Impl::Publish(Connection& c, Session& s, uint32_t requestId, Decoder& in,
                           const RequestHeader& h, std::string& response) {
    PendingPublish p;
    p.requestId = requestId;
    p.requestHandle = h.requestHandle;
    p.channelId = c.channelId;
    // A hint of 0 means no deadline. Otherwise ExpireSessions answers the request with BadTimeout
    // once this moment has passed.
    p.deadlineMs = h.timeoutHint != 0 ? now_ms() + h.timeoutHint : 0;
    const int32_t count = in.ArrayLength(8);
    for (int32_t i = 0; i < count && in.Ok(); ++i) {
        const uint32_t subscriptionId = in.U32();
        const uint32_t sequence = in.U32();
        const auto found = subscriptions_.find(subscriptionId);
        if (found == subscriptions_.end() || found->second->session != &s) {
            p.ackResults.push_back(kBadSubscriptionIdInvalid);
            continue;
        }
        auto& queue = found->second->retransmissions;
        const auto message = std::find_if(queue.begin(), queue.end(),
                                          [&](const auto& m) { return m.first == sequence; });
        if (message == queue.end()) {
            p.ackResults.push_back(kBadSequenceNumberUnknown);
            continue;
        }
        // An acknowledged message is forgotten, so Republish can no longer return it and the
        // sequence number disappears from later answers.
        queue.erase(message);
        p.ackResults.push_back(kGood);
    }
    if (!in.Ok()) {
        response = Fault(h.requestHandle, kBadDecodingError);
        return true;
    }
    if (s.subscriptions.empty()) {
        response = Fault(h.requestHandle, kBadNoSubscription);
        return true;
    }
    // With 32 requests waiting, the oldest is answered with a fault to make room for the new one.
    // It is not dropped silently, because the client still waits for its answer.
    if (s.publishQueue.size() >= kMaxPublishRequests) {
        const PendingPublish oldest = s.publishQueue.front();
        s.publishQueue.pop_front();
        if (Connection* owner = ConnectionOfChannel(oldest.channelId))
            Send(*owner, "MSG", oldest.requestId,
                 Fault(oldest.requestHandle, kBadTooManyPublishRequests));
    }
    s.publishQueue.push_back(std::move(p));
    // A subscription already waiting answers at once.
    for (uint32_t id : s.subscriptions) {
        // at() finds the id: DeleteSubscription takes ids out of the session's list, and a
        // transfer moves them. Passing true lets a late subscription answer with a keep-alive if
        // it has no data. The loop stops after one message, and the others wait for further
        // requests.
        Subscription& sub = *subscriptions_.at(id);
        if (sub.late && SendNotifications(sub, true))
            break;
    }
    return false;
}

std::string Server::Impl::Republish(Session& s, Decoder& in, const RequestHeader& h) {
    const uint32_t id = in.U32();
    const uint32_t sequence = in.U32();
    if (!in.Ok())
        return {};
    const auto found = subscriptions_.find(id);
    if (found == subscriptions_.end() || found->second->session != &s)
        return Fault(h.requestHandle, kBadSubscriptionIdInvalid);
    for (const auto& [seq, bytes] : found->second->retransmissions) {
        if (seq != sequence)
            continue;
        std::string body;
        Encoder out(body);
        out.Node(NodeId::Numeric(0, response_of(kRepublishRequest)));
        WriteResponseHeader(out, h.requestHandle, kGood);
        // The stored bytes go out unchanged, with their original sequence number and time. They
        // stay in the list until they are acknowledged or pushed out.
        body.append(bytes);
        return body;
    }
    return Fault(h.requestHandle, kBadMessageNotAvailable);
}

std::string Server::Impl::TransferSubscriptions(Session& s, Decoder& in, const RequestHeader& h) {
    const std::vector<uint32_t> ids = read_ids(in);
    const bool sendInitial = in.Bool();
    if (!in.Ok())
        return {};
    if (ids.empty())
        return Fault(h.requestHandle, kBadNothingToDo);
    std::string body;
    Encoder out(body);
    out.Node(NodeId::Numeric(0, response_of(kTransferSubscriptionsRequest)));
    WriteResponseHeader(out, h.requestHandle, kGood);
    out.I32(static_cast<int32_t>(ids.size()));
    for (uint32_t id : ids) {
        const auto found = subscriptions_.find(id);
        if (found == subscriptions_.end()) {
            out.U32(kBadSubscriptionIdInvalid);
            out.I32(0);
            continue;
        }
        Subscription& sub = *found->second;
        Session* from = sub.session;
        // A subscription that already belongs to this session needs no permission and does not
        // move; it is answered like a successful transfer.
        if (from != &s) {
            const SessionIdentity fromId = from != nullptr ? from->identity : SessionIdentity{};
            const bool allowed = config_.transferHook ? config_.transferHook(fromId, s.identity)
                                                      : same_identity(fromId, s.identity);
            if (!allowed) {
                out.U32(kBadUserAccessDenied);
                out.I32(0);
                continue;
            }
            if (from != nullptr) {
                // The id leaves the old session's list, and the pointer and the new list are then
                // set together. DeleteSubscription depends on this: it edits the list of the
                // session that sub.session names. The old session hears of the move if it has a
                // Publish request waiting.
                auto& list = from->subscriptions;
                list.erase(std::remove(list.begin(), list.end(), id), list.end());
                SendStatusChange(*from, id, kGoodSubscriptionTransferred);
            }
            sub.session = &s;
            s.subscriptions.push_back(id);
        }
        if (sendInitial) {
            // The current value of each item is queued whether or not it has changed, so the new
            // session does not have to wait for the next writes to learn the state.
            for (auto& [itemId, item] : sub.items) {
                ua::DataValue current;
                CurrentValue(*item, current);
                Enqueue(*item, current);
            }
        }
        out.U32(kGood);
        // Messages not yet acknowledged move along with the subscription. Their numbers are listed
        // here, and the new session can fetch them with Republish.
        out.I32(static_cast<int32_t>(sub.retransmissions.size()));
        for (const auto& [seq, bytes] : sub.retransmissions)
            out.U32(seq);
    }
    out.I32(0);
    return body;
}

// --- Server ---------------------------------------------------------------------------------

Server::Server(ServerConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

Server::~Server() {
    impl_->Shutdown();
}

StatusCode Server::Startup() {
    return impl_->Startup();
}

void Server::Iterate() {
    impl_->Iterate();
}

void Server::Shutdown() {
    impl_->Shutdown();
}

uint32_t Server::OpenFeed() {
    static uint32_t next = 0;
    auto c = std::make_unique<Connection>();
    // Feed number 0 marks a connection on a socket, so the counter steps over it when it wraps.
    // The counter is static and shared by the servers of the process.
    c->feed = ++next == 0 ? ++next : next;
    c->peer = "feed " + std::to_string(c->feed);
    c->openedMs = now_ms();
    const uint32_t id = c->feed;
    impl_->connections_.push_back(std::move(c));
    return id;
}

// Adds the input, runs one pass and hands over the output that has gathered, notifications
// included. An empty input is allowed and works as a poll for a feed that has Publish requests
// waiting. A closing feed takes no more input but still gives up its last bytes; an unknown number
// gives an empty string.
std::string Server::Feed(uint32_t feed, std::string_view input) {
    for (auto& c : impl_->connections_) {
        if (c->feed != feed)
            continue;
        if (!c->closing) {
            c->in.append(input);
            impl_->ProcessFeed(*c);
        }
        // A moved-from string has unspecified content, so it is cleared before it is used again.
        std::string out = std::move(c->out);
        c->out.clear();
        return out;
    }
    return {};
}

void Server::CloseFeed(uint32_t feed) {
    impl_->CloseFeed(feed);
}

uint16_t Server::Port() const {
    return impl_->listening_ ? impl_->listener_.Port() : 0;
}

StatusCode Server::AddVariableNode(const NodeId& requested, const NodeId& parent,
                                   const NodeId& referenceType, const QualifiedName& browseName,
                                   const NodeId& typeDefinition,
                                   const ua::VariableAttributes& attributes, NodeId* outId) {
    // The node stores its data type as a bare number, so the id must be numeric and in namespace
    // 0. An initial value of another type is refused, by the same rule that WriteValue applies
    // later.
    if (attributes.dataType.ns != 0 || attributes.dataType.isString)
        return kBadTypeMismatch;
    const uint32_t valueType = ua::data_type_of(attributes.value);
    if (valueType != 0 && valueType != attributes.dataType.numeric)
        return kBadTypeMismatch;
    Node node;
    node.nodeClass = kClassVariable;
    // This runs before the node is in the store. A new locale stays in the shared table even if
    // AddNode then refuses the node.
    impl_->store_.SetDisplayName(node, attributes.displayName);
    // Extras() allocates, so it is called only if there is a description; a plain variable does
    // without the extra block.
    if (!attributes.description.text.empty() || !attributes.description.locale.empty())
        node.Extras().description = attributes.description;
    node.dataType = attributes.dataType.numeric;
    node.valueRank = attributes.valueRank;
    node.accessLevel = attributes.accessLevel;
    node.minimumSamplingInterval = static_cast<float>(attributes.minimumSamplingInterval);
    node.historizing = attributes.historizing;
    node.value.value = attributes.value;
    return impl_->AddNode(requested, parent, referenceType, browseName, typeDefinition,
                          std::move(node), outId);
}

StatusCode Server::AddObjectNode(const NodeId& requested, const NodeId& parent,
                                 const NodeId& referenceType, const QualifiedName& browseName,
                                 const NodeId& typeDefinition,
                                 const ua::ObjectAttributes& attributes, NodeId* outId) {
    Node node;
    node.nodeClass = kClassObject;
    impl_->store_.SetDisplayName(node, attributes.displayName);
    if (!attributes.description.text.empty() || !attributes.description.locale.empty())
        node.Extras().description = attributes.description;
    return impl_->AddNode(requested, parent, referenceType, browseName, typeDefinition,
                          std::move(node), outId);
}

StatusCode Server::DeleteNode(const NodeId& id, bool /*deleteReferences*/) {
    // References to a deleted node never outlive it here.
    return impl_->DeleteNode(id);
}

StatusCode Server::WriteValue(const NodeId& id, const ua::DataValue& value) {
    return impl_->WriteValue(id, value);
}

// The pointer is stored as it is and not owned. What it points to must live for as long as the
// node may be written, since Write passes it to the hook.
StatusCode Server::SetNodeContext(const NodeId& id, void* context) {
    Node* node = impl_->store_.Find(id);
    if (node == nullptr)
        return kBadNodeIdUnknown;
    node->Extras().context = context;
    return kGood;
}

StatusCode Server::GetNodeContext(const NodeId& id, void** context) {
    // For an unknown node the caller's pointer is left unchanged. A node without a context gives
    // null and Good.
    Node* node = impl_->store_.Find(id);
    if (node == nullptr)
        return kBadNodeIdUnknown;
    *context = node->Context();
    return kGood;
}

void Server::SetAfterWriteHook(AfterWriteHook hook) {
    impl_->afterWrite_ = std::move(hook);
}

// Reads variables that hold their own value. Those of namespace 0 with a fixed or computed value
// give BadNotReadable, and out is left unchanged on failure.
StatusCode Server::ReadValue(const NodeId& id, ua::DataValue& out) const {
    const Node* node = impl_->store_.Find(id);
    if (node == nullptr)
        return kBadNodeIdUnknown;
    if (!node->OwnVariable())
        return kBadNotReadable;
    out = node->value;
    return kGood;
}

}  // namespace opcua
