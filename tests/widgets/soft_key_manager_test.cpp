// The soft-key model through a view that records what the buttons and labels are given:
// dispatching held keys, faces and pair captions, the saved states, typing layers and the
// requests to the main window.

#include "widgets/soft_key_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/ui/virtual_keys.h"
#include "texts/about_texts.h"
#include "widgets/drawing_style_names.h"
#include "widgets/key_picture.h"
#include "widgets_fixture.h"

namespace {

constexpr uint32_t kHeld = 1u << 30;
constexpr uint32_t kF2 = ui::VK_F2;
constexpr uint32_t kF3 = ui::VK_F2 + 1;

class RecordingView : public SoftKeyView {
  public:
    const KeyFace& ButtonFace(int key) const override { return faces[size_t(key)]; }
    void SetButtonFace(int key, const KeyFace& face) override {
        faces[size_t(key)] = face;
        sent.push_back(key);
    }
    void SetPairLabel(int pair, const std::wstring& text, bool shown) override {
        labels[size_t(pair)] = text;
        labelShown[size_t(pair)] = shown;
    }

    std::array<KeyFace, SoftKeyManager::kKeyCount> faces;
    std::vector<int> sent;
    std::array<std::wstring, SoftKeyManager::kPairCount> labels;
    std::array<bool, SoftKeyManager::kPairCount> labelShown{};
};

// A screen's operations bound to keys: each run counts and notes the held-step count.
struct Screen {
    void Run() {
        ++runs;
        steps.push_back(soft_key_manager().HeldSteps());
    }
    bool Check() {
        ++runs;
        return true;
    }
    int runs = 0;
    std::vector<int> steps;
};

class SoftKeyManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::reset_widget_globals();
        drawing_style().Fonts[style::KeyFont] = gfx::Font::FromPoints(L"Roboto Condensed", 12);
        drawing_style().Fonts[style::SmallKeyFont] = gfx::Font::FromPoints(L"Roboto Condensed", 8);
        drawing_style().Fonts[style::LargeKeyFont] = gfx::Font::FromPoints(L"Roboto Condensed", 20);
        manager().SetView(&view_);
        manager().Reset();
        view_.sent.clear();
    }
    void TearDown() override { test::reset_widget_globals(); }
    static SoftKeyManager& manager() { return soft_key_manager(); }

    RecordingView view_;
    Screen screen_;
    FtionVoid<Screen> repeating_{&screen_, &Screen::Run, true};
    FtionVoid<Screen> single_{&screen_, &Screen::Run, false};
    FtionBool<Screen> check_{&screen_, &Screen::Check, false};
};

