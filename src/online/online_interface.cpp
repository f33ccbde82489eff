/*
 * Sets up the online side of a run: a queue, the cells of the published measurements and two
 * servers that share one cell map. The creator registered at the end loads the settings and, when
 * the queue is enabled, wraps the interface in a link through which the engine hands over speed
 * sources and value tree and starts the servers. Cells, sources and tree should be in place before
 * that start, because the client threads then read them here without a lock. Client commands come
 * back through the listener methods, which pass them to the cells, a speed source or the tree.
 */
#include "online/online_interface.h"

#include <exception>
#include <utility>

#include "core/stream_mem.h"
#include "engine/engine_hooks.h"
#include "online/online_queue.h"
#include "online/online_queue_cfg.h"
#include "platform/clock.h"
#include "platform/code_page.h"
#include "processors/speed_sources.h"
#include "storage/data_buffer.h"
#include "storage/ulmex_value_node.h"
#include "system/app_paths.h"
#include "system/file_operations.h"
#include "system/program_log.h"
#include "system/utils_error.h"

namespace online {

namespace {

constexpr int32_t kLevelDefault = -1;

// The interface as the engine holds it.
class EngineLink final : public engine::OnlineLink {
  public:
    explicit EngineLink(std::unique_ptr<OnlineInterface> online) : online_(std::move(online)) {}

    ::OnlineInterface* Interface() override { return online_.get(); }
    void SetSpeedSources(const std::map<int32_t, std::shared_ptr<SignalAnalysis::ValueSpeedSource>>&
                             sources) override {
        online_->SetSpeedInputs(sources);
    }
    void SetUlmexTree(std::shared_ptr<r6600::UlmexValueNode> root) override {
        online_->SetUlmexRoot(std::move(root));
    }
    void StartServers() override { online_->CreateServers(); }

