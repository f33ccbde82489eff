/*
 * Links a measuring engine, reached over two local TCP connections, with OPC UA clients that read
 * its values as nodes. The constructor builds the address space, the measurements, the machine
 * tree and the status, then starts a server thread, which starts an update thread; that one asks
 * the engine for blocks, decodes them and writes the nodes. Writes to speed inputs go the other
 * way, from the after-write hook to the engine. Each engine request first passes TakeEngine and
 * holds engineLock_ until its answer, and its block if there is one, has been read. Code that
 * needs both locks takes uaLock_ before engineLock_, so nothing may ask for uaLock_ while it holds
 * the engine.
 */
#include "server/r51_data_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <new>

#include <fstream>

#include <fmt/format.h>

#include "core/crc32.h"
#include "core/filetime.h"
#include "core/json_fields.h"
#include "core/stream_mem.h"
#include "core/text_utils.h"
#include "online/unit_script.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/opcua/server.h"
#include "server/operator_files.h"
#include "server/server_log.h"
#include "server/server_meas.h"
#include "server/server_paths.h"
#include "server/server_settings.h"
#include "server/ulmex_tree.h"
#include "server/unit_status.h"
#include "storage/ulmex_value_node.h"

namespace ua = platform::ua;
using r6600::OnlineRecord;

namespace {

// Marks that no refresh has happened yet, so the first call of UpdateUnitStatus goes through
// whatever the clock shows.
constexpr int64_t kNoRefresh = INT64_MIN;
// One value for the whole process, not one per server object: a second server shares the pause
// that the first one started.
std::atomic<int64_t> g_last_status_refresh{kNoRefresh};

int64_t now_ms() {
    return platform::clock().monotonic_ms();
}

// Turns the engine's answer into the state that callers of GetState receive: 0 becomes 2, 1 stays
// 1, and any other value, such as 7, becomes 0.
int32_t state_of(uint32_t value) {
    switch (value) {
        case 0:
            return 2;
        case 1:
            return 1;
        default:
            return 0;
    }
}

// Status codes of the OPC UA standard; the leading binary digits 10 put both in the Bad class.
constexpr ua::StatusCode kBadWaitingForInitialData = 0x80320000;
constexpr ua::StatusCode kBadOutOfRange = 0x803C0000;
constexpr std::size_t kMaxNodeNameBytes = 1023;

// A record's local FILETIME as the UTC source time, with the current bias (UTC = local +
// bias); a time at or below 0 (an element's initial records) stays 0.
uint64_t source_time_of(uint64_t localTime) {
    // The signed view makes a value with its top bit set negative, so it ends as 0 like a missing
    // time.
    const auto local = static_cast<int64_t>(localTime);
    if (local <= 0)
        return 0;
    r6600::FILETIME nowLocal = 0;
    int32_t bias = 0;
    r6600::local_time_now_bias(nowLocal, bias);
    // The bias is in minutes. At -60 the sum adds -60 * 60 * 10,000,000 = -36,000,000,000 units,
    // so 13:00 local becomes 12:00 UTC. The product does not fit 32 bits, hence the widening
    // before the multiplication.
    const int64_t utc =
        local + int64_t{bias} * 60 * static_cast<int64_t>(platform::kFiletimeUnitsPerSecond);
    // A very small local time with a negative bias falls below zero; without this test the cast
    // would turn it into a huge time.
    return utc > 0 ? static_cast<uint64_t>(utc) : 0;
}

// The alternative chosen here also decides the node's data type, because AddStatusNode derives
// that type from this value.
ua::Variant zero_of(StatusType type) {
    switch (type) {
        case StatusType::Boolean:
            return false;
        case StatusType::Int32:
            return int32_t{0};
        case StatusType::UInt32:
            return uint32_t{0};
        case StatusType::Double:
            return 0.0;
    }
    // Reached only with a number outside the enumerators above; the variant is then empty.
    return {};
}

}  // namespace

// One saving-mode timer: its thread and its manual-reset event.
struct CR51DataServer::SaveTimer {
    // CancelTimer holds this lock while it joins, so TimerBody must not take it, or the join would
    // never end. The body uses eventLock alone.
    std::mutex threadLock;  // the thread's start, cancellation and join
    std::thread thread;
    std::mutex eventLock;
    std::condition_variable eventChanged;
    // Guarded by eventLock. The flag keeps a cancellation that comes while the body is not
    // waiting, which a bare notification would lose.
    bool eventSet = false;
};

UaSetup UaSetup::FromSettings() {
    UaSetup setup;
    setup.serve = true;
    const std::shared_ptr<ServerSettings> settings = server_settings();
    setup.listenAddress = settings->GetUaListenAddress();
    setup.port = GetUaPort();
    // A port outside the TCP range would wrap to some other port: say so and keep the default.
    if (setup.port < 0 || setup.port > 65535) {
        OpcLog("UA port %d out of range, 51802 used", setup.port);
        setup.port = 51802;
    }
    setup.updateRateMs = GetUpdateRateMS();
    setup.oldBehaviour = IsUaOldBehaviour();
    setup.transferAllowed = IsUaTransferSubscriptionsAllowed();
    std::vector<std::string> rejected;
    setup.logins = settings->GetUaLogins(&rejected);
    // Only the key: the entry may hold a password by mistake.
    for (const std::string& key : rejected)
        OpcLog("UA %s ignored: no supported password hash", key);
    return setup;
}

// Copies the settings once, so a later change of these values reaches only a server built from a
// new setup. The log switches, such as IsLogComm, are not part of it; the code asks for them at
// each use.
DataServerSetup DataServerSetup::FromSettings() {
    DataServerSetup setup;
    setup.globPrefix = server_settings()->GetUaGlobPrefix();
    setup.scalarRank = GetUaScalarRank();
    setup.uaFloat = IsUaFloat();
    setup.customId = server_settings()->GetUaCustomId();
    setup.ulmexAdditInfo = IsUlmexAdditInfo();
    setup.dataDir = server_paths().data_dir;
    setup.logDir = server_paths().log_dir;
    setup.ua = UaSetup::FromSettings();
    return setup;
}

// Hands out a shared pointer, so the server lives on for the caller even if the slot is given
// another one meanwhile. The destructor runs in whichever thread lets go last.
std::shared_ptr<CR51DataServer> DataServerSlot::Current() {
    std::lock_guard<std::mutex> guard(lock);
    return server;
}

DataServerSlot& data_server_slot() {
    static DataServerSlot slot;
    return slot;
}

CR51DataServer::CR51DataServer(DataServerSetup setup)
    : setup_(std::move(setup)),
      allReadingsTimer_(std::make_unique<SaveTimer>()),
      saveButtonTimer_(std::make_unique<SaveTimer>()) {
    // The UA lock is held from the server's creation to the start of its thread, so no
    // thread sees a half-built address space.
    std::lock_guard<std::recursive_mutex> ua(uaLock_);
    // Without serving, the caller's address space is used and no thread is started. It may be
    // null: the node methods then add and write nothing.
    if (setup_.ua.serve) {
        StartUa();
    } else {
        space_ = setup_.addressSpace;
    }
    if (space_) {
        // The hook captures this object, so StopUa has to take it out again before the object
        // goes.
        space_->SetAfterWriteHook(
            [this](const ua::NodeId&, void* context, const ua::DataValue& value) {
                return UaSpeedInputWritten(context, value);
            });
    }
    {
        std::lock_guard<std::recursive_mutex> maps(mapLock_);
        allMeasurements_.clear();
        uaMeasurements_.clear();
    }
    // Also asks the engine for the first values, so the constructor waits for the engine. A failed
    // request ends that first pass but not the construction; the update loop tries again later.
    BuildMeasurements();
    {
        std::lock_guard<std::recursive_mutex> guard(statusLock_);
        status_ = std::make_unique<CR5100_Status>(*this);
    }
    if (uaServer_) {
        // The last step: the new thread needs uaLock_ for its Startup call, and this constructor
        // keeps that lock until it returns.
        std::lock_guard<std::mutex> guard(serverThreadLock_);
        serverThread_ = std::thread([this] { UaServerThread(); });
    }
}

