#pragma once
// Takes down what start_side_buttons built and puts both button bars back to their start
// state, so that each widget test starts without side buttons.

#include "widgets/btn_bar.h"

namespace test {

inline void remove_side_buttons() {
    destroy_hint_labels();
    side_button_windows().Destroy();
    free_shared_bitmaps();
    screen_button_bar() = BtnBar();
    screen_button_bar().Attach(nullptr);
    dialog_button_bar() = BtnBar();
    dialog_button_bar().Attach(nullptr);
    dialog_bar_active() = false;
}

}  // namespace test
