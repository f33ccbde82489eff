#pragma once
// RecordPreviewKeys: what a module's soft keys use of its record-preview strip (the strip
// along the graph area that shows the whole record being played and moves the play
// position; it implements this face). Its six key actions, whether each can act now, and
// its selection: a selected strip holds the arrow keys, and with keys active it draws its
// frame as focused.
//
// The strip owns its actions; they live as long as the strip. UI thread only.

class Ftion;

class RecordPreviewKeys {
  public:
    // The actions in the strip's order; the two volume actions do nothing on the strip.
    enum Action {
        kScrollBack,
        kScrollForward,
        kPreviousChannel,
        kNextChannel,
        kVolumeDown,
        kVolumeUp,
    };

    virtual ~RecordPreviewKeys() = default;
    virtual Ftion& KeyAction(Action action) = 0;
    virtual bool CanAct(Action action) = 0;
    virtual bool IsSelected() const = 0;
    virtual void SetSelected(bool selected, bool keysActive) = 0;
};
