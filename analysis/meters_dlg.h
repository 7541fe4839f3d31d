// The settings dialog both meter panels share in form: the foreground and background gradient texts of
// their bars and the number of LEDs, with "Defaults", "OK" and "Cancel".
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class tcMessageBoxRunner;

// Default gradient texts of both panels' bars: lit from green through yellow to red, unlit the same
// darkened.
extern const char* const METERS_DEFAULT_FG_GRADIENT;
extern const char* const METERS_DEFAULT_BG_GRADIENT;

constexpr int METERS_MAX_LEDS = 200;

struct tsMetersSettings {
    int led_count = 0;  // 0 = continuous
    QString fg_gradient;
    QString bg_gradient;
};

// What tells the two panels' dialogs apart.
struct tsMetersDlgForm {
    QString title;
    int width;
    int height;
    QString led_label;
};

class tcMetersDlg : public QDialog {
    Q_OBJECT
  public:
    // boxes: who shows the error box; null: the toolkit's own.
    tcMetersDlg(QWidget* parent, tcMessageBoxRunner* boxes, const tsMetersDlgForm& form,
                const tsMetersSettings& values);

    // The values of an accepted dialog; the ones given until then.
    const tsMetersSettings& values() const { return m_values; }

    static QString led_count_error() { return QStringLiteral("Invalid Number of LEDs (0 to 200)"); }

  public slots:
    // A LED count that is no whole number from 0 to 200 is refused with a box titled "Error"; the dialog
    // stays open and keeps nothing.
    void accept() override;
    void on_defButton_clicked();

  private:
    tcMessageBoxRunner* m_boxes;
    tsMetersSettings m_values;
    QLineEdit* m_edit_fg_gradient;
    QLineEdit* m_edit_bg_gradient;
    QLineEdit* m_edit_numleds;
};
