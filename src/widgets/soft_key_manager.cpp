/*
 * Holds the model of the on-screen keys and passes its changes on to a view when one is set.
 * Screens write faces and callbacks into the current layer, and a key press enters at Dispatch,
 * which looks in that same layer to decide whether to swallow it, run a callback or leave it to
 * the caller. The whole state is one copyable value, so push_soft_keys and pop_soft_keys can swap
 * it around a dialog. Reset, SetTypingLayers or SetState must supply a layer first: with no
 * current layer, the setters of faces and callbacks change nothing.
 */
#include "widgets/soft_key_manager.h"

#include "core/log_sink.h"
#include "platform/ui/virtual_keys.h"
#include "platform/ui/window.h"
#include "system/settings_records.h"
#include "texts/about_texts.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/main_window_link.h"

namespace {

// The virtual-key codes of the 19 keys, by key index.
constexpr std::array<uint32_t, SoftKeyManager::kKeyCount> kKeyCodes{
    ui::VK_F2,     ui::VK_F2 + 1, ui::VK_F2 + 2, ui::VK_F2 + 3, ui::VK_F2 + 4,
    ui::VK_F2 + 5, ui::VK_F2 + 6, ui::VK_F2 + 7, ui::VK_F2 + 8, ui::VK_F2 + 9,
    ui::VK_ESCAPE, ui::VK_UP,     ui::VK_LEFT,   ui::VK_RIGHT,  ui::VK_DOWN,
    ui::VK_RETURN, ui::VK_BACK,   ui::VK_TAB,    ui::VK_HOME};

// Keys 0 to 9 are the function keys, paired as 2p and 2p + 1; the navigation keys start at 10.
// These indexes have to follow the order of kKeyCodes.
constexpr int kFunctionKeyCount = 10;
constexpr int kEscKey = 10;
constexpr int kEnterKey = 15;
constexpr int kHomeKey = 18;
// The auto-repeats a held repeating key lets pass between two runs.
constexpr int kRepeatsSkipped = 3;
// In the data of a key-down message, bit 30 is the previous key state: set means the key was
// already down.
constexpr uint32_t kRepeatBit = 1u << 30;

bool valid_key(int n) {
    return n >= 0 && n < SoftKeyManager::kKeyCount;
}

bool valid_pair(int p) {
    return p >= 0 && p < SoftKeyManager::kPairCount;
}

// Does no range check of its own, so pass one of the style's font indexes.
const gfx::FontPtr& style_font(int index) {
    return drawing_style().Fonts[size_t(index)];
}

std::vector<SoftKeyState>& soft_key_stack() {
    static std::vector<SoftKeyState> stack;
    return stack;
}

}  // namespace

// ShowFace relies on this to decide whether a button is updated, so a new field of KeyFace must be
// compared here or its changes will not reach the screen. An unchanged captionRef counts as equal
// even if the text behind it has changed.
bool KeyFace::operator==(const KeyFace& o) const {
    return repeat == o.repeat && enabled == o.enabled && picture == o.picture &&
           caption == o.caption && captionRef == o.captionRef && secondCaption == o.secondCaption &&
           font == o.font && secondFont == o.secondFont;
}

uint32_t SoftKeyManager::KeyCode(int n) {
    return valid_key(n) ? kKeyCodes[size_t(n)] : 0;
}

// The -1 for a foreign code makes Face return null, which is how Dispatch lets such a code go
// straight to the callback map.
int SoftKeyManager::KeyIndexOf(uint32_t code) {
    for (size_t i = 0; i < kKeyCodes.size(); ++i) {
        if (kKeyCodes[i] == code)
            return int(i);
    }
    return -1;
}

SoftKeyManager::Layer* SoftKeyManager::Current() {
    // A negative index turns into a huge unsigned value, so the single comparison below rejects it
    // along with an index past the end.
    const size_t i = size_t(state_.currentLayer);
    return i < state_.layers.size() ? &state_.layers[i] : nullptr;
}

