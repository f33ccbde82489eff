#include "shell/animation_soft_keys.h"

#include "shell/screen.h"
#include "texts/animation_texts.h"
#include "texts/sound_texts.h"
#include "widgets/soft_key_manager.h"

namespace {

// Soft keys: 0-9 the function keys F2-F11, then these.
constexpr int kEsc = 10;
constexpr int kUp = 11;
constexpr int kDown = 14;
constexpr int kEnter = 15;

}  // namespace

void set_animation_soft_keys(Screen& screen, const AnimationSoftKeyActions& view, int page) {
    SoftKeyManager& keys = soft_key_manager();
    const texts::ZEPSection& z = texts::ZEP();
    keys.SetKeyText(kEnter, L"", !screen.IsBusy(), nullptr, &screen.enterAction);
    keys.SetKeyText(kEsc, L"", true, nullptr, &screen.escAction);
    for (int n = kUp; n <= kDown; ++n)
        keys.DisableKey(n);
    switch (page) {
        case 1:
            keys.SetKeyPair(0, z.Zoom, true, view.zoomIn, true, view.zoomOut);
            keys.SetKeyPair(1, z.Move, true, view.moveUp, true, view.moveDown);
            keys.SetKeyPair(2, z.Rotate, true, view.elevationDown, true, view.elevationUp);
            keys.SetKeyPairAlt(3, z.Move, true, view.moveLeft, true, view.moveRight);
            keys.SetKeyPairAlt(4, z.Rotate, true, view.azimuthUp, true, view.azimuthDown);
            break;
        case 2:
            keys.SetKeyPair(0, z.Speed, true, view.speedUp, true, view.speedDown);
            keys.SetKeyPair(1, z.Scale, true, view.scaleUp, true, view.scaleDown);
            break;
        default:
            keys.SetKeyText(0, z.ButtonFit, true, nullptr, view.fit);
            keys.SetKeyText(1, z.Zoom, true, nullptr, &screen.page1Action);
            keys.SetKeyText(2, texts::WavAnimation().Control, true, nullptr, &screen.page2Action);
            if (view.animating)
                keys.SetKeyText(3, z.ButtonStopAnimation, true, nullptr, view.stop);
            else
                keys.SetKeyText(3, z.ButtonStartAnimation, true, nullptr, view.play);
            keys.DisableKey(4);
            keys.DisableKey(5);
            break;
    }
}
