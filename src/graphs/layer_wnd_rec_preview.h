#pragma once
// LayerWndRecPreview: the strip along the top of a graph area while a module plays a
// record. It shows one channel of the whole record (the per-column minimum and maximum of
// the record player's preview, drawn once into layer 0) and the play position (a marker and
// the elapsed and total time, redrawn on a copy of it in layer 1), and moves that position
// by click, drag and keys and the shown channel by keys.
//
// Positions are frames of the player, 0 .. last frame, in 64-bit; the player's Seek is
// ignored while it reads, so during a replay a click changes nothing and the marker shows the
// real position. Channels follow the preview's order: speed, DC inputs, signal channels.
//
// Borrows the player; owns its key actions. UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphs/layer_wnd.h"
#include "graphs/record_preview_keys.h"
#include "graphs/signal_window.h"
#include "widgets/ftion.h"

namespace records {
class RecordPlayer;
struct PreviewChannel;
}  // namespace records

class LayerWndRecPreview : public LayerWnd, public RecordPreviewKeys {
  public:
    static constexpr uint32_t kOverviewTimer = 1;
    static constexpr int kOverviewTimerMs = 500;

    LayerWndRecPreview();
    ~LayerWndRecPreview() override;

    // Prepares the player's preview (it selects the first signal channel), binds the player
    // and creates the strip as a visible child.
    bool Create(records::RecordPlayer* player, ui::Window* parent, const gfx::Rect& rect,
                int controlId);

    // Virtual so that screen tests can record the steps of held keys and the channel keys.
    virtual void ScrollBack(int32_t repeat);
    virtual void ScrollForward(int32_t repeat);
    virtual void OnPreviousChannel();
    virtual void OnNextChannel();

    bool IsLoaded() const;
    bool CanScrollBack() const;
    bool CanScrollForward() const;
    bool HasPreviousChannel() const;
    bool HasNextChannel() const;
    bool HasChannelChoice() const { return HasPreviousChannel() || HasNextChannel(); }
    bool CanLeftKey() const;
    bool CanRightKey() const;

    // RecordPreviewKeys.
    Ftion& KeyAction(Action action) override { return *actions_[size_t(action)]; }
    bool CanAct(Action action) override;
    bool IsSelected() const override { return selected_; }
    void SetSelected(bool selected, bool keysActive) override;

    // Every poll: the position layer only.
    void Repaint();
    // The overview again (the owner's data changed).
    void Rebuild();
    // The classic layout's arrow buttons and hint lines.
    void UpdateKeys();

    // What the last drawings drew, for the owner and tests.
    int32_t OverviewDrawCount() const { return overviewDraws_; }
    int32_t PositionDrawCount() const { return positionDraws_; }
    const std::wstring& CaptionText() const { return caption_; }
    const std::wstring& ErrorFlagsText() const { return flagsText_; }
    const std::wstring& TitleText() const { return title_; }
    const std::wstring& TimeText() const { return timeText_; }
    const SignalWindowProporcional& PlotArea() const { return area_; }
    // The overview column of the play position.
    int64_t PositionColumn() const;

    // The fault texts of a preview channel as the record stores them, joined by ", ".
    static std::wstring FaultText(const records::PreviewChannel& channel);

  protected:
    void OnResize() override;
    void OnLButtonDown(const ui::Message& m) override;
    void OnMouseMove(const ui::Message& m) override;
    void OnTimer(uint32_t id) override;
    // The classic layout's hint labels go with the window.
    void OnDestroy() override;

  private:
    void DrawOverview();
    void DrawPosition();
    void SeekToPoint(gfx::Point point);
    void Step(bool forward, int32_t repeat);
    void BackKey();
    void ForwardKey();
    void PreviousChannelKey() { OnPreviousChannel(); }
    void NextChannelKey() { OnNextChannel(); }
    void NoKey() {}

    records::RecordPlayer* player_ = nullptr;  // not owned
    SignalWindowProporcional area_;
    gfx::Rect captionRect_;
    int64_t visibleFirst_ = 0;
    int64_t visibleLast_ = 0;
    bool selected_ = false;
    bool keysActive_ = false;
    bool timerRunning_ = false;
    std::array<std::unique_ptr<Ftion>, 6> actions_;
    std::wstring caption_;
    std::wstring flagsText_;
    std::wstring title_;
    std::wstring timeText_;
    int32_t overviewDraws_ = 0;
    int32_t positionDraws_ = 0;
};

// The listening modules' volume in the two-part hint of the classic layout: "Volume" over
// "overload" while the audio output clips, else over the level + 50 (0 to 150).
void show_volume_hint();
