// The key actions of the graph page: the soft-key action objects, the classic layout's
// key-mode machine and its side buttons.

#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <array>

#include "graphs/graph.h"
#include "graphs/graph_key_action.h"
#include "graphs/graph_page.h"
#include "graphs/trend_state.h"
#include "params/data_cell_type_param.h"
#include "platform/ui/virtual_keys.h"
#include "storage/data_buffer.h"
#include "texts/button_texts.h"
#include "texts/graph_texts.h"
#include "texts/meas_setup_texts.h"
#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"
#include "widgets/status_bar.h"

namespace {

// Soft-key actions carry no arguments, so their repeat level is fetched here at the moment the
// action runs. The classic handlers further down get theirs as a parameter instead and do not call
// this.
int32_t repeat_level() {
    return soft_key_manager().HeldSteps();
}

// Buttons of the classic side-button bar.
constexpr int kButtonF10 = 0;
constexpr int kButtonTab = 1;
constexpr int kButtonF2 = 3;
constexpr int kButtonF3 = 4;
constexpr int kButtonRight = 10;
constexpr int kButtonLeft = 11;
constexpr int kButtonDown = 13;
constexpr int kButtonUp = 14;

// The page's UP steps back and DOWN forward: which of a pair UP runs, per axis X, Y, Z. UP
// zooms X and Z in but Y out, and moves X left, Y up and Z down; it lowers the cursor step,
// the band and its length.
constexpr std::array<size_t, 3> kZoomUp = {0, 1, 0};
// Each entry is the index within the axis pair that UP runs; DOWN takes the other one. For X the
// entry is 1, so UP runs kGraphMovePairs[0][1] and DOWN runs kGraphMovePairs[0][0].
constexpr std::array<size_t, 3> kMoveUp = {1, 0, 1};
// Shared by the cursor step, band shift and band length pairs: entry 1 is the lowering operation,
// which UP runs, and entry 0 the raising one, which DOWN runs. The tables and these constants must
// be changed together.
constexpr size_t kStepUp = 1;

// The graph operation of UP or DOWN (forward) in the mode with the axis sub-mode (0 X, 1 Y,
// any other Z); null in the modes that act on the page or on the record preview.
const GraphKeyAction* graph_key_action(GraphKeyMode mode, int32_t axis, bool forward) {
    // Folding every other value to 2 keeps the index inside the three-entry tables.
    const size_t a = axis == 0 ? 0 : axis == 1 ? 1 : 2;
    // Turns the index for UP into the index for the wanted direction. Zoom on Y has kZoomUp[1] =
    // 1, so UP gives entry 1 and DOWN gives 1 - 1 = 0.
    const auto way = [forward](size_t up) { return forward ? 1 - up : up; };
    switch (mode) {
        case GraphKeyMode::Zoom:
            return &kGraphZoomPairs[a][way(kZoomUp[a])];
        case GraphKeyMode::MoveAxis:
            return &kGraphMovePairs[a][way(kMoveUp[a])];
        case GraphKeyMode::CursorStep:
            return &kGraphCursorStepPair[way(kStepUp)];
        case GraphKeyMode::ShiftBand:
            return &kGraphShiftBandPair[way(kStepUp)];
        case GraphKeyMode::BandLength:
            return &kGraphBandLengthPair[way(kStepUp)];
        // CanModeKey reads this null as "key disabled", and OnModeKey runs nothing for it.
        default:
            return nullptr;
    }
}

// The mode after this one in TAB order, RecordPreview followed by None.
GraphKeyMode following_mode(GraphKeyMode mode) {
    // The modulo closes the ring: RecordPreview is 8, and (8 + 1) % 9 is 0, which is None. It
    // relies on the mode values running from 0 without gaps.
    return GraphKeyMode((int32_t(mode) + 1) % kGraphKeyModeCount);
}

// Hides the status message when it leaves the scope, also by an exception.
struct StatusMessageGuard {
    ~StatusMessageGuard() { hide_status_message(); }
};

}  // namespace

// --- Soft-key actions (on the cached selected graph) -------------------------------------------

#define R6600_ON_CACHED(call) \
    do {                      \
        if (cached_)          \
            cached_->call;    \
    } while (0)

