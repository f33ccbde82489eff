#pragma once
// The machine tree of the online unit as the set-up loader reads it from "script.ulmex": the
// tree's name, its measuring points as measurement items (file order), the sensor records of
// the inputs and the tacho records by their numbers, and the in-engine item tree that the
// engine builds its value nodes from.
//
// A plain value; one thread at a time.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ret.h"
#include "storage/ulmex_tree_items.h"
#include "storage/ulmex_tree_reader.h"

namespace r6600 {

struct UlmexTree {
    std::wstring name;
    UlmexTreeReader::ItemList items;
    UlmexSensorTable inputSensors;  // by global input number
    UlmexTachoTable tachoSensors;   // by tacho number (a board index)
    UlmexTreeItem root;

    // Parses the JSON file and reads the tree into this (empty) tree. 0; the file's failure
    // (26 it cannot be opened, 25 it cannot be read, 27 it is not JSON, with the parser's
    // report in error) otherwise.
    Ret ReadFile(std::wstring_view path, std::string& error);
};

}  // namespace r6600
