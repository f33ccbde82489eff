/*
 * Decodes the engine's data blocks and publishes their values as OPC UA variables through the data
 * server. The base SetEngineData fills header_, data_ and valid_; the UA override then calls the
 * kind's WriteValues, which reads those same fields, so both run under the object's recursive
 * lock. Each kind builds its variable suffixes separately in CreateNodes and WriteValues, and the
 * two must produce the same strings. make_server_meas chooses the class by data-type code.
 */
#include "server/server_meas.h"

#include <array>
#include <cstring>

#include <fmt/format.h>

#include "core/byte_order.h"
#include "core/data_type_codes.h"
#include "core/filetime.h"
#include "core/stream_mem.h"
#include "params/data_cell_type_param.h"
#include "platform/clock.h"
#include "platform/ua_address_space.h"
#include "server/r51_data_server.h"

namespace ua = platform::ua;

namespace {

constexpr uint32_t kBadSensorFailure = 0x808C0000;

// Goes through an integer and memcpy because payload values need not be aligned: the Tevra layout
// has doubles starting at byte 22. No length is checked here, so the caller must know that 8 bytes
// are readable.
double get_double(const uint8_t* at) {
    const uint64_t bits = r6600::get_le64(at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float get_float(const uint8_t* at) {
    const uint32_t bits = r6600::get_le32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Index 0 is the half order, so "ampl" gives "-ampl_05" for 0 and "-ampl_3" for 3. The leading
// dash lets the caller put "value" in front or use the suffix alone for the custom set.
std::string order_suffix(const char* what, int order) {
    return order == 0 ? fmt::format("-{}_05", what) : fmt::format("-{}_{}", what, order);
}

// The position of a name is its index in the values array of CR51TevraUAMeas::WriteValues. Moving
// a name here without moving its value there publishes the value under another variable.
constexpr std::array<const char*, 14> kTevraNames{
    "bearingRms",   "machineRms",   "machinePercent", "bearingPercent",  "unbalPercent",
    "loosnPercent", "misalPercent", "otherPercent",   "machineRmsAlert", "bearingRmsAlert",
    "unbalRms",     "misalRms",     "loosnRms",       "otherRms"};

}  // namespace

// --- CR51ServerMeas -------------------------------------------------------------------

CR51ServerMeas::CR51ServerMeas(CR51DataServer& server, const r6600::ProjectItem& item)
    : IR51Meas(item), server_(server) {}

// Uses the monotonic clock, so setting the wall clock does not matter. An age of 499 ms is fresh,
// 500 ms is not. SetEngineData stamps the time before it looks at the block, so a rejected block
// counts as an update too.
bool CR51ServerMeas::IsFresh() const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!lastUpdateMs_)
        return false;
    const int64_t elapsed = platform::clock().monotonic_ms() - *lastUpdateMs_;
    return elapsed >= 0 && elapsed < kFreshMs;
}

bool CR51ServerMeas::SetEngineData(const uint8_t* block, std::size_t length,
                                   std::size_t& consumed) {
    // Stays 0 on every path but the last, including the old-behaviour return below, which reports
    // success without taking the block.
    consumed = 0;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    lastUpdateMs_ = platform::clock().monotonic_ms();
    constexpr std::size_t kHeader = r6600::DataRecordHeader::kSize;
    if (block == nullptr || length < kHeader) {
        // With no header to decode, one is made up: all zeros, then the current local time in both
        // time fields and the bad-block status, so nothing from the previous record remains.
        data_.clear();
        hasHeader_ = 0;
        std::memset(header_.data(), 0, kHeader);
        const uint64_t now = r6600::local_time_now();
        header_.SetRecordTime(now);
        header_.SetStartTime(now);
        header_.SetStatus(kBadBlockStatus);
        valid_ = false;
        return false;
    }
    // Decoded into a local copy first, because the old behaviour may still decide to keep the
    // present header_.
    r6600::DataRecordHeader incoming;
    std::memcpy(incoming.data(), block, kHeader);
    // For the test below, status 0x2000 has none of the bits 0x4, 0x8 and 0x20, so the earlier
    // record stays and the UA override writes it again with its old start time. Status 0x2004
    // contains 0x4 and replaces the record.
    const int32_t status = incoming.GetStatus();
    // The old behaviour keeps the last good values through a block that carries an error
    // other than the three named bits.
    if (server_.OldBehaviour() && IsUaMeas() && hasHeader_ != 0 && status != 0 &&
        (status & (0x4 | 0x8 | 0x20)) == 0)
        return true;
    data_.clear();
    header_ = incoming;
    hasHeader_ = 1;

    const std::size_t rest = length - kHeader;
    r6600::DataCellTypeParam param;
    r6600::StreamMem stream;
    // The stream takes a 32-bit length, so a larger rest is refused rather than cut by the cast.
    // The definition is read only after the stream has been attached.
    bool read = rest > 0 && rest <= UINT32_MAX &&
                stream.Attach(const_cast<uint8_t*>(block + kHeader), static_cast<uint32_t>(rest));
    read = read && param.Read(stream);
    // The stream began at the definition, so its position is now the definition's size. Bounding
    // it by rest keeps the subtraction for remaining from wrapping around.
    const int64_t chunk = stream.Tell();
    if (!read || chunk < 0 || static_cast<std::size_t>(chunk) > rest) {
        // The block's times stay in header_, but its status is replaced. Clearing hasHeader_ also
        // means that the old behaviour has no good record to keep when the next block carries an
        // error.
        valid_ = false;
        hasHeader_ = 0;
        header_.SetStatus(kBadBlockStatus);
        return false;
    }
    // The definition is taken over before the payload length is checked. The object's class was
    // chosen when it was created and does not follow a type that changes here.
    item_.body.cell.typeParam = param;
    const int32_t payload = header_.Get<int32_t>(r6600::DataRecordHeader::kOffsetPayloadLength);
    const std::size_t remaining = rest - static_cast<std::size_t>(chunk);
    // The engine's length is checked before it becomes an allocation: a negative one would
    // otherwise pass the comparison below.
    if (payload < 0 || static_cast<std::size_t>(payload) > remaining) {
        valid_ = false;
        hasHeader_ = 0;
        header_.SetStatus(kBadBlockStatus);
        return false;
    }
    const uint8_t* at = block + kHeader + chunk;
    // A payload length of 0 is accepted and leaves data_ empty with valid_ true, so each
    // WriteValues has to deal with the size itself.
    data_.assign(at, at + payload);
    valid_ = true;
    // For example, a 200-byte block with a 40-byte definition leaves 29 bytes; a payload of 8
    // gives consumed = 131 + 40 + 8 = 179, and the last 21 bytes are not looked at.
    consumed = kHeader + static_cast<std::size_t>(chunk) + static_cast<std::size_t>(payload);
    return true;
}

// --- CR51ServerUAMeas -----------------------------------------------------------------

bool CR51ServerUAMeas::SetEngineData(const uint8_t* block, std::size_t length,
                                     std::size_t& consumed) {
    // Held across decoding and writing, so another thread's block cannot replace the data in
    // between. The base method and WriteValues lock again, which works only because the mutex is
    // recursive.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!CR51ServerMeas::SetEngineData(block, length, consumed))
        return false;
    if (valid_)
        WriteValues();
    return true;
}

uint32_t CR51ServerUAMeas::BaseStatus(int32_t recordStatus) {
    return recordStatus == 0 ? ua::kGood : kBadSensorFailure;
}

bool CR51ServerUAMeas::HasNoDataBits(int32_t recordStatus) {
    return (recordStatus & (0x80 | 0x100 | 0x40000 | 0x80000 | 0x100000)) != 0;
}

// --- CR51ObjectsUAMeas ----------------------------------------------------------------

void CR51ObjectsUAMeas::AddNode(const std::string& suffix, const std::string& customSuffix) {
    server_.AddMeasNode(*this, suffix, false);
    if (HasOpcName())
        server_.AddMeasNode(*this, customSuffix, true);
}

void CR51ObjectsUAMeas::WriteValue(const std::string& suffix, const std::string& customSuffix,
                                   double value, uint32_t status, uint64_t localTime) {
    server_.WriteMeasValue(*this, suffix, false, value, status, localTime);
    if (HasOpcName())
        server_.WriteMeasValue(*this, customSuffix, true, value, status, localTime);
}

// --- Double ---------------------------------------------------------------------------

CR51DoubleUAMeas::CR51DoubleUAMeas(CR51DataServer& server, const r6600::ProjectItem& item,
                                   double limit)
    : CR51ObjectsUAMeas(server, item), limit_(limit) {}

void CR51DoubleUAMeas::CreateNodes() {
    // The last argument selects the set: false for the measurement's own variables, true for those
    // named after the OPC name. Here the custom variable has an empty suffix, and "pct" and "lim"
    // have no custom twin.
    server_.AddMeasNode(*this, "value", false);
    if (HasLimit()) {
        server_.AddMeasNode(*this, "pct", false);
        server_.AddMeasNode(*this, "lim", false);
    }
    if (HasOpcName())
        server_.AddMeasNode(*this, "", true);
}

void CR51DoubleUAMeas::WriteValues() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int32_t recordStatus = header_.GetStatus();
    const uint64_t time = header_.GetStartTime();
    double value = 0.0;
    uint32_t status = BaseStatus(recordStatus);
    const bool old = server_.OldBehaviour();
    if (recordStatus == 0) {
        // The payload size alone decides how the number is read: double, float or single byte. Any
        // other size, including an empty payload, publishes 0 with GoodNoData.
        switch (data_.size()) {
            case 8:
                value = get_double(data_.data());
                break;
            case 4:
                value = get_float(data_.data());
                break;
            case 1:
                value = data_[0];
                break;
            default:
                status = ua::kGoodNoData;
                break;
        }
    } else if (GetDataType() == r6600::DataTypeSpeed) {
        // A speed record with an error status is published as a good 0; its payload is not read.
        status = ua::kGood;
    } else if (recordStatus == 0x2000 || recordStatus == 0x20000 || recordStatus == 0x40000 ||
               recordStatus == 0x80000 || recordStatus == 0x100000) {
        // These codes are compared as whole values, so a status that combines one of them with
        // another bit ends in the branch below. Returning here leaves the variables as last
        // written.
        if (old)
            return;
        status = ua::kGoodNoData;
    } else {
        status = kBadSensorFailure;
    }
    server_.WriteMeasValue(*this, "value", false, value, status, time);
    if (HasLimit()) {
        // The limit is a fixed number, yet it carries the record's status and time like the value
        // does.
        server_.WriteMeasValue(*this, "lim", false, limit_, status, time);
        // A value of 5 with a limit of 20 gives 25. A limit of 0 would divide by zero and gives 0
        // instead.
        const double pct = limit_ == 0.0 ? 0.0 : value * 100.0 / limit_;
        server_.WriteMeasValue(*this, "pct", false, pct, status, time);
    }
    if (HasOpcName())
        server_.WriteMeasValue(*this, "", true, value, status, time);
}

