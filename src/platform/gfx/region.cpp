#include "platform/gfx/region.h"

#include <algorithm>
#include <cmath>

namespace gfx {

namespace {

struct Span {
    int x0, x1;
    bool operator==(const Span&) const = default;
};

// Sorts spans and merges overlapping or touching ones.
void normalize_spans(std::vector<Span>& spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.x0 < b.x0; });
    size_t out = 0;
    for (const Span& s : spans) {
        if (s.x1 <= s.x0)
            continue;
        if (out > 0 && s.x0 <= spans[out - 1].x1) {
            spans[out - 1].x1 = std::max(spans[out - 1].x1, s.x1);
        } else {
            spans[out++] = s;
        }
    }
    spans.resize(out);
}

enum class Op { Union, Intersect, Subtract };

// Combines two normalised span lists.
std::vector<Span> combine_spans(const std::vector<Span>& a, const std::vector<Span>& b, Op op) {
    std::vector<Span> out;
    if (op == Op::Union) {
        out = a;
        out.insert(out.end(), b.begin(), b.end());
        normalize_spans(out);
        return out;
    }
    if (op == Op::Intersect) {
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            int lo = std::max(a[i].x0, b[j].x0);
            int hi = std::min(a[i].x1, b[j].x1);
            if (lo < hi)
                out.push_back({lo, hi});
            if (a[i].x1 < b[j].x1) {
                ++i;
            } else {
                ++j;
            }
        }
        return out;
    }
    // Subtract: walk each span of a, cutting out b's spans.
    size_t j = 0;
    for (const Span& s : a) {
        int x = s.x0;
        while (j < b.size() && b[j].x1 <= x)
            ++j;
        size_t k = j;
        while (k < b.size() && b[k].x0 < s.x1) {
            if (b[k].x0 > x)
                out.push_back({x, b[k].x0});
            x = std::max(x, b[k].x1);
            ++k;
        }
        if (x < s.x1)
            out.push_back({x, s.x1});
    }
    return out;
}

}  // namespace

// Builds the canonical banded rectangle list band by band.
class RegionBuilder {
  public:
    void AddBand(int y0, int y1, const std::vector<Span>& spans) {
        if (y1 <= y0 || spans.empty())
            return;
        // Merge with the previous band when it touches and has the same spans.
        if (last_y1_ == y0 && last_spans_ == spans && last_start_ < rects_.size()) {
            for (size_t i = last_start_; i < rects_.size(); ++i)
                rects_[i].bottom = y1;
            last_y1_ = y1;
            return;
        }
        last_start_ = rects_.size();
        for (const Span& s : spans)
            rects_.push_back(Rect(s.x0, y0, s.x1, y1));
        last_spans_ = spans;
        last_y1_ = y1;
    }
    Region Finish() {
        Region r;
        r.rects_ = std::move(rects_);
        for (const Rect& x : r.rects_)
            r.bounds_ = r.bounds_.Union(x);
        return r;
    }

  private:
    std::vector<Rect> rects_;
    std::vector<Span> last_spans_;
    size_t last_start_ = 0;
    int last_y1_ = 0;
};

namespace {

// The spans of a canonical region in the band that contains row y.
std::vector<Span> spans_at(const std::vector<Rect>& rects, size_t& cursor, int y) {
    std::vector<Span> spans;
    while (cursor < rects.size() && rects[cursor].bottom <= y)
        ++cursor;
    for (size_t i = cursor; i < rects.size() && rects[i].top <= y; ++i) {
        if (rects[i].bottom > y)
            spans.push_back({rects[i].left, rects[i].right});
    }
    return spans;
}

Region combine(const std::vector<Rect>& a, const std::vector<Rect>& b, Op op) {
    std::vector<int> ys;
    ys.reserve(2 * (a.size() + b.size()));
    for (const Rect& r : a) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    for (const Rect& r : b) {
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    RegionBuilder builder;
    size_t ca = 0, cb = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        std::vector<Span> sa = spans_at(a, ca, ys[i]);
        std::vector<Span> sb = spans_at(b, cb, ys[i]);
        builder.AddBand(ys[i], ys[i + 1], combine_spans(sa, sb, op));
    }
    return builder.Finish();
}

}  // namespace

