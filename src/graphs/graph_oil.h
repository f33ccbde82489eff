#pragma once
// The result window of the lubrication module: a rising staircase of 20 level bars for a
// percentage (5 percent a bar, green through yellow to red, or all green in single-colour
// mode) and, left of it, an animated oiler picture of the set the module chooses (green,
// yellow or red). The module's timer steps DrawPicture through the frames. UI thread.

#include <cstdint>

#include "graphs/metafile_holder.h"
#include "widgets/window_bases.h"

class CGraphOil : public widgets::CWndDoubleBuffer {
  public:
    static constexpr int32_t kBars = 20;

    // Green: "oiler_green1"; yellow and red: frames 1 .. 5, from the "pomur" folder.
    void LoadPictures();
    void ShowGreen() { current = &green; }
    void ShowYellow() { current = &yellow; }
    void ShowRed() { current = &red; }
    void ShowNoPicture() { current = nullptr; }
    void SetSingleColour(bool on) { singleColour = on; }
    void SetValue(double percent) { value = percent; }
    // The bars alone into the back buffer.
    void DrawBars();
    // The frame of the current set (frame 0 past its end) in the picture rectangle.
    void DrawPicture(int32_t frame);

    // Lit bars: none for a value not above 0, else value / 5 rounded, 1 .. 20.
    static int32_t LitBars(double percent);
    // Bar i of a bar area: one-pixel gaps, the first W mod 20 bars one pixel wider, each one
    // step of H / 20 (at least 1) taller than the last.
    static gfx::Rect BarRect(const gfx::Rect& area, int32_t i);

    const gfx::Rect& BarArea() const { return barRect; }
    const gfx::Rect& PictureRect() const { return pictureRect; }
    const MetaFileList* CurrentSet() const { return current; }
    size_t FrameCount(int32_t set) const;

  protected:
    void OnSizeChanged(int width, int height) override;
    void DrawBuffer(gfx::DrawContext* dc) override;

  private:
    void PaintBars(gfx::DrawContext& dc);
    void PaintPicture(gfx::DrawContext& dc, int32_t frame);

    double value = 0.0;
    MetaFileList green;
    MetaFileList yellow;
    MetaFileList red;
    const MetaFileList* current = nullptr;
    gfx::Rect barRect;
    gfx::Rect pictureRect;
    bool singleColour = false;
};
