// The online server's machine tree: the input is "script.ulmex" (any bytes) beside an empty
// unit script folder; the data server builds its tree on an in-memory address space, refreshes
// nothing (no engine) and is destroyed. Wrong JSON types, deep nesting, repeated names and
// ids, and long prefixes must neither end the server nor leave a pointer to a destroyed
// element behind (AddressSanitizer).

#include <filesystem>
#include <string>

#include "fuzz_target.h"
#include "platform/code_page.h"
#include "platform/ua_address_space.h"
#include "server/r51_data_server.h"
#include "server/ulmex_tree.h"

namespace r6600::fuzz {

void Seeds(SeedSet& out) {
    out.Add("example", std::string(R"({"type":"root","uniqueueprefix":"U1",
      "speed_input":{"inputs":{"0":{"id":3,"name":"s","opcNode":"Speed3","k":0.5,"q":1},
                               "1":{"id":3,"name":"t","opcNode":"Speed4"}}},
      "subitems":[{"type":"machine","name":"Pump","id":1,"subitems":[
        {"type":"machine_part","name":"Motor","id":4,"subitems":[
          {"type":"point","name":"P1","id":2,"vel_spec":{"fmin":2}}]},
        {"type":"point","name":"P2","id":2}]}]})"));
    out.Add("types", std::string(R"({"type":"root","uniqueueprefix":7,"speed_input":[],
      "subitems":[{"type":"machine","name":{},"id":"x"},3,{"type":"machine","name":"A","id":1e20}]})"));
    for (const char* token : {"\"type\"", "\"root\"", "\"machine\"", "\"part\"", "\"point\"",
                              "\"subitems\"", "\"id\"", "\"name\"", "\"vel_spec\"",
                              "\"speed_input\"", "\"inputs\"", "\"opcNode\"", "\"uniqueueprefix\""})
        out.Token(token);
}

void Input(Bytes data) {
    const std::wstring folder = scratch_folder("data");
    scratch_file("data/script.ulmex", data);
    DataServerSetup setup;
    // No engine listens there: the first refresh fails at once.
    setup.queuePort = 1;
    setup.actualPort = 1;
    setup.addressSpace = std::make_shared<platform::ua::MemoryAddressSpace>();
    setup.dataDir = platform::to_utf8(folder) + "/";
    CR51DataServer server(setup);
    if (const UlmexProject* project = server.GetUlmexProject())
        fuzz_check(project->GetPrefix().size() + kUlmexKeyBeyondPrefix <= kUlmexMaxKeyBytes,
                   "a tree whose keys would be cut");
}

}  // namespace r6600::fuzz
