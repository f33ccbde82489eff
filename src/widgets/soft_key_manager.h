#pragma once
// SoftKeyManager: the model behind the on-screen keys of the soft-key layout. Nineteen
// keys in three panels around the screen area: F2 to F7 on the left, F8 to F11 at the
// bottom (the ten function keys form five pairs, each with a caption label), and ESC, the
// four arrows, ENTER, BACK, TAB and HOME on the right.
//
// Screens, dialogs and widgets fill the current layer with what each key shows (a
// KeyFace) and with the callback it runs (a Ftion, held as a plain pointer: its owner
// keeps it alive while bound); a key press, from the instrument or from a touched button,
// arrives at Dispatch. Several layers exist while text is typed (typing layers, cycled by
// a key of the text field); a stack of saved states lets a modal dialog take the keys over
// and give them back.
//
// The buttons and caption labels are reached through a SoftKeyView; the manager gives a
// button a face only when it differs from the face the button holds, so screens may
// refill every key on each refresh without flicker. Without a view the model works alone.
//
// Held keys: a repeating callback runs on the press and then on every fourth auto-repeat
// (key data bit 30 set); the held-step count tells its handler how many repeated runs the
// hold has made. A non-repeating callback ignores auto-repeats.
//
// One global instance (soft_key_manager()). UI thread only; no locks.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"
#include "widgets/ftion.h"
#include "widgets/typing_key.h"

class KeyPicture;

// What one button shows.
struct KeyFace {
    uint8_t repeat = 1;  // a held button repeats its key
    int32_t enabled = 0;
    const KeyPicture* picture = nullptr;  // not owned
    std::wstring caption;
    const std::wstring* captionRef = nullptr;  // not owned; shown instead of caption when set
    std::wstring secondCaption;                // the small second line of a typing key
    gfx::FontPtr font;
    gfx::FontPtr secondFont;

    // The caption reference's text when set, else the own caption.
    const std::wstring& ShownCaption() const { return captionRef ? *captionRef : caption; }
    // All eight fields: texts by content, pictures, references and fonts by address.
    bool operator==(const KeyFace& o) const;
};

// The windows that show the keys: button k shows key k, label p the caption of pair p.
class SoftKeyView {
  public:
    virtual ~SoftKeyView() = default;
    // The face button k holds.
    virtual const KeyFace& ButtonFace(int key) const = 0;
    // Button k takes the face (enables or disables itself, lays out and repaints).
    virtual void SetButtonFace(int key, const KeyFace& face) = 0;
    // Label p shows the text, or is hidden when shown is false.
    virtual void SetPairLabel(int pair, const std::wstring& text, bool shown) = 0;
};

// One layer of the keys: what each of the 19 shows, and the callbacks by virtual-key code
// (any code, not only the 19; not owned).
struct SoftKeyLayer {
    std::array<KeyFace, 19> faces;
    std::map<uint32_t, Ftion*> callbacks;
};

// Everything a dialog saves and gives back: the whole state of the manager.
struct SoftKeyState {
    int currentLayer = 0;
    std::vector<SoftKeyLayer> layers;
    // One table of ten keys per typing layer; the typing layers come first.
    std::vector<std::array<TypingKey, 10>> typingKeys;
    std::array<std::wstring, 5> pairCaptions;
};

class SoftKeyManager {
  public:
    static constexpr int kKeyCount = 19;
    static constexpr int kPairCount = 5;
    static constexpr int kTypingKeyCount = 10;
    // The pair pictures: up, down, left and right of the left panel, then of the bottom one.
    enum PairPicture {
        LeftUp,
        LeftDown,
        LeftLeft,
        LeftRight,
        BottomUp,
        BottomDown,
        BottomLeft,
        BottomRight,
        PairPictureCount
    };

    using Layer = SoftKeyLayer;
    using TypingKeys = std::array<TypingKey, kTypingKeyCount>;
    static_assert(std::tuple_size_v<decltype(Layer::faces)> == kKeyCount);

    // The virtual-key code of key n (0 for an index outside 0-18) and the key of a code
    // (-1 for any other code).
    static uint32_t KeyCode(int n);
    static int KeyIndexOf(uint32_t code);

    // --- Windows and pictures (not owned; the soft-key panels set them) ---
    void SetView(SoftKeyView* view) { view_ = view; }
    void SetPairPictures(const std::array<const KeyPicture*, PairPictureCount>& pictures) {
        pairPictures_ = pictures;
    }