const SoftKeyManager::Layer* SoftKeyManager::Current() const {
    const size_t i = size_t(state_.currentLayer);
    return i < state_.layers.size() ? &state_.layers[i] : nullptr;
}

// Only the font is filled in; the other fields keep the KeyFace defaults, so every key starts
// disabled.
SoftKeyManager::Layer SoftKeyManager::DefaultLayer() const {
    Layer layer;
    for (KeyFace& face : layer.faces)
        face.font = style_font(style::KeyFont);
    return layer;
}

const KeyFace* SoftKeyManager::Face(int n) const {
    const Layer* layer = Current();
    return layer && valid_key(n) ? &layer->faces[size_t(n)] : nullptr;
}

// Does nothing without a view, without a current layer or for a bad index, so callers need no
// checks of their own.
void SoftKeyManager::ShowFace(int n) {
    const KeyFace* face = Face(n);
    if (view_ && face && !(view_->ButtonFace(n) == *face))
        view_->SetButtonFace(n, *face);
}

// Unlike ShowFace this sends the text without comparing it first, and it expects a valid pair
// index.
void SoftKeyManager::ShowPairCaption(int p) {
    const std::wstring& caption = state_.pairCaptions[size_t(p)];
    if (view_)
        view_->SetPairLabel(p, caption, !caption.empty());
}

// Leaves the manager with no layer at all, so a caller must add one before it returns. The labels
// are hidden at once, but the buttons keep their old faces until the caller's Refresh.
void SoftKeyManager::ClearAll() {
    state_.currentLayer = 0;
    state_.layers.clear();
    state_.typingKeys.clear();
    for (int p = 0; p < kPairCount; ++p) {
        state_.pairCaptions[size_t(p)].clear();
        ShowPairCaption(p);
    }
}

void SoftKeyManager::Reset() {
    ClearAll();
    state_.layers.push_back(DefaultLayer());
    Refresh();
}

// The index and layers are taken as they come; an index outside the layers would leave no current
// layer. The held-key counters are not part of the state and stay as they are.
void SoftKeyManager::SetState(SoftKeyState state) {
    state_ = std::move(state);
    Refresh();
}

// With three layers the index runs 0, 1, 2, 0. With no layers it returns to 0.
void SoftKeyManager::NextLayer() {
    if (++state_.currentLayer >= LayerCount())
        state_.currentLayer = 0;
    Refresh();
}

// The tables share their index with the layers. With upper case, digits and an extra layer, layers
// 0 and 1 have a table and layer 2 gives null.
const SoftKeyManager::TypingKeys* SoftKeyManager::TypingKeysOf(int layer) const {
    return layer >= 0 && size_t(layer) < state_.typingKeys.size()
               ? &state_.typingKeys[size_t(layer)]
               : nullptr;
}

