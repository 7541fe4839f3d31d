/*
 * Builds the form in code, fills it from the given settings and hands edited values back through
 * values(). Edits live only in the text fields until accept() has checked the LED count; then all
 * three settings are copied together and the dialog closes. The derived dialogs differ just in the
 * form data they pass to the constructor.
 */
#include "analysis/meters_dlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "ui/dialog_form.h"
#include "ui/message_box_runner.h"

// Semicolons separate the stops, each a position and a hex RRGGBB colour: "0.60,FFFF00" is yellow
// at 0.60. Both texts use the same positions.
const char* const METERS_DEFAULT_FG_GRADIENT =
    "0.00,00CC00;0.50,99FF00;0.60,FFFF00;0.70,FFCC00;0.80,FF9900;0.90,FF6600;1.00,FF0000";
const char* const METERS_DEFAULT_BG_GRADIENT =
    "0.00,003300;0.50,2e4d00;0.60,4d4d00;0.70,4d3d00;0.80,4d2e00;0.90,4d1f00;1.00,4d0000";

tcMetersDlg::tcMetersDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsMetersDlgForm& form,
                         const tsMetersSettings& values)
    : QDialog(parent), m_boxes(boxes), m_values(values) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(form.title);
    resize(form.width, form.height);

    auto* vbox = with_object_name(new QVBoxLayout(this), "vboxLayout");
    auto* grid = with_object_name(new QGridLayout(), "gridLayout");
    vbox->addLayout(grid);
    auto add_row = [this, grid](const char* label_name, const QString& text, const char* edit_name) {
        // Read before the widgets are added, so each call places its row below the previous one.
        const int row = grid->rowCount();
        auto* label = with_object_name(new QLabel(text, this), label_name);
        auto* edit = with_object_name(new QLineEdit(this), edit_name);
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    m_edit_fg_gradient = add_row("label", QStringLiteral("Foreground Gradient Stops:"), "edit_fg_gradient");
    m_edit_bg_gradient = add_row("label_2", QStringLiteral("Background Gradient Stops:"), "edit_bg_gradient");
    m_edit_numleds = add_row("label_3", form.led_label, "edit_numleds");
    // Takes up spare height, keeping the fields at the top and the buttons at the bottom.
    vbox->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // "Defaults", then the right-aligned "OK" and "Cancel".
    QPushButton* def_button = nullptr;
    // Must run before the connect below: the call sets def_button through its reference parameter.
    vbox->addLayout(with_object_name(defaults_ok_cancel_row(this, def_button), "hboxLayout"));
    connect(def_button, &QPushButton::clicked, this, &tcMetersDlg::on_defButton_clicked);

    m_edit_numleds->setText(QString::number(values.led_count));
    m_edit_fg_gradient->setText(values.fg_gradient);
    m_edit_bg_gradient->setText(values.bg_gradient);
}

void tcMetersDlg::accept() {
    bool is_number = false;
    const int count = m_edit_numleds->text().trimmed().toInt(&is_number, 10);
    // toInt() returns 0 for text it cannot read, so the flag is needed to tell "" or "12.5" from a
    // typed 0. " 24 " passes after trimming; "-1" and "201" fail the range.
    if (!is_number || count < 0 || count > METERS_MAX_LEDS) {
        message_box_runner_or_system(m_boxes).show(this, QMessageBox::Information, QStringLiteral("Error"),
                                                   led_count_error(), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    m_values.led_count = count;
    m_values.fg_gradient = m_edit_fg_gradient->text();
    m_values.bg_gradient = m_edit_bg_gradient->text();
    QDialog::accept();
}

// Changes the fields only; m_values stays as it was until accept(), so Cancel still discards the
// defaults.
void tcMetersDlg::on_defButton_clicked() {
    m_edit_numleds->setText(QStringLiteral("0"));
    m_edit_fg_gradient->setText(QLatin1String(METERS_DEFAULT_FG_GRADIENT));
    m_edit_bg_gradient->setText(QLatin1String(METERS_DEFAULT_BG_GRADIENT));
}
