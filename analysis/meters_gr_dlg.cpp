/*
 * Supplies the gain-reduction panel's title, size and LED label; fields, checks and buttons come
 * from tcMetersDlg.
 */
#include "analysis/meters_gr_dlg.h"

tcMetersGRDlg::tcMetersGRDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsMetersSettings& values)
    : tcMetersDlg(parent, boxes,
                  {QStringLiteral("Gain Reduction Meter Settings"), 478, 131,
                   QStringLiteral("Number of LEDS (0=continuous):")},
                  values) {}
