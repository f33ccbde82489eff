/*
 * Reads the tree in two steps, parsing the JSON document before the reader is given the members,
 * so a failed parse leaves the tree untouched.
 */
#include "online/ulmex_tree.h"

#include <json/json.h>

namespace r6600 {

Ret UlmexTree::ReadFile(std::wstring_view path, std::string& error) {
    Json::Value document;
    const Ret r = ReadUlmexTreeDocument(path, document, error);
    if (r != NoError)
        return r;
    UlmexTreeReader reader(name, items, inputSensors, tachoSensors, root);
    reader.Read(document);
    return NoError;
}

}  // namespace r6600