// The soft-key actions work on cached_, not on ActiveSelected() as the classic handlers do, and do
// nothing while it is null. They also make no Can... check first, so whatever changes the
// selection has to keep cached_ current.
void CGraphWnd::KeyCursorLeft() {
    R6600_ON_CACHED(DoMoveCursorLeft(repeat_level()));
}
void CGraphWnd::KeyCursorRight() {
    R6600_ON_CACHED(DoMoveCursorRight(repeat_level()));
}
// The strip exists only at times, so each of the four preview actions tests for it and otherwise
// does nothing.
void CGraphWnd::KeyPreviewBack() {
    if (preview_)
        preview_->ScrollBack(repeat_level());
}
void CGraphWnd::KeyPreviewForward() {
    if (preview_)
        preview_->ScrollForward(repeat_level());
}
void CGraphWnd::KeyPreviewPreviousChannel() {
    if (preview_)
        preview_->OnPreviousChannel();
}
void CGraphWnd::KeyPreviewNextChannel() {
    if (preview_)
        preview_->OnNextChannel();
}
// The index is passed on unchecked: with the first graph selected it is -1, so the range is left
// to SelectGraph. The classic path differs, as CanModeKey has already refused the key at either
// end.
void CGraphWnd::KeySelectPrevious() {
    SelectGraph(selected_ - 1);
}
void CGraphWnd::KeySelectNext() {
    SelectGraph(selected_ + 1);
}
void CGraphWnd::KeyZoomInX() {
    R6600_ON_CACHED(DoZoomInX());
}
void CGraphWnd::KeyZoomOutX() {
    R6600_ON_CACHED(DoZoomOutX());
}
void CGraphWnd::KeyZoomInY() {
    R6600_ON_CACHED(DoZoomInY());
}
void CGraphWnd::KeyZoomOutY() {
    R6600_ON_CACHED(DoZoomOutY());
}
void CGraphWnd::KeyMoveXLeft() {
    R6600_ON_CACHED(DoMoveXLeft(repeat_level()));
}
void CGraphWnd::KeyMoveXRight() {
    R6600_ON_CACHED(DoMoveXRight(repeat_level()));
}
void CGraphWnd::KeyMoveYUp() {
    R6600_ON_CACHED(DoMoveYUp(repeat_level()));
}
void CGraphWnd::KeyMoveYDown() {
    R6600_ON_CACHED(DoMoveYDown(repeat_level()));
}
// As with the selection, the target index is not checked here; it is -1 when the first graph is
// selected.
void CGraphWnd::KeyMoveGraphUp() {
    MoveSelectedGraph(selected_ - 1);
}
void CGraphWnd::KeyMoveGraphDown() {
    MoveSelectedGraph(selected_ + 1);
}
void CGraphWnd::KeyStepSmaller() {
    R6600_ON_CACHED(DoDecreaseCursorStep(repeat_level()));
}
void CGraphWnd::KeyStepLarger() {
    R6600_ON_CACHED(DoIncreaseCursorStep(repeat_level()));
}
void CGraphWnd::KeyTrendBack() {
    TrendBack(repeat_level());
}
void CGraphWnd::KeyTrendForward() {
    TrendForward(repeat_level());
}
void CGraphWnd::KeyZoomInZ() {
    R6600_ON_CACHED(DoZoomInZ());
}
void CGraphWnd::KeyZoomOutZ() {
    R6600_ON_CACHED(DoZoomOutZ());
}
// The Z moves take no repeat level, unlike the X and Y moves, so holding the key does not enlarge
// the single step requested here.
void CGraphWnd::KeyMoveZDown() {
    R6600_ON_CACHED(DoMoveZDown());
}
void CGraphWnd::KeyMoveZUp() {
    R6600_ON_CACHED(DoMoveZUp());
}
// The second argument is the band channel, with the same coding as subChannel_: 0 for the first, 1
// for the second and 2 for both. The actions ending in 1, 2 and 12 differ in nothing else.
void CGraphWnd::KeyShiftDown1() {
    R6600_ON_CACHED(DoShiftBandDown(repeat_level(), 0));
}
void CGraphWnd::KeyShiftUp1() {
    R6600_ON_CACHED(DoShiftBandUp(repeat_level(), 0));
}
void CGraphWnd::KeyShorten1() {
    R6600_ON_CACHED(DoShortenBand(repeat_level(), 0));
}
void CGraphWnd::KeyLengthen1() {
    R6600_ON_CACHED(DoLengthenBand(repeat_level(), 0));
}
void CGraphWnd::KeyShiftDown2() {
    R6600_ON_CACHED(DoShiftBandDown(repeat_level(), 1));
}
void CGraphWnd::KeyShiftUp2() {
    R6600_ON_CACHED(DoShiftBandUp(repeat_level(), 1));
}
void CGraphWnd::KeyShorten2() {
    R6600_ON_CACHED(DoShortenBand(repeat_level(), 1));
}
void CGraphWnd::KeyLengthen2() {
    R6600_ON_CACHED(DoLengthenBand(repeat_level(), 1));
}
void CGraphWnd::KeyShiftDown12() {
    R6600_ON_CACHED(DoShiftBandDown(repeat_level(), 2));
}
void CGraphWnd::KeyShiftUp12() {
    R6600_ON_CACHED(DoShiftBandUp(repeat_level(), 2));
}
void CGraphWnd::KeyShorten12() {
    R6600_ON_CACHED(DoShortenBand(repeat_level(), 2));
}
void CGraphWnd::KeyLengthen12() {
    R6600_ON_CACHED(DoLengthenBand(repeat_level(), 2));
}

