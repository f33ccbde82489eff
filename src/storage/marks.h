#pragma once
// Marks and level lines that a measurement buffer keeps for its graphs: frequency marks
// (characteristic frequencies of a motor-current analysis, harmonics, bands between two
// marks) in numbered groups, and horizontal level lines in numbered groups. Plain values;
// the buffer that holds them guards them with its lock. Positions are in the unit of the
// buffer's x axis (Hz for spectra).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace r6600 {

// Kinds of the marks of a motor-current analysis. Harmonics (kind 0) are named by their own
// label; the other kinds by mark_kind_name.
enum MarkKind : int32_t {
    kMarkHarmonic = 0,
    kMarkLineFrequency = 1,   // fL
    kMarkPolePassLower = 2,   // fL - fPP
    kMarkPolePassUpper = 3,   // fL + fPP
    kMarkRotorBarLower3 = 4,  // fRBPF - 3 fL
    kMarkRotorBarLower = 5,   // fRBPF - fL
    kMarkRotorBar = 6,        // fRBPF
    kMarkRotorBarUpper = 7,   // fRBPF + fL
    kMarkRotorBarUpper3 = 8,  // fRBPF + 3 fL
};

// The name of a mark kind: "fL", "fL-fPP" ... "fRBPF+3*fL" for the kinds 1 to 8; the empty
// text for 0 and for kinds outside the table.
const wchar_t* mark_kind_name(int32_t kind);

struct Mark {
    double x = 0.0;
    double xInitial = 0.0;  // the position the mark was made with (a second copy of x)
    double width = 0.0;     // half-width of a band, or the resolution drawn around the mark
    int32_t kind = 0;       // MarkKind for motor-current marks
    std::wstring label;
    int32_t flag = 0;  // 1: the graph writes the position under the label
};

// A mark at x (both copies) with the given width, kind, label and flag.
Mark make_mark(double x, double width, int32_t kind, std::wstring label, int32_t flag);

class MarkGroup {
  public:
    void Add(const Mark& mark) { marks.push_back(mark); }
    // Appends both marks and records them as a band: the pair (n - 2, n - 1).
    void AddPair(const Mark& a, const Mark& b);
    // Empties the marks and the pairs; the visibility stays.
    void Clear();

    std::vector<Mark> marks;
    int32_t visible = 1;
    std::vector<std::pair<int32_t, int32_t>> pairs;  // indices into marks
};

struct LevelLine {
    double level = 0.0;  // in the unit of the buffer's y axis
    int32_t kind = 0;    // selects the colour
};

}  // namespace r6600
