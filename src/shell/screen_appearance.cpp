// What a screen does after the language, the colours or the layout changed.

#include "shell/language_file.h"
#include "shell/screen.h"
#include "widgets/btn_bar.h"
#include "widgets/drawing_style.h"
#include "widgets/drawing_style_names.h"
#include "widgets/layout_record.h"
#include "widgets/main_window_link.h"
#include "widgets/soft_key_manager.h"

void Screen::RefreshAppearance() {
    load_language_file(true);
    const bool softKeys = layout_record().IsSoftKeyLayout();
    // The keys take the new captions from an empty layer, not over the old ones.
    if (softKeys)
        soft_key_manager().ClearLayout();
    UpdateSoftKeys();
    if (!softKeys) {
        BtnBar::Active().Refresh(false);
        set_hint_labels_font(drawing_style().Fonts[style::FontSmall]);
    }
    if (ui::Window* main = main_window())
        main->Invalidate(true);
}
