// What an analysis view needs of the pane that owns it: the two analysis configuration files, the seams
// for its settings dialog and message boxes, the chain shown in its corner and a way to ask for a repaint.
#pragma once

#include <cstdint>
#include <functional>

class QWidget;
class tcDialogRunner;
class tcIniFile;
class tcMessageBoxRunner;

// Bytes 184 to 683 of a meter record.
constexpr int ANALYSIS_PAYLOAD_SIZE = 500;

// The analysis kinds, the value of the device-wide setting Analysis (0x200C).
enum : int {
    ANALYSIS_KIND_FFT = 0,
    ANALYSIS_KIND_OSCOPE = 1,
    ANALYSIS_KIND_EFIELD = 2,
    ANALYSIS_KIND_SURFPLOT = 3,
    ANALYSIS_KIND_SPECDYN = 4,
    ANALYSIS_KIND_LCLIP = 5,
    ANALYSIS_KIND_COUNT = 6,
};

// Bit 0 of the first payload byte set: the payload holds oscilloscope samples, not level bytes.
inline bool analysis_payload_is_scope(const uint8_t* payload) { return (payload[0] & 1) != 0; }

// The pane fills one of these for its views; tests build their own. Every member may be empty: a view
// without configuration files keeps its defaults and stores nothing, without runners it uses the
// toolkit's own dialogs and boxes.
struct tsAnalysisContext {
    tcIniFile* cfg_ini = nullptr;       // "kr770xmavo_analysis_cfg.ini": what each view shows and how
    tcIniFile* analysis_ini = nullptr;  // "kr770xmavo_analysis.ini": the band views' time behaviour
    tcDialogRunner* dialogs = nullptr;  // runs the views' settings dialogs
    tcMessageBoxRunner* boxes = nullptr;
    QWidget* parent = nullptr;      // parent of the settings dialogs and boxes: the pane
    std::function<int()> chain;     // 0 FM, 1 HD: the corner label; empty reads as FM
    std::function<void()> repaint;  // schedules a repaint of the pane

    int current_chain() const { return chain ? chain() : 0; }
    void schedule_repaint() const {
        if (repaint) repaint();
    }
};