TEST_F(SoftKeyManagerTest, AHeldRepeatingKeyRunsOnThePressAndEveryFourthRepeat) {
    manager().SetKeyText(11, L"Up", true, nullptr, &repeating_);
    EXPECT_TRUE(manager().Dispatch(ui::VK_UP, 0));
    for (int repeat = 1; repeat <= 13; ++repeat)
        EXPECT_TRUE(manager().Dispatch(ui::VK_UP, kHeld | 1));
    // The press, then the 4th, 8th and 12th repeat.
    EXPECT_EQ(screen_.runs, 4);
    EXPECT_EQ(screen_.steps, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(manager().SkipCount(), 1);
    // A new press starts counting again.
    manager().Dispatch(ui::VK_UP, 0);
    EXPECT_EQ(screen_.steps.back(), 0);
}

TEST_F(SoftKeyManagerTest, ANonRepeatingKeyRunsOnceHoweverLongItIsHeld) {
    manager().SetKeyText(15, L"OK", true, nullptr, &single_);
    EXPECT_EQ(manager().Face(15)->repeat, 0);
    EXPECT_TRUE(manager().Dispatch(ui::VK_RETURN, 0));
    for (int repeat = 0; repeat < 10; ++repeat)
        EXPECT_TRUE(manager().Dispatch(ui::VK_RETURN, kHeld));
    EXPECT_EQ(screen_.runs, 1);
}

TEST_F(SoftKeyManagerTest, ADisabledKeyIsSwallowedAndAnUnboundOneIsLeftToTheCaller) {
    manager().SetKeyText(0, L"F2", false, nullptr, &single_);
    manager().SetKeyCallback(kF2, true, &single_);
    EXPECT_TRUE(manager().Dispatch(kF2, 0));
    EXPECT_EQ(screen_.runs, 0);
    manager().SetKeyText(1, L"F3", true, nullptr, nullptr);
    EXPECT_FALSE(manager().Dispatch(kF3, 0));
    // A letter key has no button: enabled, and its callback runs.
    manager().SetKeyCallback('R', true, &check_);
    EXPECT_TRUE(manager().IsKeyEnabled('R'));
    EXPECT_EQ(manager().KeyIndexOf('R'), -1);
    EXPECT_TRUE(manager().Dispatch('R', 0));
    EXPECT_EQ(screen_.runs, 1);
    EXPECT_FALSE(manager().IsKeyEnabled(kF2));
    EXPECT_FALSE(manager().Dispatch('Q', 0));
    manager().SetKeyCallback('R', false, &check_);
    EXPECT_EQ(manager().GetCallback('R'), nullptr);
}

// A key named by its number gets or loses its callback; its face stays as it was, and a
// number outside the table changes nothing.
TEST_F(SoftKeyManagerTest, CallbackByKeyNumberLeavesTheFace) {
    manager().SetKeyText(0, L"Open", true, nullptr, nullptr);
    manager().SetKeyCallbackAt(0, true, &single_);
    EXPECT_EQ(manager().GetCallbackAt(0), &single_);
    EXPECT_EQ(manager().GetCallback(kF2), &single_);
    EXPECT_EQ(manager().GetKeyCaption(0), L"Open");
    EXPECT_TRUE(manager().IsKeyEnabledAt(0));
    EXPECT_TRUE(manager().Dispatch(kF2, 0));
    EXPECT_EQ(screen_.runs, 1);

    manager().SetKeyCallbackAt(0, false, &single_);
    EXPECT_EQ(manager().GetCallbackAt(0), nullptr);
    EXPECT_EQ(manager().GetKeyCaption(0), L"Open");
    EXPECT_TRUE(manager().IsKeyEnabledAt(0));

    manager().SetKeyCallbackAt(-1, true, &single_);
    manager().SetKeyCallbackAt(SoftKeyManager::kKeyCount, true, &single_);
    for (int n = 0; n < SoftKeyManager::kKeyCount; ++n)
        EXPECT_EQ(manager().GetCallbackAt(n), nullptr) << n;
}

TEST_F(SoftKeyManagerTest, KeysAreFoundByTheirCodesInTheTableOrder) {
    const std::array<uint32_t, SoftKeyManager::kKeyCount> codes{
        113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 27, 38, 37, 39, 40, 13, 8, 9, 36};
    for (int n = 0; n < SoftKeyManager::kKeyCount; ++n) {
        EXPECT_EQ(SoftKeyManager::KeyIndexOf(codes[size_t(n)]), n);
        EXPECT_EQ(SoftKeyManager::KeyCode(n), codes[size_t(n)]);
    }
    EXPECT_EQ(SoftKeyManager::KeyIndexOf(112), -1);  // F1
    EXPECT_EQ(SoftKeyManager::KeyIndexOf(123), -1);  // F12
    EXPECT_EQ(SoftKeyManager::KeyCode(19), 0u);
}

TEST_F(SoftKeyManagerTest, PairCaptionsGoWhenBothKeysAreDisabledOrOneIsSetAlone) {
    KeyPicture up, down, left, right;
    manager().SetPairPictures({&up, &down, &left, &right, nullptr, nullptr, nullptr, nullptr});
    manager().SetKeyPair(0, L"Zoom", true, &single_, true, &single_);
    EXPECT_EQ(view_.labels[0], L"Zoom");
    EXPECT_TRUE(view_.labelShown[0]);
    EXPECT_EQ(view_.faces[0].picture, &up);
    EXPECT_EQ(view_.faces[1].picture, &down);
    EXPECT_EQ(view_.faces[1].caption, L"");

    manager().SetKeyPairAlt(1, L"Move", false, &single_, true, &single_);
    EXPECT_EQ(view_.faces[2].picture, &left);
    EXPECT_EQ(view_.faces[3].picture, &right);
    EXPECT_EQ(manager().PairCaption(1), L"Move");

    manager().SetKeyPair(1, L"Move", false, &single_, false, &single_);
    EXPECT_EQ(manager().PairCaption(1), L"");
    EXPECT_FALSE(view_.labelShown[1]);

    manager().SetKeyText(0, L"F2", true, nullptr, &single_);
    EXPECT_EQ(manager().PairCaption(0), L"");
    EXPECT_FALSE(view_.labelShown[0]);
    EXPECT_EQ(manager().GetKeyCaption(0), L"F2");

    // Setting a navigation key leaves the pair captions alone.
    manager().SetKeyPair(4, L"Shift", true, &single_, true, &single_);
    manager().SetKeyText(10, L"Esc", true, nullptr, &single_);
    EXPECT_EQ(manager().PairCaption(4), L"Shift");
}

TEST_F(SoftKeyManagerTest, ACaptionReferenceShowsItsCurrentText) {
    std::wstring translated = L"Start";
    manager().SetKey(6, &translated, true, nullptr, &single_);
    EXPECT_EQ(manager().GetKeyCaption(6), L"Start");
    translated = L"Spustit";
    EXPECT_EQ(manager().GetKeyCaption(6), L"Spustit");
    EXPECT_EQ(manager().GetKeyCaption(19), L"");
    manager().DisableKey(6);
    EXPECT_EQ(manager().GetKeyCaption(6), L"");
    EXPECT_EQ(manager().GetCallbackAt(6), nullptr);
}

TEST_F(SoftKeyManagerTest, PoppingRestoresEverythingAndSendsOnlyChangedFaces) {
    KeyPicture picture;
    manager().SetKeyText(0, L"Open", true, &picture, &single_);
    manager().SetKeyPair(3, L"Cursor", true, &repeating_, true, &repeating_);
    manager().SetKeyCallback('R', true, &check_);
    const SoftKeyState before = manager().GetState();

    push_soft_keys();
    EXPECT_EQ(manager().LayerCount(), 1);
    EXPECT_EQ(manager().GetCallbackAt(0), nullptr);
    EXPECT_FALSE(view_.labelShown[3]);
    manager().SetKeyText(0, L"Cancel", true, nullptr, &check_);
    manager().SetKeyText(15, L"OK", true, nullptr, &check_);
    manager().SetKeyPair(2, L"Page", true, &single_, true, &single_);

    view_.sent.clear();
    pop_soft_keys();
    // Keys 0, 6 and 7 differ from what the dialog showed, and so do 4, 5 and 15; the
    // others were default faces on both sides.
    std::vector<int> sent = view_.sent;
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<int>{0, 4, 5, 6, 7, 15}));
    EXPECT_EQ(view_.faces[0].caption, L"Open");
    EXPECT_EQ(view_.faces[0].picture, &picture);
    EXPECT_EQ(view_.labels[3], L"Cursor");
    EXPECT_TRUE(view_.labelShown[3]);
    EXPECT_FALSE(view_.labelShown[2]);
    EXPECT_EQ(manager().GetCallbackAt(0), &single_);
    EXPECT_EQ(manager().GetCallback('R'), &check_);
    EXPECT_EQ(manager().GetState().layers[0].faces, before.layers[0].faces);

    // Nothing saved: the state stays and the log says so.
    test::caught_log_lines().clear();
    const utils::LogSink previous = utils::set_log_sink(test::catch_log_line);
    pop_soft_keys();
    utils::set_log_sink(previous);
    EXPECT_EQ(manager().GetKeyCaption(0), L"Open");
    EXPECT_EQ(test::caught_log_lines().size(), 1u);
}