Region::Region(const Rect& r) {
    if (!r.IsEmpty()) {
        rects_.push_back(r);
        bounds_ = r;
    }
}

Region Region::FromRects(std::span<const Rect> rects) {
    std::vector<int> ys;
    for (const Rect& r : rects) {
        if (r.IsEmpty())
            continue;
        ys.push_back(r.top);
        ys.push_back(r.bottom);
    }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    RegionBuilder builder;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        std::vector<Span> spans;
        for (const Rect& r : rects) {
            if (!r.IsEmpty() && r.top <= ys[i] && r.bottom > ys[i])
                spans.push_back({r.left, r.right});
        }
        normalize_spans(spans);
        builder.AddBand(ys[i], ys[i + 1], spans);
    }
    return builder.Finish();
}

Region Region::FromPolygon(std::span<const Point> points, FillRule rule) {
    RegionBuilder builder;
    if (points.size() < 3)
        return builder.Finish();
    // Rows far beyond any screen hold nothing drawable; keep the scan bounded.
    constexpr int kRowLimit = 1 << 16;
    // The non-horizontal edges, by the first row whose pixel centre height (y + 0.5) they
    // cross: an edge from p to q covers the rows min(p.y, q.y) .. max(p.y, q.y) - 1. Each row
    // then looks only at the edges that cross it rather than at every edge.
    struct Edge {
        int y0, y1;
        Point p, q;
    };
    std::vector<Edge> edges;
    edges.reserve(points.size());
    const size_t n = points.size();
    int ymin = points[0].y, ymax = points[0].y;
    for (size_t i = 0; i < n; ++i) {
        const Point& p = points[i];
        const Point& q = points[(i + 1) % n];
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
        if (p.y != q.y)
            edges.push_back({std::min(p.y, q.y), std::max(p.y, q.y), p, q});
    }
    ymin = std::max(ymin, -kRowLimit);
    ymax = std::min(ymax, kRowLimit);
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    // The edges crossing the current row, each with the first pixel whose centre lies at or
    // right of its crossing: ceil(x - 0.5). Along an edge that pixel never goes back (every
    // step of its computation is monotonic in the row), so it is recomputed only where it
    // changes, found by doubling and halving; a row where no pixel changed and no edge came
    // or went has the spans of the row above. The spans depend only on the pixels and
    // directions: crossings in one pixel bound empty stretches whatever their order, so the
    // crossings are kept in pixel order.
    struct Crossing {
        int pixel;
        int dir;
        int y1;          // the first row below the edge
        int validUntil;  // the first row whose pixel may differ
        double x0;       // the edge's start p
        double y0;
        double dx;       // q - p
        double dy;
        int PixelAt(int row) const {
            const double x = x0 + (row + 0.5 - y0) / dy * dx;
            return int(std::ceil(x - 0.5));
        }
        // The first row after row (whose pixel is pixel) with another pixel, or y1.
        int NextChange(int row) const {
            int lo = row;
            int hi = y1;
            for (int64_t step = 1; lo + 1 < y1; step *= 2) {
                const int probe = int(std::min<int64_t>(int64_t(lo) + step, int64_t(y1) - 1));
                if (PixelAt(probe) != pixel) {
                    hi = probe;
                    break;
                }
                lo = probe;
            }
            while (hi - lo > 1) {
                const int mid = lo + (hi - lo) / 2;
                if (PixelAt(mid) != pixel) {
                    hi = mid;
                } else {
                    lo = mid;
                }
            }
            return hi;
        }
    };
    std::vector<Crossing> xs;
    std::vector<Span> spans;
    size_t next = 0;
    int firstEnd = kRowLimit;  // the first row below some edge in xs
    for (int y = ymin; y < ymax; ++y) {
        bool changed = false;
        if (y >= firstEnd) {
            std::erase_if(xs, [y](const Crossing& c) { return c.y1 <= y; });
            firstEnd = kRowLimit;
            for (const Crossing& c : xs)
                firstEnd = std::min(firstEnd, c.y1);
            changed = true;
        }
        for (; next < edges.size() && edges[next].y0 <= y; ++next) {
            const Edge& e = edges[next];
            if (e.y1 <= y)
                continue;
            Crossing c{0, e.q.y > e.p.y ? 1 : -1, e.y1, 0, double(e.p.x), double(e.p.y),
                       double(e.q.x - e.p.x), double(e.q.y - e.p.y)};
            c.pixel = c.PixelAt(y);
            c.validUntil = c.NextChange(y);
            xs.push_back(c);
            firstEnd = std::min(firstEnd, e.y1);
            changed = true;
        }
        for (Crossing& c : xs) {
            if (y >= c.validUntil) {
                c.pixel = c.PixelAt(y);
                c.validUntil = c.NextChange(y);
                changed = true;
            }
        }
        if (changed) {
            for (size_t i = 1; i < xs.size(); ++i) {
                if (!(xs[i].pixel < xs[i - 1].pixel))
                    continue;
                const Crossing c = xs[i];
                size_t j = i;
                for (; j > 0 && c.pixel < xs[j - 1].pixel; --j)
                    xs[j] = xs[j - 1];
                xs[j] = c;
            }
            // Pixel x is inside when its centre x + 0.5 lies in an inside stretch [xa, xb).
            // The stretches come left to right, so the spans need merging only.
            spans.clear();
            int winding = 0;
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                winding += (rule == FillRule::Winding) ? xs[i].dir : 1;
                const bool inside =
                    (rule == FillRule::Winding) ? winding != 0 : (winding & 1) != 0;
                if (!inside)
                    continue;
                const int x0 = xs[i].pixel;
                const int x1 = xs[i + 1].pixel;
                if (x1 <= x0)
                    continue;
                if (!spans.empty() && x0 <= spans.back().x1) {
                    spans.back().x1 = std::max(spans.back().x1, x1);
                } else {
                    spans.push_back({x0, x1});
                }
            }
        }
        builder.AddBand(y, y + 1, spans);
    }
    return builder.Finish();
}

