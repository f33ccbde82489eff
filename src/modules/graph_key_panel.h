#pragma once
// GraphKeyPanel: what the arrow keys act on in a classic-layout module screen that shows
// graphs without a graph page (the bump test): the kind of action with its option, the side
// buttons and hint lines of that choice, and the arrow, F3, TAB and F10 keys.
//
// Kinds: 0 nothing, 1 graph selection (option 0 select, 1 position), 2 zoom and 3 move (on
// axis X, Y or Z), 4 trend, 5 cursor step ("Delta X"), 6 band shift and 7 band length (on the
// first band, the second or both), 8 the record-preview strip. Only the kinds and options
// the current graph supports are offered; SetSideButtons repairs a choice that the graph no
// longer supports. LEFT and RIGHT move the cursor in every kind but 8. Kinds 1 and 4 have no
// UP or DOWN action; kind 4's UP and DOWN stay disabled.
//
// A plain record owned by its screen; it borrows what the context names. UI thread only.

#include <cstdint>
#include <string>

class CGraph;
class LayerWndRecPreview;
struct GraphKeyAction;

class GraphKeyPanel {
  public:
    static constexpr int32_t kNothing = 0;
    static constexpr int32_t kSelect = 1;
    static constexpr int32_t kZoom = 2;
    static constexpr int32_t kMove = 3;
    static constexpr int32_t kTrend = 4;
    static constexpr int32_t kStep = 5;
    static constexpr int32_t kBandShift = 6;
    static constexpr int32_t kBandLength = 7;
    static constexpr int32_t kRecordPreview = 8;
    static constexpr int32_t kKindCount = 9;

    // What the keys act on: the graph (may be null), the strip (may be null), the index of
    // the current graph and the number of graphs.
    struct Context {
        CGraph* graph = nullptr;
        LayerWndRecPreview* strip = nullptr;
        int32_t index = 0;
        int32_t count = 0;
    };

    // Kind 0, every option 0, band kinds allowed.
    void Reset();

    bool IsKindAvailable(int32_t kind, const Context& c) const;
    bool IsOptionAvailable(int32_t kind, int32_t option, const Context& c) const;
    bool HasSeveralKinds(const Context& c) const;
    bool HasSeveralOptions(const Context& c) const;

    // TAB: the next available kind; the strip takes the keys in kind 8, the graph otherwise.
    void NextKind(const Context& c);
    // F10: the next available option of the current kind.
    void NextOption(const Context& c);

    // The arrows; steps is the screen's key repeat count.
    void OnUp(int32_t steps, const Context& c) { OnModeKey(false, steps, c); }
    void OnDown(int32_t steps, const Context& c) { OnModeKey(true, steps, c); }
    void OnLeft(int32_t steps, const Context& c) { OnCursorKey(false, steps, c); }
    void OnRight(int32_t steps, const Context& c) { OnCursorKey(true, steps, c); }
    // F3: the graph's settings dialog.
    void OnProperties(CGraph* graph);

    // The side buttons F10, TAB, F2, F3 and the arrows, and the two hint lines.
    void SetSideButtons(const Context& c);
    // The caption of the current kind on F10 (empty without a graph or an available kind).
    std::wstring GetKindCaption(const Context& c) const;

    int32_t Kind() const { return kind_; }
    // The option of the current kind: the axis, the band or the plain option.
    int32_t Option() const;

  private:
    int32_t& OptionRef();
    // The graph operation of UP or DOWN in the current kind and option (a table entry);
    // null for the kinds without one.
    const GraphKeyAction* Action(bool down) const;
    // UP or DOWN: the action of the kind, or the strip's channel in kind 8.
    void OnModeKey(bool down, int32_t steps, const Context& c);
    // LEFT or RIGHT: the graph's cursor, or the strip's scrolling in kind 8.
    void OnCursorKey(bool right, int32_t steps, const Context& c);
    bool CanModeKey(bool down, const Context& c) const;
    std::wstring OptionCaption() const;

    bool bandKindsAllowed_ = true;
    int32_t kind_ = kNothing;
    int32_t option_ = 0;
    int32_t axis_ = 0;
    int32_t band_ = 0;
};
