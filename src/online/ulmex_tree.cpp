#include "online/ulmex_tree.h"

#include <json/json.h>

#include "core/json_file.h"

namespace r6600 {

Ret UlmexTree::ReadFile(std::wstring_view path, std::string& error) {
    Json::Value document;
    const Ret r = read_json_file(error, path, document, true);
    if (r != NoError)
        return r;
    UlmexTreeReader reader(name, items, inputSensors, tachoSensors, root);
    reader.Read(document);
    return NoError;
}

}  // namespace r6600
