#pragma once
// The measurement objects of the online server, one class per kind of measurement:
//
//   data-type codes              class                    variables
//   1, 6, 12, 15, 17, 18, 20     CR51DoubleUAMeas         "value"; "pct", "lim" with a limit
//   9                            CR51OrdAUAMeas           amplitude and phase of 11 orders
//   10                           CR51APSUAMeas            "value-ampl", "value-phase"
//   23                           CR51TevraUAMeas          14 fault-source results
//   any other                    CR51ServerGenericMeas    none
//
// A measurement with an OPC name also gets a second ("custom") set of variables named after
// it. Variables are created by CreateNodes and written by WriteValues through the data
// server's node services, each with the record's start time (header offset 12) as its source
// time.
//
// An engine block (what follows the 128-byte name of an actual-data answer) is the 131-byte
// header, a definition chunk and the payload whose length the header gives at offset 57.
// Every length is checked against what remains before anything is allocated.
//
// Threads: the update thread, the constructor's first refresh and command sessions decode
// blocks; the object's lock guards its data, the data server's UA lock the writes.

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "server/meas_container.h"
#include "server/r51_meas.h"

class CR51DataServer;

class CR51ServerMeas : public IR51Meas {
  public:
    static constexpr int64_t kFreshMs = 500;
    static constexpr int32_t kBadBlockStatus = 0x2000;

    // server is not owned and outlives the measurement.
    CR51ServerMeas(CR51DataServer& server, const r6600::ProjectItem& item);

    // Decodes an engine block into the header, the definition and the payload; consumed
    // gets 131 + the chunk's size + the payload length. False (no payload, record status
    // 0x2000) for a block that does not hold what its lengths say.
    virtual bool SetEngineData(const uint8_t* block, std::size_t length, std::size_t& consumed);
    bool IsFresh() const override;
    // Whether the measurement publishes OPC UA variables.
    virtual bool IsUaMeas() const { return false; }

  protected:
    CR51DataServer& server_;

  private:
    std::optional<int64_t> lastUpdateMs_;  // monotonic; none before the first block
};

// A measurement without variables (it is still listed and read by the command server).
class CR51ServerGenericMeas final : public CR51ServerMeas {
  public:
    using CR51ServerMeas::CR51ServerMeas;
};

class CR51ServerUAMeas : public CR51ServerMeas, public C51ServerMeasContainer {
  public:
    using CR51ServerMeas::CR51ServerMeas;
    // The base decoding, then WriteValues when it succeeded with valid data.
    bool SetEngineData(const uint8_t* block, std::size_t length, std::size_t& consumed) override;
    bool IsUaMeas() const override { return true; }
    virtual void CreateNodes() = 0;
    virtual void WriteValues() = 0;

  protected:
    // The status every kind starts from: Good for record status 0, else BadSensorFailure.
    static uint32_t BaseStatus(int32_t recordStatus);
    // Any of the bits 0x80, 0x100, 0x40000, 0x80000, 0x100000: no usable values.
    static bool HasNoDataBits(int32_t recordStatus);
};

// A UA measurement with its OPC name (empty: none).
class CR51ObjectsUAMeas : public CR51ServerUAMeas {
  public:
    using CR51ServerUAMeas::CR51ServerUAMeas;
    const std::string& GetOpcName() const { return opcName_; }
    void SetOpcName(std::string name) { opcName_ = std::move(name); }
    bool HasOpcName() const { return !opcName_.empty(); }

  protected:
    // One variable of the kind and, with an OPC name, its custom twin.
    void AddNode(const std::string& suffix, const std::string& customSuffix);
    void WriteValue(const std::string& suffix, const std::string& customSuffix, double value,
                    uint32_t status, uint64_t localTime);

  private:
    std::string opcName_;
};

class CR51DoubleUAMeas final : public CR51ObjectsUAMeas {
  public:
    static constexpr double kNoLimit = DBL_MAX;
    CR51DoubleUAMeas(CR51DataServer& server, const r6600::ProjectItem& item, double limit);
    bool HasLimit() const { return limit_ != kNoLimit; }
    void CreateNodes() override;
    void WriteValues() override;

  private:
    double limit_;
};

class CR51APSUAMeas final : public CR51ObjectsUAMeas {
  public:
    using CR51ObjectsUAMeas::CR51ObjectsUAMeas;
    void CreateNodes() override;
    void WriteValues() override;
};

class CR51OrdAUAMeas final : public CR51ObjectsUAMeas {
  public:
    static constexpr int kOrders = 11;  // 0.5 and 1 to 10
    static constexpr std::size_t kPayloadBytes = 176;
    using CR51ObjectsUAMeas::CR51ObjectsUAMeas;
    void CreateNodes() override;
    void WriteValues() override;
};

class CR51TevraUAMeas final : public CR51ObjectsUAMeas {
  public:
    static constexpr std::size_t kPayloadBytes = 79;
    using CR51ObjectsUAMeas::CR51ObjectsUAMeas;
    void CreateNodes() override;
    void WriteValues() override;
};

// The measurement object of the item's kind (limit: the Double kind's, kNoLimit for none).
CR51ServerMeas* make_server_meas(CR51DataServer& server, const r6600::ProjectItem& item,
                                 double limit);

// The OPC name as [ua] custom_id 0 shortens it: a first "_" at position 1 to 4 drops
// everything up to and including it.
std::string shorten_opc_name(const std::string& name);