// --- APS ------------------------------------------------------------------------------

void CR51APSUAMeas::CreateNodes() {
    server_.AddMeasNode(*this, "value-ampl", false);
    server_.AddMeasNode(*this, "value-phase", false);
    if (HasOpcName()) {
        server_.AddMeasNode(*this, "-ampl", true);
        server_.AddMeasNode(*this, "-phase", true);
    }
}

void CR51APSUAMeas::WriteValues() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int32_t recordStatus = header_.GetStatus();
    const uint64_t time = header_.GetStartTime();
    double amplitude = 0.0;
    double phase = 0.0;
    uint32_t status = BaseStatus(recordStatus);
    // A payload of any other size overrides the record status with GoodNoData. With 16 bytes, an
    // error outside the no-data bits still publishes the decoded numbers, marked BadSensorFailure.
    if (data_.size() == 16) {
        amplitude = get_double(data_.data());
        phase = get_double(data_.data() + 8);
    } else {
        status = ua::kGoodNoData;
    }
    if (HasNoDataBits(recordStatus)) {
        amplitude = phase = 0.0;
        status = ua::kGoodNoData;
    }
    server_.WriteMeasValue(*this, "value-ampl", false, amplitude, status, time);
    server_.WriteMeasValue(*this, "value-phase", false, phase, status, time);
    if (HasOpcName()) {
        server_.WriteMeasValue(*this, "-ampl", true, amplitude, status, time);
        server_.WriteMeasValue(*this, "-phase", true, phase, status, time);
    }
}

