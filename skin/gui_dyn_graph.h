// The dynamics transfer plot: output level against input level, both in dBFS from -80 to 0. Its five
// transfer curves have their colours but no data in this system, so it shows its axes and grid.
#pragma once

#include <array>
#include <memory>

#include "skin/gui_graph.h"

constexpr int DYN_CURVES = 5;

class tcGuiDynGraph : public tcGuiGraph {
  public:
    tcGuiDynGraph(const tcString& name, tcBench* bench, int id);
    ~tcGuiDynGraph() override;

    tcGuiObject* clone(tcBench* bench) const override;
    // Base properties, the five graph colours and the curve colours from a dyngraph.
    void inherit_from(const tcGuiObject* source) override;
    void prepare() override;

    void set_curve_colour(int curve, uint32_t argb);
    uint32_t curve_colour(int curve) const;

  private:
    void build_axes();

    std::array<uint32_t, DYN_CURVES> m_curve_colours{0xFFFF0000u, 0xFFFF8020u, 0xFFFFFF00u, 0xFF40FF40u,
                                                     0xFF4080FFu};
    std::unique_ptr<tcGraphAxis> m_input_axis;   // bottom
    std::unique_ptr<tcGraphAxis> m_output_axis;  // left
    // Level axes in dB for height and width, built with the graph but not shown.
    std::array<std::unique_ptr<tcGraphAxis>, 4> m_db_axes;
};