CR51DataServer::~CR51DataServer() {
    // The timers go first, because their bodies use the engine connection of this object.
    CancelTimer(*allReadingsTimer_);
    CancelTimer(*saveButtonTimer_);
    {
        std::lock_guard<std::recursive_mutex> guard(statusLock_);
        status_.reset();
    }
    // Must come before FreeMeasurements: the update loop works on a copy of the map with plain
    // pointers, and those may be deleted only after its thread has been joined.
    StopUa();
    FreeMeasurements();
    {
        // The server is gone: no write hook can reach a speed input any more.
        std::lock_guard<std::recursive_mutex> ua(uaLock_);
        ulmexProject_.reset();
        ulmexBlocks_.clear();
    }
    // Waits for a request that still has the engine. A request that gets the lock after StopUa is
    // refused by TakeEngine, since run_ is false by then.
    std::lock_guard<std::mutex> guard(engineLock_);
    CloseSockets();
}

// The shortest publishing and sampling interval a client can get: the update rate, but at most 100
// ms. A rate of 500 gives 100, a rate of 20 gives 20.
int32_t CR51DataServer::MinIntervalMs() const {
    return std::min(setup_.ua.updateRateMs, 100);
}

// Below a rate of 100 ms the server steps slightly faster than the values change, but not faster
// than every 50 ms: 80 gives 79, 30 gives 50, and 100 or more gives 100.
int32_t CR51DataServer::IterateMs() const {
    const int32_t rate = setup_.ua.updateRateMs;
    return rate < 100 ? std::max(rate - 1, 50) : 100;
}

// Only creates the server object and its configuration. Startup follows in UaServerThread, after
// the nodes have been built.
void CR51DataServer::StartUa() {
    const UaSetup& u = setup_.ua;
    opcua::ServerConfig config;
    config.listenAddress = u.listenAddress;
    // FromSettings has already brought the port into 0 to 65535, so the narrowing keeps its value.
    config.port = static_cast<uint16_t>(u.port);
    config.minPublishingIntervalMs = MinIntervalMs();
    // One hour, in milliseconds.
    config.maxPublishingIntervalMs = 3600000.0;
    config.minSamplingIntervalMs = MinIntervalMs();
    // One day, in milliseconds.
    config.maxSamplingIntervalMs = 86400000.0;
    for (const auto& [name, hash] : u.logins)
        config.logins.push_back({name, hash});
    // The old behaviour overrides the setting: transfers are refused there even if they are
    // switched on.
    const bool transferAllowed = u.transferAllowed && !u.oldBehaviour;
    // The hook copies the flag and does not capture this object. With transfers allowed, a
    // subscription still moves only between sessions of the same identity.
    config.transferHook = [transferAllowed](const opcua::SessionIdentity& from,
                                            const opcua::SessionIdentity& to) {
        if (!transferAllowed) {
            OpcLog("TransferSubscription failed due to compat mode");
            return false;
        }
        return opcua::same_identity(from, to);
    };
    config.buildInfo.manufacturerName = "Vorla";
    config.buildInfo.productName = "Vorla OPC UA Server";
    config.buildInfo.softwareVersion = opcua::kSoftwareVersion;
    config.buildInfo.buildNumber = __DATE__ " " __TIME__;
    config.buildInfo.buildDate = platform::clock().utc_filetime();
    config.buildInfo.productUri = opcua::kProductUri;
    config.applicationUri = "urn:";
    config.applicationName = "Server Application";
    config.applicationNameLocale = "en";
    config.logSink = [](int level, const std::string& text) {
        // Debug lines stay out of the OPC log.
        if (level >= 1)
            OpcLogSink(text);
    };
    // Two owners of one server: uaServer_ is for starting and stepping it, space_ for the node
    // calls. Both must be reset before the server is destroyed.
    uaServer_ = std::make_shared<opcua::Server>(std::move(config));
    space_ = uaServer_;
}

void CR51DataServer::UaServerThread() {
    OpcLog("UA Server started...");
    // Only this thread starts and joins updateThread_, so joining the server thread is enough to
    // know that both have ended.
    updateThread_ = std::thread([this] { UaUpdateLoop(); });
    ua::StatusCode started;
    {
        std::lock_guard<std::recursive_mutex> guard(uaLock_);
        started = uaServer_->Startup();
    }
    // A Bad code has its top bit set and so appears in the log as a negative number: 0x80320000 is
    // printed as -2144206848.
    OpcLog("UA startup :%d", static_cast<int32_t>(started));
    const int32_t interval = IterateMs();
    OpcLog("UA Server iterate :%d ms", interval);
    platform::Clock& clock = platform::clock();
    // The interval runs from the start of one step to the start of the next. With 100 ms and a
    // step of 30 ms the loop waits 70 ms; a step longer than the interval is followed by the next
    // at once, and missed steps are not made up.
    int64_t stepStart = clock.monotonic_ms();
    while (run_.load()) {
        while (run_.load() && clock.monotonic_ms() - stepStart < interval)
            clock.sleep_ms(1);
        if (!run_.load())
            break;
        stepStart = clock.monotonic_ms();
        // Held for one step only, so that the update loop and other callers can reach the nodes
        // between steps.
        std::lock_guard<std::recursive_mutex> guard(uaLock_);
        uaServer_->Iterate();
    }
    {
        // The server is shut down but not yet deleted, since the update thread may still be
        // writing values to it until it is joined.
        std::lock_guard<std::recursive_mutex> guard(uaLock_);
        uaServer_->Shutdown();
    }
    // Joined without uaLock_: the update loop takes that lock to write values, and a join under it
    // would never return.
    updateThread_.join();
    {
        // Deleting the server clears the handle: every later node call answers Bad.
        std::lock_guard<std::recursive_mutex> guard(uaLock_);
        space_.reset();
        uaServer_.reset();
    }
    OpcLog("UA Server stopped...");
}

void CR51DataServer::UaUpdateLoop() {
    const int32_t rate = setup_.ua.updateRateMs;
    OpcLog("UA Update Dataloop running...");
    OpcLog("UA Update Rate : %d ms", rate);
    OpcLog("UA Behaviour : %d", setup_.ua.oldBehaviour ? 0 : 1);
    platform::Clock& clock = platform::clock();
    int64_t passStart = clock.monotonic_ms();
    // Sleeps in slices of at most 10 ms, so that a stop is noticed quickly; 25 ms becomes 10, 10
    // and 5.
    auto sleep_while_running = [&](int64_t ms) {
        for (int64_t slept = 0; slept < ms && run_.load(); slept += 10)
            clock.sleep_ms(std::min<int64_t>(10, ms - slept));
    };
    while (run_.load()) {
        // A pause that holds even when a pass is slower than the rate. With a rate of 100 ms, a
        // pass of 30 ms is followed by the next 100 ms after its start, and a pass of 200 ms by
        // the next after about 250 ms.
        sleep_while_running(50);
        while (run_.load() && clock.monotonic_ms() - passStart < rate)
            clock.sleep_ms(10);
        if (!run_.load())
            break;
        passStart = clock.monotonic_ms();
        // No map lock: the maps change only before this thread starts and after it ends.
        const MeasurementMap copy = uaMeasurements_;
        // The tree is refreshed only after a complete measurement pass. With the engine away, this
        // saves a further request that would fail too.
        if (RefreshMeasurements(copy)) {
            // The whole tree refresh, engine request included, holds the UA lock.
            std::lock_guard<std::recursive_mutex> ua(uaLock_);
            int32_t err = 0;
            // Null when there is no usable tree file; the measurements are then the only values
            // that are updated.
            if (ulmexProject_)
                RefreshUlmexValues(err);
        }
    }
    OpcLog("UA Update Dataloop stopped...");
}

// --- Measurements ----------------------------------------------------------------------

