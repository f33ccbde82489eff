#pragma once
// The online set-up loader: turns the unit's configuration files into what the measurement
// engine runs. It reads the unit script "script.r51" and, when present, the machine tree
// "script.ulmex" of the data directory, merges the tree into the script (boards, inputs and
// measurements), prepares one sensor block per board that both the script and the
// instrument have, and, with apply, hands those blocks to the instrument and loads
// "scriptEx.cfg" into the settings. Measurements and conditions on inputs the script does
// not enable are disabled in the set-up's own copy of the script.
//
// A unit with only a tree loads; a missing "script.r51" (26) counts as absent, any other
// failure of it fails the load even with a tree.
//
// Threads: the administration's thread (or the analyser's, for its check) only.

#include <memory>
#include <string>
#include <vector>

#include "online/online_setup_source.h"
#include "online/ulmex_tree.h"
#include "online/unit_script.h"
#include "params/sensor_setup_block.h"

namespace r6600 {
class DataCellTypeParam;
}

namespace online {

class OnlineSetup : public OnlineSetupSource {
  public:
    OnlineSetup() = default;
    ~OnlineSetup() override;

    bool Load(std::vector<std::wstring>* errors, bool apply) override;
    // valid false, the script's boards and measurements cleared, the item-name map released.
    void Reset();
    // Board block i becomes the instrument's settings block of module i.
    void ApplySensorSetups();
    // Whether the inputs of a measurement are enabled in the script (a board the script does
    // not describe counts as enabled).
    bool ChannelsEnabled(const r6600::DataCellTypeParam& param) const;

    const r6600::UnitScript& GetScript() const override { return script; }
    const r6600::UlmexTreeItem* GetUlmexTree() const override;
    std::shared_ptr<const ItemNames> GetItemNames() const override { return itemNames; }

    bool IsValid() const { return valid; }
    const std::vector<r6600::SensorSetupBlock>& GetBoardSensorBlocks() const {
        return boardBlocks;
    }
    const std::wstring& GetTreeName() const { return treeName; }

  private:
    // Whether input slot of a board is enabled by one of its enable lists; true for a board
    // the script lacks.
    bool BoardInputEnabled(size_t board, size_t slot, int kind) const;
    void LogInputStates() const;

    bool valid = false;
    r6600::UnitScript script;
    std::vector<r6600::SensorSetupBlock> boardBlocks;
    std::wstring treeName;
    std::shared_ptr<const ItemNames> itemNames;
    std::unique_ptr<r6600::UlmexTree> tree;  // owned; null without a tree
};

}  // namespace online