// The order of the blocks is the order in which NextLayer cycles, and the first layer asked for
// becomes the current one.
void SoftKeyManager::SetTypingLayers(std::wstring_view excluded, bool digits, bool upper,
                                     bool lower, bool extra, bool timeDigits) {
    ClearAll();
    // The alphabet as it stands now (a language file may have replaced it).
    const texts::AlphabetSection& alphabet = texts::Alphabet();
    // Builds one typing layer. The keys are enabled but get no callback here, so Dispatch returns
    // false for them until a screen binds one.
    auto typing_layer = [&](auto init, int font) {
        Layer layer;
        TypingKeys keys;
        for (int j = 0; j < kTypingKeyCount; ++j) {
            // Has to run before the captions are copied into the face below.
            init(keys[size_t(j)], j);
            KeyFace& face = layer.faces[size_t(j)];
            face.enabled = 1;
            face.font = style_font(font);
            face.secondFont = style_font(style::SmallKeyFont);
            face.caption = keys[size_t(j)].caption;
            face.secondCaption = keys[size_t(j)].secondCaption;
        }
        // Layer and table are added together, which keeps their indexes equal.
        state_.layers.push_back(std::move(layer));
        state_.typingKeys.push_back(std::move(keys));
    };
    if (upper)
        typing_layer(
            [&](TypingKey& k, int j) {
                k.InitUpper(alphabet.*texts::kAlphabetKeys[size_t(j)], excluded);
            },
            style::KeyFont);
    if (lower)
        typing_layer(
            [&](TypingKey& k, int j) {
                k.InitLower(alphabet.*texts::kAlphabetKeys[size_t(j)], excluded);
            },
            style::KeyFont);
    if (digits) {
        const std::wstring_view zeroExtra = timeDigits ? L".:" : L".-e";
        typing_layer([&](TypingKey& k, int j) { k.InitDigit(j, j == 0 ? zeroExtra : L""); },
                     style::LargeKeyFont);
    }
    // This layer has no typing table, so it must come after the typing layers or their indexes
    // would no longer match. Its function keys stay disabled until a screen fills them.
    if (extra) {
        Layer layer;
        for (int j = 0; j < kFunctionKeyCount; ++j)
            layer.faces[size_t(j)].font = style_font(style::KeyFont);
        state_.layers.push_back(std::move(layer));
    }
    // A current layer always exists.
    if (state_.layers.empty())
        state_.layers.push_back(DefaultLayer());
    // Runs once all layers exist, so the default layer is covered too. ESC, ENTER and HOME do not
    // repeat while held; the arrows, BACK and TAB do. This flag belongs to the button, whereas
    // Dispatch goes by the callback's own repeat flag.
    for (Layer& layer : state_.layers) {
        for (int n = kFunctionKeyCount; n < kKeyCount; ++n) {
            KeyFace& face = layer.faces[size_t(n)];
            face = KeyFace();
            face.enabled = 1;
            face.repeat = (n == kEscKey || n == kEnterKey || n == kHomeKey) ? 0 : 1;
        }
    }
    Refresh();
}

// The common path of all key setters. Fonts and the second caption are left alone. A function key
// set on its own clears the caption of pair n / 2, so key 7 clears pair 3.
void SoftKeyManager::SetFace(int n, const std::wstring* captionRef, std::wstring_view caption,
                             bool enabled, const KeyPicture* picture, Ftion* callback,
                             bool keepPairCaption) {
    Layer* layer = Current();
    if (!layer || !valid_key(n))
        return;
    KeyFace& face = layer->faces[size_t(n)];
    face.enabled = enabled ? 1 : 0;
    face.captionRef = captionRef;
    face.caption = caption;
    face.picture = picture;
    // Without a callback the face keeps the repeat flag it had.
    if (callback)
        face.repeat = callback->repeat;
    ShowFace(n);
    // A disabled key loses its binding even when a callback is passed, and a null pointer is never
    // stored.
    if (enabled && callback)
        layer->callbacks[KeyCode(n)] = callback;
    else
        layer->callbacks.erase(KeyCode(n));
    // A function key set alone does not keep its pair's caption.
    if (!keepPairCaption && n < kFunctionKeyCount)
        ClearPairCaption(n / 2);
}

void SoftKeyManager::SetKey(int n, const std::wstring* captionRef, bool enabled,
                            const KeyPicture* picture, Ftion* callback) {
    SetFace(n, captionRef, {}, enabled, picture, callback, false);
}

// Passes no caption reference, because a reference would be shown in place of the text.
void SoftKeyManager::SetKeyText(int n, std::wstring_view caption, bool enabled,
                                const KeyPicture* picture, Ftion* callback) {
    SetFace(n, nullptr, caption, enabled, picture, callback, false);
}

// Also unbinds the key and, for a function key, clears its pair's caption; Dispatch then swallows
// the key.
void SoftKeyManager::DisableKey(int n) {
    SetKey(n, nullptr, false, nullptr, nullptr);
}

