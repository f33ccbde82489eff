#pragma once
// Per-column reduction of dense curves.
//
// A curve of many samples against a monotonic x mapping is drawn one pixel column at a
// time: for each column the value at which the curve enters it, the smallest and largest
// value and the last value, then the step to the next column's entry. Reducing the raw
// samples of each column first and mapping only those four values through the y transform
// gives the same pixels as mapping every sample, provided the transform is monotonic (for
// a decreasing one, the smallest raw value becomes the largest pixel, so minimum and
// maximum swap). A non-monotonic (phase) transform keeps the per-sample walk.
//
// reduce_columns is the fast kernel; reduce_columns_reference maps every sample and reduces
// in pixel space, and serves as its oracle. draw_column_walk draws reduced columns as
// connected 1-pixel segments (each segment without its end point).
//
// Samples for which `valid` is false end the current run; the next valid sample starts a
// new run with a move. Thread-agnostic, no allocation beyond the output vector.

#include <span>
#include <vector>

#include "platform/gfx/geometry.h"

namespace gfx {

class DrawContext;

template <class T>
struct ColumnRecord {
    int column = 0;
    T entry{}, min{}, max{}, last{};
    bool runStart = false;  // the first column of a run (the walk moves to its entry)
    bool operator==(const ColumnRecord&) const = default;
};

// Reduces values[first..last] (inclusive) into one record per (run, column) of raw
// values. column_of(i) gives the pixel column of sample i (monotonic in i).
template <class ColumnOf, class Valid>
void reduce_columns(std::span<const double> values, int first, int last, ColumnOf column_of,
                    Valid valid, std::vector<ColumnRecord<double>>& out) {
    out.clear();
    if (first < 0)
        first = 0;
    if (last >= int(values.size()))
        last = int(values.size()) - 1;
    bool in_run = false;
    ColumnRecord<double> cur;
    for (int i = first; i <= last; ++i) {
        const double v = values[size_t(i)];
        if (!valid(v)) {
            if (in_run)
                out.push_back(cur);
            in_run = false;
            continue;
        }
        const int col = column_of(i);
        if (in_run && col == cur.column) {
            if (v < cur.min)
                cur.min = v;
            if (v > cur.max)
                cur.max = v;
            cur.last = v;
            continue;
        }
        const bool start = !in_run;
        if (in_run)
            out.push_back(cur);
        cur = ColumnRecord<double>{col, v, v, v, v, start};
        in_run = true;
    }
    if (in_run)
        out.push_back(cur);
}

// Maps reduced raw records to pixels; a decreasing y mapping swaps minimum and maximum.
template <class YPixel>
std::vector<ColumnRecord<int>> map_columns(std::span<const ColumnRecord<double>> records,
                                           YPixel y_pixel, bool decreasing) {
    std::vector<ColumnRecord<int>> out;
    out.reserve(records.size());
    for (const ColumnRecord<double>& r : records) {
        ColumnRecord<int> p;
        p.column = r.column;
        p.runStart = r.runStart;
        p.entry = y_pixel(r.entry);
        p.last = y_pixel(r.last);
        p.min = y_pixel(decreasing ? r.max : r.min);
        p.max = y_pixel(decreasing ? r.min : r.max);
        out.push_back(p);
    }
    return out;
}

// The oracle: every sample mapped, then reduced in pixel space.
template <class ColumnOf, class Valid, class YPixel>
std::vector<ColumnRecord<int>> reduce_columns_reference(std::span<const double> values, int first,
                                                        int last, ColumnOf column_of, Valid valid,
                                                        YPixel y_pixel) {
    std::vector<ColumnRecord<int>> out;
    bool in_run = false;
    ColumnRecord<int> cur;
    for (int i = std::max(first, 0); i <= last && i < int(values.size()); ++i) {
        if (!valid(values[size_t(i)])) {
            if (in_run)
                out.push_back(cur);
            in_run = false;
            continue;
        }
        const int col = column_of(i);
        const int y = y_pixel(values[size_t(i)]);
        if (in_run && col == cur.column) {
            cur.min = std::min(cur.min, y);
            cur.max = std::max(cur.max, y);
            cur.last = y;
            continue;
        }
        const bool start = !in_run;
        if (in_run)
            out.push_back(cur);
        cur = ColumnRecord<int>{col, y, y, y, y, start};
        in_run = true;
    }
    if (in_run)
        out.push_back(cur);
    return out;
}

// Draws reduced columns with the context's pen: a run moves to its first entry; within a
// column the walk goes to the minimum (when it differs from the entry), the maximum (when
// it differs from the minimum) and the last value (when it differs from the maximum), then
// to the next column's entry; a run's last column ends at its minimum and maximum.
// Moves the current point.
void draw_column_walk(DrawContext& dc, std::span<const ColumnRecord<int>> columns);

}  // namespace gfx
