/*
 * Turns key presses into graph or strip operations and keeps the side buttons in step with them.
 * The state is a kind plus three stored options (plain, axis and band), of which OptionRef picks
 * the one the current kind uses. IsKindAvailable and IsOptionAvailable say what may be chosen,
 * NextKind and NextOption walk through those choices, and Action turns the choice into a table
 * entry whose can enables a key and whose run carries it out. SetSideButtons first fits the choice
 * to the context and then shows it, so it must run again after the choice or the context changes
 * for the buttons to match.
 */
#include "modules/graph_key_panel.h"

#include "graphs/graph.h"
#include "graphs/graph_key_action.h"
#include "graphs/layer_wnd_rec_preview.h"
#include "graphs/trend_state.h"
#include "texts/button_texts.h"
#include "texts/graph_texts.h"
#include "texts/meas_setup_texts.h"
#include "widgets/btn_bar.h"

namespace {

constexpr int kButtonF10 = 0;
constexpr int kButtonTab = 1;
constexpr int kButtonF2 = 3;
constexpr int kButtonF3 = 4;
constexpr int kButtonRight = 10;
constexpr int kButtonLeft = 11;
constexpr int kButtonDown = 13;
constexpr int kButtonUp = 14;

// Both trend tests are strict. When the current reading is both the start and the end of the
// trend, neither holds, and the trend kind is not offered.
bool trend_earlier() {
    const TrendState& t = trend_state();
    return t.trendMode == 1 && t.currentReadingTime > t.trendStart;
}

bool trend_later() {
    const TrendState& t = trend_state();
    return t.trendMode == 1 && t.currentReadingTime < t.trendEnd;
}

// Band 2 stands for both bands together and needs both to be able to act: if only the first can,
// option 0 is available and options 1 and 2 are not.
bool band_option(int32_t band, bool first, bool second) {
    switch (band) {
        case 0:
            return first;
        case 1:
            return second;
        case 2:
            return first && second;
        default:
            return false;
    }
}

// "%s1/\n%s2/\n%s1,2", "%s1", "%s2" or nothing, by the bands that can act.
std::wstring band_caption(const std::wstring& word, bool first, bool second) {
    if (first && second)
        return word + L"1/\n" + word + L"2/\n" + word + L"1,2";
    if (first)
        return word + L"1";
    if (second)
        return word + L"2";
    return {};
}

const wchar_t* band_suffix(int32_t band) {
    return band == 0 ? L"1" : band == 1 ? L"2" : L"1,2";
}

}  // namespace

// Only the stored choice changes. Kind 0 may not be available for the current graph; the next
// SetSideButtons then moves on to one that is.
void GraphKeyPanel::Reset() {
    bandKindsAllowed_ = true;
    kind_ = kNothing;
    option_ = 0;
    axis_ = 0;
    band_ = 0;
}

int32_t GraphKeyPanel::Option() const {
    // The cast lets the const getter share OptionRef's choice of member; the value is only copied,
    // so nothing changes.
    return const_cast<GraphKeyPanel*>(this)->OptionRef();
}

// Zoom and move share the axis, and the two band kinds share the band, so going from zoom on Y to
// move stays on Y where the graph allows it.
int32_t& GraphKeyPanel::OptionRef() {
    switch (kind_) {
        case kZoom:
        case kMove:
            return axis_;
        case kBandShift:
        case kBandLength:
            return band_;
        default:
            return option_;
    }
}

