#include "shell/screen_keys.h"

#include <cassert>
#include <utility>

#include "widgets/btn_bar.h"
#include "widgets/soft_key_manager.h"

ScreenKeys& ScreenKeys::Key(int softKey, uint32_t sideKey, std::wstring_view caption, bool enabled,
                            Ftion* action) {
    ScreenKey row;
    row.caption = caption;
    row.enabled = enabled;
    row.softKey = softKey;
    row.sideKey = sideKey;
    row.action = action;
    rows_.push_back(std::move(row));
    return *this;
}

ScreenKeys& ScreenKeys::Key(int softKey, uint32_t sideKey, std::wstring_view caption,
                            std::wstring_view sideCaption, bool enabled, Ftion* action) {
    Key(softKey, sideKey, caption, enabled, action);
    rows_.back().sideCaption = std::wstring(sideCaption);
    return *this;
}

ScreenKeys& ScreenKeys::Soft(int softKey, std::wstring_view caption, bool enabled, Ftion* action) {
    return Key(softKey, 0, caption, enabled, action);
}

ScreenKeys& ScreenKeys::SoftOff(std::initializer_list<int> softKeys) {
    for (int n : softKeys)
        Key(n, 0, L"", false, nullptr);
    return *this;
}

ScreenKeys& ScreenKeys::SoftPair(int pair, std::wstring_view caption, bool firstEnabled,
                                 Ftion* first, bool secondEnabled, Ftion* second, bool alt) {
    ScreenKey row;
    row.caption = caption;
    row.pair = pair;
    row.enabled = firstEnabled;
    row.action = first;
    row.secondEnabled = secondEnabled;
    row.second = second;
    row.pairAlt = alt;
    rows_.push_back(std::move(row));
    return *this;
}

ScreenKeys& ScreenKeys::Side(uint32_t sideKey, std::wstring_view caption, bool enabled) {
    return Key(ScreenKey::kNoSoftKey, sideKey, caption, enabled, nullptr);
}

ScreenKeys& ScreenKeys::SideState(std::initializer_list<uint32_t> sideKeys, bool enabled) {
    for (uint32_t code : sideKeys) {
        Side(code, L"", enabled);
        rows_.back().keepsFace = true;
    }
    return *this;
}

ScreenKeys& ScreenKeys::Picture(const KeyPicture* picture) {
    if (!rows_.empty())
        rows_.back().picture = picture;
    return *this;
}

ScreenKeys& ScreenKeys::SoftStep(std::function<void()> step) {
    return AddStep(std::move(step), KeyLayout::SoftKeys);
}

ScreenKeys& ScreenKeys::SideStep(std::function<void()> step) {
    return AddStep(std::move(step), KeyLayout::SideButtons);
}

ScreenKeys& ScreenKeys::Step(std::function<void()> step) {
    return AddStep(std::move(step), std::nullopt);
}

ScreenKeys& ScreenKeys::AddStep(std::function<void()> step, std::optional<KeyLayout> layout) {
    ScreenKey row;
    row.step = std::move(step);
    row.stepLayout = layout;
    rows_.push_back(std::move(row));
    return *this;
}

namespace {

void draw_soft_key(const ScreenKey& row, const std::function<Ftion*(uint32_t)>& keyAction) {
    SoftKeyManager& keys = soft_key_manager();
    if (row.pair != ScreenKey::kNoPair) {
        if (row.pairAlt)
            keys.SetKeyPairAlt(row.pair, row.caption, row.enabled, row.action, row.secondEnabled,
                               row.second);
        else
            keys.SetKeyPair(row.pair, row.caption, row.enabled, row.action, row.secondEnabled,
                            row.second);
        return;
    }
    if (row.softKey == ScreenKey::kNoSoftKey)
        return;
    Ftion* sideAction = row.sideKey != 0 ? keyAction(row.sideKey) : nullptr;
    // Both layouts must do the same: the side button can only run its key's handler.
    assert(row.sideKey == 0 || row.action == nullptr || row.action == sideAction);
    Ftion* action = row.action != nullptr ? row.action : sideAction;
    if (action == nullptr && row.caption.empty() && row.picture == nullptr && !row.enabled)
        keys.DisableKey(row.softKey);
    else
        keys.SetKeyText(row.softKey, row.caption, row.enabled, row.picture, action);
}

void draw_side_button(const ScreenKey& row) {
    if (row.sideKey == 0)
        return;
    const int index = side_button_index(row.sideKey);
    assert(index >= 0);
    if (index < 0)
        return;
    BtnBar& bar = screen_button_bar();
    if (row.keepsFace)
        bar.EnableButton(index, row.enabled);
    else
        bar.SetButtonText(index, row.picture, row.sideCaption ? *row.sideCaption : row.caption,
                          row.enabled);
}

}  // namespace

void draw_screen_keys(const ScreenKeys& keys, KeyLayout layout,
                      const std::function<Ftion*(uint32_t)>& keyAction) {
    for (const ScreenKey& row : keys.Rows()) {
        if (row.step) {
            if (!row.stepLayout || *row.stepLayout == layout)
                row.step();
        } else if (layout == KeyLayout::SoftKeys) {
            draw_soft_key(row, keyAction);
        } else {
            draw_side_button(row);
        }
    }
}