// --- Orders ---------------------------------------------------------------------------

void CR51OrdAUAMeas::CreateNodes() {
    for (int i = 0; i < kOrders; ++i) {
        const std::string a = order_suffix("ampl", i);
        const std::string p = order_suffix("phase", i);
        server_.AddMeasNode(*this, "value" + a, false);
        server_.AddMeasNode(*this, "value" + p, false);
        if (HasOpcName()) {
            server_.AddMeasNode(*this, a, true);
            server_.AddMeasNode(*this, p, true);
        }
    }
}

void CR51OrdAUAMeas::WriteValues() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // 11 orders of two doubles make 11 * 16 = 176 bytes. Any other size writes nothing, so the
    // variables keep their last values, unlike the APS kind, which writes zeros.
    if (data_.size() != kPayloadBytes)
        return;
    const int32_t recordStatus = header_.GetStatus();
    const uint64_t time = header_.GetStartTime();
    const bool noData = HasNoDataBits(recordStatus);
    const uint32_t status = noData ? ua::kGoodNoData : BaseStatus(recordStatus);
    // DBL_MAX marks a single missing number and becomes 0, while the shared status stays as it is.
    auto usable = [&](std::size_t offset) {
        const double v = get_double(data_.data() + offset);
        return noData || v == DBL_MAX ? 0.0 : v;
    };
    // Order i occupies 16 bytes from 16 * i: index 3 has its amplitude at 48 and its phase at 56,
    // and index 10 ends exactly at 176.
    for (int i = 0; i < kOrders; ++i) {
        const double amplitude = usable(16 * static_cast<std::size_t>(i));
        const double phase = usable(16 * static_cast<std::size_t>(i) + 8);
        const std::string a = order_suffix("ampl", i);
        const std::string p = order_suffix("phase", i);
        server_.WriteMeasValue(*this, "value" + a, false, amplitude, status, time);
        server_.WriteMeasValue(*this, "value" + p, false, phase, status, time);
        if (HasOpcName()) {
            server_.WriteMeasValue(*this, a, true, amplitude, status, time);
            server_.WriteMeasValue(*this, p, true, phase, status, time);
        }
    }
}