void CR51DataServer::BuildMeasurements() {
    std::lock_guard<std::recursive_mutex> maps(mapLock_);
    // allMeasurements_ owns the objects and uaMeasurements_ only borrows some of them, so deletion
    // goes over the first map alone.
    for (auto& [name, meas] : allMeasurements_)
        delete meas;
    allMeasurements_.clear();
    uaMeasurements_.clear();
    r6600::UnitScript script;
    // Without a data directory or a readable script no measurement is created, but the tree and
    // the first refresh below are still tried.
    const bool loaded = !setup_.dataDir.empty() &&
                        script.ReadFile(platform::from_utf8(setup_.dataDir + "script.r51")) == 0;
    if (loaded) {
        std::vector<LimitEntry> limits;
        std::map<std::string, std::string> opcNames;
        ReadLimitsFile(setup_.dataDir + "limits.json", limits);
        ReadOpcNamesFile(setup_.dataDir + "opcnames.json", opcNames);
        for (int i = 0; i < script.GetScriptMeasCount(); ++i) {
            const r6600::MeasurementRecord* record = script.GetScriptMeas(i);
            if (record == nullptr)
                continue;
            const std::string name = IR51Meas(record->item).GetName();
            const std::wstring wide = platform::from_utf8(name);
            double limit = CR51DoubleUAMeas::kNoLimit;
            // The first entry with exactly this name counts; later ones with the same name are
            // ignored. Without an entry the limit stays kNoLimit.
            for (const LimitEntry& entry : limits) {
                if (entry.name == wide) {
                    limit = entry.limit;
                    break;
                }
            }
            CR51ServerMeas* meas = make_server_meas(*this, record->item, limit);
            // Only this kind of measurement takes a second name and creates its nodes here; the
            // others go straight into the map.
            if (auto* objects = dynamic_cast<CR51ObjectsUAMeas*>(meas)) {
                const auto found = opcNames.find(name);
                std::string opcName = found != opcNames.end() ? found->second : std::string();
                // With customId 0 the second name is shortened first, otherwise it is used as
                // written in the file. A measurement without an entry gets an empty name.
                if (setup_.customId == 0)
                    opcName = shorten_opc_name(opcName);
                objects->SetOpcName(std::move(opcName));
                // Comes after SetOpcName because MeasNodeName builds the custom node names from
                // that second name.
                objects->CreateNodes();
            }
            std::lock_guard<std::recursive_mutex> ua(uaLock_);
            InsertMeasurement(meas);
        }
    }
    BuildUlmexTree();
    // This first fill covers all measurements, while the update loop later goes over the UA ones
    // only.
    const MeasurementMap copy = allMeasurements_;
    RefreshMeasurements(copy);
}

// Takes over ownership of meas. The caller holds mapLock_ and uaLock_. If the name is already
// there, the newer object replaces the earlier one, which is deleted.
void CR51DataServer::InsertMeasurement(CR51ServerMeas* meas) {
    const std::wstring key = meas->GetWideName();
    const auto existing = allMeasurements_.find(key);
    if (existing != allMeasurements_.end()) {
        // Both maps let go of the earlier object together, so no thread keeps a pointer
        // to the deleted one.
        const auto borrowed = uaMeasurements_.find(key);
        // Removes the borrowed pointer only if it is the object about to be deleted. Without this,
        // a replacement that is no UA measurement would leave a dangling pointer in
        // uaMeasurements_.
        if (borrowed != uaMeasurements_.end() && borrowed->second == existing->second)
            uaMeasurements_.erase(borrowed);
        delete existing->second;
        existing->second = meas;
    } else {
        allMeasurements_.emplace(key, meas);
    }
    if (meas->IsUaMeas())
        uaMeasurements_[key] = meas;
}

void CR51DataServer::BuildUlmexTree() {
    static constexpr char kType[] = "type";
    std::lock_guard<std::recursive_mutex> ua(uaLock_);
    ulmexBlocks_.clear();
    Json::Value root;
    if (setup_.dataDir.empty() || !ReadUlmexTreeFile(setup_.dataDir + "script.ulmex", root))
        return;
    ulmexProject_.reset();
    // The object test comes first because find accepts only an object or null. The end pointer
    // lies 4 characters on, the length of the key, and a missing key gives null without being
    // added to the root.
    const Json::Value* type = root.isObject() ? root.find(kType, kType + 4) : nullptr;
    if (type == nullptr || !type->isString() || type->asString() != "root")
        return;
    // A key is never cut: a prefix that would make one too long refuses the tree.
    const std::string prefix = r6600::ulmex_tree_prefix(root);
    if (prefix.size() + kUlmexKeyBeyondPrefix > kUlmexMaxKeyBytes) {
        ServerLog("Ulmex tree refused: uniqueueprefix of %d bytes is too long",
                  static_cast<int32_t>(prefix.size()));
        return;
    }
    ua::NodeId folder;
    // Also fails when there is no address space, so a project exists only together with its folder
    // node.
    if (!AddFolderNode(nullptr, "Ulmex", "Project", folder))
        return;
    ulmexProject_ = std::make_unique<UlmexProject>(this, root, folder);
}

// Stops at the first measurement that fails, so an engine that does not answer costs one time-out
// and not one per measurement. True means that each measurement was fresh, was updated or was
// marked as having no data.
bool CR51DataServer::RefreshMeasurements(const MeasurementMap& copy) {
    for (const auto& [name, meas] : copy) {
        auto* serverMeas = dynamic_cast<CR51ServerMeas*>(meas);
        if (serverMeas == nullptr)
            return false;
        int32_t err = 0;
        if (!RefreshMeasurement(*serverMeas, err))
            return false;
    }
    return true;
}

bool CR51DataServer::RefreshMeasurement(CR51ServerMeas& meas, int32_t& err) {
    err = 0;
    // Measurements that are still fresh cause no engine request at all.
    if (meas.IsFresh())
        return true;
    std::vector<uint8_t> block;
    OnlineRecord answer;
    // The engine is asked before the UA lock is taken.
    if (!GetActualData(static_cast<uint32_t>(meas.GetId()), block, err, &answer))
        return false;
    // An empty block is a valid answer, not an error: the measurement is marked and the pass goes
    // on.
    if (block.empty()) {
        meas.MarkNoData();
        return true;
    }
    std::lock_guard<std::recursive_mutex> ua(uaLock_);
    const std::size_t size = block.size();
    // The block starts with a name field of fixed size, and at least one byte of data must follow
    // it. A block of exactly kNameField bytes is refused.
    if (size <= IR51Meas::kNameField) {
        ServerLog("Err decoding bytes - !len %d", static_cast<int32_t>(size));
        return false;
    }
    const auto* nameBytes = reinterpret_cast<const char*>(block.data());
    // The name may fill its field without a terminating zero, so the search stops one byte before
    // the field's end.
    const std::string_view name(nameBytes, ::strnlen(nameBytes, IR51Meas::kNameField - 1));
    if (!platform::is_valid_utf8(name)) {
        ServerLog("Err decoding bytes - len %d err %d pos %d", static_cast<int32_t>(size), err,
                  static_cast<int32_t>(IR51Meas::kNameField));
        // Keeps the undecodable block for later study if the setting is on and a log directory is
        // known. The answer's number is in the file name, and a file with the same number is
        // overwritten.
        if (IsLogBadBinary() && !setup_.logDir.empty()) {
            const std::string path = fmt::format("{}blockerr_{}.bin", setup_.logDir,
                                                 static_cast<int32_t>(answer.number));
            std::ofstream dump(path, std::ios::binary | std::ios::trunc);
            dump.write(reinterpret_cast<const char*>(block.data()),
                       static_cast<std::streamsize>(size));
        }
        return false;
    }
    // A block for another name means that the engine has something else under this id. That counts
    // as no data, not as a failure, so the other measurements are still refreshed.
    if (platform::from_utf8(name) != meas.GetWideName()) {
        meas.MarkNoData();
        return true;
    }
    std::size_t consumed = 0;
    // The measurement decodes only what follows the name field.
    if (meas.SetEngineData(block.data() + IR51Meas::kNameField, size - IR51Meas::kNameField,
                           consumed))
        return true;
    ServerLog("Err set data - %s ", meas.GetName());
    return false;
}

