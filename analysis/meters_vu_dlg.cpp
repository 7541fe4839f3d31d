/*
 * Hands the level panel's title, size and label to tcMetersDlg, which does the rest.
 */
#include "analysis/meters_vu_dlg.h"

tcMetersVUDlg::tcMetersVUDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsMetersSettings& values)
    : tcMetersDlg(
          parent, boxes,
          {QStringLiteral("VU Meter Settings"), 480, 131, QStringLiteral("Number of LEDs (0=continuous):")},
          values) {}