bool GraphKeyPanel::IsKindAvailable(int32_t kind, const Context& c) const {
    // Without graphs exactly one kind is available: the strip's if there is a strip, otherwise
    // nothing.
    if (c.count <= 0)
        return kind == kRecordPreview ? c.strip != nullptr : kind == kNothing && c.strip == nullptr;
    if (c.graph == nullptr)
        return kind == kNothing;
    CGraph& g = *c.graph;
    switch (kind) {
        case kNothing:
            // Kind 0 is the fallback when no graph kind can be used. The strip's kind is left out
            // of this search, so a graph that supports none of them, shown with a strip, offers
            // both 0 and 8. Starting at kSelect also keeps the recursion from calling itself for
            // kind 0 again.
            for (int32_t k = kSelect; k <= kBandLength; ++k)
                if (IsKindAvailable(k, c))
                    return false;
            return true;
        case kSelect:
            return c.count > 1;
        case kZoom:
            return g.CanZoom();
        case kMove:
            return g.CanMove();
        case kTrend:
            return trend_earlier() || trend_later();
        case kStep:
            return g.CanChangeCursorStep();
        case kBandShift:
            // One band that can act is enough for the kind; IsOptionAvailable then decides which
            // band may be chosen.
            return bandKindsAllowed_ && (g.CanShiftBand(0) || g.CanShiftBand(1));
        case kBandLength:
            return bandKindsAllowed_ && (g.CanChangeBandLength(0) || g.CanChangeBandLength(1));
        case kRecordPreview:
            return c.strip != nullptr;
        default:
            return false;
    }
}

bool GraphKeyPanel::IsOptionAvailable(int32_t kind, int32_t option, const Context& c) const {
    // With no graph to ask, any option is accepted, so the stored one is left alone.
    if (c.graph == nullptr)
        return true;
    CGraph& g = *c.graph;
    switch (kind) {
        case kSelect:
            return option == 0 || option == 1;
        case kZoom:
            return option == 0   ? g.CanZoomX()
                   : option == 1 ? g.CanZoomY()
                                 : option == 2 && g.CanZoomZ();
        case kMove:
            return option == 0   ? g.CanMoveX()
                   : option == 1 ? g.CanMoveY()
                                 : option == 2 && g.CanMoveZ();
        case kBandShift:
            return band_option(option, g.CanShiftBand(0), g.CanShiftBand(1));
        case kBandLength:
            return band_option(option, g.CanChangeBandLength(0), g.CanChangeBandLength(1));
        default:
            // The remaining kinds have only option 0. An option_ of 1 left over from graph
            // selection is thus unavailable for the trend or the cursor step, and NextOption takes
            // it back to 0.
            return option == 0;
    }
}

bool GraphKeyPanel::HasSeveralKinds(const Context& c) const {
    int available = 0;
    for (int32_t k = 0; k < kKindCount; ++k)
        available += IsKindAvailable(k, c) ? 1 : 0;
    return available > 1;
}

bool GraphKeyPanel::HasSeveralOptions(const Context& c) const {
    if (!IsKindAvailable(kind_, c) || kind_ == kRecordPreview)
        return false;
    int available = 0;
    // Options run from 0 to 2 at most, for the three axes or for first, second and both bands.
    for (int32_t o = 0; o <= 2; ++o)
        available += IsOptionAvailable(kind_, o, c) ? 1 : 0;
    return available > 1;
}

// With zoom (2) current and only zoom and cursor step available, the search passes 3 and 4 and
// stops at 5; after 8 it goes on at 0. Coming back to the start means there is no other kind, and
// then neither the choice nor the strip's selection is touched.
void GraphKeyPanel::NextKind(const Context& c) {
    const int32_t start = kind_;
    int32_t kind = start;
    do {
        kind = (kind + 1) % kKindCount;
    } while (kind != start && !IsKindAvailable(kind, c));
    if (kind == start)
        return;
    kind_ = kind;
    if (kind_ == kRecordPreview) {
        if (c.strip != nullptr)
            c.strip->SetSelected(true, true);
        if (c.graph != nullptr)
            c.graph->SetActive(true, false);
    } else {
        if (c.strip != nullptr)
            c.strip->SetSelected(false, false);
        if (c.graph != nullptr)
            c.graph->SetActive(true, true);
    }
    // The option shared with the previous kind may not suit this one: Y kept from zoom is no use
    // if the graph can move only along X, so the search goes on from 1 through 2 to 0.
    if (!IsOptionAvailable(kind_, Option(), c))
        NextOption(c);
}

// The reference makes each step write straight into the stored axis, band or plain option. The
// values go round 0, 1, 2, 0; when no other one is available the loop ends on the value it started
// with.
void GraphKeyPanel::NextOption(const Context& c) {
    int32_t& option = OptionRef();
    const int32_t start = option;
    do {
        option = option >= -1 && option <= 1 ? option + 1 : 0;
    } while (option != start && !IsOptionAvailable(kind_, option, c));
}