bool CR51DataServer::RefreshUlmexValues(int32_t& err) {
    err = 0;
    if (!ulmexProject_)
        return false;
    const bool log = IsLogComm();
    if (log)
        ServerLog("get ulmex data");
    std::vector<uint8_t> block;
    if (!GetUlmexData(block, err)) {
        if (log)
            ServerLog("get ulmex data err");
        return false;
    }
    if (log)
        ServerLog("get data sz %d", static_cast<int32_t>(block.size()));
    // No block is no error: the nodes keep the values they have.
    if (block.empty())
        return true;
    if (log)
        ServerLog("opening streammem");
    r6600::StreamMem stream;
    // The stream takes a 32-bit size, so a larger block is refused here and not cut by the cast.
    if (block.size() > UINT32_MAX ||
        !stream.Attach(block.data(), static_cast<uint32_t>(block.size())))
        return false;
    if (log)
        ServerLog("streammem opened");
    // The update loop already holds this lock when it calls; the lock is recursive, so taking it
    // again does not block.
    std::lock_guard<std::recursive_mutex> ua(uaLock_);
    if (log)
        ServerLog("get decopy (%d)", static_cast<int32_t>(ulmexBlocks_.size()));
    std::map<int32_t, r6600::UlmexValueBlock*> registry;
    for (const auto& [id, valueBlock] : ulmexBlocks_)
        registry.emplace(static_cast<int32_t>(id), valueBlock);
    // The engine sends the tree's root last, under the project's id; the project publishes
    // no values of its own, so its record is read and dropped. A tree element with that id
    // takes the record as before.
    registry.emplace(ulmexProject_->GetId(), nullptr);
    // An id the tree does not know fails the decoding like a wrong marker.
    if (!r6600::ReadUlmexValueRecords(stream, registry)) {
        if (log)
            ServerLog("decopy err");
        return false;
    }
    if (log)
        ServerLog("decopy passed");
    // Publishing starts only after all records have been read, so a machine does not mix values of
    // this block with older ones.
    for (const std::unique_ptr<UlmexMachine>& machine : ulmexProject_->Machines())
        machine->UpdateTreeValues();
    if (log)
        ServerLog("updating values");
    return true;
}

bool CR51DataServer::GetMeasurementMap(MeasurementMap& out) {
    std::lock_guard<std::recursive_mutex> maps(mapLock_);
    // Adds to what is already in out and replaces entries of the same name. The pointers still
    // belong to the server and are valid only until the measurements are freed or built again.
    for (const auto& [name, meas] : allMeasurements_)
        out[name] = meas;
    return true;
}

IR51Meas* CR51DataServer::FindMeasurement(const std::wstring& name) {
    std::lock_guard<std::recursive_mutex> maps(mapLock_);
    const auto found = allMeasurements_.find(name);
    // The lock ends with this call, so it protects the search but not the later use of the object,
    // which still belongs to the server.
    return found == allMeasurements_.end() ? nullptr : found->second;
}

void CR51DataServer::FreeMeasurements() {
    OpcLog("Free Map...");
    std::lock_guard<std::recursive_mutex> maps(mapLock_);
    for (auto& [name, meas] : allMeasurements_)
        delete meas;
    allMeasurements_.clear();
    uaMeasurements_.clear();
}

// --- Transport -------------------------------------------------------------------------

int32_t CR51DataServer::Connect(Port port) {
    platform::TcpStream& socket = Socket(port);
    // An open socket is used as it is. This also ends the recursion: the ping below calls Connect
    // again through Tobr_SendData and returns from here.
    if (socket.IsOpen())
        return 0;
    switch (socket.Connect("localhost", static_cast<uint16_t>(PortNumber(port)))) {
        case platform::TcpStream::ConnectResult::ResolveFailed:
            return 1;
        case platform::TcpStream::ConnectResult::NoAddress:
            return 2;
        case platform::TcpStream::ConnectResult::ConnectFailed:
            return 3;
        case platform::TcpStream::ConnectResult::Connected:
            break;
    }
    // Set before the ping, so that an engine that accepts the connection but stays silent cannot
    // hold the caller without limit.
    socket.SetTimeouts(setup_.receiveTimeoutMs, setup_.sendTimeoutMs);
    OnlineRecord answer;
    // A new connection counts as usable only after the engine has answered this ping; otherwise
    // the ping's error code goes to the caller.
    return Tobr_SendCommand(port, OnlineRecord::Request(OnlineRecord::CMD_PING), answer);
}

int32_t CR51DataServer::CloseSockets() {
    // Closes both connections, even if only one failed. The next request on either port connects
    // again and sends a new ping.
    queue_.Close();
    actual_.Close();
    return 0;
}

int32_t CR51DataServer::TimedOut() {
    CloseSockets();
    // Tells the callers already waiting in TakeEngine that the engine has just timed out.
    timeouts_.fetch_add(1);
    return 11;
}

int32_t CR51DataServer::TakeEngine(std::unique_lock<std::mutex>& guard) {
    // Read before waiting for the lock. Suppose the count is 4 while one request hangs and two
    // callers wait: the time-out makes it 5, and both get 11 at once and do not wait out a
    // time-out of their own. A caller that arrives later reads 5 and tries the engine again.
    const uint64_t seen = timeouts_.load();
    guard = std::unique_lock<std::mutex>(engineLock_);
    // After a stop, requests are refused with 3, the code that Connect uses for a failed
    // connection. The guard holds the lock in this case as well, until the caller's scope ends.
    if (!run_.load())
        return 3;
    return timeouts_.load() != seen ? 11 : 0;
}

int32_t CR51DataServer::Tobr_SendData(Port port, const void* data, std::size_t count) {
    // Opens the connection if needed; its codes 1 to 3, or the ping's code, are passed on. The
    // caller must hold engineLock_, because the sockets have no lock of their own.
    const int32_t connected = Connect(port);
    if (connected != 0)
        return connected;
    platform::TcpStream& socket = Socket(port);
    const auto* bytes = static_cast<const uint8_t*>(data);
    const int64_t start = now_ms();
    std::size_t sent = 0;
    while (sent < count) {
        // Limits the whole transfer. The socket's own time-out covers a single call, so a peer
        // that takes a few bytes now and then could otherwise stretch the transfer endlessly.
        if (now_ms() - start > setup_.sendTimeoutMs)
            return TimedOut();
        const ssize_t n = socket.SendSome(bytes + sent, count - sent);
        if (n < 0) {
            // errno is compared before now_ms() is called, since that call could change it. The
            // same error before the limit has passed counts as an ordinary send failure, code 4.
            const bool timedOut = (errno == EAGAIN || errno == EWOULDBLOCK) &&
                                  now_ms() - start >= setup_.sendTimeoutMs;
            if (timedOut)
                return TimedOut();
            // Part of the request may already be on its way, so the connection cannot be used for
            // another record.
            CloseSockets();
            return 4;
        }
        // Nothing accepted is not an error; the loop tries again until the time limit ends it.
        if (n == 0)
            std::this_thread::yield();
        sent += static_cast<std::size_t>(n);
    }
    return 0;
}

int32_t CR51DataServer::Tobr_RecvData(Port port, void* data, std::size_t count) {
    const int32_t connected = Connect(port);
    if (connected != 0)
        return connected;
    if (count == 0)
        return 0;
    platform::TcpStream& socket = Socket(port);
    auto* bytes = static_cast<uint8_t*>(data);
    const int64_t start = now_ms();
    std::size_t received = 0;
    // TCP may deliver the bytes in pieces of any size, so the loop runs until exactly count bytes
    // are there.
    while (received < count) {
        if (now_ms() - start > setup_.receiveTimeoutMs)
            return TimedOut();
        const ssize_t n = socket.ReceiveSome(bytes + received, count - received);
        // Zero means that the peer has closed the connection. It does not set errno, so only a
        // negative result is tested for a time-out; a close gives code 5.
        if (n <= 0) {
            // The socket's own time-out that ran the whole time is the transfer's time-out.
            const bool timedOut = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
                                  now_ms() - start >= setup_.receiveTimeoutMs;
            if (timedOut)
                return TimedOut();
            CloseSockets();
            return 5;
        }
        received += static_cast<std::size_t>(n);
    }
    return 0;
}