TEST_F(SoftKeyManagerTest, ClearingTheLayoutDisablesAndUnbindsEveryKey) {
    manager().SetKeyText(0, L"Open", true, nullptr, &single_);
    manager().SetKeyPair(4, L"Zoom", true, &single_, true, &single_);
    manager().SetKeyCallback('R', true, &check_);
    manager().ClearLayout();
    for (int n = 0; n < SoftKeyManager::kKeyCount; ++n) {
        EXPECT_FALSE(manager().IsKeyEnabledAt(n)) << n;
        EXPECT_EQ(manager().GetCallbackAt(n), nullptr) << n;
        EXPECT_EQ(view_.faces[size_t(n)].caption, L"") << n;
    }
    EXPECT_EQ(manager().GetCallback('R'), nullptr);
    EXPECT_FALSE(view_.labelShown[4]);
    // ClearCallbacks keeps the faces.
    manager().SetKeyText(1, L"Keep", true, nullptr, &single_);
    manager().ClearCallbacks();
    EXPECT_EQ(manager().GetKeyCaption(1), L"Keep");
    EXPECT_FALSE(manager().Dispatch(kF3, 0));
}

// --- Typing layers -----------------------------------------------------------------------

TEST_F(SoftKeyManagerTest, TypingLayersComeInTheirOrderWithTheFirstCurrent) {
    manager().SetTypingLayers(L"", true, true, true, false, false);
    ASSERT_EQ(manager().LayerCount(), 3);
    EXPECT_EQ(manager().CurrentLayer(), 0);
    EXPECT_EQ(manager().TypingKeysOf(0)->at(2).characters, L"ABC2");
    EXPECT_EQ(manager().TypingKeysOf(1)->at(2).characters, L"abc2");
    EXPECT_EQ(manager().TypingKeysOf(2)->at(2).characters, L"2");
    EXPECT_EQ(manager().TypingKeysOf(3), nullptr);

    // F11 of the upper-case layer.
    const KeyFace& f11 = view_.faces[9];
    EXPECT_EQ(f11.caption, L"9\nWXYZ");
    EXPECT_EQ(f11.font, drawing_style().Fonts[style::KeyFont]);
    EXPECT_EQ(f11.secondFont, drawing_style().Fonts[style::SmallKeyFont]);
    EXPECT_TRUE(f11.enabled);
    EXPECT_EQ(manager().TypingKeysOf(0)->at(9).characters, L"WXYZ9");
    EXPECT_EQ(manager().TypingKeysOf(0)->at(9).count, 5);

    // The navigation keys are enabled; only the moving ones repeat.
    for (int n = 10; n < SoftKeyManager::kKeyCount; ++n) {
        const bool repeats = n != 10 && n != 15 && n != 18;
        EXPECT_TRUE(view_.faces[size_t(n)].enabled) << n;
        EXPECT_EQ(view_.faces[size_t(n)].repeat, repeats ? 1 : 0) << n;
    }
    // The typing keys are not bound: the text field types them itself.
    EXPECT_FALSE(manager().Dispatch(kF2, 0));

    manager().NextLayer();
    manager().NextLayer();
    EXPECT_EQ(view_.faces[2].caption, L"2");
    EXPECT_EQ(view_.faces[2].font, drawing_style().Fonts[style::LargeKeyFont]);
    manager().NextLayer();
    EXPECT_EQ(manager().CurrentLayer(), 0);
}