// --- Arrows ----------------------------------------------------------------------------------

// UP zooms in, moves right or up and lengthens: the first of each pair; DOWN the reverse.
const GraphKeyAction* GraphKeyPanel::Action(bool down) const {
    const size_t way = down ? 1 : 0;
    // Each table row is an axis and each column a direction; any axis other than 0 or 1 is taken
    // as Z, which keeps the index inside the three rows.
    const size_t axis = axis_ == 0 ? 0 : axis_ == 1 ? 1 : 2;
    switch (kind_) {
        case kZoom:
            return &kGraphZoomPairs[axis][way];
        case kMove:
            return &kGraphMovePairs[axis][way];
        case kStep:
            return &kGraphCursorStepPair[way];
        case kBandShift:
            return bandKindsAllowed_ ? &kGraphShiftBandPair[way] : nullptr;
        case kBandLength:
            return bandKindsAllowed_ ? &kGraphBandLengthPair[way] : nullptr;
        default:
            return nullptr;
    }
}

void GraphKeyPanel::OnModeKey(bool down, int32_t steps, const Context& c) {
    // In the preview kind the graph never gets the key, even when there is no strip. A press
    // changes the channel once, whatever steps is.
    if (kind_ == kRecordPreview) {
        if (c.strip != nullptr) {
            if (down)
                c.strip->OnNextChannel();
            else
                c.strip->OnPreviousChannel();
        }
        return;
    }
    if (c.graph == nullptr)
        return;
    if (const GraphKeyAction* a = Action(down))
        a->run(*c.graph, steps, band_);
}

void GraphKeyPanel::OnCursorKey(bool right, int32_t steps, const Context& c) {
    if (kind_ == kRecordPreview) {
        if (c.strip != nullptr) {
            if (right)
                c.strip->ScrollForward(steps);
            else
                c.strip->ScrollBack(steps);
        }
    } else if (c.graph != nullptr) {
        if (right)
            c.graph->DoMoveCursorRight(steps);
        else
            c.graph->DoMoveCursorLeft(steps);
    }
}

void GraphKeyPanel::OnProperties(CGraph* graph) {
    if (graph != nullptr && graph->HasSettingsDialog())
        graph->OpenSettingsDialog();
}

// --- Side buttons ----------------------------------------------------------------------------

bool GraphKeyPanel::CanModeKey(bool down, const Context& c) const {
    if (c.graph == nullptr)
        return false;
    // Graph selection has no entry in the action tables, so it is answered here from the index and
    // the count: with two graphs, DOWN is possible at index 0 but not at index 1.
    if (kind_ == kSelect)
        return down ? c.index + 1 < c.count : c.count >= 1;
    // Kind 4 has no action for UP or DOWN: the keys stay disabled.
    const GraphKeyAction* a = Action(down);
    return a != nullptr && a->can(*c.graph, band_);
}

// Names just the option in force, for the hint line; GetKindCaption lists the options of the kind
// for the F10 button.
std::wstring GraphKeyPanel::OptionCaption() const {
    const texts::GraphSection& t = texts::Graph();
    switch (kind_) {
        case kSelect:
            return option_ == 0 ? t.Select : t.Position;
        case kZoom:
            return axis_ == 0 ? t.ZoomX : axis_ == 1 ? t.ZoomY : t.ZoomZ;
        case kMove:
            return axis_ == 0 ? t.MoveX : axis_ == 1 ? t.MoveY : t.MoveZ;
        case kTrend:
            return option_ == 0 ? std::wstring(t.Trend) : std::wstring();
        case kStep:
            return t.DeltaX;
        case kBandShift:
            return texts::MeasDlg().WinShift + band_suffix(band_);
        case kBandLength:
            return texts::MeasDlg().WinLength + band_suffix(band_);
        default:
            return {};
    }
}