// Sends one record of fixed size and reads one back. Codes up to 5 and 11 come from the connection
// and the transfer, 6 and 7 from the record's check, and 8 means that the engine answered with a
// non-zero status. With 8 the answer is fully decoded, and GetBlock relies on that.
int32_t CR51DataServer::Tobr_SendCommand(Port port, const OnlineRecord& request,
                                         OnlineRecord& answer) {
    const bool logComm = IsLogComm();
    if (logComm)
        ServerLog("Tobr_SendCommand %d", static_cast<int32_t>(request.command));
    const OnlineRecord::Bytes out = request.Encode();
    int32_t rc = Tobr_SendData(port, out.data(), out.size());
    if (rc != 0)
        return rc;
    OnlineRecord::Bytes in{};
    rc = Tobr_RecvData(port, in.data(), in.size());
    if (rc != 0) {
        if (logComm)
            ServerLog("Tobr_RecvData Err %d", rc);
        return rc;
    }
    switch (answer.Decode(in)) {
        case OnlineRecord::Check::BadSign:
            return 6;
        case OnlineRecord::Check::BadXor:
            return 7;
        case OnlineRecord::Check::Ok:
            break;
    }
    if (logComm)
        ServerLog("Tobr_SendCommand Code %d", static_cast<int32_t>(answer.status));
    return answer.status != 0 ? 8 : 0;
}

int32_t CR51DataServer::Exchange(Port port, uint8_t command, uint32_t argument,
                                 OnlineRecord& answer, float speed) {
    OnlineRecord request = OnlineRecord::Request(command, argument);
    request.speed = speed;
    return Tobr_SendCommand(port, request, answer);
}

// Reads an answer record and then the block it announces: value1 is the block's size and value2
// its CRC-32. The engine lock is held over both, so no other request can come between them. On
// false the block is empty and err holds the code; true with an empty block means that the engine
// had nothing to send.
bool CR51DataServer::GetBlock(Port port, uint8_t command, uint32_t argument,
                              std::vector<uint8_t>& block, int32_t& err, OnlineRecord* answerOut,
                              bool ulmexLines) {
    err = 0;
    block.clear();
    const bool log = ulmexLines && IsLogComm();
    if (log)
        ServerLog("Get ulmex data");
    std::unique_lock<std::mutex> guard;
    OnlineRecord answer;
    int32_t rc = TakeEngine(guard);
    if (rc == 0)
        rc = Exchange(port, command, argument, answer);
    if (rc != 0) {
        // A refusal may still announce a block; it is read and dropped so that the next
        // request does not take its bytes for the answer.
        if (rc == 8 && answer.value1 != 0)
            DropBlock(port, answer.value1);
        err = rc;
        return false;
    }
    // Filled as soon as the engine accepts the request, before the block is read.
    // RefreshMeasurement uses its number to name a dump file.
    if (answerOut != nullptr)
        *answerOut = answer;
    const uint64_t size = answer.value1;
    if (log)
        ServerLog("Sizeto recv - %d", static_cast<int32_t>(answer.value1));
    if (size == 0)
        return true;
    // A block that cannot be taken stays unread: closing both sockets keeps the next
    // request from reading its bytes as an answer.
    bool allocated = size <= kMaxBlockBytes;
    if (allocated) {
        try {
            // The size comes from the other side, so it has been compared with kMaxBlockBytes
            // before any memory is asked for.
            block.resize(size);
        } catch (const std::bad_alloc&) {
            allocated = false;
        }
    }
    if (!allocated) {
        if (log)
            ServerLog("TobrRecv err alloc");
        block = {};
        CloseSockets();
        err = 9;
        return false;
    }
    const int32_t received = Tobr_RecvData(port, block.data(), block.size());
    if (log)
        ServerLog("TobrRecv err- %d", received);
    if (received != 0) {
        if (log)
            ServerLog("TobrRecv Re err %d", received);
        block = {};
        err = received;
        return false;
    }
    // The block has been read to its end, so a wrong checksum leaves the connection in step: it
    // stays open and only this block is dropped, with code 10.
    if (r6600::crc32(block.data(), block.size()) != answer.value2) {
        if (log)
            ServerLog("TobrRecv Re ans error");
        block = {};
        err = 10;
        return false;
    }
    return true;
}

void CR51DataServer::DropBlock(Port port, uint64_t size) {
    // Closing the connection is cheaper than reading through an oversized block, and it gets rid
    // of the unread bytes as well.
    if (size > kMaxBlockBytes) {
        CloseSockets();
        return;
    }
    // Reads through a buffer of at most 64 KiB, so the announced size does not set the memory
    // used: 150,000 bytes are taken as 65,536, 65,536 and 18,928.
    std::vector<uint8_t> scratch(static_cast<std::size_t>(std::min<uint64_t>(size, 64 * 1024)));
    while (size > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(size, scratch.size()));
        // A failure has closed both sockets already.
        if (Tobr_RecvData(port, scratch.data(), n) != 0)
            return;
        size -= n;
    }
}

// --- Commands --------------------------------------------------------------------------

bool CR51DataServer::GetQueueData(std::vector<uint8_t>& block, int32_t& err) {
    return GetBlock(QueuePort, OnlineRecord::CMD_SEND, kLargestBlockAsked, block, err, nullptr,
                    false);
}

bool CR51DataServer::AckQueueData(uint32_t value, bool& more, int32_t& err) {
    std::unique_lock<std::mutex> guard;
    OnlineRecord answer;
    err = TakeEngine(guard);
    if (err == 0)
        err = Exchange(QueuePort, OnlineRecord::CMD_ACK, value, answer);
    // Set on failure too, to false, so a caller that loops on it ends when the engine is lost.
    more = err == 0 && answer.value1 != 0;
    return err == 0;
}

bool CR51DataServer::GetEngineLog(std::vector<uint8_t>& block, int32_t& err) {
    return GetBlock(QueuePort, OnlineRecord::CMD_LOG, kLargestBlockAsked, block, err, nullptr,
                    false);
}

bool CR51DataServer::GetQueueDataSize(int32_t& value1, int32_t& value2, int32_t& err) {
    std::unique_lock<std::mutex> guard;
    OnlineRecord answer;
    err = TakeEngine(guard);
    if (err == 0)
        err = Exchange(QueuePort, OnlineRecord::CMD_SIZE, 0, answer);
    if (err != 0)
        return false;
    // Both values are written only on success; after an error they keep what the caller had in
    // them.
    value1 = static_cast<int32_t>(answer.value1);
    value2 = static_cast<int32_t>(answer.value2);
    return true;
}

bool CR51DataServer::GetActualData(uint32_t id, std::vector<uint8_t>& block, int32_t& err,
                                   OnlineRecord* answer) {
    return GetBlock(ActualPort, OnlineRecord::CMD_ACTUAL, id, block, err, answer, false);
}

bool CR51DataServer::GetUlmexData(std::vector<uint8_t>& block, int32_t& err, OnlineRecord* answer) {
    return GetBlock(ActualPort, OnlineRecord::CMD_ULMEX_COPIED, 0, block, err, answer, true);
}

bool CR51DataServer::GetState(uint8_t command, int32_t& state, int32_t& err) {
    std::unique_lock<std::mutex> guard;
    OnlineRecord answer;
    err = TakeEngine(guard);
    if (err == 0)
        err = Exchange(ActualPort, command, 0, answer);
    // After an error state is left untouched, so callers must look at the result before using it.
    if (err != 0)
        return false;
    state = state_of(answer.value1);
    return true;
}

bool CR51DataServer::GetSaveButtonState(int32_t& state, int32_t& err) {
    return GetState(OnlineRecord::CMD_BUTTON_GET, state, err);
}

bool CR51DataServer::GetAllReadingsState(int32_t& state, int32_t& err) {
    return GetState(OnlineRecord::CMD_ALL_READINGS_GET, state, err);
}

// Returns the transfer code itself, 0 for success. UaSpeedInputWritten turns it into the status
// for the client.
int32_t CR51DataServer::SendSpeed(uint32_t id, float speedHz) {
    std::unique_lock<std::mutex> guard;
    OnlineRecord answer;
    const int32_t taken = TakeEngine(guard);
    return taken != 0 ? taken : Exchange(QueuePort, OnlineRecord::CMD_SPEED, id, answer, speedHz);
}

bool CR51DataServer::SaveAllReadings(bool on, int32_t seconds, int32_t& err) {
    return SwitchSaving(*allReadingsTimer_, OnlineRecord::CMD_ALL_READINGS, on, seconds, err);
}