  private:
    // The link is the only owner, so the interface ends with its servers, queue and cells when the
    // engine drops the link.
    std::unique_ptr<OnlineInterface> online_;
};

}  // namespace

OnlineInterface::OnlineInterface(const std::wstring& projectName, bool dataLogger) {
    try {
        utils::create_directory(regulator_dir());
    } catch (const utils::UtilsError&) {
        // The regulators' files report it when they are written.
    }
    online_queue_cfg().loadIds(regulators_cfg_path(projectName));
    ProgramLog().Log(kLevelDefault,
                     L"OnlineInterface: creating OnlineQueue, ProjectName: %s, DataLogger: %d",
                     projectName, dataLogger ? 1 : 0);
    queue = std::make_unique<OnlineQueue>(dataLogger);
    // The process-wide pointer does not own the queue; the destructor has to withdraw it before
    // the queue is deleted.
    set_online_queue(queue.get());
}

OnlineInterface::~OnlineInterface() {
    queueServer.reset();
    actualServer.reset();
    // Withdrawn only if it still points to this queue, so one published later by another interface
    // stays in place.
    if (online_queue() == queue.get())
        set_online_queue(nullptr);
    queue.reset();
    cells.clear();
    cellMap.clear();
}

::OnlineCell* OnlineInterface::CreateCell(r6600::DataBuffer* buffer,
                                          IOnlineCellCmdListener* listener,
                                          const std::wstring& text) {
    if (buffer == nullptr) {
        ProgramLog().Log(kLevelDefault, L"OnlineInterface: error data");
        return nullptr;
    }
    const int32_t id = buffer->GetItemId();
    ProgramLog().Log(kLevelDefault, L"OnlineInterface: creating cell %d", id);
    try {
        auto cell = std::make_unique<OnlineCell>(buffer, listener, text);
        OnlineCell* made = cell.get();
        // The vector takes ownership before the map gets its plain pointer. Growth of the vector
        // moves the unique_ptr, not the cell, so the pointer stays valid.
        cells.push_back(std::move(cell));
        // With two cells of one item id, a lookup finds the later one, while OnOneReading still
        // reaches both through the vector.
        cellMap[static_cast<uint32_t>(id)] = made;
        ProgramLog().Log(kLevelDefault, L"OnlineInterface: cell %d created", id);
        return made;
    } catch (const std::exception& e) {
        ProgramLog().Log(kLevelDefault, L"OnlineInterface: cell %d error: %s %s", id,
                         platform::from_utf8(e.what()), L"(the measurement is not published)");
        // A failure costs this one measurement; the caller gets null and can go on with the
        // others.
        return nullptr;
    }
}

void OnlineInterface::CreateServers() {
    const OnlineServerPorts ports = online_server_ports();
    for (;;) {
        ProgramLog().Log(kLevelDefault, L"OnlineInterface: creating OnlineServer");
        try {
            // The old server is deleted first because make_unique runs before the assignment would
            // release it, and two servers would then want the same port.
            queueServer.reset();
            queueServer = std::make_unique<OnlineServer>(ports.queue, cellMap, this);
            actualServer.reset();
            actualServer = std::make_unique<OnlineServer>(ports.actual, cellMap, this);
            ProgramLog().Log(kLevelDefault, L"OnlineInterface: OnlineServer created");
            return;
        } catch (const std::exception&) {
            // If only the second server fails, the first is dropped too, so each attempt starts
            // with neither.
            queueServer.reset();
            actualServer.reset();
            // The handheld sets its runs up on the thread that draws its screens: a port held
            // by another program must not hold them for ever. The run goes on unserved.
            if (!is_engine_build()) {
                ProgramLog().Log(kLevelDefault, L"OnlineInterface: OnlineServer not created");
                return;
            }
            // In the engine build only success ends the loop, so StartServers blocks its caller
            // until both servers exist.
            platform::clock().sleep_ms(kServerRetryMs);
        }
    }
}

void OnlineInterface::OnOneReading() {
    for (const auto& cell : cells)
        cell->OneReading();
}

void OnlineInterface::OnOneReadingButton() {
    for (const auto& cell : cells)
        cell->OneReadingButton();
}

void OnlineInterface::OnSpeed(uint32_t id, double hz) {
    const auto found = speedInputs.find(static_cast<int32_t>(id));
    // The lookup's cast makes large ids negative: 4294967295 becomes -1 and could match a key of
    // -1, so ids above INT32_MAX are refused. An unknown id or an empty source is ignored.
    if (id > static_cast<uint32_t>(INT32_MAX) || found == speedInputs.end() || !found->second)
        return;
    found->second->SetValue(hz);
}

void OnlineInterface::GetUlmexSerialized(std::vector<uint8_t>& out) {
    // Cleared first, so without a tree the caller gets an empty vector and not its old contents.
    out.clear();
    if (!ulmexRoot)
        return;
    r6600::StreamMem stream;
    if (stream.AttachVector(&out))
        ulmexRoot->WriteTo(stream);
}

void OnlineInterface::GetUlmexCopied(std::vector<uint8_t>& out) {
    out.clear();
    if (ulmexRoot)
        ulmexRoot->AppendTo(out);
}

void install_online_link_creator() {
    engine::set_online_link_creator([](const std::wstring& queueConfigPath,
                                       const std::wstring& projectName,
                                       std::shared_ptr<const ProcessorInitConditions>,
                                       bool dataLogger) -> std::unique_ptr<engine::OnlineLink> {
        OnlineQueueCfg& cfg = online_queue_cfg();
        cfg.Load(queueConfigPath);
        // The online unit's engine writes the file back whole at every start.
        if (is_engine_build())
            cfg.Save(queueConfigPath);
        // Null tells the engine that this run has no online link.
        if (!cfg.UseQueue())
            return nullptr;
        return std::make_unique<EngineLink>(
            std::make_unique<OnlineInterface>(projectName, dataLogger));
    });
}

}  // namespace online
