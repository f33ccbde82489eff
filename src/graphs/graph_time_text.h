#pragma once
// GraphTimeText: the measuring-time part of a graph's header. Before and after a run it
// shows the duration (" T:12s"); while a run goes on, the elapsed whole seconds right-aligned
// in a field as wide as the duration's digit count, then the duration (" T: 5s/12s").
//
// A plain value held by every graph. UI thread only.

#include <cstdint>
#include <string>

class GraphTimeText {
  public:
    // A duration of 0 or less empties every text; otherwise the total is the duration with
    // the "precision params" digits, trimmed. Either way the current text becomes the base
    // text and the last count -1.
    void SetDuration(double seconds);
    // Current text = base text, last count -1.
    void Reset();
    // False, with nothing changed, when the count equals the last one; else the current text
    // becomes the progress form of the count, and true (the caller repaints the header).
    bool Update(int32_t elapsedSeconds);
    const std::wstring& GetCurrentText() const { return current_; }

    // Decimal digits of the whole seconds of a duration: 1 for n <= 0.
    static int32_t DigitCount(double seconds);

  private:
    std::wstring total_;
    std::wstring base_;
    int32_t width_ = 0;  // 0: no progress form (no duration)
    std::wstring current_;
    int32_t lastCount_ = -1;
};
