#pragma once
// The poll of one graph of a module's result panel, as the graph pages poll theirs: under
// the buffer lock, new data is pulled and, when the graph is shown, drawn and the buffer's
// new-data flag cleared (a hidden graph keeps the flag and catches up when shown). With
// `progressHeader`, a poll without new data draws the header again when the elapsed seconds
// of the running acquisition changed. UI thread only.

class CGraph;

void poll_graph(CGraph& graph, bool progressHeader = false);