#undef R6600_ON_CACHED

// Runs the dialog of the active graph with editing_ set, then catches up in a fixed order: clear
// editing_, lay out if settings were saved, run the kept operations, refresh the buttons. The
// result is false whether or not a dialog was opened, so it does not tell a caller what happened.
bool CGraphWnd::OpenGraphSettings() {
    CGraph* g = ActiveSelected();
    if (IsPreviewMode() || g == nullptr || !g->HasSettingsDialog())
        return false;
    show_status_message(texts::Buttons().GraphProperties);
    // The guard lives to the end of the function, so the message stays up during the dialog, the
    // kept operations and the button update, and also goes away when the dialog throws.
    StatusMessageGuard guard;
    // The dialog borrows the graph's axes: no rebuild may delete them while it runs.
    editing_ = g;
    bool saved = false;
    try {
        saved = g->OpenSettingsDialog();
    } catch (...) {
        // The same clean-up is needed on failure: with editing_ left set, the page would go on
        // treating the dialog as open and hold back later requests. It is cleared before
        // RunDeferred so that the kept operations are not deferred a second time.
        editing_ = nullptr;
        RunDeferred();
        throw;
    }
    editing_ = nullptr;
    if (saved)
        Layout();
    // A kept reload, removal or clear may delete the graph, so g must not be used from here on.
    // UpdateSideButtons looks up the selected graph afresh.
    RunDeferred();
    UpdateSideButtons();
    return false;
}

// --- Classic layout
// --------------------------------------------------------------------------------

bool CGraphWnd::OnArrowKey(uint32_t code, int32_t repeat) {
    switch (code) {
        case ui::VK_LEFT:
            return OnLeftKey(repeat);
        case ui::VK_RIGHT:
            return OnRightKey(repeat);
        case ui::VK_UP:
            return OnUpKey(repeat);
        case ui::VK_DOWN:
            return OnDownKey(repeat);
        default:
            return false;
    }
}

// The Can check comes first and does double duty: in RecordPreview it is false without a strip,
// which is why preview_ is used below without a test of its own.
bool CGraphWnd::OnCursorKey(bool forward, int32_t repeat) {
    if (!CanCursorKey(forward))
        return false;
    if (IsPreviewMode()) {
        if (forward)
            preview_->ScrollForward(repeat);
        else
            preview_->ScrollBack(repeat);
    } else if (CGraph* g = ActiveSelected()) {
        if (forward)
            g->DoMoveCursorRight(repeat);
        else
            g->DoMoveCursorLeft(repeat);
    }
    return true;
}

bool CGraphWnd::CanCursorKey(bool forward) {
    if (IsPreviewMode())
        return preview_ && (forward ? preview_->CanScrollForward() : preview_->CanScrollBack());
    CGraph* g = ActiveSelected();
    return g != nullptr && (forward ? g->CanMoveCursorRight() : g->CanMoveCursorLeft());
}

