#pragma once
// A screen's keys as one table, from which both key layouts are drawn. A row is one key: its
// caption (text or picture), whether it is on, what it does and where each layout puts it,
// its soft key (index 0-18 of the soft-key manager) and its side button (the button's own
// key code, one of kSideButtonKeys). A row that names only one place is a key of that
// layout alone.
//
// The soft key runs the row's action. A side button always runs the handler of its own key
// (OnEscKey, OnF2Key, ...), so a row on both layouts gives its soft key that same handler:
// without an action of its own it takes the side key's, and naming another one is refused
// (an assertion) because the two layouts would then do different things.
//
// Some keys are drawn by the screen base's shared routines of one layout (the list keys, the
// notice keys, a graph's pages, the record strip's buttons); a step row runs such a routine
// in its place in the table, in that layout only. Rows are drawn in table order, so a later
// row overrides an earlier one at the same place. Places no row names keep their face.
//
// UI thread only.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Ftion;
class KeyPicture;

// Soft keys 0-9 are F2-F11; the others by what they are.
namespace soft_keys {
inline constexpr int kEsc = 10;
inline constexpr int kUp = 11;
inline constexpr int kLeft = 12;
inline constexpr int kRight = 13;
inline constexpr int kDown = 14;
inline constexpr int kEnter = 15;
inline constexpr int kBack = 16;
inline constexpr int kTab = 17;
inline constexpr int kHome = 18;
}  // namespace soft_keys

enum class KeyLayout { SoftKeys, SideButtons };

struct ScreenKey {
    static constexpr int kNoSoftKey = -1;
    static constexpr int kNoPair = -1;

    std::wstring caption;
    // The side button's caption where it differs from the soft key's.
    std::optional<std::wstring> sideCaption;
    bool enabled = true;
    int softKey = kNoSoftKey;
    uint32_t sideKey = 0;  // 0: no side button
    Ftion* action = nullptr;
    const KeyPicture* picture = nullptr;
    // The side button only switches on or off and keeps its caption and picture.
    bool keepsFace = false;
    // A soft-key pair (0-4) in place of a single key: caption, then the two halves.
    int pair = kNoPair;
    bool secondEnabled = false;
    Ftion* second = nullptr;
    bool pairAlt = false;
    // A step: a shared routine of one layout, or of both where it tells them apart itself.
    std::function<void()> step;
    std::optional<KeyLayout> stepLayout;
};

class ScreenKeys {
  public:
    // A key on both layouts: soft key n, the side button of key code sideKey.
    ScreenKeys& Key(int softKey, uint32_t sideKey, std::wstring_view caption, bool enabled,
                    Ftion* action = nullptr);
    // The same key with another caption on its side button.
    ScreenKeys& Key(int softKey, uint32_t sideKey, std::wstring_view caption,
                    std::wstring_view sideCaption, bool enabled, Ftion* action = nullptr);
    // A key of the soft-key layout only.
    ScreenKeys& Soft(int softKey, std::wstring_view caption, bool enabled, Ftion* action);
    // Soft keys off and without caption.
    ScreenKeys& SoftOff(std::initializer_list<int> softKeys);
    // A pair of the soft-key layout (SetKeyPair, or SetKeyPairAlt with alt).
    ScreenKeys& SoftPair(int pair, std::wstring_view caption, bool firstEnabled, Ftion* first,
                         bool secondEnabled, Ftion* second, bool alt = false);
    // A side button only (its key's handler acts).
    ScreenKeys& Side(uint32_t sideKey, std::wstring_view caption, bool enabled);
    // Side buttons switched on or off, keeping their faces.
    ScreenKeys& SideState(std::initializer_list<uint32_t> sideKeys, bool enabled);
    // The picture of the row added last.
    ScreenKeys& Picture(const KeyPicture* picture);
    // A shared routine run in its place: of one layout, or of both (one that draws each
    // layout itself).
    ScreenKeys& SoftStep(std::function<void()> step);
    ScreenKeys& SideStep(std::function<void()> step);
    ScreenKeys& Step(std::function<void()> step);

    const std::vector<ScreenKey>& Rows() const { return rows_; }

  private:
    ScreenKeys& AddStep(std::function<void()> step, std::optional<KeyLayout> layout);

    std::vector<ScreenKey> rows_;
};

// Draws the table on the layout. keyAction gives the screen's handler of a key code (null
// for a code without one).
void draw_screen_keys(const ScreenKeys& keys, KeyLayout layout,
                      const std::function<Ftion*(uint32_t)>& keyAction);
