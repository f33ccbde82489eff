/*
 * Keeps the registered runner in one function-local static, which is constructed at its first use.
 */
#include "graphs/graph_settings_dialog.h"

namespace {
GraphSettingsRunner& runner() {
    static GraphSettingsRunner r;
    return r;
}
}  // namespace

void set_graph_settings_runner(GraphSettingsRunner r) {
    runner() = std::move(r);
}

const GraphSettingsRunner& graph_settings_runner() {
    return runner();
}
