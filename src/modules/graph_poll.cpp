/*
 * Takes one graph through a single poll, holding its buffer lock from the new-data check until the
 * flag is cleared; without a buffer it does nothing.
 */
#include "modules/graph_poll.h"

#include "graphs/graph.h"
#include "storage/data_buffer.h"

void poll_graph(CGraph& graph, bool progressHeader) {
    r6600::DataBuffer* buffer = graph.GetBuffer();
    if (buffer == nullptr)
        return;
    GraphBufferLock lock(graph);
    if (!buffer->HasNewData()) {
        if (progressHeader)
            graph.RedrawProgressHeader();
        return;
    }
    graph.PullNewData();
    if (graph.IsShown()) {
        graph.Redraw();
        buffer->ClearNewData();
    }
}
