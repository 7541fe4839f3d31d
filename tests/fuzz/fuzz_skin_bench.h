// The skin bench every skin fuzz target loads with: no window behind it, and every report formatted in full
// (under the sanitizers) and counted, then dropped.
#pragma once

#include <cstdarg>
#include <string>

#include "core/base/log_hooks.h"
#include "skin/skin_document.h"

class tcFuzzBench : public tcBenchMaster {
  public:
    using tcBenchMaster::tcBenchMaster;
    void on_skin_loaded(int, int) override {}
    int invalidate(const QRect&, const QRect*) override { return 0; }
    void vreport(const char* format, va_list args) override {
        std::string text;
        std_string_vformat(text, format, args);
        ++reports;
    }
    int reports = 0;
};
