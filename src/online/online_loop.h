#pragma once
// The current-loop outputs (4-20 mA) of an online I/O board. OnlineLoop is one loop of the
// unit script (LoopRecord) bound to the measurement whose item id is the loop's measurement
// id: range low gives 4 mA, range high 20 mA, a value outside the range the configured
// below or above current, a reading with error bits the configured error currents. It sends
// "LOP:%02X,%.4f;" only when the command text changes. OnlineLoopList is the board's loops,
// loop indices unique.
//
// Status bits of the reading: 2, 3 or 5 give the first-kind error current, else 0, 1 or 4
// the second-kind one, else any other bit sends nothing. A current below 3.5 mA is sent as
// 3.75, one above 24 as 22.0; a current that is not a number is the first-kind error
// current.
//
// Threads: made and bound on the engine's thread; Update (under the board's state lock) and
// ResetLastSent on the board's worker, which takes the buffer's lock while it reads.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "online/unit_script_records.h"
#include "online/unit_state.h"

class Logger;
class SerialComUser;
namespace r6600 {
class DataBuffer;
}

class OnlineLoop {
  public:
    static constexpr double kLowestMa = 3.5;
    static constexpr double kLowReplacementMa = 3.75;
    static constexpr double kHighestMa = 24.0;
    static constexpr double kHighReplacementMa = 22.0;

    // log: the loops log or null (not owned, outlives the loop).
    OnlineLoop(const r6600::LoopRecord& definition, Logger* log);

    // False when the range gives no finite scale (range high equal to range low, or a
    // range that is not a number): such a loop cannot be driven.
    static bool HasUsableRange(const r6600::LoopRecord& definition);

    int32_t GetIndex() const { return definition.loopIndex; }
    const r6600::LoopRecord& GetDefinition() const { return definition; }
    bool IsBound() const { return buffer != nullptr; }
    void Bind(r6600::DataBuffer* measurement) { buffer = measurement; }
    // The next update sends again.
    void ResetLastSent() { lastSent.clear(); }
    // One update; entry is the loop's entry of the board's state.
    void Update(SerialComUser& serial, r6600::LoopState& entry);

  private:
    Logger* log;                          // not owned
    r6600::DataBuffer* buffer = nullptr;  // not owned
    r6600::LoopRecord definition;
    bool lastAcknowledged = true;
    std::string lastSent;
    double scale;
    double offset;
};

class OnlineLoopList {
  public:
    // False, adding nothing, when a loop with the record's index exists.
    bool Add(const r6600::LoopRecord& record, Logger* log);
    // Every loop whose measurement id is the buffer's item id.
    void Bind(r6600::DataBuffer* buffer);
    // Drops the loops that are disabled or have no measurement.
    void RemoveUnbound();
    void ResetLastSent();
    // Every loop whose index lies within the state's loop entries, with its entry.
    void UpdateAll(SerialComUser& serial, r6600::OnlineBoardState& state);
    OnlineLoop* Find(int32_t loopIndex);
    std::size_t Size() const { return loops.size(); }
    void Clear() { loops.clear(); }

  private:
    std::vector<std::unique_ptr<OnlineLoop>> loops;
};