// Returns true only when the key was enabled and acted on. RecordPreview is handled first because
// the strip can take keys on a page that has no active graph.
bool CGraphWnd::OnModeKey(bool forward, int32_t repeat) {
    CGraph* g = ActiveSelected();
    if (IsPreviewMode()) {
        if (!CanModeKey(forward))
            return false;
        if (forward)
            preview_->OnNextChannel();
        else
            preview_->OnPreviousChannel();
        return true;
    }
    if (!CanModeKey(forward) || g == nullptr)
        return false;
    switch (keyMode_) {
        case GraphKeyMode::SelectGraph: {
            // CanModeKey has already checked the range. With three graphs and selected_ 1, DOWN
            // goes to 2; at 2 it is refused, since 2 < 3 - 1 is false.
            const int32_t to = selected_ + (forward ? 1 : -1);
            if (subSelection_ == 0)
                SelectGraph(to);
            else
                MoveSelectedGraph(to);
            break;
        }
        case GraphKeyMode::ReadingTime:
            StepReadingTime(forward, repeat);
            break;
        default:
            // The axis picks the operation from the tables, while the channel is handed to the
            // operation itself. Both are passed in all of these modes, whichever of the two the
            // mode steps with F10.
            if (const GraphKeyAction* a = graph_key_action(keyMode_, subAxis_, forward))
                a->run(*g, repeat, subChannel_);
            break;
    }
    return true;
}

// Must stay in step with OnModeKey, which relies on it for the range of the graph index and for
// the presence of the strip, and with UpdateSideButtons, which enables UP and DOWN by it.
bool CGraphWnd::CanModeKey(bool forward) {
    if (IsPreviewMode())
        return preview_ && (forward ? preview_->HasNextChannel() : preview_->HasPreviousChannel());
    CGraph* g = ActiveSelected();
    if (g == nullptr)
        return false;
    const TrendState& t = trend_state();
    switch (keyMode_) {
        case GraphKeyMode::SelectGraph:
            // The size is made signed before 1 is subtracted; unsigned, an empty list would wrap
            // round to a huge last index.
            return forward ? selected_ < int32_t(pageList_.size()) - 1 : selected_ > 0;
        case GraphKeyMode::ReadingTime:
            // The limits are strict, so the key goes dead at the end of the range. With a trend
            // from 100 to 200 and the reading time at 200, DOWN is disabled and UP enabled.
            return t.trendMode == 1 && (forward ? t.currentReadingTime < t.trendEnd
                                                : t.currentReadingTime > t.trendStart);
        default: {
            const GraphKeyAction* a = graph_key_action(keyMode_, subAxis_, forward);
            return a != nullptr && a->can(*g, subChannel_);
        }
    }
}

bool CGraphWnd::NextModeKey() {
    NextMode();
    UpdateSideButtons();
    return true;
}

bool CGraphWnd::NextSubModeKey() {
    NextSubMode();
    UpdateSideButtons();
    return true;
}

bool CGraphWnd::HasSettingsDialog() {
    CGraph* g = ActiveSelected();
    return !IsPreviewMode() && g != nullptr && g->HasSettingsDialog();
}

// Asks the strip whether it is selected instead of looking at the key mode; SelectedSupportsLimits
// does the same.
bool CGraphWnd::CanSelectedGraphTakeKeys() {
    return ActiveSelected() != nullptr && !(preview_ && preview_->IsSelected());
}

bool CGraphWnd::SelectedSupportsLimits() {
    if (preview_ && preview_->IsSelected())
        return false;
    CGraph* g = ActiveSelected();
    return g != nullptr && g->SupportsLimits();
}

// Decides which modes TAB stops at. There are three cases: an empty page offers exactly one mode,
// a page without an active graph offers None, and otherwise the graph's abilities decide.
// RecordPreview is then offered beside the graph modes.
bool CGraphWnd::IsModeAvailable(GraphKeyMode mode) {
    if (pageList_.empty())
        return mode == (preview_ != nullptr ? GraphKeyMode::RecordPreview : GraphKeyMode::None);
    // Without an active selected graph only None is offered, even beside a preview strip.
    CGraph* g = ActiveSelected();
    if (g == nullptr)
        return mode == GraphKeyMode::None;
    // Zooming and moving need valid data in the buffer; the cursor step and the band modes below
    // ask only the graph.
    const bool complete = g->GetBuffer() != nullptr && g->GetBuffer()->IsDataValid();
    const TrendState& t = trend_state();
    switch (mode) {
        case GraphKeyMode::None:
            // None is a fallback, not a regular stop: one available graph mode is enough to remove
            // it from the TAB ring.
            return !AnyGraphModeAvailable();
        case GraphKeyMode::SelectGraph:
            return pageList_.size() >= 2;
        case GraphKeyMode::Zoom:
            return complete && g->CanZoom();
        case GraphKeyMode::MoveAxis:
            return complete && g->CanMove();
        case GraphKeyMode::ReadingTime:
            // One open direction is enough. The mode drops out when the range has shrunk to the
            // current time, for example start, current and end all at 100.
            return t.trendMode == 1 &&
                   (t.currentReadingTime > t.trendStart || t.currentReadingTime < t.trendEnd);
        case GraphKeyMode::CursorStep:
            return g->CanChangeCursorStep();
        case GraphKeyMode::ShiftBand:
            // One band that can be shifted makes the mode available; IsSubModeAvailable then sorts
            // out which channels F10 may pick.
            return g->CanShiftBand(0) || g->CanShiftBand(1);
        case GraphKeyMode::BandLength:
            return g->CanChangeBandLength(0) || g->CanChangeBandLength(1);
        case GraphKeyMode::RecordPreview:
            return preview_ != nullptr;
        default:
            return false;
    }
}

