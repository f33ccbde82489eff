#pragma once
// Restores the depth-first order of an analyser project's items after a script was read:
// a script whose items are out of order is put back in order (children keep their relative
// order from the script); one that cannot form a single tree is reported, so that the
// project falls back to its backup script. Borrows the project's vector and id index for
// one call; one thread at a time.

#include <cstdint>
#include <map>
#include <vector>

#include "core/ret.h"
#include "storage/project_analyser.h"

namespace r6600 {

class ItemOrder {
  public:
    ItemOrder(ProjectAnalyser::ItemVector& items, std::map<uint32_t, uint32_t>& index)
        : items_(items), index_(index) {}

    // 0 when the order holds (nothing changes) or was restored (the index is rebuilt).
    // 30 for two items with one id, 9 for a second root, 16 for no root, 30 for items not
    // reachable from the root (a parent cycle); the vector stays as it was on failure.
    // Every walk is bounded by the item count, so a damaged script cannot hang the reader.
    Ret Restore();

  private:
    ProjectAnalyser::ItemVector& items_;                // borrowed
    std::map<uint32_t, uint32_t>& index_;               // borrowed
    std::map<uint32_t, std::vector<size_t>> children_;  // parent id -> positions, in order
    std::vector<size_t> output_;                        // positions in restored order
};

}  // namespace r6600
