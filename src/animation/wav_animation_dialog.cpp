/*
 * Adds the model, channel, scale and speed rows to the measurement set-up dialog and keeps what is
 * chosen in its own members until the opener reads it. Prepare has to run first: it fills the
 * model list, creates the preview and picks the starting model. ChooseModel then keeps name,
 * model, preview and channel table in step, and the rows are built from these. Rows that are not
 * its own go to CGraphDialog.
 */
#include "animation/wav_animation_dialog.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "instrument/instrument.h"
#include "core/app_constants.h"
#include "core/meas_param_limits.h"
#include "params/value_bound_sets.h"
#include "texts/animation_texts.h"
#include "texts/channel_texts.h"
#include "texts/number_texts.h"
#include "texts/sound_texts.h"
#include "texts/translated_format.h"
#include "widgets/main_window_link.h"

WavAnimationDialog::WavAnimationDialog(std::wstring modelsDirectory)
    : cache_(std::move(modelsDirectory)) {}

WavAnimationDialog::~WavAnimationDialog() {
    // The preview is a child of the main window, not of the dialog, so it is destroyed here, while
    // the animation it draws still exists.
    if (preview_.IsWindow())
        preview_.DestroyWindow();
}

void WavAnimationDialog::Prepare(const r6600::DataCell& cell, const std::wstring& name,
                                 const zep::Model& model, const Animation::Parameters& parameters) {
    current_ = name;
    name_ = name;
    model_ = model;
    parameters_ = parameters;
    // Stored under its name so that later lookups by that name can find the project's model
    // without a file.
    cache_.Put(name, model);
    names_ = list_wav_models(cache_.Directory());
    const auto it = std::find(names_.begin(), names_.end(), name);
    // A name that is not in the list gives names_.size(), one past the end: with 3 files that is
    // 3, which NameAt turns back into the current name.
    chosen_ = int32_t(it - names_.begin());
    if (ui::Window* main = main_window()) {
        const r6600::ScreenArea& area = r6600::screen_area();
        preview_.Init(
            main, {area.right - kPreviewSize, area.bottom - kPreviewSize, area.right, area.bottom},
            &previewAnimation_);
    }
    // Comes before Setup so that the model and its channel table are there when rows are built
    // from them. Prepare is given no channels, so the table starts with the default assignment.
    ChooseModel(chosen_);
    Setup(cell, &r6600::meas_param_limits(), false, false, false, true);
    SetTypeFixed(true);
    SetChannelsHidden(true);
}

std::wstring WavAnimationDialog::NameAt(int32_t index) const {
    return index >= 0 && size_t(index) < names_.size() ? names_[size_t(index)] : current_;
}

void WavAnimationDialog::ChooseModel(int32_t index) {
    chosen_ = index;
    name_ = NameAt(index);
    model_ = cache_.Get(name_);
    ShowPreview(name_, model_);
    const uint32_t inputs = instrument().GetAcChannelCount();
    // With 4 inputs and 6 directions the first four get channels 0 to 3 and the last two 255. The
    // key is the direction's id, not its position, and a channel picked earlier for the same id is
    // overwritten.
    for (size_t i = 0; i < model_.dirs.size(); ++i)
        channels_[model_.dirs[i].id] = i < inputs ? uint8_t(i) : kNoChannel;
}

void WavAnimationDialog::ShowPreview(const std::wstring& name, const zep::Model& model) {
    previewAnimation_.Set(name, model, {0.0, 10.0});
    // There is no preview window when Prepare found no main window; the dialog works without it.
    if (!preview_.IsWindow())
        return;
    const bool shown = !model.vertices.empty();
    if (shown)
        preview_.SetShowDirLabels(true);
    preview_.ShowWindow(shown);
}

bool WavAnimationDialog::IsChannelRow(int rowId) const {
    // The lower bound is tested first because a negative difference would turn into a huge size_t.
    // With 3 directions the rows are 198 to 200.
    return rowId >= kFirstChannelRow && size_t(rowId - kFirstChannelRow) < model_.dirs.size();
}