bool CR51DataServer::SetSaveButton(bool on, int32_t seconds, int32_t& err) {
    return SwitchSaving(*saveButtonTimer_, OnlineRecord::CMD_BUTTON, on, seconds, err);
}

// Uses the same timer as SaveAllReadings, so asking for one reading also cancels that method's
// pending switch-off.
bool CR51DataServer::SaveOneReading(int32_t& err) {
    return SaveOne(*allReadingsTimer_, OnlineRecord::CMD_ONE_READING, "Save OneReading", err);
}

// Shares its timer with SetSaveButton in the same way and leaves the other timer running.
bool CR51DataServer::SaveOneReadingManual(int32_t& err) {
    return SaveOne(*saveButtonTimer_, OnlineRecord::CMD_ONE_READING_BUTTON,
                   "Save OneReading Manual", err);
}

bool CR51DataServer::SaveOne(SaveTimer& timer, uint8_t command, const char* text, int32_t& err) {
    // Done before the engine lock is taken: the timer's body may be waiting for that lock, and
    // joining it while holding the lock would block both for good.
    CancelTimer(timer);
    ServerLog("%s", text);
    std::unique_lock<std::mutex> guard;
    OnlineRecord answer;
    err = TakeEngine(guard);
    if (err == 0)
        err = Exchange(ActualPort, command, 0, answer);
    return err == 0;
}

bool CR51DataServer::SwitchSaving(SaveTimer& timer, uint8_t command, bool on, int32_t seconds,
                                  int32_t& err) {
    err = 0;
    CancelTimer(timer);
    ServerLog("Saving all data %d - %d", on ? 1 : 0, seconds);
    {
        // This scope gives the engine back before the timer's lock is taken. The cancellation
        // below may join a body that needs the engine for its last command.
        std::unique_lock<std::mutex> guard;
        OnlineRecord answer;
        err = TakeEngine(guard);
        if (err == 0)
            err = Exchange(ActualPort, command, on ? 1 : 0, answer);
    }
    // Only a positive number of seconds starts a timer.
    if (err == 0 && on && seconds > 0) {
        std::lock_guard<std::mutex> guard(timer.threadLock);
        // Another caller may have started one meanwhile: the newer request wins.
        CancelTimerLocked(timer);
        // The time counts from the engine's answer, not from the call. The seconds are widened
        // first, because 3,000,000 * 1000 is beyond 32 bits.
        const int64_t deadline = now_ms() + int64_t{seconds} * 1000;
        // The body refers to the timer and to this object; the destructor cancels both timers
        // before either goes away.
        timer.thread =
            std::thread([this, &timer, command, deadline] { TimerBody(timer, command, deadline); });
    }
    return err == 0;
}

void CR51DataServer::CancelTimer(SaveTimer& timer) {
    std::lock_guard<std::mutex> guard(timer.threadLock);
    CancelTimerLocked(timer);
}

// The caller holds threadLock. Afterwards timer.thread is free for a new thread and the event is
// cleared.
void CR51DataServer::CancelTimerLocked(SaveTimer& timer) {
    // A body that has run to its end still counts as joinable until it is joined, so it goes
    // through the steps below and the join returns at once.
    if (!timer.thread.joinable())
        return;
    if (timer.thread.get_id() == std::this_thread::get_id()) {
        // Its own body cannot wait for itself; it ends on its own right after.
        timer.thread.detach();
        return;
    }
    {
        std::lock_guard<std::mutex> event(timer.eventLock);
        timer.eventSet = true;
    }
    // Wakes the body at once, so it need not finish its 10 ms wait.
    timer.eventChanged.notify_all();
    timer.thread.join();
    std::lock_guard<std::mutex> event(timer.eventLock);
    // Reset only after the join. Earlier, the old body could miss its cancellation; not at all,
    // and the next timer would end as soon as it started.
    timer.eventSet = false;
}

void CR51DataServer::TimerBody(SaveTimer& timer, uint8_t command, int64_t deadlineMs) {
    {
        // The deadline is on the program's clock, which a test moves by hand: look again
        // every few milliseconds rather than sleeping the whole time.
        std::unique_lock<std::mutex> event(timer.eventLock);
        for (;;) {
            // A cancelled timer leaves without a command, so the engine's saving state stays as
            // the last request set it.
            if (timer.eventSet)
                return;
            if (now_ms() >= deadlineMs)
                break;
            // Gives eventLock free while waiting, so a cancellation can set the flag. Waking early
            // does no harm, because both conditions are tested again.
            timer.eventChanged.wait_for(event, std::chrono::milliseconds(10));
        }
    }
    ServerLog("Saving all data %d - %d", 0, 0);
    // eventLock is free from here on. A cancellation that comes now can no longer stop the
    // command; it waits in the join until the exchange is over.
    std::unique_lock<std::mutex> guard;
    OnlineRecord answer;
    // Argument 0 switches saving off, as SwitchSaving does with on set to false. Nobody waits for
    // the result, so it is dropped.
    if (TakeEngine(guard) == 0)
        (void)Exchange(ActualPort, command, 0, answer);
}

// --- OPC UA frame ----------------------------------------------------------------------

void CR51DataServer::StopUa() {
    OpcLog("Stopping UA");
    // Ends both thread loops and makes TakeEngine refuse the requests that follow.
    run_.store(false);
    {
        std::lock_guard<std::mutex> guard(serverThreadLock_);
        // A thread cannot join itself, and there is nothing to join if no server was started or if
        // this ran before. uaLock_ is not held here, because the ending thread needs it.
        if (serverThread_.joinable() && serverThread_.get_id() != std::this_thread::get_id())
            serverThread_.join();
    }
    {
        // After a normal end the server thread has already reset both pointers. The steps here
        // then matter for an address space passed in by the caller.
        std::lock_guard<std::recursive_mutex> guard(uaLock_);
        // A space that outlives this object (a test's) must not call back into it.
        if (space_)
            space_->SetAfterWriteHook({});
        space_.reset();
        uaServer_.reset();
    }
    OpcLog("UA stopped");
}

uint16_t CR51DataServer::UaPort() {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    return uaServer_ ? uaServer_->Port() : 0;
}

void CR51DataServer::UpdateUnitStatus() {
    const int64_t now = now_ms();
    const int64_t last = g_last_status_refresh.load();
    // A clock that went back (another clock installed) counts as time passed.
    if (last != kNoRefresh && now >= last && now - last < kStatusRefreshMs)
        return;
    // Stored before the update runs, so a caller that comes during a slow update returns at once
    // and does not queue behind it.
    g_last_status_refresh.store(now);
    std::lock_guard<std::recursive_mutex> guard(statusLock_);
    if (status_)
        status_->Update();
}

std::vector<uint8_t> CR51DataServer::GetUnitStatusBlock() {
    std::lock_guard<std::recursive_mutex> guard(statusLock_);
    // Once the status is gone, readers get four zero bytes, not an empty block.
    if (!status_)
        return std::vector<uint8_t>(4, 0);
    return status_->Snapshot();
}

// --- Status-variable services ----------------------------------------------------------

std::string CR51DataServer::StatusNodeName(const std::string& group,
                                           const std::string& item) const {
    // Group "A" and item "B" give "A_B", and "P-A_B" with the prefix "P". The result is both the
    // node's id and the key of statusMap_, so adding, writing and removing must all build it here.
    std::string name = group + "_" + item;
    if (!setup_.globPrefix.empty())
        name = setup_.globPrefix + "-" + name;
    return name;
}

