#pragma once
// The boards and online objects a measurement engine works with but that live in libraries
// above it (the temperature board, the online queue and interface) are reached through these
// small interfaces and creator hooks; the multiplexer is the devices' InputMultiplexer
// (acquisition/device/device_hooks.h). Their libraries register the creators at start;
// without a creator the engine runs as without the object (no temperature board, queue
// disabled), which is the analyser's normal case. Tests register fakes.
//
// Threads: the creators are registered at start (or by a test) before any engine is set up
// and are called on the engine owner's thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class DcValueHolder;
class Logger;
class OnlineInterface;
struct ProcessorInitConditions;
namespace r6600 {
class DataBuffer;
class LoopRecord;
class RelayDefinition;
class UlmexValueNode;
}  // namespace r6600
namespace SignalAnalysis {
class ValueSpeedSource;
}

namespace engine {

// The temperature board: a polled temperature fed into one DC channel.
class TemperatureInput {
  public:
    virtual ~TemperatureInput() = default;
    // The global DC channel the temperature feeds; negative for none.
    virtual int32_t DcChannel() const = 0;
    // The value holder a device reads as the source of that DC channel.
    virtual std::shared_ptr<DcValueHolder> Value() = 0;
    virtual void StartPolling() = 0;
    virtual void StopPolling() = 0;
};

// The online interface as the engine owns it: the processors' cells (OnlineInterface) plus
// the servers it starts once the run is set up.
class OnlineLink {
  public:
    virtual ~OnlineLink() = default;
    virtual OnlineInterface* Interface() = 0;
    // Before the servers start: the speed sources the data server feeds, by server id, and
    // the root of the machine tree's value nodes (may be empty).
    virtual void SetSpeedSources(
        const std::map<int32_t, std::shared_ptr<SignalAnalysis::ValueSpeedSource>>& sources) = 0;
    virtual void SetUlmexTree(std::shared_ptr<r6600::UlmexValueNode> root) = 0;
    virtual void StartServers() = 0;
};

// An online I/O board of the online unit as the engine drives it (the board itself is the
// online library's OnlineBoard): relays and binary inputs 0 to 3 on the first board,
// current loops and binary inputs from 4 on the second (one object when there is one board).
class OnlineBoard {
  public:
    virtual ~OnlineBoard() = default;
    // The loop records of the unit script; loopsLog may be null and outlives the board's
    // run. False when the board refuses the list (more than it takes).
    virtual bool AddLoops(const std::vector<std::shared_ptr<const r6600::LoopRecord>>& loops,
                          Logger* loopsLog) = 0;
    // The relay records of the unit script; false when the board refuses the list.
    virtual bool AddRelays(const std::vector<r6600::RelayDefinition>& relays) = 0;
    // A binary-input measurement of the board's inputs; the answer is the board's.
    virtual bool AddBinaryInput(r6600::DataBuffer* buffer, int32_t& resultCode,
                                std::vector<std::wstring>& errors) = 0;
    // Every other measurement of the run (boards ignore binary ones).
    virtual void BindMeasurement(r6600::DataBuffer* buffer) = 0;
    virtual void EndInitialisation(OnlineInterface* online,
                                   std::shared_ptr<const ProcessorInitConditions> conditions) = 0;
    // The start of a pass (local FILETIME, bias in minutes), kept under the board's time lock.
    virtual void SetClock(uint64_t time, int32_t bias) = 0;
    // Starts the board's worker; false when it already exists (or could not start).
    virtual bool StartWorker() = 0;
    virtual bool IsWorkerRunning() const = 0;
    // After a completed cycle over the multiplexer positions or a retrigger: the next
    // reading of the inputs goes to every binary-input measurement.
    virtual void MarkFirstReading() = 0;
    // The worker ends after its current exchange and pause.
    virtual void RequestStop() = 0;
    // The board's state lock (MeasEngine::LockDevices).
    virtual void LockState() = 0;
    virtual void UnlockState() = 0;
    // Asks the worker to stop and waits until it has ended; before the board is deleted.
    virtual void StopWorker() = 0;
};

// The boards of a run; first and second index into boards (negative: none).
struct OnlineBoards {
    std::vector<std::unique_ptr<OnlineBoard>> boards;
    int32_t first = -1;
    int32_t second = -1;
};

// Makes the temperature board of the configuration; null: none used.
using TemperatureCreator = std::function<std::unique_ptr<TemperatureInput>()>;
// Loads the online queue configuration from the file and, when the queue is enabled, makes
// the online interface for the run of the project (the unit script's project name) with the
// data-logger flag; null: queue disabled. May throw utils::UtilsError (the queue could not be
// made): the engine's end of initialisation catches it, fails with its text and sets up the
// rest of the run without the online interface.
using OnlineLinkCreator = std::function<std::unique_ptr<OnlineLink>(
    const std::wstring& queueConfigPath, const std::wstring& projectName,
    std::shared_ptr<const ProcessorInitConditions> conditions, bool onlineFlag)>;

// Makes the online I/O boards of the run (the online unit's engine only); null: none.
using OnlineBoardsCreator = std::function<OnlineBoards()>;

// Registration; an empty function removes the creator.
void set_temperature_creator(TemperatureCreator creator);
void set_online_link_creator(OnlineLinkCreator creator);
void set_online_boards_creator(OnlineBoardsCreator creator);
OnlineBoards create_online_boards();

std::unique_ptr<TemperatureInput> create_temperature_input();
std::unique_ptr<OnlineLink> create_online_link(
    const std::wstring& queueConfigPath, const std::wstring& projectName,
    std::shared_ptr<const ProcessorInitConditions> conditions, bool onlineFlag);

}  // namespace engine