bool Region::Contains(Point p) const {
    if (!bounds_.Contains(p))
        return false;
    for (const Rect& r : rects_) {
        if (r.top > p.y)
            break;
        if (r.Contains(p))
            return true;
    }
    return false;
}

bool Region::Intersects(const Rect& q) const {
    if (!bounds_.Intersects(q))
        return false;
    for (const Rect& r : rects_) {
        if (r.top >= q.bottom)
            break;
        if (r.Intersects(q))
            return true;
    }
    return false;
}

Region Region::Union(const Region& o) const {
    if (o.IsEmpty())
        return *this;
    if (IsEmpty())
        return o;
    return combine(rects_, o.rects_, Op::Union);
}

Region Region::Intersect(const Region& o) const {
    if (IsEmpty() || o.IsEmpty() || !bounds_.Intersects(o.bounds_))
        return Region();
    if (o.IsRect() && o.bounds_.left <= bounds_.left && o.bounds_.top <= bounds_.top &&
        o.bounds_.right >= bounds_.right && o.bounds_.bottom >= bounds_.bottom)
        return *this;
    if (IsRect() && bounds_.left <= o.bounds_.left && bounds_.top <= o.bounds_.top &&
        bounds_.right >= o.bounds_.right && bounds_.bottom >= o.bounds_.bottom)
        return o;
    return combine(rects_, o.rects_, Op::Intersect);
}

Region Region::Subtract(const Region& o) const {
    if (IsEmpty() || o.IsEmpty() || !bounds_.Intersects(o.bounds_))
        return *this;
    return combine(rects_, o.rects_, Op::Subtract);
}

void Region::Offset(int dx, int dy) {
    for (Rect& r : rects_)
        r = r.Offset(dx, dy);
    if (!rects_.empty())
        bounds_ = bounds_.Offset(dx, dy);
}

}  // namespace gfx
