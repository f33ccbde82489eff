#pragma once
// The node registry of an object that owns OPC UA variables (a published measurement, an
// element of the machine tree): variable name (bytes, case-sensitive) to the variable's node
// id. Filled while the variables are created, read by the value writers afterwards; the
// owner's creation and the data server's UA lock keep the two apart.

#include <map>
#include <optional>
#include <string>

#include "platform/ua_address_space.h"

class C51ServerMeasContainer {
  public:
    virtual ~C51ServerMeasContainer() = default;

    // Stores the id under the name; a second registration replaces the first.
    void Register(const std::string& name, const platform::ua::NodeId& id) { nodes_[name] = id; }
    // The id stored under the name, or none.
    std::optional<platform::ua::NodeId> Find(const std::string& name) const {
        const auto found = nodes_.find(name);
        if (found == nodes_.end())
            return std::nullopt;
        return found->second;
    }

  private:
    std::map<std::string, platform::ua::NodeId> nodes_;
};