TEST_F(SoftKeyManagerTest, TheDigitZeroKeyOffersTheTimeSeparatorsInTimeMode) {
    manager().SetTypingLayers(L"", true, false, false, false, true);
    ASSERT_EQ(manager().LayerCount(), 1);
    EXPECT_EQ(manager().TypingKeysOf(0)->at(0).characters, L"0.:");
    EXPECT_EQ(view_.faces[0].secondCaption, L".:");
    set_typing_layers(L"", true, false, false, false);
    EXPECT_EQ(manager().TypingKeysOf(0)->at(0).characters, L"0.-e");
    EXPECT_EQ(view_.faces[0].secondCaption, L".-e");
    EXPECT_EQ(manager().TypingKeysOf(0)->at(5).characters, L"5");
}

TEST_F(SoftKeyManagerTest, AnExtraLayerOrNoneAskedLeavesALayerToShow) {
    manager().SetTypingLayers(L"", false, false, false, true, false);
    ASSERT_EQ(manager().LayerCount(), 1);
    EXPECT_EQ(manager().TypingKeysOf(0), nullptr);
    EXPECT_FALSE(view_.faces[0].enabled);
    EXPECT_EQ(view_.faces[0].font, drawing_style().Fonts[style::KeyFont]);
    manager().SetTypingLayers(L"", false, false, false, false, false);
    EXPECT_EQ(manager().LayerCount(), 1);
    manager().NextLayer();
    EXPECT_EQ(manager().CurrentLayer(), 0);
}

TEST(TypingKey, ParsesTheAlphabetTextsWithTheExcludedCharactersRemoved) {
    const struct {
        const wchar_t* text;
        const wchar_t* excluded;
        int32_t value;
        const wchar_t* characters;
        const wchar_t* caption;
    } cases[] = {
        {L"1@ 1@space", L"", 1, L" 1", L"1\nspace"},
        {L"1@ 1@space", L" ", 1, L"1", L"1\nspace"},
        {L"0@0.,;-+_/?!:<>%@.,;", L"./\\|?*<>:\"", 0, L"0,;-+_!%", L"0\n,;"},
        // Empty parts count for nothing: "@" at either end or twice in a row.
        {L"@3@def3@@def@", L"", 3, L"def3", L"3\ndef"},
        {L"2@abc2@abc", L"@", 2, L"abc2", L"2\nabc"},  // the text is cut before exclusion
        {L"1@.@dot", L".", 1, L"", L"1\ndot"},
        // Any other shape leaves the key as it was (here: as built).
        {L"7@pqrs7@", L"", 0, L"", L""},
        {L"2@abc@2@abc", L"", 0, L"", L""},
    };
    for (const auto& c : cases) {
        TypingKey key;
        key.Parse(c.text, c.excluded);
        EXPECT_EQ(key.value, c.value) << c.text;
        EXPECT_EQ(key.characters, c.characters) << c.text;
        EXPECT_EQ(key.caption, c.caption) << c.text;
        EXPECT_EQ(key.count, int32_t(std::wstring(c.characters).size())) << c.text;
    }
}

