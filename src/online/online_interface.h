#pragma once
// The online interface of a run: joins the measurement engine to the online data path. It
// owns the measurement queue (made the process's queue), one OnlineCell per published
// measurement and the two data servers (online/online_server.h), and answers the servers'
// commands. The engine makes it through its creator hook (install_online_link_creator) when
// "online.cfg" enables the queue, lets its processors and I/O boards make their cells, gives
// it the speed inputs and the machine tree's value nodes, and starts the servers.
//
// Threads: constructed, given cells and servers, and destroyed on the engine's set-up
// thread; the listener operations run on the servers' client threads; the cells' reading
// paths on the device threads. Destruction deletes the servers first (their client threads
// end), then the queue, then the cells, so no client thread ever reaches a deleted cell.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "online/online_cell.h"
#include "online/online_server.h"
#include "online/online_server_cmds_listener.h"
#include "processors/online_cell_port.h"

class OnlineQueue;
namespace r6600 {
class UlmexValueNode;
}
namespace SignalAnalysis {
class ValueSpeedSource;
}

namespace online {

class OnlineInterface final : public ::OnlineInterface, public IOnlineServerCmdsListener {
  public:
    using SpeedInputs = std::map<int32_t, std::shared_ptr<SignalAnalysis::ValueSpeedSource>>;

    // Creates the "regulator" directory when missing, loads the per-id regulator settings
    // of "regulators_<project>.cfg" (none for a project name that is not a plain file
    // name), and makes the queue the process's queue. Throws what the queue's construction
    // throws (utils::UtilsError).
    OnlineInterface(const std::wstring& projectName, bool dataLogger);
    ~OnlineInterface() override;
    OnlineInterface(const OnlineInterface&) = delete;
    OnlineInterface& operator=(const OnlineInterface&) = delete;

    // The cell of the buffer (null, logged, without a buffer or when its data cannot be
    // built). A second cell of the same item id replaces the first in the map; both stay.
    ::OnlineCell* CreateCell(r6600::DataBuffer* buffer, IOnlineCellCmdListener* listener,
                             const std::wstring& text) override;
    void SetSpeedInputs(const SpeedInputs& inputs) { speedInputs = inputs; }
    void SetUlmexRoot(std::shared_ptr<r6600::UlmexValueNode> root) { ulmexRoot = std::move(root); }
    // Makes both servers, retrying every 5000 ms until both exist; outside the engine build
    // (the handheld, whose screens wait meanwhile) one attempt, logged when it fails.
    void CreateServers();

    // Listener operations.
    void OnOneReading() override;
    void OnOneReadingButton() override;
    void OnSpeed(uint32_t id, double hz) override;
    void GetUlmexSerialized(std::vector<uint8_t>& out) override;
    void GetUlmexCopied(std::vector<uint8_t>& out) override;

    const std::vector<std::unique_ptr<OnlineCell>>& GetCells() const { return cells; }
    const OnlineCellMap& GetCellMap() const { return cellMap; }

    static constexpr uint32_t kServerRetryMs = 5000;

  private:
    std::vector<std::unique_ptr<OnlineCell>> cells;
    std::unique_ptr<OnlineServer> queueServer;   // "51801"
    std::unique_ptr<OnlineServer> actualServer;  // "51803"
    OnlineCellMap cellMap;
    SpeedInputs speedInputs;
    std::shared_ptr<r6600::UlmexValueNode> ulmexRoot;
    std::unique_ptr<OnlineQueue> queue;
};

// Registers the engine's creator of the online interface (engine/engine_hooks.h): it loads
// "online.cfg" into the process-wide settings and makes the interface when UseQueue says
// so. The program's start calls it once.
void install_online_link_creator();

}  // namespace online
