// Composed pictures of the default skin for looking at the design without the skin engine: each page over
// the background with the Main page, every control in the state its row's sample names, drawn the way the
// engine draws each kind; and a sheet of every strip.
//
// Samples: knob and slider, the fraction of the travel ("0.5"); display, the text shown; check box and radio
// item, "1" ticked or chosen; lamp, "state|text"; button, "hover", "down" or "current" (state 1 with the
// text colour the Presets page gives the current A/B slot); combo, the text shown; label, the text a page
// puts there. The flow button of the page shown is drawn selected.
#pragma once

#include <QImage>
#include <QMap>
#include <QString>

#include "tools/skingen/skin_objects.h"

using tcImageSet = QMap<QString, QImage>;

// One page of the shared area with the Main page, at panel size.
QImage paint_page_preview(tePage page, const tcImageSet& images);

// Every strip, sections side by side (long strips by a few sections spread over their length), enlarged.
QImage paint_strip_sheet(const tcImageSet& images);
