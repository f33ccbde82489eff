#pragma once
// What the online administration needs of the online set-up loader (the unit script with
// the machine tree merged into it): the load at every start of the measurement and what it
// loaded. The set-up loader implements it; tests give a script of their own.
//
// Threads: the administration's thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace r6600 {
class UnitScript;
struct UlmexTreeItem;
}  // namespace r6600

namespace online {

class OnlineSetupSource {
  public:
    using ItemNames = std::map<uint32_t, std::wstring>;

    virtual ~OnlineSetupSource() = default;
    // Loads the unit script (and the machine tree) anew; with apply, the boards' sensor
    // settings and "scriptEx.cfg" go to the instrument. False (the reason appended to
    // errors, logged by the loader) when nothing usable was loaded.
    virtual bool Load(std::vector<std::wstring>* errors, bool apply) = 0;
    // The loaded script (empty before a successful load).
    virtual const r6600::UnitScript& GetScript() const = 0;
    // The machine tree's root item; null without a tree.
    virtual const r6600::UlmexTreeItem* GetUlmexTree() const = 0;
    // The tree's name of each measurement item by item id; null without a tree.
    virtual std::shared_ptr<const ItemNames> GetItemNames() const = 0;
};

}  // namespace online