// --- Tevra ----------------------------------------------------------------------------

void CR51TevraUAMeas::CreateNodes() {
    for (const char* name : kTevraNames)
        server_.AddMeasNode(*this, name, false);
    if (HasOpcName()) {
        for (const char* name : kTevraNames)
            server_.AddMeasNode(*this, std::string("-") + name, true);
    }
}

void CR51TevraUAMeas::WriteValues() {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int32_t recordStatus = header_.GetStatus();
    const uint64_t time = header_.GetStartTime();
    // A shorter payload reads as zeros beyond its end.
    std::array<uint8_t, kPayloadBytes> p{};
    // The smaller size bounds the copy both ways, so a longer payload cannot overrun the array.
    std::memcpy(p.data(), data_.data(), std::min(data_.size(), p.size()));
    const bool noData = HasNoDataBits(recordStatus);
    const uint32_t status = noData ? ua::kGoodNoData : BaseStatus(recordStatus);
    std::array<double, kTevraNames.size()> values{};
    // Layout: doubles at 0 and 8, six single bytes at 16 to 21, then six packed doubles from 22 to
    // 69.
    values[0] = get_double(&p[0]);
    values[1] = get_double(&p[8]);
    // Scales a byte from 0..255 to 0..100 percent: 51 gives 20 and 255 gives 100.
    for (int i = 0; i < 6; ++i)
        values[2 + static_cast<std::size_t>(i)] = p[16 + static_cast<std::size_t>(i)] / 2.55;
    for (int i = 0; i < 6; ++i)
        values[8 + static_cast<std::size_t>(i)] =
            get_double(&p[22 + 8 * static_cast<std::size_t>(i)]);
    if (noData)
        values.fill(0.0);
    for (std::size_t i = 0; i < kTevraNames.size(); ++i)
        server_.WriteMeasValue(*this, kTevraNames[i], false, values[i], status, time);
    if (HasOpcName()) {
        for (std::size_t i = 0; i < kTevraNames.size(); ++i)
            server_.WriteMeasValue(*this, std::string("-") + kTevraNames[i], true, values[i],
                                   status, time);
    }
}

// --- Factory --------------------------------------------------------------------------

CR51ServerMeas* make_server_meas(CR51DataServer& server, const r6600::ProjectItem& item,
                                 double limit) {
    // The caller owns the returned object. Every code yields one, since unknown codes fall to the
    // generic class; limit matters only to the Double kind.
    switch (static_cast<int32_t>(item.body.cell.typeParam.type)) {
        case 1:
        case 6:
        case 12:
        case 15:
        case 17:
        case 18:
        case 20:
            return new CR51DoubleUAMeas(server, item, limit);
        case 9:
            return new CR51OrdAUAMeas(server, item);
        case 10:
            return new CR51APSUAMeas(server, item);
        case 23:
            return new CR51TevraUAMeas(server, item);
        default:
            return new CR51ServerGenericMeas(server, item);
    }
}

// Only the first underscore counts: "ab_cd_ef" becomes "cd_ef", while "_ab" (position 0) and
// "abcde_f" (position 5) stay whole. "abc_" becomes empty, which HasOpcName takes as no name.
std::string shorten_opc_name(const std::string& name) {
    const std::size_t at = name.find('_');
    if (at != std::string::npos && at >= 1 && at <= 4)
        return name.substr(at + 1);
    return name;
}
