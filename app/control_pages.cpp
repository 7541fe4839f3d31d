// The seven control pages of this model, each made on the bench after its skin is read. A slot without a
// page stays empty: the bench builds, shows and paints the pages it has.
#include "app/control_group_tweek.h"
#include "app/rq9_bench.h"

namespace {

template <typename Page>
tcControlGroup* make_page(tcRQ9Bench& bench) {
    return new Page(&bench);
}

}  // namespace

const tcPageMakers& model_page_makers() {
    static const tcPageMakers makers = {
        nullptr,                          // Main
        nullptr,                          // Input
        nullptr,                          // Output
        nullptr,                          // stereo encoder
        nullptr,                          // Presets
        nullptr,                          // System
        &make_page<tcControlGroupTweek>,  // Sound
    };
    return makers;
}
