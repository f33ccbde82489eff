#pragma once
// zep::WireView: what the two wire-model views (zep::ZepWindow and zep::AnimationWnd)
// share without being windows: the camera and the view transform, panning and zooming,
// the selected direction and the vertex cursor with their navigation, the display flags,
// and the drawing of a (deflected) model.
//
// The view reads its model through ViewedModel(), so one view owns its lists and the other
// shows its animation's. It keeps the stored size (the size the transform centres on);
// every change that shows repaints at once (invalidate and update) while the window
// exists. An object whose window was never created works alone on its stored size, for
// callers that need only its logic. The left button drags the model and the wheel zooms
// about the pointer.
//
// A direction is selectable while directions are shown and, with "hide measured" on, it is
// not measured. Ids of vertices are UTF-8 texts compared byte by byte.
//
// UI thread only.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "animation/view_matrix.h"
#include "animation/zep_model.h"
#include "platform/gfx/draw_context.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/window.h"

namespace zep {

struct ViewCamera {
    double azimuth = 0.0;  // radians (the negative of a model file's "azimuth")
    double elevation = 0.0;
    double scale = 1.0;   // pixels per model unit
    double shiftX = 0.0;  // pixels
    double shiftY = 0.0;
};

// The mean of a model's vertices, and their largest distance from it (both 0 without
// vertices).
Vec3 model_centroid(const Model& model);
double model_radius(const Model& model);

// The layout's normal text font, in which the views write (the system font before the
// layout is computed).
gfx::FontPtr view_font();
// The character height of a font.
int font_character_height(const gfx::FontPtr& font);

class WireView : public ui::Window {
  public:
    explicit WireView(const ViewCamera& defaults);
    ~WireView() override = default;
    WireView(const WireView&) = delete;
    WireView& operator=(const WireView&) = delete;

    // --- Camera ---
    const ViewCamera& Camera() const { return camera_; }
    void SetCamera(const ViewCamera& camera) { camera_ = camera; }
    // The defaults, then the model file's camera when it has one.
    void ResetCamera();
    // azimuth += dAz, elevation += dEl.
    void Rotate(double dAz, double dEl);
    void Pan(double dx, double dy);
    // Scale and both shifts times f: a zoom about the window centre.
    void Zoom(double f);
    // A drag: the press point, then each later point moves the shift by the difference.
    void BeginDrag(gfx::Point p) { lastDrag_ = p; }
    void DragTo(gfx::Point p);
    // A wheel notch at a client point: 1.2 for a positive delta, else 1/1.2, keeping the
    // model point under the pointer in place.
    void WheelAt(gfx::Point client, int delta);

    // --- Size and transform ---
    gfx::Size StoredSize() const { return stored_; }
    void SetStoredSize(gfx::Size size) { stored_ = size; }
    // Mean of the vertices and the largest distance from it (0 without vertices).
    Vec3 Centroid() const;
    double Radius() const;
    // Centroid, scale, azimuth, elevation, then the stored size's centre plus the shift.
    Matrix4 ViewMatrix() const;
    // Moves the shift so that the centroid sits in the middle of the client area.
    void CentreCentroid(gfx::Size client);
    // The direction's unit vector in model coordinates.
    static Vec3 UnitVector(const ModelDirection& dir);

    // --- Display flags ---
    void SetShowDirLabels(bool on);
    void SetShowDirs(bool on);
    void SetShowVertexLabels(bool on);
    void SetHideMeasured(bool on);
    void SetBlinkUnmeasured(bool on);  // no repaint
    bool IsHideMeasured() const { return hideMeasured_; }
    bool IsBlinkUnmeasured() const { return blinkUnmeasured_; }
    void SetMeasuredDirs(const std::set<int32_t>& ids);
    const std::set<int32_t>& MeasuredDirs() const { return measured_; }
    bool IsMeasured(int32_t id) const { return measured_.count(id) != 0; }
    void SetReferenceDir(int32_t id);
    void SetVertexRadius(int pixels);
    void SetHighlightRadius(int pixels);

    // --- Selection and navigation (false: nothing changed) ---
    int32_t SelectedDir() const { return selectedDir_; }
    const std::string& CursorVertex() const { return cursor_; }
    bool IsSelectable(int32_t id) const;
    bool SelectDir(int32_t id);
    bool NextDir();
    bool PreviousDir();
    bool NextVertex();
    bool PreviousVertex();
    bool SelectDirAtCursor();
    // False when no direction has the vertex.
    bool SetCursorVertex(const std::string& vertex);
    bool SelectNextUnmeasured();
    bool CursorOffSelection() const;
    // The vertex of the first direction with the selected id; empty when none.
    std::string VertexOfSelectedDir() const;

    // Window messages; public so that a window-less view can be driven as the window is.
    bool OnMouseWheel(const ui::Message& m) override;

    // --- Drawing ---
    struct Colours {
        gfx::Colour background, vertices, selectedVertices, suggestedVertices, edges, dirs,
            measuredDirs, selectedDirs, axes;
    };
    // The graph background and the eight "ZEP" colours of the colour settings in force.
    static Colours CurrentColours();
    struct PaintState {
        // Per model vertex: the displacement added to its coordinates (empty: none).
        const std::vector<Vec3>* offsets = nullptr;
        bool animating = false;
        bool blinkPhase = true;
        gfx::Point axesOrigin;
    };
    // Draws the whole picture into the context (client coordinates of the given size).
    void Draw(gfx::DrawContext& dc, gfx::Size client, const PaintState& state) const;
    // Where the last drawing put each direction's label (client coordinates), by id.
    const std::map<int32_t, gfx::Rect>& LabelPlaces() const { return labelPlaces_; }

  protected:
    virtual const Model& ViewedModel() const = 0;
    // Invalidate and update while the window exists.
    void Repaint();
    // The client area (the stored size without a window).
    gfx::Size ClientSize() const;
    void OnLButtonDown(const ui::Message& m) override;
    void OnLButtonUp(const ui::Message& m) override;
    void OnMouseMove(const ui::Message& m) override;
    // Selection after a new model: the first direction and its vertex.
    void SelectFirstDirection();
    void ResetSelection();

  private:
    bool HasSelectableDirection(const std::string& vertex) const;
    std::vector<std::string> NeighbourCandidates() const;
    bool MoveCursor(bool next);
    bool StepDir(bool next);
    // The pens of the selected, measured and other arrows, made once per paint.
    struct ArrowPens {
        gfx::PenPtr selected, measured, other;
    };
    // A wire as drawn: its two ends on the screen.
    struct ScreenSegment {
        double x1, y1, x2, y2;
    };
    // The arrow and its label; the label keeps clear of the wires where a side is free.
    void DrawArrow(gfx::DrawContext& dc, const ModelDirection& dir, double sx, double sy,
                   const Matrix4& view, const Colours& colours, const ArrowPens& pens,
                   const std::vector<ScreenSegment>& wires) const;

    mutable std::map<int32_t, gfx::Rect> labelPlaces_;
    ViewCamera defaults_;
    ViewCamera camera_;
    gfx::Size stored_;
    std::set<int32_t> measured_;
    int32_t selectedDir_ = 0;
    int32_t referenceDir_ = 0;
    std::string cursor_;
    bool showVertexLabels_ = false;
    bool showDirLabels_ = false;
    bool showDirs_ = true;
    bool hideMeasured_ = false;
    bool blinkUnmeasured_ = false;
    int vertexRadius_ = 2;
    int highlightRadius_ = 4;
    gfx::Point lastDrag_;
};

}  // namespace zep
