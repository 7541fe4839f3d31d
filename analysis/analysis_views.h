// Making the analysis view of a kind: the pane owns one of each.
#pragma once

#include <memory>

#include "analysis/analysis_view.h"

// The view of kind 0 .. 5 (ANALYSIS_KIND_...), reading its settings through the context; null for any other
// number.
std::unique_ptr<tcAnalysisView> make_analysis_view(int kind, const tsAnalysisContext& context);
