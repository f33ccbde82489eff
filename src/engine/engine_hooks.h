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
#include <memory>
#include <string>

class DcValueHolder;
class OnlineInterface;
struct ProcessorInitConditions;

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
    virtual void StartServers() = 0;
};

// Makes the temperature board of the configuration; null: none used.
using TemperatureCreator = std::function<std::unique_ptr<TemperatureInput>()>;
// Loads the online queue configuration from the file and, when the queue is enabled (mode
// above 1), makes the online interface for the run; null: queue disabled.
using OnlineLinkCreator = std::function<std::unique_ptr<OnlineLink>(
    const std::wstring& queueConfigPath, std::shared_ptr<const ProcessorInitConditions> conditions,
    bool onlineFlag)>;

// Registration; an empty function removes the creator.
void set_temperature_creator(TemperatureCreator creator);
void set_online_link_creator(OnlineLinkCreator creator);

std::unique_ptr<TemperatureInput> create_temperature_input();
std::unique_ptr<OnlineLink> create_online_link(
    const std::wstring& queueConfigPath, std::shared_ptr<const ProcessorInitConditions> conditions,
    bool onlineFlag);

}  // namespace engine