void WavAnimationDialog::BuildRows() {
    const texts::WavAnimationSection& wav = texts::WavAnimation();
    AddFieldRow(wav.Model, NameAt(chosen_), kModelRow, chosen_);
    for (size_t i = 0; i < model_.dirs.size(); ++i) {
        const int32_t dir = model_.dirs[i].id;
        uint8_t& channel = channels_[dir];
        // The value for no channel is shown as the plain number, since it is not a channel to be
        // formatted.
        const std::wstring value = channel == kNoChannel ? std::to_wstring(kNoChannel)
                                                         : format_channel_number(&channel, 1);
        AddFieldRow(texts::format_translated(wav.ChannelForDirection, int(dir)), value,
                    kFirstChannelRow + int(i), channel);
    }
    CGraphDialog::BuildRows();
    const texts::ZEPSection& zep = texts::ZEP();
    AddPlainRow(zep.VibrationScale + L" [%]",
                format_number_text(parameters_.vibrationScale, 3, true, false, false, false),
                kScaleRow);
    AddPlainRow(zep.PlaybackSpeed + L" [%]",
                format_number_text(parameters_.playbackSpeed, 3, true, false, false, false),
                kSpeedRow);
}

void WavAnimationDialog::FillOptions(int rowId) {
    if (rowId == kModelRow) {
        // The extra entry carries the index one past the list, the same value Prepare gives such a
        // model, so choosing it leads back to current_.
        if (size_t(chosen_) >= names_.size() && !cache_.Get(current_).vertices.empty())
            AddOption(current_, int32_t(names_.size()));
        for (size_t i = 0; i < names_.size(); ++i)
            AddOption(names_[i], int32_t(i));
        return;
    }
    if (IsChannelRow(rowId)) {
        AddChannelOptions(instrument().GetAcChannelCount());
        AddOption(std::to_wstring(kNoChannel), kNoChannel);
        return;
    }
    CGraphDialog::FillOptions(rowId);
}

void WavAnimationDialog::ApplyOption() {
    const int row = GetSelectedId();
    if (row == kModelRow) {
        int32_t index = 0;
        if (ChosenOptionValue(index))
            ChooseModel(index);
        return;
    }
    if (IsChannelRow(row)) {
        ApplyOptionBytes();
        return;
    }
    CGraphDialog::ApplyOption();
}

// Only the preview changes while the highlight moves. The chosen name, model and channels stay, so
// leaving the list without a choice loses nothing.
void WavAnimationDialog::OnOptionMoved() {
    if (GetSelectedId() != kModelRow || !OptionList())
        return;
    int32_t index = 0;
    if (OptionIndex(OptionList()->CurrentIndex(), index)) {
        const std::wstring name = NameAt(index);
        ShowPreview(name, cache_.Get(name));
    }
}

void WavAnimationDialog::OnOptionsClosed() {
    // The highlight may have left another model in the preview; this brings back the chosen one.
    ShowPreview(name_, model_);
}

void WavAnimationDialog::ApplyText(const std::wstring& text, int rowId) {
    if (rowId != kScaleRow && rowId != kSpeedRow) {
        CGraphDialog::ApplyText(text, rowId);
        return;
    }
    std::wistringstream in(text);
    // The classic locale keeps the point as decimal separator whatever the global locale is.
    in.imbue(std::locale::classic());
    double value = 0.0;
    const r6600::BoundSet bounds = rowId == kScaleRow ? r6600::PositiveThousandBounds()
                                                      : r6600::SymmetricThousandBounds();
    const auto inside = [&value](const auto& bound) { return bound->Check(value) == 0; };
    // The text is read before the bounds look at the value, which the lambda holds by reference. A
    // text of -50 is refused as a scale but taken as a speed; of "50 %" only the 50 is read.
    if (!(in >> value) || !std::all_of(bounds.begin(), bounds.end(), inside)) {
        keepState = true;  // refused: the value stays
        return;
    }
    (rowId == kScaleRow ? parameters_.vibrationScale : parameters_.playbackSpeed) = value;
}

bool WavAnimationDialog::IsTextRow(int rowId) {
    // The two rows named here must be the ones ApplyText handles itself.
    return rowId == kScaleRow || rowId == kSpeedRow || CGraphDialog::IsTextRow(rowId);
}