bool CGraphWnd::AnyGraphModeAvailable() {
    // The loop must leave out None: IsModeAvailable(None) calls this method, so including it would
    // recurse without end.
    for (int32_t m = int32_t(GraphKeyMode::SelectGraph); m <= int32_t(GraphKeyMode::BandLength);
         ++m)
        if (IsModeAvailable(GraphKeyMode(m)))
            return true;
    return false;
}

// Returns the counter belonging to the current key mode, as a reference so that NextSubMode can
// step it in place. Zoom and MoveAxis share the axis, and the two band modes share the channel:
// with Y chosen in Zoom, MoveAxis also starts on Y if the graph can move it.
int32_t& CGraphWnd::SubModeRef() {
    switch (keyMode_) {
        case GraphKeyMode::Zoom:
        case GraphKeyMode::MoveAxis:
            return subAxis_;
        case GraphKeyMode::ShiftBand:
        case GraphKeyMode::BandLength:
            return subChannel_;
        default:
            // The modes without a choice of their own share the counter of SelectGraph. Since they
            // accept only 0, validating in CursorStep, for example, turns a stored 1 back to 0,
            // and SelectGraph later starts with selecting instead of moving.
            return subSelection_;
    }
}

int32_t CGraphWnd::SubMode() const {
    // The cast only lets the const getter share the switch above; the value is copied out and
    // nothing is written.
    return const_cast<CGraphWnd*>(this)->SubModeRef();
}

// Judges k for the current key mode. Without an active graph every value passes, so a stored
// sub-mode is kept until there is a graph to check it against.
bool CGraphWnd::IsSubModeAvailable(int32_t k) {
    if (IsPreviewMode())
        return k == 0;
    CGraph* g = ActiveSelected();
    if (g == nullptr)
        return true;
    switch (keyMode_) {
        case GraphKeyMode::SelectGraph:
            return k < 2;
        case GraphKeyMode::Zoom:
            return k == 0 ? g->CanZoomX() : k == 1 ? g->CanZoomY() : g->CanZoomZ();
        case GraphKeyMode::MoveAxis:
            return k == 0 ? g->CanMoveX() : k == 1 ? g->CanMoveY() : g->CanMoveZ();
        case GraphKeyMode::ShiftBand:
            // Sub-mode 2 acts on both channels at once and so needs both bands to be shiftable,
            // whereas the mode itself is content with one.
            return k == 0   ? g->CanShiftBand(0)
                   : k == 1 ? g->CanShiftBand(1)
                            : g->CanShiftBand(0) && g->CanShiftBand(1);
        case GraphKeyMode::BandLength:
            return k == 0   ? g->CanChangeBandLength(0)
                   : k == 1 ? g->CanChangeBandLength(1)
                            : g->CanChangeBandLength(0) && g->CanChangeBandLength(1);
        default:
            return k == 0;
    }
}

// Steps the counter round 0, 1, 2 to the next available value. With 0 and 2 available, a start at
// 0 skips 1 and stops at 2. The test against start ends the loop after a full circle, leaving the
// old value when no other one fits, even if that value is itself unavailable.
void CGraphWnd::NextSubMode() {
    int32_t& sub = SubModeRef();
    const int32_t start = sub;
    do {
        sub = (sub + 1) % 3;
    } while (sub != start && !IsSubModeAvailable(sub));
}

void CGraphWnd::ValidateSubMode() {
    if (!IsSubModeAvailable(SubModeRef()))
        NextSubMode();
}

