#pragma once
// WndPomur: the result panel of the lubrication module. From the top: the value line (the
// current overall value, its percentage of the run's reference and the reference), the
// percentage bar with the oiler picture, the instruction line ("Grease" with blinking dots
// while the level is above a third of the reference, "Greased" once it has fallen to a
// third or below 0.24 g) and the spectrum of the channel.
//
// The panel shows a PomurChannel it does not own. The lubrication state is re-evaluated only
// when the channel has a new value (Poll) or on a full refresh, which always gives state 1
// and stops the blinking. Timer 1 of the panel steps the blink counter 0 .. 4: 600 ms while
// the level is between a third and two thirds of the reference, 200 ms above.
//
// UI thread only.

#include <cstdint>
#include <string>

#include "graphs/graph_display.h"
#include "graphs/graph_oil.h"
#include "graphs/graph_spectrum.h"
#include "widgets/window_bases.h"

class PomurChannel;

class WndPomur : public widgets::CWndDoubleBuffer {
  public:
    static constexpr uint32_t kBlinkTimer = 1;
    static constexpr int kSlowBlinkMs = 600;
    static constexpr int kFastBlinkMs = 200;
    // Below this overall value (g) the bearing counts as greased and the bar is one colour.
    static constexpr double kLowLevel = 0.24;

    // The states of UpdateState.
    enum State : int32_t {
        kNoValue = 0,
        kRefreshed = 1,
        kGreased = 2,
        kGreaseSlow = 3,
        kGreaseFast = 4,
    };

    explicit WndPomur(PomurChannel& channel) : set_(channel) {}

    // Creates the panel and its children as a visible child of the parent.
    bool Create(ui::Window* parent, const gfx::Rect& rect, int controlId);

    // The full refresh: state 1, every child rewritten.
    void Refresh();
    // From the module's timer: with a new value of the channel, the state, the value text,
    // the bar and the spectrum; nothing otherwise.
    void Poll();

    // The percentage of the reference; 0 without a valid value or reference.
    double Percentage() const;
    std::wstring FormatValueText() const;
    // The state the current values give (see the panel's comment); refresh wins.
    static int32_t EvaluateState(bool refresh, bool valid, double current, double reference,
                                 double percent);

    int32_t GetState() const { return state_; }
    int32_t GetBlinkCounter() const { return counter_; }
    const std::wstring& GetInstruction() const { return instruction_; }
    const CGraphDisplay& ValueDisplay() const { return valueDisplay_; }
    const CGraphDisplay& InstructionDisplay() const { return instructionDisplay_; }
    const CGraphOil& Bar() const { return bar_; }
    CGraphSpectrum& Spectrum() { return spectrum_; }

  protected:
    int OnCreate() override;
    void OnSizeChanged(int width, int height) override;
    void OnTimer(uint32_t id) override;

  private:
    void UpdateState();
    void ShowInstruction();
    void ShowValue(bool fullRedraw);
    void OnBlinkTimer();

    PomurChannel& set_;
    std::wstring unitText_;
    std::wstring instruction_;
    CGraphDisplay valueDisplay_;
    CGraphOil bar_;
    CGraphDisplay instructionDisplay_;
    CGraphSpectrum spectrum_;
    int32_t counter_ = 0;
    bool refresh_ = false;
    int32_t state_ = kNoValue;
};
