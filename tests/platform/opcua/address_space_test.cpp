// The address-space calls behave alike in memory and in the wire server: folders, node
// contexts, ids that exist, and a client's write checked for type and access, hooked, and
// undone when the hook refuses it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/opcua/server.h"
#include "platform/ua_address_space.h"

namespace {

namespace ua = platform::ua;

struct Space {
    const char* name;
    std::function<std::shared_ptr<ua::AddressSpace>()> make;
    std::function<ua::DataValue(ua::AddressSpace&, const ua::NodeId&)> read;
};

std::vector<Space> spaces() {
    return {
        {"memory", [] { return std::make_shared<ua::MemoryAddressSpace>(); },
         [](ua::AddressSpace& s, const ua::NodeId& id) {
             return static_cast<ua::MemoryAddressSpace&>(s).Find(id)->value;
         }},
        {"wire",
         [] {
             const opcua::ServerConfig config;
             return std::make_shared<opcua::Server>(config);
         },
         [](ua::AddressSpace& s, const ua::NodeId& id) {
             ua::DataValue v;
             static_cast<opcua::Server&>(s).ReadValue(id, v);
             return v;
         }},
    };
}

ua::StatusCode add_variable(ua::AddressSpace& s, const std::string& name, ua::Variant value,
                            uint8_t access, const ua::NodeId& parent) {
    ua::VariableAttributes a;
    a.displayName = {"en_US", name};
    a.dataType = ua::NodeId::Numeric(0, ua::data_type_of(value));
    a.accessLevel = access;
    a.value = value;
    return s.AddVariableNode(ua::NodeId::String(1, name), parent,
                             ua::NodeId::Numeric(0, ua::kOrganizes), {1, name},
                             ua::NodeId::Numeric(0, ua::kBaseDataVariableType), a, nullptr);
}

TEST(AddressSpace, FoldersContextsAndExistingIds) {
    for (const Space& kind : spaces()) {
        SCOPED_TRACE(kind.name);
        auto space = kind.make();
        const ua::NodeId folder = ua::NodeId::String(1, "F");
        ua::NodeId made;
        EXPECT_EQ(space->AddObjectNode(folder, ua::NodeId::Numeric(0, ua::kObjectsFolder),
                                       ua::NodeId::Numeric(0, ua::kOrganizes), {1, "F"},
                                       ua::NodeId::Numeric(0, ua::kFolderType),
                                       {{"en-US", "F"}, {}}, &made),
                  ua::kGood);
        EXPECT_EQ(made, folder);
        EXPECT_EQ(add_variable(*space, "v", 1.0, 3, folder), ua::kGood);
        EXPECT_EQ(add_variable(*space, "v", 1.0, 3, folder), ua::kBadNodeIdExists);
        EXPECT_EQ(add_variable(*space, "w", 1.0, 3, ua::NodeId::String(1, "none")),
                  ua::kBadParentNodeIdInvalid);
        int context = 0;
        void* got = nullptr;
        EXPECT_EQ(space->SetNodeContext(ua::NodeId::String(1, "v"), &context), ua::kGood);
        EXPECT_EQ(space->GetNodeContext(ua::NodeId::String(1, "v"), &got), ua::kGood);
        EXPECT_EQ(got, &context);
        EXPECT_EQ(space->SetNodeContext(ua::NodeId::String(1, "none"), &context),
                  ua::kBadNodeIdUnknown);
        // The owner's write of another type is refused; of the same type stored as given.
        ua::DataValue v;
        v.value = 2.5f;
        EXPECT_EQ(space->WriteValue(ua::NodeId::String(1, "v"), v), ua::kBadTypeMismatch);
        v.value = 2.5;
        v.status = 0x40000000u;
        v.sourceTimestamp = 11;
        EXPECT_EQ(space->WriteValue(ua::NodeId::String(1, "v"), v), ua::kGood);
        const ua::DataValue back = kind.read(*space, ua::NodeId::String(1, "v"));
        EXPECT_EQ(std::get<double>(back.value), 2.5);
        EXPECT_EQ(back.status, 0x40000000u);
        EXPECT_EQ(back.sourceTimestamp, 11u);
        EXPECT_EQ(space->DeleteNode(ua::NodeId::String(1, "v"), true), ua::kGood);
        EXPECT_EQ(space->WriteValue(ua::NodeId::String(1, "v"), v), ua::kBadNodeIdUnknown);
    }
}

TEST(AddressSpace, ClientWritesAreCheckedHookedAndUndone) {
    ua::MemoryAddressSpace space;
    const ua::NodeId objects = ua::NodeId::Numeric(0, ua::kObjectsFolder);
    add_variable(space, "speed", 1.0f, 3, objects);
    add_variable(space, "read_only", 1.0, 1, objects);
    int context = 0;
    space.SetNodeContext(ua::NodeId::String(1, "speed"), &context);
    std::vector<std::pair<void*, float>> seen;
    ua::StatusCode answer = ua::kGood;
    space.SetAfterWriteHook([&](const ua::NodeId&, void* c, const ua::DataValue& v) {
        seen.emplace_back(c, std::get<float>(v.value));
        return answer;
    });
    struct Case {
        const char* node;
        ua::Variant value;
        ua::StatusCode hook;
        ua::StatusCode result;
        float stored;
    };
    const Case cases[] = {
        {"speed", 7.5f, ua::kGood, ua::kGood, 7.5f},
        {"speed", 8.5, ua::kGood, ua::kBadTypeMismatch, 7.5f},
        {"speed", 9.5f, ua::kBadCommunicationError, ua::kBadCommunicationError, 7.5f},
        {"read_only", 2.0, ua::kGood, ua::kBadNotWritable, 7.5f},
    };
    for (const Case& c : cases) {
        answer = c.hook;
        ua::DataValue v;
        v.value = c.value;
        EXPECT_EQ(space.ClientWrite(ua::NodeId::String(1, c.node), v), c.result);
        EXPECT_EQ(std::get<float>(space.Find(ua::NodeId::String(1, "speed"))->value.value),
                  c.stored);
    }
    // The hook saw the two writes that passed the checks, with the node's context.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(static_cast<void*>(&context), 7.5f));
    EXPECT_EQ(seen[1].second, 9.5f);
}

}  // namespace
