/*
 * Runs one typed entry from start to finish: it settles on a usable pattern, places the dialog
 * under the object, waits for its end and hands back the text.
 */
#include "skin/edit_entry.h"

#include <QRegularExpression>
#include <QWidget>

#include "core/base/quoted_text.h"
#include "skin/bench.h"
#include "skin/display_edit_dialog.h"
#include "skin/gui_mechanics.h"
#include "skin/gui_object.h"
#include "ui/dialog_runner.h"

bool run_edit_entry(const tcGuiObject& object, const tsEditEntry& entry, QString* text) {
    QWidget* host = object.get_widget();
    tcBench* bench = object.bench();
    if (!host || !bench) return false;
    QString pattern = QString::fromLatin1(entry.pattern.text(), entry.pattern.length());
    // The dialog needs a valid expression, so a bad one is swapped here, before the dialog is
    // built.
    if (!QRegularExpression(pattern).isValid()) {
        bench->report("ERROR: Input pattern of %s cannot be read; the default pattern is used",
                      quoted_bytes(object.name()).constData());
        pattern = QString::fromLatin1(EDIT_DEFAULT_PATTERN);
    }
    tcDisplayEditDlg dialog(host, QString::fromLatin1(entry.units.text(), entry.units.length()), pattern);
    // Object positions are scaled to the host's pixels; the bottom edge is summed in 64 bits so it
    // cannot overflow before the clamp.
    const QPoint corner(bench->scale_x(object.x()),
                        bench->scale_y(clamp_to_int(int64_t{object.y()} + object.height())));
    dialog.move(host->mapToGlobal(corner));
    if (bench->dialog_runner().exec(&dialog) != QDialog::Accepted) return false;
    *text = dialog.text();
    // An accepted empty entry counts as no entry, though *text has been overwritten by then.
    return !text->isEmpty();
}