void SoftKeyManager::SetPair(int p, std::wstring_view caption, bool firstEnabled, Ftion* first,
                             bool secondEnabled, Ftion* second, PairPicture firstPicture) {
    if (!valid_pair(p))
        return;
    std::wstring& pairCaption = state_.pairCaptions[size_t(p)];
    if (firstEnabled || secondEnabled) {
        // Screens refill their pairs often, so the label is touched only when its text differs.
        if (pairCaption != caption) {
            pairCaption = caption;
            ShowPairCaption(p);
        }
    } else {
        pairCaption.clear();
        ShowPairCaption(p);
    }
    // Pairs 3 and 4 are in the bottom panel.
    const int picture = firstPicture + (p >= 3 ? BottomUp : LeftUp);
    // The bottom pictures lie four places after the left ones. For pair 3 with LeftLeft the index
    // is 2 + 4 = 6, BottomLeft, and the second key takes 7, BottomRight. The final true keeps
    // SetFace from clearing the caption set above.
    SetFace(2 * p, nullptr, {}, firstEnabled, pairPictures_[size_t(picture)], first, true);
    SetFace(2 * p + 1, nullptr, {}, secondEnabled, pairPictures_[size_t(picture + 1)], second,
            true);
}

void SoftKeyManager::SetKeyPair(int p, std::wstring_view caption, bool firstEnabled, Ftion* first,
                                bool secondEnabled, Ftion* second) {
    SetPair(p, caption, firstEnabled, first, secondEnabled, second, LeftUp);
}

void SoftKeyManager::SetKeyPairAlt(int p, std::wstring_view caption, bool firstEnabled,
                                   Ftion* first, bool secondEnabled, Ftion* second) {
    SetPair(p, caption, firstEnabled, first, secondEnabled, second, LeftLeft);
}

void SoftKeyManager::SetKeyCallbackAt(int n, bool enabled, Ftion* callback) {
    if (valid_key(n))
        SetKeyCallback(KeyCode(n), enabled, callback);
}

// Binding does not enable anything: if the code is one of the 19 keys and its face is disabled,
// Dispatch swallows the press before looking at the callback.
void SoftKeyManager::SetKeyCallback(uint32_t code, bool enabled, Ftion* callback) {
    Layer* layer = Current();
    if (!layer)
        return;
    if (enabled && callback)
        layer->callbacks[code] = callback;
    else
        layer->callbacks.erase(code);
}

// Affects only the current layer; fonts, second captions and repeat flags remain.
void SoftKeyManager::ClearLayout() {
    if (Layer* layer = Current()) {
        for (KeyFace& face : layer->faces) {
            face.enabled = 0;
            face.captionRef = nullptr;
            face.caption.clear();
            face.picture = nullptr;
        }
        // Letter keys bound by code go too: their callbacks belong to the page being left.
        layer->callbacks.clear();
        for (int n = 0; n < kKeyCount; ++n)
            ShowFace(n);
    }
    ClearPairCaptions();
}

// The faces stay enabled, so a press of such a key is then reported as not consumed.
void SoftKeyManager::ClearCallbacks() {
    for (Layer& layer : state_.layers)
        layer.callbacks.clear();
}

void SoftKeyManager::ClearPairCaption(int p) {
    if (!valid_pair(p))
        return;
    std::wstring& caption = state_.pairCaptions[size_t(p)];
    if (caption.empty())
        return;
    caption.clear();
    ShowPairCaption(p);
}

void SoftKeyManager::ClearPairCaptions() {
    for (int p = 0; p < kPairCount; ++p)
        ClearPairCaption(p);
}

