/*
 * Turns a kind number into a new view: the switch picks the concrete class, builds it with the
 * given context and hands ownership to the caller through a base-class pointer.
 */
#include "analysis/analysis_views.h"

#include "analysis/analysis_efield.h"
#include "analysis/analysis_fft.h"
#include "analysis/analysis_lclip.h"
#include "analysis/analysis_oscope.h"
#include "analysis/analysis_spectral_dyn.h"
#include "analysis/analysis_surfplot.h"

std::unique_ptr<tcAnalysisView> make_analysis_view(int kind, const tsAnalysisContext& context) {
    switch (kind) {
        case ANALYSIS_KIND_FFT:
            return std::make_unique<tcAnalysisFFT>(context);
        case ANALYSIS_KIND_OSCOPE:
            return std::make_unique<tcAnalysisOScope>(context);
        case ANALYSIS_KIND_EFIELD:
            return std::make_unique<tcAnalysisEField>(context);
        case ANALYSIS_KIND_SURFPLOT:
            return std::make_unique<tcAnalysisSurfPlot>(context);
        case ANALYSIS_KIND_SPECDYN:
            return std::make_unique<tcAnalysisSpecDyn>(context);
        case ANALYSIS_KIND_LCLIP:
            return std::make_unique<tcAnalysisLClip>(context);
        // A caller that cannot vouch for its number must test the result before using it.
        default:
            return nullptr;
    }
}
