/*
 * Shows how far a channel's level has fallen against its reference, and blinks an instruction
 * while it is too high. Refresh and Poll both update the channel, derive the state, then rewrite
 * value, bar and instruction; they differ in refresh_, which decides whether the state is forced
 * or evaluated. The state chooses text, picture and timer, and the timer only steps the counter
 * that ShowInstruction draws.
 */
#include "modules/wnd_pomur.h"

#include <cmath>

#include "core/unit.h"
#include "engine/pomur_channel.h"
#include "storage/data_buffer.h"
#include "texts/lubrication_texts.h"
#include "texts/value_formats.h"
#include "widgets/drawing_style.h"

namespace {

// The channel colour of the value line.
gfx::Colour channel_colour(uint8_t channel) {
    // The index wraps at four, so channel 5 takes the colour of channel 1.
    return drawing_style().Markers.signal[channel % 4].colour;
}

}  // namespace

bool WndPomur::Create(ui::Window* parent, const gfx::Rect& rect, int controlId) {
    return CreateChild(parent, rect, controlId);
}

int WndPomur::OnCreate() {
    unitText_.clear();
    if (r6600::DataBuffer* overall = set_.GetOverall()) {
        if (const r6600::Unit* unit = overall->GetUnit(0))
            unitText_ = unit->GetText();
    }
    valueDisplay_.textColour = channel_colour(set_.GetChannel());
    valueDisplay_.singleLine = true;
    instructionDisplay_.singleLine = true;
    bar_.LoadPictures();
    const gfx::Rect none(0, 0, 0, 0);
    if (!valueDisplay_.CreateChild(this, none, 0) || !bar_.CreateChild(this, none, 0) ||
        !instructionDisplay_.CreateChild(this, none, 0))
        return -1;
    if (set_.GetSpectrum() != nullptr && !spectrum_.Attach(this, set_.GetSpectrum()))
        return -1;
    return 0;
}

void WndPomur::OnSizeChanged(int width, int height) {
    // With both line heights at 20, the value spans 1 to 21, the bar 23 to 63, the instruction 65
    // to 85, and the spectrum starts at 87.
    const int h = valueDisplay_.GetHeightForLines(1);
    const int h2 = instructionDisplay_.GetHeightForLines(1);
    valueDisplay_.MoveWindow(gfx::Rect(1, 1, width - 1, 1 + h));
    bar_.MoveWindow(gfx::Rect(1, h + 3, width - 1, 3 * h + 3));
    instructionDisplay_.MoveWindow(gfx::Rect(1, 3 * h + 5, width - 1, 3 * h + 5 + h2));
    if (spectrum_.GetBuffer() != nullptr)
        spectrum_.ShowAt(gfx::Rect(1, 3 * h + h2 + 7, width - 1, height - 1), 0);
    Refresh();
}

double WndPomur::Percentage() const {
    // The reference is the divisor, so zero or less must be caught here.
    if (!set_.IsValid() || set_.GetReference() <= 0.0)
        return 0.0;
    return set_.GetCurrent() / set_.GetReference() * 100.0;
}

std::wstring WndPomur::FormatValueText() const {
    if (!set_.IsValid())
        return L"- " + unitText_;
    // Adding 0.5 before truncation rounds to the nearest percent: 66.4 gives 66 and 66.5 gives 67.
    const int percent = static_cast<int>(std::trunc(Percentage() + 0.5));
    return format_value_engineering(set_.GetCurrent()) + L" " + unitText_ + L" / " +
           std::to_wstring(percent) + L"% " + texts::Pomur().Of + L" " +
           format_value_engineering(set_.GetReference()) + L" " + unitText_;
}

// The order of the tests decides. A current of 0.2 against a reference of 0.25 is 80 %, yet gives
// kGreased because the low level is tested before the percentage; 0.5 against 1.0 is 50 % and
// gives kGreaseSlow.
int32_t WndPomur::EvaluateState(bool refresh, bool valid, double current, double reference,
                                double percent) {
    if (refresh)
        return kRefreshed;
    if (!valid)
        return kNoValue;
    if (current < kLowLevel || reference <= 0.0)
        return kGreased;
    if (percent > 66.666)
        return kGreaseFast;
    if (percent > 33.3333)
        return kGreaseSlow;
    return kGreased;
}

void WndPomur::UpdateState() {
    // Set ahead of the state comparison, so the bar colour follows the level even when the state
    // stays the same.
    bar_.SetSingleColour(set_.GetCurrent() < kLowLevel);
    const int32_t next = EvaluateState(refresh_, set_.IsValid(), set_.GetCurrent(),
                                       set_.GetReference(), Percentage());
    // An unchanged state leaves timer and counter alone, so new values do not disturb the
    // blinking.
    if (next == state_)
        return;
    state_ = next;
    switch (next) {
        case kNoValue:
            instruction_.clear();
            bar_.ShowNoPicture();
            break;
        case kRefreshed:
            // Text and picture stay as they were, but the timer stops below. Poll never evaluates
            // to this state, so the next new value always counts as a change and starts the timer
            // again if needed.
            break;
        case kGreased:
            instruction_ = texts::Pomur().Greased;
            bar_.ShowGreen();
            break;
        case kGreaseSlow:
            instruction_ = texts::Pomur().Grease;
            bar_.ShowYellow();
            SetTimer(kBlinkTimer, kSlowBlinkMs);
            // Returns past the KillTimer at the end, which is for the states that do not blink.
            return;
        case kGreaseFast:
            instruction_ = texts::Pomur().Grease;
            bar_.ShowRed();
            SetTimer(kBlinkTimer, kFastBlinkMs);
            return;
        default:
            break;
    }
    KillTimer(kBlinkTimer);
    counter_ = 0;
}

void WndPomur::ShowInstruction() {
    // The counter gives both the dots and the picture: at 3 the text ends in three dots and
    // picture 3 is drawn.
    instructionDisplay_.SetText(instruction_ + std::wstring(size_t(counter_), L'.'));
    bar_.DrawPicture(counter_);
    bar_.Invalidate(false);
}

void WndPomur::ShowValue(bool fullRedraw) {
    const std::wstring text = FormatValueText();
    if (fullRedraw) {
        valueDisplay_.textColour = channel_colour(set_.GetChannel());
        valueDisplay_.SetText(text);
    } else {
        valueDisplay_.SetTextIfChanged(text);
    }
}

void WndPomur::Refresh() {
    refresh_ = true;
    set_.Update();
    UpdateState();
    ShowValue(true);
    bar_.SetValue(Percentage());
    bar_.DrawBars();
    ShowInstruction();
    if (spectrum_.GetBuffer() != nullptr)
        spectrum_.Refresh();
    Redraw();
}

void WndPomur::Poll() {
    refresh_ = false;
    set_.Update();
    if (!set_.HasNewValue())
        return;
    UpdateState();
    ShowValue(false);
    bar_.SetValue(Percentage());
    bar_.DrawBars();
    ShowInstruction();
    spectrum_.PollBuffer();
    set_.ClearNewValue();
}

void WndPomur::OnBlinkTimer() {
    counter_ = counter_ >= 4 ? 0 : counter_ + 1;
    ShowInstruction();
}

void WndPomur::OnTimer(uint32_t id) {
    if (id == kBlinkTimer)
        OnBlinkTimer();
    else
        CWndDoubleBuffer::OnTimer(id);
}