TEST(TypingKey, ATextOfAnotherShapeLeavesTheKeyAsItWas) {
    TypingKey key;
    key.InitUpper(L"5@jkl5@jkl", L"");
    for (const wchar_t* text : {L"5@jkl5@", L"5@jkl5", L"5@jkl@5@jkl", L"@@"}) {
        key.InitUpper(text, L"");
        EXPECT_EQ(key.characters, L"JKL5") << text;
        EXPECT_EQ(key.caption, L"5\nJKL") << text;
        EXPECT_EQ(key.count, 4) << text;
    }
    // Yet what the new entry withholds is gone: a name entry never types an excluded character.
    key.InitUpper(L"0@0.,;/?@sym", L"");
    key.InitUpper(L"0@0.,;/?", L"/?");
    EXPECT_EQ(key.characters, L"0.,;");
    EXPECT_EQ(key.count, 4);
}

TEST(TypingKey, CaseMappingKnowsLettersBeyondAscii) {
    TypingKey key;
    key.InitUpper(L"2@abc\u00E1\u010D2@abc\u00E1\u010D", L"");
    EXPECT_EQ(key.characters, L"ABC\u00C1\u010C2");
    EXPECT_EQ(key.caption, L"2\nABC\u00C1\u010C");
    key.InitLower(L"3@DEF\u00C9\u011A3@DEF", L"");
    EXPECT_EQ(key.characters, L"def\u00E9\u011B3");
    EXPECT_EQ(key.caption, L"3\ndef");
    key.InitDigit(4, L"");
    EXPECT_EQ(key.caption, L"4");
    EXPECT_EQ(key.secondCaption, L"");
}

TEST_F(SoftKeyManagerTest, TheLayersReadTheAlphabetAsItStandsWhenBuilt) {
    texts::AlphabetSection& alphabet = texts::Alphabet();
    const std::wstring saved = alphabet.Digit2;
    alphabet.Digit2 = L"2@abc\u010D2@abc\u010D";
    manager().SetTypingLayers(L"", false, true, false, false, false);
    alphabet.Digit2 = saved;
    EXPECT_EQ(manager().TypingKeysOf(0)->at(2).characters, L"ABC\u010C2");
}

TEST_F(SoftKeyManagerTest, AnAlphabetTextWithEmptyPartsStillFillsItsKey) {
    // A translation with a stray "@" at an end or doubled keeps its three parts.
    texts::AlphabetSection& alphabet = texts::Alphabet();
    const std::wstring saved = alphabet.Digit2;
    alphabet.Digit2 = L"@2@abc2@@abc@";
    manager().SetTypingLayers(L"", false, true, false, false, false);
    alphabet.Digit2 = saved;
    EXPECT_EQ(manager().TypingKeysOf(0)->at(2).characters, L"ABC2");
    EXPECT_EQ(view_.faces[2].caption, L"2\nABC");
}

// --- Requests to the main window ------------------------------------------------------------

class MainWindowRecorder : public ui::TopLevelWindow {
  public:
    std::vector<uint32_t> received;

  protected:
    intptr_t OnMessage(ui::Message& m) override {
        received.push_back(m.id);
        return 0;
    }
};

TEST(SoftKeyRequests, ReachTheMainWindowOnlyInSoftKeyMode) {
    test::reset_widget_globals();
    ui::Harness harness;
    MainWindowRecorder main;
    ASSERT_TRUE(main.CreateTopLevel(L"Vantri", {0, 0, 100, 100}, false));
    post_home_request();
    send_soft_key_refresh();  // no main window yet
    set_main_window(&main);
    post_home_request();
    send_soft_key_refresh();
    harness.RunUntilIdle();
    EXPECT_TRUE(main.received.empty());

    soft_key_mode() = true;
    send_soft_key_refresh();
    EXPECT_EQ(main.received, (std::vector<uint32_t>{kSoftKeyRefreshMessage}));
    post_home_request();
    EXPECT_EQ(main.received.size(), 1u);  // posted, not yet delivered
    harness.RunUntilIdle();
    EXPECT_EQ(main.received, (std::vector<uint32_t>{kSoftKeyRefreshMessage, kHomeRequestMessage}));
    set_main_window(nullptr);
    test::reset_widget_globals();
}

}  // namespace
