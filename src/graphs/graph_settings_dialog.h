#pragma once
// The graph settings dialog as the graphs reach it: the dialogs layer sits above the graphs,
// so it registers the runner of its dialog here at start; without one a graph offers no
// settings dialog.
//
// The runner shows the dialog modally with the input and, on OK, fills the result and
// returns true; any other end returns false with the result untouched. UI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "params/data_cell_graph_settings.h"

class Axe;
namespace r6600 {
class DataBuffer;
}

struct GraphSettingsInput {
    r6600::DataBuffer* buffer = nullptr;  // not owned; locked while the input was filled
    bool statisticsTableEditable = false;
    bool hasCursor = false;  // the cursor index below is the graph's
    int32_t cursorIndex = 0;
    int32_t cursorFirst = 0;
    int32_t cursorLast = 0;
    int32_t cursorStep = 0;
    int32_t validSpan = 0;  // highest minus lowest valid index
    std::wstring xUnitText;
    const Axe* xAxis = nullptr;                          // not owned; may be null
    const std::vector<double>* xValues = nullptr;        // not owned; may be null
    const std::vector<std::wstring>* xLabels = nullptr;  // not owned; may be null
    bool hasBandCursor = false;
    int32_t bandCursor = 0;
    int32_t bandFirst = 0;
    int32_t bandLast = 0;
    std::wstring bandUnitText;
    const Axe* bandAxis = nullptr;  // not owned; may be null
    bool trendView = false;         // the graph's page shows a history set
    bool arrayPerReading = false;   // neither a scalar type nor a binary input
    bool keepsHistory = false;      // the page's project keeps a trend by its mode
    bool cursorAtMax = false;
};

struct GraphSettingsResult {
    bool cursorMoved = false;
    int32_t cursorIndex = 0;
    int32_t cursorStep = 0;
    int32_t bandCursor = 0;
    r6600::DataCellGraphSettings settings;
};

using GraphSettingsRunner =
    std::function<bool(const GraphSettingsInput& in, GraphSettingsResult& out)>;

// Registers the runner (an empty function removes it).
void set_graph_settings_runner(GraphSettingsRunner runner);
const GraphSettingsRunner& graph_settings_runner();
