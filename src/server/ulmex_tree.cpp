/*
 * Builds the Ulmex branch of the OPC UA address space from the published tree document and fills
 * it with values decoded from raw byte blocks. UlmexProject creates the speed inputs and then the
 * machines; each part creates its children recursively before its own defect folders. Every
 * provider registers its value block with the server under its id, and UpdateTreeValues later
 * walks the parts and publishes what the blocks hold. Variables are written by name, so the names
 * used when adding and when setting must agree. The destructors call the server, which must
 * therefore outlive the tree.
 */
#include "server/ulmex_tree.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <fmt/format.h>
#include <json/json.h>

#include "core/byte_order.h"
#include "core/filetime.h"
#include "core/json_fields.h"
#include "platform/code_page.h"
#include "server/r51_data_server.h"
#include "server/server_log.h"
#include "server/server_settings.h"
#include "storage/long_term_average.h"
#include "storage/ulmex_tree_items.h"
#include "storage/ulmex_tree_reader.h"

namespace ua = platform::ua;

namespace {

constexpr uint32_t kGoodNoData = ua::kGoodNoData;

// Goes through an integer and memcpy because the fields lie at odd offsets in the block, where a
// direct double access could be misaligned.
double get_double(const uint8_t* at) {
    const uint64_t bits = r6600::get_le64(at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t get_int(const uint8_t* at) {
    return static_cast<int32_t>(r6600::get_le32(at));
}

uint64_t get_time(const uint8_t* at) {
    return r6600::get_le64(at);
}

// Published as is: a normal finite number other than the invalid sentinel; else 0.
double sanitised(double value) {
    // isnormal already turns away NaN, infinities and subnormals. DBL_MAX is a normal number and
    // needs its own test; 12.5 passes unchanged, DBL_MAX gives 0.
    return std::isnormal(value) && value != DBL_MAX ? value : 0.0;
}

// The value record i (speed, velocity, acceleration, processed acceleration) of a block.
struct ValueRecord {
    double value;
    int32_t status;
    uint64_t time;
};

ValueRecord value_record(const r6600::UlmexValueBlock& block, int index) {
    // Records are 28 bytes apart, so index 2 starts 56 bytes into the values, with its value at
    // 60, status at 68 and time at 76. The index is not checked; callers pass the record
    // enumerators.
    const uint8_t* at = block.data() + r6600::UlmexValueBlock::kOffsetValues + 28 * index;
    return {get_double(at + 4), get_int(at + 12), get_time(at + 20)};
}

// The record number is the position of the defect's long-term average in the block, which differs
// from the order of creation: Unbalance is made second but reads record 2, the third one.
struct DefectRow {
    const char* name;
    int record;
};
// The defects in the order they are made, each with its long-term average record.
constexpr std::array<DefectRow, 6> kDefects{{{"Machine Condition", 0},
                                             {"Unbalance", 2},
                                             {"Misalignment", 4},
                                             {"Looseness", 3},
                                             {"Other", 5},
                                             {"Bearing", 1}}};
// The position in this array selects the 57-byte block in UpdateStatusNodes, so reordering the
// letters would publish one period's data under another's name.
constexpr std::array<const char*, 4> kPeriods{"H", "D", "W", "M"};

}  // namespace

// --- UlmexItem ------------------------------------------------------------------------

UlmexItem::UlmexItem(CR51DataServer* server, std::wstring name, UlmexItem* parent, int32_t id,
                     ua::NodeId nodeId)
    : server_(server),
      name_(std::move(name)),
      parent_(parent),
      id_(id),
      nodeId_(std::move(nodeId)) {}

UlmexItem::~UlmexItem() = default;

// With prefix "A" and id 7 the name is "A_UlmexItem_7", without a prefix "UlmexItem_7". Variable
// names are built on it, so it must give the same result at every update.
std::string UlmexItem::GetNodeName() const {
    const UlmexProject* project = FindProject();
    if (project != nullptr && !project->GetPrefix().empty())
        return fmt::format("{}_UlmexItem_{}", project->GetPrefix(), id_);
    return fmt::format("UlmexItem_{}", id_);
}

std::wstring UlmexItem::GetPath() const {
    // The root gives a fixed text and every level below adds its name: a part Motor in a machine
    // Pump gives Ulmex\Pump\Motor.
    if (parent_ == nullptr)
        return L"Ulmex";
    return parent_->GetPath() + L"\\" + name_;
}

const UlmexProject* UlmexItem::FindProject() const {
    // Starts with the item itself, so a project finds itself. This also works while the project's
    // constructor is still creating its children, since its body already runs as an UlmexProject.
    for (const UlmexItem* item = this; item != nullptr; item = item->parent_) {
        if (const auto* project = dynamic_cast<const UlmexProject*>(item))
            return project;
    }
    return nullptr;
}

// --- CUlmexDefectProvider -------------------------------------------------------------

CUlmexDefectProvider::CUlmexDefectProvider(CR51DataServer* server, UlmexItem* parent,
                                           const std::string& name, int32_t id, ua::NodeId nodeId)
    : UlmexItem(server, platform::from_utf8(name), parent, id, std::move(nodeId)) {
    // The server receives the address of the member, so the object must stay where it is; the tree
    // holds providers through unique_ptr, and the destructor withdraws the same id and address.
    server_->RegisterValueBlock(static_cast<uint32_t>(id_), &block_);
}

CUlmexDefectProvider::~CUlmexDefectProvider() {
    server_->UnregisterValueBlock(static_cast<uint32_t>(id_), &block_);
}

// Called from the constructors of UlmexPart and UlmexPoint, not from the base, so that a part can
// create its children first.
void CUlmexDefectProvider::AddDefectNodes() {
    for (const DefectRow& row : kDefects) {
        // Looseness has record 3, so its data starts three LongTermAverage sizes after
        // kOffsetAverages. The defect keeps this offset for all later reads.
        const std::size_t offset =
            r6600::UlmexValueBlock::kOffsetAverages +
            r6600::LongTermAverage::kSize * static_cast<std::size_t>(row.record);
        // A defect whose folder cannot be made is left out, and the others are still created.
        if (std::unique_ptr<UlmexDefect> defect =
                UlmexDefect::Create(server_, *this, offset, row.name))
            defects_.push_back(std::move(defect));
    }
    // The two band variables are created for every provider, but only a point with a velocity band
    // writes them.
    for (const char* name :
         {"acc_g", "acc_g_processed", "vel_mms", "speed_hz", "vel_band_min_hz", "vel_band_max_hz"})
        AddFloatVariable(name);
    AddUInt32Variable("Semaphore");
    // The same switch guards the writes in UpdateValues; if the two differed, values would be
    // written to variables that were never added.
    if (server_->UlmexAdditInfo()) {
        for (const char* name : {"acc_status", "vel_status", "speed_hz_status"})
            AddUInt32Variable(name);
    }
}

void CUlmexDefectProvider::UpdateValues() {
    for (const std::unique_ptr<UlmexDefect>& defect : defects_)
        defect->UpdateStatusNodes();
    const ValueRecord speed = value_record(block_, r6600::UlmexSpeed);
    const ValueRecord velocity = value_record(block_, r6600::UlmexVelocity);
    const ValueRecord acceleration = value_record(block_, r6600::UlmexAcceleration);
    const ValueRecord processed = value_record(block_, r6600::UlmexAccProcessed);
    // A nonzero record status changes only the quality to kGoodNoData; the value and its time are
    // still written.
    auto status_of = [](const ValueRecord& r) { return r.status != 0 ? kGoodNoData : ua::kGood; };
    // The overall status has no time of its own in the block, so it takes that of the acceleration
    // record.
    SetUInt32Value("Semaphore", block_.GetOverallStatus(), ua::kGood, acceleration.time);
    SetFloatValue("acc_g", sanitised(acceleration.value), status_of(acceleration),
                  acceleration.time);
    SetFloatValue("acc_g_processed", sanitised(processed.value), status_of(processed),
                  processed.time);
    SetFloatValue("vel_mms", sanitised(velocity.value), status_of(velocity), velocity.time);
    SetFloatValue("speed_hz", sanitised(speed.value), status_of(speed), speed.time);
    if (server_->UlmexAdditInfo()) {
        // Here the status is itself the value, so it is published as good even when it is nonzero.
        SetUInt32Value("acc_status", acceleration.status, ua::kGood, acceleration.time);
        SetUInt32Value("vel_status", velocity.status, ua::kGood, velocity.time);
        SetUInt32Value("speed_hz_status", speed.status, ua::kGood, speed.time);
    }
}

void CUlmexDefectProvider::AddFloatVariable(const std::string& name) {
    server_->AddItemFloatVariable(*this, name);
}

void CUlmexDefectProvider::AddUInt32Variable(const std::string& name) {
    server_->AddItemUInt32Variable(*this, name);
}

void CUlmexDefectProvider::SetFloatValue(const std::string& name, double value, uint32_t status,
                                         uint64_t localTime) {
    // The name must repeat the one the variable was added under: item 7 without a prefix writes
    // "UlmexItem_7-acc_g".
    server_->WriteTreeValue(*this, GetNodeName() + "-" + name, r6600::narrow_to_float(value),
                            status, localTime);
}

void CUlmexDefectProvider::SetUInt32Value(const std::string& name, int32_t value, uint32_t status,
                                          uint64_t localTime) {
    // The cast keeps the bits, so a status of -1 is published as 4294967295.
    server_->WriteTreeValue(*this, GetNodeName() + "-" + name, static_cast<uint32_t>(value), status,
                            localTime);
}

// --- UlmexPart, UlmexMachine, UlmexPoint ----------------------------------------------

UlmexPart::UlmexPart(CR51DataServer* server, UlmexItem* parent,
                     const r6600::UlmexPublishedElement& element, ua::NodeId nodeId)
    : CUlmexDefectProvider(server, parent, element.name, element.id, std::move(nodeId)) {
    using Kind = r6600::UlmexPublishedElement::Kind;
    for (const r6600::UlmexPublishedElement& child : element.children) {
        if (child.kind == Kind::Skipped) {
            ServerLog("Ulmex tree: element skipped (%s)", child.problem);
            continue;
        }
        const bool part = child.kind == Kind::Part;
        // A kind that is neither part nor point, such as a machine nested in a part, is passed
        // over without a log line.
        if (!part && child.kind != Kind::Point)
            continue;
        ua::NodeId folder;
        // Without its folder the child has nowhere to hang, so it is dropped together with
        // everything below it.
        if (!server_->AddFolderNode(this, child.name, part ? "Part" : "Point", folder))
            continue;
        if (part)
            children_.push_back(std::make_unique<UlmexPart>(server_, this, child, folder));
        else
            children_.push_back(std::make_unique<UlmexPoint>(server_, this, child, folder));
    }
    AddDefectNodes();
}

UlmexPart::~UlmexPart() {
    // The children go first, while the parent they point to is still whole; the base destructor
    // then unregisters this part's own block.
    children_.clear();
}

void UlmexPart::UpdateTreeValues() {
    // A part publishes its own values before those of its children.
    UpdateValues();
    for (const std::unique_ptr<CUlmexDefectProvider>& child : children_) {
        // Only a part has children to descend into; a point is finished with its own values.
        if (auto* part = dynamic_cast<UlmexPart*>(child.get()))
            part->UpdateTreeValues();
        else
            child->UpdateValues();
    }
}

std::unique_ptr<UlmexMachine> UlmexMachine::Create(CR51DataServer* server, UlmexProject& project,
                                                   const r6600::UlmexPublishedElement& element) {
    // Any other kind at the top level gives null, and the project leaves the element out.
    if (element.kind != r6600::UlmexPublishedElement::Kind::Machine)
        return nullptr;
    ua::NodeId folder;
    // A machine's folder gets the same "Part" type as that of a nested part.
    if (!server->AddFolderNode(&project, element.name, "Part", folder))
        return nullptr;
    return std::make_unique<UlmexMachine>(server, &project, element, folder);
}

UlmexPoint::UlmexPoint(CR51DataServer* server, UlmexItem* parent,
                       const r6600::UlmexPublishedElement& element, ua::NodeId nodeId)
    : CUlmexDefectProvider(server, parent, element.name, element.id, std::move(nodeId)) {
    // Has to come before the band values below, which are written to variables created here.
    AddDefectNodes();
    if (!element.hasVelBand)
        return;
    // The band comes from the document, not from a measurement, so both limits carry the time of
    // construction. They are written this once and no update touches them again.
    const uint64_t now = r6600::local_time_now();
    SetFloatValue("vel_band_min_hz", element.velBandMinHz, ua::kGood, now);
    SetFloatValue("vel_band_max_hz", element.velBandMaxHz, ua::kGood, now);
}

// --- UlmexDefect ----------------------------------------------------------------------

UlmexDefect::UlmexDefect(CR51DataServer* server, CUlmexDefectProvider& owner,
                         std::size_t recordOffset, const std::string& name, ua::NodeId nodeId)
    : UlmexItem(server, platform::from_utf8(name), &owner, -1, std::move(nodeId)),
      owner_(owner),
      recordOffset_(recordOffset) {}

std::unique_ptr<UlmexDefect> UlmexDefect::Create(CR51DataServer* server,
                                                 CUlmexDefectProvider& owner,
                                                 std::size_t recordOffset,
                                                 const std::string& name) {
    ua::NodeId folder;
    // The folder comes first because its node id is a constructor argument; on failure no object
    // is made.
    if (!server->AddFolderNode(&owner, name, "Defect", folder))
        return nullptr;
    std::unique_ptr<UlmexDefect> defect(new UlmexDefect(server, owner, recordOffset, name, folder));
    defect->AddStatusNodes();
    return defect;
}

std::string UlmexDefect::GetNodeName() const {
    // Replaces the id-based name, since a defect's id is just -1: Unbalance under item 7 becomes
    // "UlmexItem_7-Unbalance", and its live value "UlmexItem_7-Unbalance-Live".
    return owner_.GetNodeName() + "-" + platform::to_utf8(name_);
}

const uint8_t* UlmexDefect::Record() const {
    // Points into the owner's block, so each call sees the bytes now there, and the pointer is
    // valid only as long as the owner.
    return owner_.Block().data() + recordOffset_;
}

// Makes 14 variables plus 4 for each of the four periods, 30 in all. With the additional
// information it is 15 plus 4 times 7, that is 43. UpdateStatusNodes has to write the same set.
void UlmexDefect::AddStatusNodes() {
    const bool addit = server_->UlmexAdditInfo();
    AddUInt32Variable("Status");
    if (addit)
        AddUInt32Variable("Status-head");
    AddUInt32Variable("PointId");
    for (const char* name : {"SpeedHz", "Warning", "Danger", "Reference"})
        AddFloatVariable(name);
    AddUInt32Variable("Semaphore");
    for (const char* name :
         {"Live", "Live-min", "Live-max", "FastChange", "FastChange-warning", "FastChange-danger"})
        AddFloatVariable(name);
    AddUInt32Variable("FastChange-semaphore");
    for (const char* period : kPeriods)
        AddLongTermNodes(period);
}

void UlmexDefect::AddLongTermNodes(const std::string& period) {
    AddFloatVariable(period);
    AddFloatVariable(period + "-min");
    AddFloatVariable(period + "-max");
    AddUInt32Variable(period + "-semaphoreStatus");
    // Must be the same condition as in UpdateLongTermNodes, which writes these three.
    if (server_->UlmexAdditInfo()) {
        AddUInt32Variable(period + "-completed");
        AddUInt32Variable(period + "-cnt");
        AddUInt32Variable(period + "-numSamples");
    }
}

void UlmexDefect::UpdateStatusNodes() {
    const uint8_t* r = Record();
    // Offsets are counted from the start of the defect's record. This one time stamps every value
    // below except the speed.
    const uint64_t time = get_time(r + 237);
    const int32_t status = get_int(r + 245);
    if (server_->UlmexAdditInfo())
        SetUInt32Value("Status-head", status, ua::kGood, time);
    SetUInt32Value("PointId", get_int(r + 310), ua::kGood, time);
    SetUInt32Value("Status", status, ua::kGood, time);
    // The speed comes from the block's speed record, not the defect's, so all defects of one
    // provider show the same speed, with that record's own quality and time.
    const ValueRecord speed = value_record(owner_.Block(), r6600::UlmexSpeed);
    SetFloatValue("SpeedHz", sanitised(speed.value), speed.status != 0 ? kGoodNoData : ua::kGood,
                  speed.time);
    SetFloatValue("Warning", get_double(r + 322), ua::kGood, time);
    SetFloatValue("Danger", get_double(r + 330), ua::kGood, time);
    SetFloatValue("Reference", get_double(r + 338), ua::kGood, time);
    SetUInt32Value("Semaphore", get_int(r + 273), ua::kGood, time);
    SetFloatValue("Live", get_double(r + 249), ua::kGood, time);
    // The two extremes pass through sanitised, so a DBL_MAX in the record appears as 0 and not as
    // a huge reading.
    SetFloatValue("Live-min", sanitised(get_double(r + 257)), ua::kGood, time);
    SetFloatValue("Live-max", sanitised(get_double(r + 265)), ua::kGood, time);
    SetFloatValue("FastChange", get_double(r + 282), ua::kGood, time);
    SetFloatValue("FastChange-warning", get_double(r + 290), ua::kGood, time);
    SetFloatValue("FastChange-danger", get_double(r + 298), ua::kGood, time);
    SetUInt32Value("FastChange-semaphore", get_int(r + 306), ua::kGood, time);
    // The blocks follow each other in the order of kPeriods: "W" has index 2 and starts 114 bytes
    // after kOffsetBlocks.
    for (std::size_t i = 0; i < kPeriods.size(); ++i)
        UpdateLongTermNodes(kPeriods[i], r6600::LongTermAverage::kOffsetBlocks + 57 * i);
}

void UlmexDefect::UpdateLongTermNodes(const std::string& period, std::size_t blockOffset) {
    const uint8_t* r = Record();
    // The time is taken from the record's head, so all four periods carry the same one.
    const uint64_t time = get_time(r + 237);
    // Offsets from here on are within the 57-byte block; the last field read, at 53, takes 4 bytes
    // and ends exactly at 57.
    const uint8_t* b = r + blockOffset;
    SetFloatValue(period, sanitised(get_double(b + 25)), ua::kGood, time);
    SetFloatValue(period + "-min", sanitised(get_double(b + 33)), ua::kGood, time);
    SetFloatValue(period + "-max", sanitised(get_double(b + 41)), ua::kGood, time);
    SetUInt32Value(period + "-semaphoreStatus", get_int(b + 53), ua::kGood, time);
    if (server_->UlmexAdditInfo()) {
        // The flag is a single byte; any nonzero value is published as 1.
        SetUInt32Value(period + "-completed", b[4] != 0 ? 1 : 0, ua::kGood, time);
        SetUInt32Value(period + "-cnt", get_int(b + 21), ua::kGood, time);
        SetUInt32Value(period + "-numSamples", get_int(b + 49), ua::kGood, time);
    }
}

void UlmexDefect::AddFloatVariable(const std::string& name) {
    server_->AddDefectFloatVariable(*this, name);
}

void UlmexDefect::AddUInt32Variable(const std::string& name) {
    server_->AddDefectUInt32Variable(*this, name);
}

void UlmexDefect::SetFloatValue(const std::string& name, double value, uint32_t status,
                                uint64_t localTime) {
    // The write is addressed to the owning provider, and the defect enters only through the name;
    // adding the variable, by contrast, takes the defect itself.
    server_->WriteTreeValue(owner_, GetNodeName() + "-" + name, r6600::narrow_to_float(value),
                            status, localTime);
}

void UlmexDefect::SetUInt32Value(const std::string& name, int32_t value, uint32_t status,
                                 uint64_t localTime) {
    server_->WriteTreeValue(owner_, GetNodeName() + "-" + name, static_cast<uint32_t>(value),
                            status, localTime);
}

// --- Speed inputs ---------------------------------------------------------------------

UlmexProjectSpeedInput_this_Server::UlmexProjectSpeedInput_this_Server(CR51DataServer* server,
                                                                       std::wstring opcNode,
                                                                       UlmexProject& project)
    : UlmexItem(server, std::move(opcNode), &project, -1, {}) {}

std::unique_ptr<UlmexProjectSpeedInput_this_Server> UlmexProjectSpeedInput_this_Server::Create(
    CR51DataServer* server, const r6600::UlmexPublishedSpeedInput& input, UlmexProject& project) {
    if (input.skipped)
        return nullptr;
    auto made = std::make_unique<UlmexProjectSpeedInput_this_Server>(
        server, platform::from_utf8(input.opcNode), project);
    // This public id comes from the document and becomes the key of the project's map; the
    // inherited id_ stays -1.
    made->id = input.id;
    made->k = input.k;
    made->q = input.q;
    // Called after the fields are set, because the server receives the object itself.
    server->AddSpeedInputNode(project, *made, input.opcNode);
    return made;
}

// --- UlmexProject ---------------------------------------------------------------------

UlmexProject::UlmexProject(CR51DataServer* server, const Json::Value& root, ua::NodeId rootFolder)
    : UlmexItem(server, L"Ulmex", nullptr, 0, std::move(rootFolder)) {
    r6600::UlmexPublishedTree tree;
    r6600::ReadUlmexPublishedTree(root, tree);
    // Must be set before any child is created, since GetNodeName looks the prefix up through the
    // parent chain.
    prefix_ = tree.prefix;
    for (const r6600::UlmexPublishedSpeedInput& read : tree.speedInputs) {
        // Tested here as well as in Create, because only here is the problem logged; Create just
        // returns null.
        if (read.skipped) {
            ServerLog("Ulmex tree: speed input skipped (%s)", read.problem);
            continue;
        }
        std::unique_ptr<UlmexProjectSpeedInput_this_Server> input =
            UlmexProjectSpeedInput_this_Server::Create(server_, read, *this);
        if (!input)
            continue;
        // The map holds a plain pointer, taken before the move below empties the unique_ptr. If an
        // id occurs twice, the later input replaces the earlier one in the map, while both stay
        // owned.
        speedInputs_[input->id] = input.get();
        ownedInputs_.push_back(std::move(input));
    }
    for (const r6600::UlmexPublishedElement& element : tree.machines) {
        if (element.kind == r6600::UlmexPublishedElement::Kind::Skipped) {
            ServerLog("Ulmex tree: element skipped (%s)", element.problem);
            continue;
        }
        // Null means that the element is not a machine or its folder could not be added; the
        // remaining machines are still built.
        if (std::unique_ptr<UlmexMachine> machine = UlmexMachine::Create(server_, *this, element))
            machines_.push_back(std::move(machine));
    }
}

UlmexProject::~UlmexProject() {
    // Machines go first because their items point back to this project. The map is cleared before
    // the owners, so it never holds pointers to destroyed inputs.
    machines_.clear();
    speedInputs_.clear();
    ownedInputs_.clear();
}

bool ReadUlmexTreeFile(const std::string& path, Json::Value& document) {
    std::string error;
    const r6600::Ret r = r6600::ReadUlmexTreeDocument(platform::from_utf8(path), document, error);
    // Only a compatibility error is logged here; any other failure shows solely in the false
    // result.
    if (r == r6600::CompatibilityError)
        ServerLog("Reading ulmex tree error : %s", error);
    return r == r6600::NoError;
}