// Searches the TAB ring for the next available mode and changes nothing when it comes back to the
// start. Otherwise it moves the highlight between strip and graph and validates the sub-mode. It
// does not refresh the side buttons; the callers do that afterwards.
void CGraphWnd::NextMode() {
    const GraphKeyMode start = keyMode_;
    GraphKeyMode mode = start;
    do {
        mode = following_mode(mode);
    } while (mode != start && !IsModeAvailable(mode));
    if (mode == keyMode_)
        return;
    // Has to be set before ValidateSubMode, which uses it to find the counter of the new mode and
    // to judge it.
    keyMode_ = mode;
    cached_ = ActiveSelected();
    // Called for every new mode, not just for RecordPreview, so that the strip is also deselected
    // when TAB leaves it.
    if (preview_)
        preview_->SetSelected(mode == GraphKeyMode::RecordPreview, keysActive_);
    if (cached_ != nullptr)
        cached_->SetActive(true, HighlightWanted());
    UpdatePageStatus();
    ValidateSubMode();
}

// Brings the key state back in line after a change of the page. The soft-key layout only needs a
// refresh request; the classic one may first have to leave a mode that is no longer available.
void CGraphWnd::UpdateKeys() {
    if (soft_key_mode()) {
        send_soft_key_refresh();
        return;
    }
    if (!IsModeAvailable(keyMode_)) {
        // Starting again from None makes NextMode find the first available mode in TAB order. If
        // Zoom drops out on a page with two graphs, the result is SelectGraph, not the mode that
        // follows Zoom.
        keyMode_ = GraphKeyMode::None;
        if (!pageList_.empty() && ActiveSelected() != nullptr) {
            // With an active graph but no graph mode available, the page stays in None, even when
            // a strip is present; TAB can still reach the strip.
            if (AnyGraphModeAvailable()) {
                NextMode();
                UpdateSideButtons();
                return;
            }
        } else if (pageList_.empty() && preview_) {
            // On an empty page with a strip, RecordPreview is the sole available mode, so this
            // search ends there.
            NextMode();
            UpdateSideButtons();
            return;
        }
    }
    ValidateSubMode();
    UpdateSideButtons();
}

// Without type parameters the last known count stays in force; it starts at 2.
void CGraphWnd::RefreshChannelCount() {
    const r6600::DataCellTypeParam* p = GetSelectedTypeParams();
    if (p != nullptr)
        channelCount_ = p->GetChannelCount();
}

// Builds the F10 caption of a band mode. With two usable channels it lists three lines, the word
// followed by 1, 2 and 1,2, matching sub-modes 0, 1 and 2. A single-channel measurement gets the
// bare word, and counts other than 1 and 2 get no caption.
std::wstring CGraphWnd::BandCaption(const std::wstring& word, bool c0, bool c1) const {
    if (channelCount_ == 1)
        return c0 ? word : std::wstring();
    if (channelCount_ != 2)
        return {};
    if (c0 && c1)
        return word + L"1/\n" + word + L"2/\n" + word + L"1,2";
    if (c0)
        return word + L"1";
    if (c1)
        return word + L"2";
    return {};
}

// Gives the F10 caption, one line per choice of sub-mode, with a Z line just for graphs that have
// a Z axis. In the band modes it also updates channelCount_, which is why it is not const.
std::wstring CGraphWnd::GetModeLabel() {
    CGraph* g = ActiveSelected();
    if (g == nullptr || !IsModeAvailable(keyMode_))
        return {};
    const texts::GraphSection& t = texts::Graph();
    switch (keyMode_) {
        case GraphKeyMode::SelectGraph:
            return t.Select + L"/\n" + t.Position;
        case GraphKeyMode::Zoom:
            return t.ZoomX + L"/\n" + t.ZoomY + (g->HasZAxis() ? L"/\n" + t.ZoomZ : L"");
        case GraphKeyMode::MoveAxis:
            return t.MoveX + L"/\n" + t.MoveY + (g->HasZAxis() ? L"/\n" + t.MoveZ : L"");
        case GraphKeyMode::ReadingTime:
            return t.Trend;
        case GraphKeyMode::CursorStep:
            return t.DeltaX;
        case GraphKeyMode::ShiftBand:
            RefreshChannelCount();
            return BandCaption(texts::MeasDlg().WinShift, g->CanShiftBand(0), g->CanShiftBand(1));
        case GraphKeyMode::BandLength:
            RefreshChannelCount();
            return BandCaption(texts::MeasDlg().WinLength, g->CanChangeBandLength(0),
                               g->CanChangeBandLength(1));
        default:
            return {};
    }
}

