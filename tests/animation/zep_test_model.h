#pragma once
// A unit cube for the view tests: vertices "v1" to "v8" (v1 at the origin), its twelve
// edges and three directions: 1 (x) and 2 (y) on v1, 3 (z) on v2 = (1, 0, 0); and an
// animation of plain sines for the animation views.

#include <cfloat>
#include <cmath>
#include <map>
#include <string>

#include "animation/animation.h"
#include "animation/zep_model.h"

namespace zep_test {

inline zep::Model cube_model() {
    zep::Model m;
    const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({"v" + std::to_string(i + 1), c[i][0], c[i][1], c[i][2]});
    const int e[12][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7},
                          {7, 8}, {8, 5}, {1, 5}, {2, 6}, {3, 7}, {4, 8}};
    for (const auto& p : e)
        m.edges.push_back({"v" + std::to_string(p[0]), "v" + std::to_string(p[1])});
    m.dirs.push_back({1, "v1", 0.0, 0.0});
    m.dirs.push_back({2, "v1", 1.5707963267948966, 0.0});
    m.dirs.push_back({3, "v2", 0.0, 1.5707963267948966});
    return m;
}

// Each direction moves as a sine of its own id in Hz; counts the data drops.
class SineAnimation : public Animation {
  public:
    double Sample(int32_t direction, double& t) override {
        return std::sin(2 * M_PI * direction * t);
    }
    double MaxValue(int32_t direction) override {
        const auto it = maxima.find(direction);
        return it == maxima.end() ? 1.0 : it->second;
    }
    void ClearData() override { ++clears; }
    void OnModelChanged() override { ++modelChanges; }

    std::map<int32_t, double> maxima;
    int clears = 0;
    int modelChanges = 0;
};

}  // namespace zep_test
