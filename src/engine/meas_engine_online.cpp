// The online unit's parts of a run: the relays and current loops of its I/O boards and the
// value nodes of its machine tree.

#include <exception>

#include "engine/meas_engine.h"
#include "platform/code_page.h"
#include "storage/data_buffer.h"
#include "storage/relay_definition.h"
#include "storage/ulmex_tree_items.h"
#include "storage/ulmex_value_node.h"
#include "system/app_paths.h"
#include "system/logger.h"
#include "system/program_log.h"
#include "system/settings_records.h"

namespace {

constexpr int32_t kLevelDefault = -1;

}  // namespace

bool MeasEngine::SetRelays(const std::vector<r6600::RelayDefinition>& relays) {
    if (onlineBoard1 == nullptr)
        return false;
    return onlineBoard1->AddRelays(relays);
}

// An empty list is still passed on to the board, but it never creates the log. With logging on, an
// empty first call hands over a null logger, and the next non-empty call creates one.
bool MeasEngine::SetLoops(const std::vector<std::shared_ptr<const r6600::LoopRecord>>& loops) {
    if (onlineBoard2 == nullptr)
        return false;
    const LogSwitches& log = log_switches();
    // Once made, the logger is reused as it is: switching "log loops" off later does not withdraw
    // it, and the line and file limits are read only here.
    if (!loops.empty() && log.logLoops.load() && !loopsLog) {
        loopsLog = std::make_unique<Logger>();
        // The logger is stored before it is opened, so after a failed open it stays set and later
        // calls skip this block.
        try {
            loopsLog->Open(app_paths().log_dir + L"/loops.log", log.logLoopsLines.load(),
                           log.logLoopsFiles.load(), false, "");
        } catch (const std::exception&) {
            // Reported by the logger; the loops still go to the board, which writes nothing
            // until the log can be opened.
        }
    }
    return onlineBoard2->AddLoops(loops, loopsLog.get());
}

bool MeasEngine::SetUlmexTree(const r6600::UlmexTreeItem* root) {
    // Points are looked up during the build, so the measurements must be registered first. A root
    // point that is not found leaves the tree empty, just as a null root does.
    ulmexTree = root != nullptr ? CreateUlmexValueNode(*root) : nullptr;
    return true;
}

std::shared_ptr<r6600::UlmexValueNode> MeasEngine::CreateUlmexValueNode(
    const r6600::UlmexTreeItem& item) {
    const std::wstring name = platform::from_utf8(item.name);
    if (item.point) {
        r6600::DataBuffer* buffer = FindBufferById(item.id, false);
        if (buffer == nullptr) {
            ProgramLog().Log(kLevelDefault,
                             L"MeasEngine::CreateUlmexValueNode: error point node id = %d, name = "
                             L"%s cannot be created (nul buf)",
                             item.id, name);
            return nullptr;
        }
        ProgramLog().Log(kLevelDefault,
                         L"MeasEngine::CreateUlmexValueNode: point node id = %d, name = %s created",
                         item.id, name);
        return std::make_shared<r6600::UlmexValuePointNode>(
            dynamic_cast<r6600::UlmexValueSource*>(buffer));
    }
    auto parent = std::make_shared<r6600::UlmexValueParentNode>(item.id);
    for (const r6600::UlmexTreeItem& child : item.children) {
        // An unknown point drops out alone: with children 7 and 8 where only 7 is registered, the
        // parent keeps 7. A parent left without children is still returned.
        if (auto node = CreateUlmexValueNode(child))
            parent->AddChild(std::move(node));
    }
    // Logged after the recursion, so a parent's line follows those of its children.
    ProgramLog().Log(kLevelDefault,
                     L"MeasEngine::CreateUlmexValueNode: parent node id = %d, name = %s created",
                     item.id, name);
    return parent;
}