    // --- State ---
    // One layer of default faces in the key font, nothing bound, no pair captions.
    void Reset();
    // Replaces all layers by typing layers: upper case, lower case and digits (time
    // digits: the 0 key types ".:" instead of ".-e") as asked, then an extra layer of
    // unbound keys; every layer's navigation keys enabled. Nothing asked: one default
    // layer.
    void SetTypingLayers(std::wstring_view excluded, bool digits, bool upper, bool lower,
                         bool extra, bool timeDigits);
    // The next layer, after the last the first.
    void NextLayer();
    const SoftKeyState& GetState() const { return state_; }
    void SetState(SoftKeyState state);
    int LayerCount() const { return int(state_.layers.size()); }
    int CurrentLayer() const { return state_.currentLayer; }
    // The typing keys of a layer, or null for a layer without them.
    const TypingKeys* TypingKeysOf(int layer) const;

    // --- Filling keys of the current layer (n: key 0-18, p: pair 0-4) ---
    void SetKey(int n, const std::wstring* captionRef, bool enabled, const KeyPicture* picture,
                Ftion* callback);
    void SetKeyText(int n, std::wstring_view caption, bool enabled, const KeyPicture* picture,
                    Ftion* callback);
    void DisableKey(int n);
    // Two keys with the pair caption and up/down arrows (SetKeyPairAlt: left/right).
    void SetKeyPair(int p, std::wstring_view caption, bool firstEnabled, Ftion* first,
                    bool secondEnabled, Ftion* second);
    void SetKeyPairAlt(int p, std::wstring_view caption, bool firstEnabled, Ftion* first,
                       bool secondEnabled, Ftion* second);
    // Binds (enabled) or unbinds the callback of key n, or of any virtual-key code; the
    // faces stay as they are.
    void SetKeyCallbackAt(int n, bool enabled, Ftion* callback);
    void SetKeyCallback(uint32_t code, bool enabled, Ftion* callback);
    // Every key disabled, without captions or pictures, unbound; pair captions cleared.
    void ClearLayout();
    // Empties the callback maps of all layers.
    void ClearCallbacks();
    void ClearPairCaption(int p);
    void ClearPairCaptions();

    // --- Queries ---
    // Runs the key's callback (key data bit 30: an auto-repeat); true when the key was
    // consumed: a disabled key of the 19 is swallowed, an unbound code gives false.
    bool Dispatch(uint32_t code, uint32_t keyData);
    Ftion* GetCallback(uint32_t code) const;
    Ftion* GetCallbackAt(int n) const;
    // The face's enabled flag; true for codes that are none of the 19 keys.
    bool IsKeyEnabled(uint32_t code) const;
    bool IsKeyEnabledAt(int n) const;
    // The shown caption of key n; empty without a current layer or for another index.
    std::wstring GetKeyCaption(int n) const;
    const std::wstring& PairCaption(int p) const { return state_.pairCaptions.at(size_t(p)); }
    const KeyFace* Face(int n) const;

    // Gives every button whose face changed its face, and every label its pair caption.
    void Refresh();

    // Held-key counters: repeats swallowed since the last run, runs made by the hold.
    int SkipCount() const { return skipCount_; }
    int HeldSteps() const { return heldSteps_; }

  private:
    Layer* Current();
    const Layer* Current() const;
    Layer DefaultLayer() const;
    void SetFace(int n, const std::wstring* captionRef, std::wstring_view caption, bool enabled,
                 const KeyPicture* picture, Ftion* callback, bool keepPairCaption);
    void SetPair(int p, std::wstring_view caption, bool firstEnabled, Ftion* first,
                 bool secondEnabled, Ftion* second, PairPicture firstPicture);
    void ShowFace(int n);
    void ShowPairCaption(int p);
    void ClearAll();

    SoftKeyState state_;
    SoftKeyView* view_ = nullptr;  // not owned
    std::array<const KeyPicture*, PairPictureCount> pairPictures_{};
    int skipCount_ = 0;
    int heldSteps_ = 0;
};

SoftKeyManager& soft_key_manager();
// True once the soft-key panels are built (the soft-key layout), for the rest of the run.
bool& soft_key_mode();
// The soft-key layout: the panels are built, or the layout setting ("facelift" 2 or more)
// asks for them. Every choice between the two layouts of a screen tests this.
bool soft_key_layout();

// Saves the whole state on the soft-key stack, then resets the manager.
void push_soft_keys();
// Makes the most recently saved state current again; with nothing saved it only logs.
void pop_soft_keys();
// Drops every saved state and resets the manager: the end of the run, when the pictures and
// callbacks the states name go.
void forget_soft_keys();
// SetTypingLayers without time digits.
void set_typing_layers(std::wstring_view excluded, bool digits, bool upper, bool lower, bool extra);

// In soft-key mode: posts the HOME request (0x8024) to the main window (send: has the
// current screen refill its soft keys at once, 0x801E). Nothing otherwise or without a
// main window.
void post_home_request();
void send_soft_key_refresh();

inline constexpr uint32_t kHomeRequestMessage = 0x8024;
inline constexpr uint32_t kSoftKeyRefreshMessage = 0x801E;
