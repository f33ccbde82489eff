#pragma once
// LayerWndRecPreviewAll: the recorder's review of a finished record. Every channel of the
// record gets a horizontal strip of its overview (per column minimum and maximum, computed
// by the record player's preview in the background; layer 0), and a bracket marks the
// selection that can be saved as a record of its own, with its start time and length
// (layer 1).
//
// Three inclusive ranges of 64-bit sample positions rule it: the record (0 .. samples - 1),
// the view (what the overviews cover) and the selection (inside the view, at least the
// minimal length: one second of samples, or the whole record when it is shorter). Arrow
// keys act in three modes (selection, zoom, move), TAB switches them; a press and a drag
// set the selection. A view change reloads the overview, which first waits for the
// player's worker: it is refused while the overview is still being computed.
//
// Borrows the player; owns its plots and key actions. UI thread only.

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/filetime.h"
#include "graphs/layer_wnd.h"
#include "graphs/signal_window.h"
#include "widgets/ftion.h"

namespace records {
class RecordPlayer;
}

// Moves [start, end] inside [low, high] keeping its length where it fits; a wider window
// becomes [low, high].
void clamp_window(int64_t& start, int64_t& end, int64_t low, int64_t high);

class LayerWndRecPreviewAll : public LayerWnd {
  public:
    static constexpr uint32_t kOverviewTimer = 1;
    static constexpr int kOverviewTimerMs = 100;
    enum ArrowMode { kSelectionMode = 0, kZoomMode = 1, kMoveMode = 2 };
    using Range = std::pair<int64_t, int64_t>;

    LayerWndRecPreviewAll();
    ~LayerWndRecPreviewAll() override;

    bool Create(records::RecordPlayer* player, ui::Window* parent, const gfx::Rect& rect,
                int controlId);

    // --- Keys ---
    void OnLeftKey(int32_t repeat);
    void OnRightKey(int32_t repeat);
    void OnUpKey(int32_t repeat);
    void OnDownKey(int32_t repeat);
    void NextMode();
    void UpdateKeys();
    // Whether LEFT, RIGHT, UP and DOWN act in the current arrow mode.
    struct Arrows {
        bool left = false, right = false, up = false, down = false;
    };
    Arrows ArrowsEnabled() const;
    void Redraw();
    bool GetSelectionBlocks(int64_t& first, int64_t& last) const;

    void MoveSelectionLeft(int32_t repeat);
    void MoveSelectionRight(int32_t repeat);
    void ShortenSelection(int32_t repeat);
    void LengthenSelection(int32_t repeat);
    void MoveViewLeft();
    void MoveViewRight();
    void ZoomInToSelection();
    void ZoomOut();
    void ZoomInY();
    void ZoomOutY();
    void ShiftUpY();
    void ShiftDownY();

    bool CanMoveSelectionLeft() const;
    bool CanMoveSelectionRight() const;
    bool CanShortenSelection() const;
    bool CanLengthenSelection() const;
    bool CanMoveViewLeft() const;
    bool CanMoveViewRight() const;
    bool IsPartialSelection() const;
    bool CanZoomInToSelection() const;
    bool CanZoomOut() const;
    bool CanZoomInY() const;
    bool CanZoomOutY() const;
    bool CanShiftUpY() const;
    bool CanShiftDownY() const;
    bool IsModeAvailable(int32_t mode) const;

    // The sample under a point of a channel plot; -1 outside every plot.
    int64_t PositionAtPoint(gfx::Point point) const;
    void SetSelectionFromPoint(int64_t position);
    // A press at a sample: the nearer selection end follows it (the end on a tie).
    void PressAt(int64_t position);

    // --- State ---
    int32_t Mode() const { return mode_; }
    Range Selection() const { return {selStart_, selEnd_}; }
    Range ViewRange() const { return {viewStart_, viewEnd_}; }
    int64_t MinimalLength() const { return minimalLength_; }
    bool IsBusy() const { return busy_; }
    size_t ChannelCount() const { return plots_.size(); }
    const SignalWindowProporcional& Plot(size_t i) const { return *plots_[i]; }
    const std::wstring& Caption(size_t i) const { return captions_[i]; }
    const std::wstring& CursorText() const { return cursorText_; }
    const std::wstring& LengthText() const { return lengthText_; }
    const std::wstring& TitleText() const { return title_; }
    // How many overview loads the window asked for.
    int32_t OverviewLoadCount() const { return loads_; }
    Ftion& KeyAction(size_t i) { return *actions_.at(i); }

  protected:
    void OnResize() override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnMouseMove(const ui::Message& m) override;
    void OnTimer(uint32_t id) override;
    // The classic layout's hint labels go with the window.
    void OnDestroy() override;

  private:
    int64_t SelectionStep(int32_t repeat) const;
    // The ranges back to the whole record when they break their rules.
    void ValidateWindows();
    void LoadView();
    void AfterSelectionChange();
    void AfterViewChange();
    void AfterOrdinateChange();
    void DrawOverview();
    void DrawChannel(gfx::DrawContext& dc, size_t i, int64_t total, int64_t ready);
    void DrawSelection();
    bool HasRecord() const;
    void LeftAction() { MoveSelectionLeft(RepeatLevel()); }
    void RightAction() { MoveSelectionRight(RepeatLevel()); }
    void ShortenAction() { ShortenSelection(RepeatLevel()); }
    void LengthenAction() { LengthenSelection(RepeatLevel()); }
    static int32_t RepeatLevel();

    records::RecordPlayer* player_ = nullptr;  // not owned
    r6600::FILETIME recordStart_ = 0;
    std::vector<std::unique_ptr<SignalWindowProporcional>> plots_;
    std::vector<std::wstring> captions_;
    std::vector<gfx::Colour> colours_;
    gfx::Rect captionRect_;
    bool dragStart_ = false;
    bool busy_ = false;
    bool timerRunning_ = false;
    int32_t mode_ = kSelectionMode;
    int64_t minimalLength_ = 1;
    int64_t selStart_ = 0;
    int64_t selEnd_ = 0;
    int64_t viewStart_ = 0;
    int64_t viewEnd_ = 0;
    int64_t recordFirst_ = 0;
    int64_t recordLast_ = -1;
    std::deque<Range> zoomHistory_;
    std::array<std::unique_ptr<Ftion>, 12> actions_;
    std::wstring cursorText_;
    std::wstring lengthText_;
    std::wstring title_;
    int32_t loads_ = 0;
};
