/*
 * Drives the on-screen keyboard with simulated touches and a simulated clock, and checks what the
 * focused window gets from it. The fixture gives the focus to a small child window that logs
 * characters and key messages; a test then opens the keyboard, looks keys up by character, code or
 * type, and touches their screen centres. A lookup searches the layer that is current at that
 * moment, so a test must switch layers before it asks for a key of another one. Some tests change
 * the shared keyboard texts or the layout, so the order of changing them and building a keyboard
 * matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/virtual_keys.h"
#include "texts/keyboard_texts.h"
#include "widgets/on_screen_keyboard.h"
#include "widgets_fixture.h"

namespace {

// The focus window: records what the keyboard posts, with the time.
class Receiver : public ui::Window {
  public:
    std::wstring chars;
    std::vector<std::pair<uint32_t, int64_t>> keys;  // message, time
    // Both key handlers read the clock through this pointer, so it must be set before the first
    // key message; SetUp does so before it creates the window.
    const ui::Harness* harness = nullptr;

  protected:
    void OnChar(const ui::Message& m) override {
        // Control characters stay out of the text: a backspace (0x08) or a carriage return (0x0D)
        // would otherwise show up in the compared strings.
        if (m.character >= 0x20)
            chars += m.character;
    }
    void OnKeyDown(const ui::Message& m) override { keys.emplace_back(m.id, harness->Now()); }
    void OnKeyUp(const ui::Message& m) override { keys.emplace_back(m.id, harness->Now()); }
};

// Adds up the key widths of one row, counted from 0. A separator ends a row, so the sum is
// returned when the row's own separator is met: for row 2 the first two separators clear the sum
// and the third returns it. A row without a closing separator gives -1, as does a row past the
// end.
int row_units(const MyOsk2::Layer& layer, int row) {
    int r = 0, sum = 0;
    for (const auto& key : layer) {
        if (key->IsRowSeparator()) {
            if (r++ == row)
                return sum;
            sum = 0;
        } else {
            sum += key->width;
        }
    }
    return -1;
}

class OnScreenKeyboardTest : public test::WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        StartLayout();  // the soft-key layout by default
        receiver_.harness = &harness_;
        ASSERT_TRUE(
            receiver_.Create(L"Wnd", L"", ui::WS_CHILD | ui::WS_VISIBLE, {0, 0, 5, 5}, &main_, 3));
        receiver_.SetFocus();
    }
    void TearDown() override {
        HideKeyboard();
        // The texts outlive the test, and a changed row would shape the keyboards that later tests
        // build.
        texts::Keyboard().lower3 = saved_lower3_;
        texts::Keyboard().symbols3 = saved_symbols3_;
        WidgetsTest::TearDown();
    }
    MyOsk2& Show(bool numeric = false, bool colon = false) {
        ShowKeyboardEx(numeric, false, colon);
        harness_.RunUntilIdle();
        EXPECT_NE(on_screen_keyboard(), nullptr);
        return *on_screen_keyboard();
    }
    // The centre (screen) of the first key of the current layer that matches.
    template <typename Pred>
    gfx::Point Find(Pred pred) {
        // Key rectangles are in the keyboard's client coordinates, while the harness takes screen
        // points. If nothing matches, the failure is recorded and the test goes on with a default
        // point.
        MyOsk2& k = *on_screen_keyboard();
        for (const auto& key : k.LayerAt(k.CurrentLayer())) {
            if (!key->IsRowSeparator() && pred(*key)) {
                const gfx::Rect r = k.ClientToScreen(key->rect);
                return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
            }
        }
        ADD_FAILURE() << "no such key";
        return {};
    }
    gfx::Point Char(wchar_t c) {
        // The match is on the first character and is case-sensitive, so L'Q' is found only while
        // the layer with capitals is current. This makes each lookup a check of the layer as well.
        return Find([c](const MyOskKey& key) {
            auto* s = dynamic_cast<const MyOskSymbolsKey*>(&key);
            return s && !s->characters.empty() && s->characters[0] == c;
        });
    }
    gfx::Point Code(uint32_t code) {
        return Find([code](const MyOskKey& key) {
            auto* c = dynamic_cast<const MyOskCodeKey*>(&key);
            return c && c->code == code;
        });
    }
    gfx::Point Shift() {
        // The cast pointer itself is the answer: Find treats a non-null one as a match.
        return Find([](const MyOskKey& key) { return dynamic_cast<const MyOskShiftKey*>(&key); });
    }

    Receiver receiver_;
    // A copy, not a reference, made when the fixture is built and so before a test body can change
    // the text.
    const std::wstring saved_lower3_ = texts::Keyboard().lower3;
    const std::wstring saved_symbols3_ = texts::Keyboard().symbols3;
};

TEST_F(OnScreenKeyboardTest, ShiftTypesOneCapitalAndTwiceLocksCaps) {
    Show();
    harness_.Tap(Shift());
    harness_.Tap(Char(L'Q'));  // the upper-case layer shows
    harness_.Tap(Char(L'w'));  // and the lower-case one again
    EXPECT_EQ(receiver_.chars, L"Qw");

    harness_.Tap(Shift());
    harness_.Tap(Shift());
    // State 2 is caps lock. It outlasts both Q and W below, whereas the single touch above was
    // used up by one character.
    EXPECT_EQ(on_screen_keyboard()->shiftState, 2);
    harness_.Tap(Char(L'Q'));
    harness_.Tap(Char(L'W'));
    harness_.Tap(Shift());  // the third touch ends caps lock
    harness_.Tap(Char(L'e'));
    EXPECT_EQ(receiver_.chars, L"QwQWe");
}

TEST_F(OnScreenKeyboardTest, HeldBackRepeatsAfterHalfASecondEvery90Ms) {
    Show();
    harness_.PointerDown(Code(ui::VK_BACK));
    harness_.Advance(700);
    harness_.PointerUp(Code(ui::VK_BACK));
    std::vector<int64_t> downs;
    int ups = 0;
    for (const auto& [message, at] : receiver_.keys) {
        if (message == ui::WM_KEYDOWN)
            downs.push_back(at);
        else
            ++ups;
    }
    // The clock still reads 0 at the touch. The first repeat comes at 500, the next at 590 and
    // 680; the one due at 770 falls after the release at 700.
    EXPECT_EQ(downs, (std::vector<int64_t>{0, 500, 590, 680}));
    EXPECT_EQ(ups, 1);
    EXPECT_EQ(receiver_.keys.back().first, ui::WM_KEYUP);
}

TEST_F(OnScreenKeyboardTest, HeldCharacterOpensThePopupOfAlternatives) {
    MyOsk2& k = Show();
    harness_.PointerDown(Char(L'e'));
    // Stopping 1 ms short and then adding it pins the delay to exactly 500 ms.
    harness_.Advance(499);
    EXPECT_EQ(k.Popup(), nullptr);
    harness_.Advance(1);
    ASSERT_NE(k.Popup(), nullptr);
    const auto& items = k.Popup()->Items();
    ASSERT_GE(items.size(), 2u);
    EXPECT_EQ(items[0].character, L'e');
    EXPECT_EQ(items[1].character, L'3');
    EXPECT_LT(items[1].rect.bottom, items[0].rect.top);  // above the key
    EXPECT_EQ(items[1].rect.left, items[0].rect.left);
    // Item rectangles are relative to the popup, so the popup converts them, not the keyboard. The
    // point has to be worked out before the release, which closes the popup and ends the use of
    // the items reference.
    const gfx::Rect three = k.Popup()->ClientToScreen(items[1].rect);
    const gfx::Point over{(three.left + three.right) / 2, (three.top + three.bottom) / 2};
    harness_.PointerMove(over);
    harness_.PointerUp(over);
    EXPECT_EQ(receiver_.chars, L"3");
    EXPECT_EQ(k.Popup(), nullptr);  // released after its own handler
    EXPECT_EQ(k.Pressed(), nullptr);
}

TEST_F(OnScreenKeyboardTest, RowsFillTheWidthAndFollowTheKeyboardTexts) {
    // The widest row of the letter layers is 1200 units; the symbols layer's third row
    // has as many keys as its text has pieces.
    texts::Keyboard().symbols3 = L"/\\ ; : \" ' ?\u00BF *";
    // The layers take their keys from the texts when the keyboard is built, so the text above has
    // to be set first.
    MyOsk2& k = Show();
    EXPECT_EQ(k.UnitWidth(), 1200);
    EXPECT_EQ(row_units(k.LayerAt(0), 2), 1200);
    EXPECT_EQ(row_units(k.LayerAt(2), 2), 1200);
    EXPECT_EQ(row_units(k.LayerAt(0), 0), 1100);
    EXPECT_EQ(row_units(k.LayerAt(0), 1), 1150);
    for (int layer = 0; layer < 3; ++layer)
        EXPECT_EQ(row_units(k.LayerAt(layer), 3), 1200) << layer;
    const int cx = k.GetClientRect().Width();
    for (const auto& key : k.LayerAt(0)) {
        if (auto* c = dynamic_cast<const MyOskCodeKey*>(key.get());
            c && (c->code == ui::VK_BACK || c->code == ui::VK_RETURN)) {
            // Rows may add up to less than 1200 units, like the 1100 and 1150 above, and still
            // Backspace and Return must end exactly at the client edge.
            EXPECT_EQ(c->rect.right, cx);
        }
    }
    // The bottom two fifths of the work area.
    const auto& area = r6600::screen_area();
    EXPECT_EQ(k.GetNormalRect(),
              gfx::Rect(area.left, area.bottom - 2 * area.height / 5, area.right, area.bottom));
    EXPECT_GE(k.FontIndex(), 0);

    texts::Keyboard().lower3 = L"a  b c d e f g h i j k l";  // twelve pieces, a double space
    MyOsk2 wide(false, false);
    for (const auto& key : wide.LayerAt(0)) {
        if (auto* c = dynamic_cast<const MyOskCodeKey*>(key.get()); c && c->code == ui::VK_SPACE) {
            EXPECT_EQ(c->width, 900);
        }
    }
    texts::Keyboard().lower3 = L"a b";  // a short row: no negative widths
    MyOsk2 narrow(false, false);
    for (const auto& key : narrow.LayerAt(2))
        EXPECT_GE(key->width, 0);
}

TEST_F(OnScreenKeyboardTest, NumericKeypadKeepsItsOnlyLayer) {
    MyOsk2& k = Show(true, true);
    // The keypad sits at index 2, where the full keyboard has its symbols, and Find works
    // unchanged because it goes by the current layer.
    EXPECT_EQ(k.CurrentLayer(), 2);
    EXPECT_TRUE(k.LayerAt(0).empty());
    harness_.Tap(Char(L':'));
    harness_.Tap(Char(L'7'));
    EXPECT_EQ(receiver_.chars, L":7");
    EXPECT_EQ(k.CurrentLayer(), 2);
}

TEST_F(OnScreenKeyboardTest, NothingIsShownWithoutTouchOrInTheClassicLayout) {
    test::change_display_settings([](r6600::DisplaySettings& s) { s.enableTouchscreen = false; });
    ShowKeyboard(false, false);
    EXPECT_EQ(on_screen_keyboard(), nullptr);
    HideKeyboard();  // only repaints
    test::change_display_settings([](r6600::DisplaySettings& s) { s.enableTouchscreen = true; });
    // Touch is on again here, so the layout alone keeps the keyboard away.
    layout_record().layout = LayoutRecord::kSideButtonLayout;
    ShowKeyboard(false, false);
    EXPECT_EQ(on_screen_keyboard(), nullptr);
    layout_record().layout = LayoutRecord::kSoftKeyLayout;
    ShowKeyboard(false, false);
    MyOsk2* first = on_screen_keyboard();
    ASSERT_NE(first, nullptr);
    ShowKeyboard(true, false);  // a second one leaves the first
    EXPECT_EQ(on_screen_keyboard(), first);
    // Layer 0 shows that the second call did not switch the open keyboard to another layer either.
    EXPECT_EQ(first->CurrentLayer(), 0);
    HideKeyboard();
    EXPECT_EQ(on_screen_keyboard(), nullptr);
}

}  // namespace