void GraphKeyPanel::SetSideButtons(const Context& c) {
    // A change of graph can leave a kind that no longer applies. Starting over from kind 0 makes
    // NextKind take the lowest available kind. It is called only when one exists; otherwise kind 0
    // stays.
    if (!IsKindAvailable(kind_, c)) {
        kind_ = kNothing;
        if (c.count > 0 && c.graph != nullptr) {
            for (int32_t k = kSelect; k <= kBandLength; ++k)
                if (IsKindAvailable(k, c)) {
                    NextKind(c);
                    break;
                }
        } else if (c.count <= 0 && c.strip != nullptr) {
            NextKind(c);
        }
    }
    // Needed even when the kind was kept, because the new graph may support the same kind but not
    // the stored axis or band.
    if (!IsOptionAvailable(kind_, Option(), c))
        NextOption(c);

    BtnBar& bar = screen_button_bar();
    const texts::ButtonsSection& b = texts::Buttons();
    set_hint_labels_visible(true);
    bar.SetButtonText(kButtonF10, nullptr, GetKindCaption(c), true);
    bar.SetButtonText(kButtonTab, nullptr, b.ArrowSwitch, HasSeveralKinds(c));
    bar.SetButtonText(kButtonF2, nullptr, b.MinMaxGraph, kind_ != kRecordPreview && c.count >= 2);
    bar.SetButtonText(
        kButtonF3, nullptr, b.GraphProperties,
        kind_ != kRecordPreview && c.graph != nullptr && c.graph->HasSettingsDialog());
    // The strip updates its own keys, so the arrow states, pictures and hint lines below are
    // skipped.
    if (kind_ == kRecordPreview) {
        if (c.strip != nullptr)
            c.strip->UpdateKeys();
        return;
    }
    const bool up = CanModeKey(false, c);
    const bool down = CanModeKey(true, c);
    const bool left = c.graph != nullptr && c.graph->CanMoveCursorLeft();
    const bool right = c.graph != nullptr && c.graph->CanMoveCursorRight();
    // The arrows get their own pictures back; the kinds that act along X show LEFT's and
    // RIGHT's on UP and DOWN.
    refresh_standard_button_texts();
    // Y is the only axis that keeps the UP and DOWN pictures; X and Z both use the horizontal
    // ones. The standard pictures must be restored first, or those borrowed for an earlier kind
    // would remain after a switch to Y.
    const bool alongX = ((kind_ == kZoom || kind_ == kMove) && axis_ != 1) || kind_ == kTrend ||
                        kind_ == kStep || kind_ == kBandShift || kind_ == kBandLength;
    if (alongX) {
        bar.SetButtonPicture(kButtonUp, bar.Button(kButtonLeft).picture);
        bar.SetButtonPicture(kButtonDown, bar.Button(kButtonRight).picture);
    }
    bar.EnableButton(kButtonUp, up);
    bar.EnableButton(kButtonDown, down);
    bar.EnableButton(kButtonLeft, left);
    bar.EnableButton(kButtonRight, right);
    // Each hint line is emptied when neither of its two keys can act, so that no caption stands
    // beside disabled arrows.
    show_hint_line2(up || down ? OptionCaption() : std::wstring());
    show_hint_line1(left || right ? std::wstring(texts::Graph().Cursor) : std::wstring());
}

std::wstring GraphKeyPanel::GetKindCaption(const Context& c) const {
    if (c.graph == nullptr || !IsKindAvailable(kind_, c))
        return {};
    CGraph& g = *c.graph;
    const texts::GraphSection& t = texts::Graph();
    switch (kind_) {
        case kSelect:
            return t.Select + L"/\n" + t.Position;
        case kZoom:
            // The Z line appears only for a graph that has a Z axis; X and Y are listed even if
            // just one of them can be zoomed at the moment.
            return t.ZoomX + L"/\n" + t.ZoomY + (g.HasZAxis() ? L"/\n" + t.ZoomZ : L"");
        case kMove:
            return t.MoveX + L"/\n" + t.MoveY + (g.HasZAxis() ? L"/\n" + t.MoveZ : L"");
        case kTrend:
            return t.Trend;
        case kStep:
            return t.DeltaX;
        case kBandShift:
            return band_caption(texts::MeasDlg().WinShift, g.CanShiftBand(0), g.CanShiftBand(1));
        case kBandLength:
            return band_caption(texts::MeasDlg().WinLength, g.CanChangeBandLength(0),
                                g.CanChangeBandLength(1));
        default:
            return {};
    }
}