bool SoftKeyManager::Dispatch(uint32_t code, uint32_t keyData) {
    const int n = KeyIndexOf(code);
    // A code outside the 19 keys has no face and passes this test.
    if (const KeyFace* face = Face(n); face && !face->enabled)
        return true;
    Ftion* callback = GetCallback(code);
    if (!callback)
        return false;
    const bool held = (keyData & kRepeatBit) != 0;
    // Auto-repeats of a non-repeating callback are still reported as consumed, so the caller does
    // not handle them as an unbound key.
    if (!callback->repeat) {
        if (!held)
            callback->Invoke();
        return true;
    }
    // The press runs the callback, repeats 1 to 3 are swallowed and repeat 4 runs it with a
    // held-step count of 1; repeat 8 runs it with 2. One pair of counters serves all keys, and a
    // new press of a repeating key clears it.
    if (!held) {
        skipCount_ = 0;
        heldSteps_ = 0;
    } else if (skipCount_ < kRepeatsSkipped) {
        ++skipCount_;
        return true;
    } else {
        skipCount_ = 0;
        ++heldSteps_;
    }
    // The counters are updated first, so the handler reads the value for this run. No layer data
    // is used afterwards, so the callback can refill or replace the layers.
    callback->Invoke();
    return true;
}

Ftion* SoftKeyManager::GetCallback(uint32_t code) const {
    const Layer* layer = Current();
    if (!layer)
        return nullptr;
    const auto it = layer->callbacks.find(code);
    return it == layer->callbacks.end() ? nullptr : it->second;
}

Ftion* SoftKeyManager::GetCallbackAt(int n) const {
    return valid_key(n) ? GetCallback(KeyCode(n)) : nullptr;
}

bool SoftKeyManager::IsKeyEnabled(uint32_t code) const {
    const int n = KeyIndexOf(code);
    return n < 0 || IsKeyEnabledAt(n);
}

// Without a current layer all 19 keys count as disabled.
bool SoftKeyManager::IsKeyEnabledAt(int n) const {
    const KeyFace* face = Face(n);
    return face && face->enabled;
}

std::wstring SoftKeyManager::GetKeyCaption(int n) const {
    const KeyFace* face = Face(n);
    return face ? face->ShownCaption() : std::wstring();
}

void SoftKeyManager::Refresh() {
    for (int n = 0; n < kKeyCount; ++n)
        ShowFace(n);
    for (int p = 0; p < kPairCount; ++p)
        ShowPairCaption(p);
}

SoftKeyManager& soft_key_manager() {
    static SoftKeyManager manager;
    return manager;
}

bool& soft_key_mode() {
    static bool mode = false;
    return mode;
}

bool soft_key_layout() {
    return soft_key_mode() || layout_settings().facelift >= 2;
}

void push_soft_keys() {
    SoftKeyManager& manager = soft_key_manager();
    // GetState returns a reference to the live state, so this copy must be made before Reset
    // clears it. The copy holds the same callback and picture pointers, which must stay valid
    // until the state is restored.
    soft_key_stack().push_back(manager.GetState());
    manager.Reset();
}

void pop_soft_keys() {
    std::vector<SoftKeyState>& stack = soft_key_stack();
    if (stack.empty()) {
        utils::log_line(L"pop_soft_keys: nothing saved");
        return;
    }
    // The entry leaves the stack before it becomes current, so nested dialogs restore in reverse
    // order, one pop for each push.
    SoftKeyState state = std::move(stack.back());
    stack.pop_back();
    soft_key_manager().SetState(std::move(state));
}

void forget_soft_keys() {
    soft_key_stack().clear();
    soft_key_manager().Reset();
}

void set_typing_layers(std::wstring_view excluded, bool digits, bool upper, bool lower,
                       bool extra) {
    soft_key_manager().SetTypingLayers(excluded, digits, upper, lower, extra, false);
}

// Posting only queues the message, so the caller finishes its own work before the request is
// handled.
void post_home_request() {
    if (!soft_key_mode())
        return;
    if (ui::Window* main = main_window())
        main->PostMessage(kHomeRequestMessage);
}

// Sending waits for the main window's handler to return, unlike the posted HOME request.
void send_soft_key_refresh() {
    if (!soft_key_mode())
        return;
    if (ui::Window* main = main_window())
        main->SendMessage(kSoftKeyRefreshMessage);
}
