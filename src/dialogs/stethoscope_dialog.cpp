/*
 * Edits playback speed and stereo output in a copy of the stethoscope settings. Both can be picked
 * from options; the speed can also be typed, and then passes through the check in ApplyText.
 */
#include "dialogs/stethoscope_dialog.h"

#include <algorithm>
#include <optional>

#include "system/stream_number.h"
#include "texts/common_texts.h"
#include "texts/meas_setup_texts.h"
#include "texts/number_texts.h"
#include "texts/setting_texts.h"
#include "texts/sound_texts.h"

void StethoscopeDialog::BuildRows() {
    const texts::StethoscopeDialogSection& t = texts::StethoscopeDialog();
    // Without a record module the speed has no row and keeps the value it was loaded with.
    if (hasRecordModule_)
        AddFieldRow(t.PlaybackSpeed, format_factor(settings_.playbackSpeed), kPlaybackSpeed,
                    settings_.playbackSpeed);
    AddFieldRow(t.Stereo, yes_no_text(&settings_.stereo), kStereo, settings_.stereo);
}

void StethoscopeDialog::FillOptions(int rowId) {
    switch (rowId) {
        case kPlaybackSpeed:
            // The last option equals kFastestPlayback, so picking and typing reach the same
            // maximum.
            for (double speed : {0.1, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0})
                AddOption(format_factor(speed), speed);
            AddUserOption(texts::MeasDlg().user);
            break;
        case kStereo:
            AddOption(texts::Common().yes, true);
            AddOption(texts::Common().no, false);
            break;
        default:
            break;
    }
}

void StethoscopeDialog::ApplyText(const std::wstring& text, int rowId) {
    if (rowId != kPlaybackSpeed)
        return;
    const std::optional<double> speed = read_stream_float<double>(text);
    // A speed of 0 or less plays nothing: the old one stays.
    if (!speed || !(*speed > 0.0)) {
        keepState = true;
        return;
    }
    // A higher speed is lowered without a message: 25 becomes 10, while 0.3 stays 0.3.
    settings_.playbackSpeed = std::min(*speed, kFastestPlayback);
}
