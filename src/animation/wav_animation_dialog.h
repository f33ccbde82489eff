#pragma once
// WavAnimationDialog: the set-up of the waveform animation. Above the record settings of
// the measurement set-up dialog (type fixed, channels left out) it shows the model (197),
// one input channel per direction of the chosen model (198 + i, "Channel for direction
// %d"), and below them the vibration scale (195, 0 .. 1000 %) and the playback speed (196,
// -1000 .. 1000 %), both typed in.
//
// The model choice lists the ".model" files of the models directory; a current model that
// is not among them is offered first under its name while it is not empty. A chosen model
// is read once (WavModelCache) and shown in a preview of 200 x 200 pixels at the bottom
// right of the screen area, a child of the main window, with its direction labels and
// without deflection; the preview follows the highlighted entry while the list is open.
// Choosing a model gives direction i of it channel i while the instrument has that many
// input channels, else 255 (none); entries of other directions stay.
//
// The opener builds it on the stack, calls Prepare, runs DoModal and on OK reads
// GetResult, ModelName, ChosenModel, Channels and Parameters. UI thread only.

#include <string>
#include <vector>

#include "animation/animation_wnd.h"
#include "animation/wav_animation.h"
#include "animation/wav_models.h"
#include "dialogs/graph_dialog.h"

class WavAnimationDialog : public CGraphDialog {
  public:
    static constexpr int kScaleRow = 195;
    static constexpr int kSpeedRow = 196;
    static constexpr int kModelRow = 197;
    static constexpr int kFirstChannelRow = 198;
    static constexpr uint8_t kNoChannel = 255;
    static constexpr int kPreviewSize = 200;

    // Models from the directory (models_dir() in the program).
    explicit WavAnimationDialog(std::wstring modelsDirectory);
    ~WavAnimationDialog() override;

    void Prepare(const r6600::DataCell& cell, const std::wstring& name, const zep::Model& model,
                 const Animation::Parameters& parameters);

    const std::wstring& ModelName() const { return name_; }
    const zep::Model& ChosenModel() const { return model_; }
    const WavAnimation::ChannelTable& Channels() const { return channels_; }
    const Animation::Parameters& Parameters() const { return parameters_; }
    const std::vector<std::wstring>& ModelNames() const { return names_; }
    zep::AnimationWnd& Preview() { return preview_; }

  protected:
    void BuildRows() override;
    void FillOptions(int rowId) override;
    void ApplyText(const std::wstring& text, int rowId) override;
    void ApplyOption() override;
    bool IsTextRow(int rowId) override;
    void OnOptionMoved() override;
    void OnOptionsClosed() override;

  private:
    // The name of choice index i: entry i of the list, or the current name past it.
    std::wstring NameAt(int32_t index) const;
    void ChooseModel(int32_t index);
    void ShowPreview(const std::wstring& name, const zep::Model& model);
    bool IsChannelRow(int rowId) const;

    WavModelCache cache_;
    std::vector<std::wstring> names_;
    int32_t chosen_ = 0;
    std::wstring current_;  // the name the dialog was prepared with
    std::wstring name_;
    zep::Model model_;
    WavAnimation::ChannelTable channels_;
    Animation::Parameters parameters_;
    WavAnimation previewAnimation_;
    zep::AnimationWnd preview_;
};