void CGraphWnd::UpdateSideButtons() {
    BtnBar& bar = screen_button_bar();
    set_hint_labels_visible(true);
    // Comes before the hint text below for a reason: in the band modes GetModeLabel refreshes
    // channelCount_, and the hint reads it.
    bar.SetButtonText(kButtonF10, nullptr, GetModeLabel(), true);
    int available = 0;
    // Counts the current mode too, so TAB is enabled from two available modes on; with one there
    // is nothing to switch to.
    for (int32_t m = 0; m < kGraphKeyModeCount; ++m)
        available += IsModeAvailable(GraphKeyMode(m)) ? 1 : 0;
    CGraph* g = ActiveSelected();
    bar.SetButtonText(kButtonTab, nullptr, texts::Buttons().ArrowSwitch,
                      g != nullptr && available > 1);
    bar.SetButtonText(kButtonF2, nullptr, texts::Buttons().MinMaxGraph,
                      !IsPreviewMode() && pageList_.size() >= 2);
    bar.SetButtonText(kButtonF3, nullptr, texts::Buttons().GraphProperties,
                      !IsPreviewMode() && g != nullptr && g->HasSettingsDialog());
    // In RecordPreview the arrows are left to the strip, and this return also leaves hint2_ at its
    // last value.
    if (IsPreviewMode()) {
        if (preview_)
            preview_->UpdateKeys();
        return;
    }
    const bool up = CanUp();
    const bool down = CanDown();
    const bool left = CanLeft();
    const bool right = CanRight();
    bar.EnableButton(kButtonUp, up);
    bar.EnableButton(kButtonDown, down);
    bar.EnableButton(kButtonLeft, left);
    bar.EnableButton(kButtonRight, right);
    // The arrows' standard captions are their pictures: all four get them back, then the
    // modes that step along X put LEFT's and RIGHT's on UP and DOWN.
    refresh_standard_button_texts();
    // Copies the pictures that LEFT and RIGHT have at the time of the call, so it must run after
    // the standard ones are restored above.
    const auto sideways = [&bar] {
        bar.SetButtonPicture(kButtonUp, bar.Button(kButtonLeft).picture);
        bar.SetButtonPicture(kButtonDown, bar.Button(kButtonRight).picture);
    };
    std::wstring hint;
    // With both directions disabled the hint stays empty and UP and DOWN keep their standard
    // pictures.
    if (up || down) {
        const texts::GraphSection& t = texts::Graph();
        switch (keyMode_) {
            case GraphKeyMode::SelectGraph:
                hint = subSelection_ == 0 ? t.Select : t.Position;
                break;
            case GraphKeyMode::Zoom:
                hint = subAxis_ == 0 ? t.ZoomX : subAxis_ == 1 ? t.ZoomY : t.ZoomZ;
                // Z takes the sideways pictures as well as X; only Y keeps the up and down ones.
                if (subAxis_ != 1)
                    sideways();
                break;
            case GraphKeyMode::MoveAxis:
                hint = subAxis_ == 0 ? t.MoveX : subAxis_ == 1 ? t.MoveY : t.MoveZ;
                if (subAxis_ != 1)
                    sideways();
                break;
            case GraphKeyMode::ReadingTime:
                hint = t.Trend;
                sideways();
                break;
            case GraphKeyMode::CursorStep:
                hint = g != nullptr ? t.DeltaX : std::wstring();
                sideways();
                break;
            case GraphKeyMode::ShiftBand:
            case GraphKeyMode::BandLength: {
                const std::wstring& word = keyMode_ == GraphKeyMode::ShiftBand
                                               ? texts::MeasDlg().WinShift
                                               : texts::MeasDlg().WinLength;
                // The channel number is added only when there is a choice: subChannel_ 2 gives the
                // word with 1,2, while a single-channel measurement shows the word alone.
                if (channelCount_ == 1)
                    hint = word;
                else
                    hint = word + (subChannel_ == 0 ? L"1" : subChannel_ == 1 ? L"2" : L"1,2");
                sideways();
                break;
            }
            default:
                break;
        }
    }
    hint2_ = hint;
    // Also called with an empty text, so that the hint of an earlier mode does not stay on the
    // screen.
    show_hint_line2(hint);
    show_hint_line1(left || right ? texts::Graph().Cursor : std::wstring());
}