bool CR51DataServer::AddStatusNode(CStatusItems& group, const std::string& item, StatusType type) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    const std::string name = StatusNodeName(group.Group(), item);
    OpcLog("UA Status Meas:%s Type: %d", name, static_cast<int32_t>(type));
    ua::VariableAttributes attributes;
    attributes.displayName = {"en_US", name};
    attributes.description = {"en_US", name};
    attributes.value = zero_of(type);
    attributes.dataType = ua::NodeId::Numeric(0, ua::data_type_of(attributes.value));
    attributes.valueRank = setup_.scalarRank;
    // 1 is the OPC UA bit for reading alone, so clients cannot write this value.
    attributes.accessLevel = 1;
    ua::NodeId node;
    // Without an address space the status is kBadShutdown, which takes the same path as a refused
    // node: a log line and false.
    const ua::StatusCode status =
        space_ ? space_->AddVariableNode(
                     ua::NodeId::String(1, name), ua::NodeId::Numeric(0, ua::kObjectsFolder),
                     ua::NodeId::Numeric(0, ua::kOrganizes), {1, name},
                     ua::NodeId::Numeric(0, ua::kBaseDataVariableType), attributes, &node)
               : ua::kBadShutdown;
    if (!ua::is_good(status)) {
        OpcLog("UA Status Meas:%s ERROR code :%d", name, static_cast<int32_t>(status));
        return false;
    }
    // Registered only after the node exists, so Find does not return an id that was refused.
    group.Register(item, node);
    // The map keeps a plain pointer: the group has to outlive this entry, which RemoveStatusNode
    // takes out.
    statusMap_[name] = &group;
    // This first write carries times and a status but no value; clients see GoodNoData until
    // WriteStatus brings a real one.
    ua::DataValue initial;
    initial.status = ua::kGoodNoData;
    initial.sourceTimestamp = platform::clock().utc_filetime();
    initial.serverTimestamp = initial.sourceTimestamp;
    space_->WriteValue(node, initial);
    return true;
}

bool CR51DataServer::WriteStatus(const std::string& group, const std::string& item,
                                 const ua::Variant& value, uint32_t status, uint64_t localTime) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    const auto found = statusMap_.find(StatusNodeName(group, item));
    // An item that was not added, or was removed, is reported as false and nothing is written.
    if (found == statusMap_.end() || !space_)
        return false;
    const std::optional<ua::NodeId> node = found->second->Find(item);
    if (!node)
        return false;
    r6600::FILETIME nowLocal = 0;
    int32_t bias = 0;
    r6600::local_time_now_bias(nowLocal, bias);
    ua::DataValue data;
    data.value = value;
    data.status = status;
    data.sourceTimestamp = static_cast<uint64_t>(
        static_cast<int64_t>(localTime) +
        int64_t{bias} * 60 * static_cast<int64_t>(platform::kFiletimeUnitsPerSecond));
    data.serverTimestamp = platform::clock().utc_filetime();
    return ua::is_good(space_->WriteValue(*node, data));
}

// The C++ type of value picks the variant's alternative, so each of these four wrappers writes one
// data type. It has to be the one that AddStatusNode was given for the item.
bool CR51DataServer::WriteStatusBool(const std::string& group, const std::string& item, bool value,
                                     uint32_t status, uint64_t localTime) {
    return WriteStatus(group, item, value, status, localTime);
}

bool CR51DataServer::WriteStatusDouble(const std::string& group, const std::string& item,
                                       double value, uint32_t status, uint64_t localTime) {
    return WriteStatus(group, item, value, status, localTime);
}

bool CR51DataServer::WriteStatusInt(const std::string& group, const std::string& item,
                                    int32_t value, uint32_t status, uint64_t localTime) {
    return WriteStatus(group, item, value, status, localTime);
}

bool CR51DataServer::WriteStatusUInt(const std::string& group, const std::string& item,
                                     uint32_t value, uint32_t status, uint64_t localTime) {
    return WriteStatus(group, item, value, status, localTime);
}

void CR51DataServer::RemoveStatusNode(const std::string& group, const std::string& item) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    const std::string name = StatusNodeName(group, item);
    // The node is deleted by its name, even if the map does not know it; the result is not looked
    // at.
    if (space_)
        space_->DeleteNode(ua::NodeId::String(1, name), true);
    const auto found = statusMap_.find(name);
    if (found != statusMap_.end()) {
        // The group forgets the item before the entry is erased, because the pointer to the group
        // is taken from that entry.
        found->second->Forget(item);
        statusMap_.erase(found);
    }
}

// --- Measurement variables -------------------------------------------------------------

std::string CR51DataServer::MeasNodeName(const CR51ObjectsUAMeas& meas, const std::string& suffix,
                                         bool custom) const {
    // Measurement "M1" with suffix "avg" gives "M1-avg". A custom name is joined without a dash,
    // so "Line" gives "Lineavg". A prefix "P" makes them "P-M1-avg" and "P-Lineavg".
    std::string name = custom ? meas.GetOpcName() + suffix : meas.GetName() + "-" + suffix;
    if (!setup_.globPrefix.empty())
        name = setup_.globPrefix + "-" + name;
    // Cut after the prefix is added, so the limit holds for the whole name. AddMeasNode and
    // WriteMeasValue both come through here and get the same cut name, which the lookup depends
    // on.
    r6600::cut_text(name, kMaxNodeNameBytes, true);
    return name;
}

void CR51DataServer::AddMeasNode(CR51ObjectsUAMeas& meas, const std::string& suffix, bool custom) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    if (!space_)
        return;
    const std::string name = MeasNodeName(meas, suffix, custom);
    OpcLog("UA Meas:%s", name);
    ua::VariableAttributes attributes;
    attributes.displayName = {"en_US", name};
    attributes.description = {"en_US", name};
    // The node's data type follows from this value. WriteMeasValue chooses between float and
    // double by the same setting, so the two must be changed together.
    if (setup_.uaFloat)
        attributes.value = 0.0f;
    else
        attributes.value = 0.0;
    attributes.dataType = ua::NodeId::Numeric(0, ua::data_type_of(attributes.value));
    attributes.valueRank = setup_.scalarRank;
    attributes.accessLevel = 1;
    attributes.userAccessLevel = 0;
    ua::NodeId node;
    const ua::StatusCode status = space_->AddVariableNode(
        ua::NodeId::String(1, name), ua::NodeId::Numeric(0, ua::kObjectsFolder),
        ua::NodeId::Numeric(0, ua::kOrganizes), {1, name},
        ua::NodeId::Numeric(0, ua::kBaseDataVariableType), attributes, &node);
    if (!ua::is_good(status)) {
        OpcLog("UA Meas:%s ERROR code :%d", name, static_cast<int32_t>(status));
        return;
    }
    // Comes before the first write below, which finds the node through this registration.
    meas.Register(name, node);
    // Until real data arrives the node shows 0 with a status that says so: a Bad one in the old
    // behaviour, GoodNoData otherwise.
    WriteMeasValue(meas, suffix, custom, 0.0,
                   setup_.ua.oldBehaviour ? kBadWaitingForInitialData : ua::kGoodNoData,
                   r6600::local_time_now());
}

void CR51DataServer::WriteMeasValue(CR51ObjectsUAMeas& meas, const std::string& suffix, bool custom,
                                    double value, uint32_t status, uint64_t localTime) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    if (!space_)
        return;
    // Values for a node that was not created are dropped without a log line.
    const std::optional<ua::NodeId> node = meas.Find(MeasNodeName(meas, suffix, custom));
    if (!node)
        return;
    ua::DataValue data;
    if (setup_.uaFloat)
        data.value = r6600::narrow_to_float(value);
    else
        data.value = value;
    data.status = status;
    data.sourceTimestamp = source_time_of(localTime);
    data.serverTimestamp = platform::clock().utc_filetime();
    space_->WriteValue(*node, data);
}

// --- Machine tree ----------------------------------------------------------------------

bool CR51DataServer::AddFolderNode(UlmexItem* parent, const std::string& name,
                                   const std::string& description, ua::NodeId& out) {
    // Cleared first, so that a failure does not leave the caller with an old id.
    out = {};
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    if (!space_)
        return false;
    std::string shown = name;
    std::string id;
    ua::NodeId parentNode;
    // Without a parent the name passed in is ignored: the folder is "Ulmex", directly below the
    // server's root folder.
    if (parent == nullptr) {
        shown = "Ulmex";
        id = shown;
        parentNode = ua::NodeId::Numeric(0, ua::kRootFolder);
    } else {
        // The id holds the whole path while the shown name stays short: path "A\B" and name "C"
        // give the id "A\B\C". Equal names under different parents therefore do not clash.
        id = platform::to_utf8(parent->GetPath()) + "\\" + name;
        parentNode = parent->GetNodeId();
    }
    ua::ObjectAttributes attributes;
    attributes.displayName = {"en-US", shown};
    attributes.description = {"en-US", description};
    const ua::StatusCode status = space_->AddObjectNode(
        ua::NodeId::String(1, id), parentNode, ua::NodeId::Numeric(0, ua::kOrganizes), {1, shown},
        ua::NodeId::Numeric(0, ua::kFolderType), attributes, &out);
    return ua::is_good(status);
}

