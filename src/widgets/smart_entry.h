#pragma once
// smart::Entry: a touch field that edits its value when tapped. It is its own edit
// interface: a tap (or Click) asks the can-edit callable, runs Edit and, when Edit
// reports a change, invokes the change notifier and then the on-changed callable.
// Subclasses choose the editor: a number dialog (smart::NumEntry), a pick list
// (smart::SelectEntry, smart::UnitEntry), a handler of the owner (smart::CustomEntry) or
// none (smart::Button, whose every tap counts as a change).
//
// The title is the caption of the editor dialogs. The notifier is not owned. UI thread only.

#include <functional>
#include <string>

#include "widgets/ftion.h"
#include "widgets/smart_display.h"

namespace smart {

class Entry : public Display, public Display::Entry {
  public:
    // Editable: the edit interface is the entry's own.
    Entry() { SetEditInterface(this); }

    void SetTitle(const std::wstring& title) { title_ = title; }
    const std::wstring& Title() const { return title_; }
    // Attaches (true) or detaches (false) the own edit interface.
    void SetEditable(bool editable) { SetEditInterface(editable ? this : nullptr); }
    void SetNotifier(Ftion* notifier) { notifier_ = notifier; }
    void SetOnChanged(std::function<void()> onChanged) { onChanged_ = std::move(onChanged); }
    void SetCanEdit(std::function<bool()> canEdit) { canEdit_ = std::move(canEdit); }

    // Edit on the field itself, without the can-edit check and without notifications.
    virtual bool EditSelf() { return Edit(*this); }
    // Opens the editor, takes the new value and shows its text on display; true when the
    // value changed.
    virtual bool Edit(Display& display) = 0;

    void OnClick(Display& display) override;

  private:
    Ftion* notifier_ = nullptr;  // not owned
    std::function<void()> onChanged_;
    std::function<bool()> canEdit_;
    std::wstring title_;
};

// The owner's editor: the handler does the edit; without one nothing changes.
class CustomEntry : public Entry {
  public:
    class Handler {
      public:
        virtual ~Handler() = default;
        // Edits the field's value; true when it changed.
        virtual bool Edit(Display& display) = 0;
    };

    void SetHandler(Handler* handler) { handler_ = handler; }
    bool Edit(Display& display) override { return handler_ ? handler_->Edit(display) : false; }

  private:
    Handler* handler_ = nullptr;  // not owned
};

// A tap is always a change: it runs the notifier and the on-changed callable.
class Button : public Entry {
  public:
    bool Edit(Display& display) override {
        (void)display;
        return true;
    }
};

}  // namespace smart
