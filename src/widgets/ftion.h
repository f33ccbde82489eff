#pragma once
// Ftion: the callback object of a key, button or list action. Invoke runs the member
// operation it is bound to; the repeat flag says whether a held key repeats the action.
// FtionVoid and FtionBool bind a member operation of their owner (a screen, dialog or
// box) that returns nothing or a bool.
//
// Owners keep their callbacks alive while they are bound; the soft-key manager and the
// side-button bar hold plain pointers. UI thread only.

#include <cstdint>

class Ftion {
  public:
    explicit Ftion(bool repeatFlag = false) : repeat(repeatFlag) {}
    virtual ~Ftion() = default;
    Ftion(const Ftion&) = delete;
    Ftion& operator=(const Ftion&) = delete;

    virtual void Invoke() = 0;

    // 1: a held key repeats the action.
    uint8_t repeat = 0;
};

template <typename Owner>
class FtionVoid final : public Ftion {
  public:
    using Method = void (Owner::*)();
    FtionVoid(Owner* owner, Method method, bool repeatFlag = false)
        : Ftion(repeatFlag), owner_(owner), method_(method) {}
    void Invoke() override { (owner_->*method_)(); }

  private:
    Owner* owner_;  // not owned
    Method method_;
};

template <typename Owner>
class FtionBool final : public Ftion {
  public:
    using Method = bool (Owner::*)();
    FtionBool(Owner* owner, Method method, bool repeatFlag = false)
        : Ftion(repeatFlag), owner_(owner), method_(method) {}
    void Invoke() override { Call(); }
    // Runs the operation and gives its answer.
    bool Call() { return (owner_->*method_)(); }

  private:
    Owner* owner_;  // not owned
    Method method_;
};