// logFormat receives the key, errorFormat the name and then the status code, so the format strings
// must take their arguments in that order.
void CR51DataServer::AddTreeVariable(C51ServerMeasContainer& registry, const ua::NodeId& folder,
                                     const std::string& owner, const std::string& name,
                                     bool isFloat, const char* logFormat, const char* errorFormat) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    if (!space_)
        return;
    // The key serves as the node's id and as the name in the registry; clients see only the short
    // name. Owner "D1" and name "Count" give "D1-Count".
    const std::string key = owner + "-" + name;
    OpcLog(logFormat, key);
    ua::VariableAttributes attributes;
    attributes.displayName = {"en_US", name};
    attributes.description = {"en_US", key};
    if (isFloat)
        attributes.value = 0.0f;
    else
        attributes.value = uint32_t{0};
    attributes.dataType = ua::NodeId::Numeric(0, ua::data_type_of(attributes.value));
    attributes.valueRank = setup_.scalarRank;
    attributes.accessLevel = 1;
    ua::NodeId node;
    const ua::StatusCode status = space_->AddVariableNode(
        ua::NodeId::String(1, key), folder, ua::NodeId::Numeric(0, ua::kOrganizes), {1, name},
        ua::NodeId::Numeric(0, ua::kBaseDataVariableType), attributes, &node);
    if (!ua::is_good(status)) {
        OpcLog(errorFormat, name, static_cast<int32_t>(status));
        return;
    }
    // Must come before WriteTreeValue, which looks the key up in this registry.
    registry.Register(key, node);
    ua::Variant zero;
    if (isFloat)
        zero = 0.0f;
    else
        zero = uint32_t{0};
    WriteTreeValue(registry, key, zero, ua::kGoodNoData, r6600::local_time_now());
}

void CR51DataServer::AddItemFloatVariable(CUlmexDefectProvider& item, const std::string& name) {
    AddTreeVariable(item, item.GetNodeId(), item.GetNodeName(), name, true, "UA Ulmex Meas:%s",
                    "UA Ulmex Meas:%s ERROR code :%d");
}

void CR51DataServer::AddItemUInt32Variable(CUlmexDefectProvider& item, const std::string& name) {
    AddTreeVariable(item, item.GetNodeId(), item.GetNodeName(), name, false, "UA Ulmex Meas:%s",
                    "UA Ulmex Meas:%s ERROR code :%d");
}

void CR51DataServer::AddDefectFloatVariable(UlmexDefect& defect, const std::string& name) {
    // The node lies under the defect's own folder but is registered with the defect's owner. Later
    // writes need the owner's registry, with a key that begins with the defect's node name.
    AddTreeVariable(defect.Owner(), defect.GetNodeId(), defect.GetNodeName(), name, true,
                    "UA Ulmex Meas:%s", "UA Ulmex Meas:%s ERROR code :%d");
}

void CR51DataServer::AddDefectUInt32Variable(UlmexDefect& defect, const std::string& name) {
    AddTreeVariable(defect.Owner(), defect.GetNodeId(), defect.GetNodeName(), name, false,
                    "UA Ulmex Int Meas:%s", "UA Ulmex Int Meas:%s ERROR code :%d");
}

void CR51DataServer::WriteTreeValue(const C51ServerMeasContainer& registry, const std::string& key,
                                    const ua::Variant& value, uint32_t status, uint64_t localTime) {
    // The key is the full "owner-name" text from AddTreeVariable; an unknown one is ignored.
    const std::optional<ua::NodeId> node = registry.Find(key);
    if (!node)
        return;
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    if (!space_)
        return;
    ua::DataValue data;
    data.value = value;
    data.status = status;
    data.sourceTimestamp = source_time_of(localTime);
    data.serverTimestamp = platform::clock().utc_filetime();
    space_->WriteValue(*node, data);
}

void CR51DataServer::AddSpeedInputNode(UlmexProject& project,
                                       UlmexProjectSpeedInput_this_Server& input,
                                       const std::string& opcNode) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    if (!space_)
        return;
    OpcLog("UA Writeable Ulmex Meas:%s", opcNode);
    ua::VariableAttributes attributes;
    attributes.displayName = {"en_US", opcNode};
    attributes.description = {"en_US", opcNode};
    attributes.value = 0.0f;
    // Fixed to float whatever uaFloat says, because UaSpeedInputWritten accepts no other type.
    attributes.dataType = ua::NodeId::Numeric(0, ua::kFloatType);
    attributes.valueRank = setup_.scalarRank;
    // 3 joins the OPC UA bits for reading and writing.
    attributes.accessLevel = 3;
    ua::NodeId node;
    const ua::StatusCode status = space_->AddVariableNode(
        ua::NodeId::String(1, opcNode), project.GetNodeId(), ua::NodeId::Numeric(0, ua::kOrganizes),
        {1, opcNode}, ua::NodeId::Numeric(0, ua::kBaseDataVariableType), attributes, &node);
    if (!ua::is_good(status)) {
        OpcLog("UA Ulmex Meas:%s ERROR code :%d", opcNode, static_cast<int32_t>(status));
        return;
    }
    // The hook receives this plain pointer as its context and finds the input through it. The
    // input must therefore live as long as the hook can run, which is why the destructor stops the
    // server before it drops the project.
    space_->SetNodeContext(node, static_cast<void*>(&input));
    input.SetNodeId(node);
}

ua::StatusCode CR51DataServer::UaSpeedInputWritten(void* context, const ua::DataValue& value) {
    const bool log = IsLogUaSpeed();
    // A write without a value, or to a node without a context, is accepted and nothing is sent to
    // the engine.
    if (std::holds_alternative<std::monostate>(value.value) || context == nullptr) {
        if (log)
            OpcLog("UA Speed input - no value?");
        return ua::kGood;
    }
    const auto* written = std::get_if<float>(&value.value);
    if (written == nullptr)
        return ua::kBadTypeMismatch;
    const auto* input = static_cast<const UlmexProjectSpeedInput_this_Server*>(context);
    // Scaled in double, so that the range test below sees the true result and not one already
    // overflowed in float. Writing 10 with k = 0.5 and q = 2 gives 7 Hz.
    const double hz = static_cast<double>(*written) * input->k + input->q;
    if (log)
        OpcLog("UA Speed input (%d) - %g Hz", input->id, hz);
    // A speed the engine cannot take as a float never leaves the server.
    if (!std::isfinite(hz) || std::fabs(hz) > static_cast<double>(FLT_MAX))
        return kBadOutOfRange;
    // The test above makes this conversion well defined; a double beyond the float range would not
    // be.
    const float speed = static_cast<float>(hz);
    // The call waits for the engine's answer, so the status returned tells whether the engine took
    // the speed. Each non-zero code becomes the same communication error.
    const int32_t r = SendSpeed(static_cast<uint32_t>(input->id), speed);
    // The last two numbers are success and the transfer code: 1/0 when the engine took the speed,
    // 0/11 after a time-out.
    if (log)
        OpcLog("Set speed id %d value %g Hz - return %d/%d ", input->id, static_cast<double>(speed),
               r == 0 ? 1 : 0, r);
    return r == 0 ? ua::kGood : ua::kBadCommunicationError;
}

void CR51DataServer::RegisterValueBlock(uint32_t id, r6600::UlmexValueBlock* block) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    // The map does not own the block. A second registration of an id replaces the first.
    ulmexBlocks_[id] = block;
}

void CR51DataServer::UnregisterValueBlock(uint32_t id, const r6600::UlmexValueBlock* block) {
    std::lock_guard<std::recursive_mutex> guard(uaLock_);
    const auto found = ulmexBlocks_.find(id);
    // The pointer is compared too: if a newer block has taken over the id, removing the older one
    // must leave the newer in place.
    if (found != ulmexBlocks_.end() && found->second == block)
        ulmexBlocks_.erase(found);
}
