/*
 * Asks for a preset name and, in processor mode, for a slot, and closes as accepted only on a name
 * the preset name rule takes. In processor mode the number field drives slot_IndexChanged, which
 * keeps m_slot in range and proposes a name from the preset table. In favourites mode the number
 * field is hidden and m_slot stays what the caller passed. OkClicked checks the text and stores it
 * in m_name just before accepting, so a cancelled run leaves m_name empty.
 */
#include "presets/preset_save_dlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "core/files/preset_file.h"
#include "presets/pset_sum_table.h"
#include "ui/dialog_form.h"
#include "ui/message_box_runner.h"

namespace {
// Slots count from 1 in the dialog but from 0 in the preset table, so slot 1 is table index 0;
// hence the "m_slot - 1" in the look-ups below.
constexpr int FIRST_SLOT = 1;
constexpr int LAST_SLOT = PSET_TABLE_SIZE;
}  // namespace

tcPresetSaveDlg::tcPresetSaveDlg(const tsPresetContext& context, int mode, int preset_number, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_label(with_object_name(new QLabel(QStringLiteral("Preset #:"), this), "label")),
      m_spin(with_object_name(new QSpinBox(this), "spinBox")),
      m_edit(with_object_name(new QLineEdit(this), "lineEdit")),
      m_mode(mode),
      m_slot(preset_number) {
    setObjectName(QStringLiteral("tcPresetSaveDlg"));
    setWindowTitle(QStringLiteral("Save Preset"));
    setFixedSize(260, 80);

    auto* grid = with_object_name(new QGridLayout(), "gridLayout");
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_label, 0, 0);
    grid->addWidget(m_spin, 0, 1);
    grid->addWidget(with_object_name(new QLabel(QStringLiteral("Name:"), this), "label_2"), 1, 0);
    grid->addWidget(m_edit, 1, 1);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);

    auto* ok = with_object_name(new QPushButton(QStringLiteral("OK"), this), "okButton");
    auto* cancel = with_object_name(new QPushButton(QStringLiteral("Cancel"), this), "cancelButton");
    auto* buttons = with_object_name(new QVBoxLayout(), "vboxLayout");
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* layout = with_object_name(new QHBoxLayout(this), "hboxLayout");
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QApplication::windowIcon());
    m_edit->setMaxLength(PSET_NAME_SIZE);

    if (m_mode == PSET_SAVE_TO_DEVICE) {
        setWindowTitle(QStringLiteral("Save as Preset in KR770HD"));
        m_spin->setRange(FIRST_SLOT, LAST_SLOT);
        connect(m_spin, &QSpinBox::valueChanged, this, &tcPresetSaveDlg::slot_IndexChanged);
        m_spin->setValue(preset_number);
        // setValue signals only a change: the range has already set the box to 1, so a
        // preset_number of 1 would bring no proposal without this direct call. For 5, say, the
        // signal has already done the work and the call ends at the m_proposed_slot check. It also
        // clamps a number outside the range, as the box does.
        slot_IndexChanged(preset_number);
    } else {
        setWindowTitle(QStringLiteral("Save as Preset in Favorites"));
        m_spin->hide();
        m_label->hide();
    }
    // Its own size is narrower than a window manager needs for the title: wide enough for that, no less.
    setFixedSize(std::max(width(), title_bar_width(windowTitle())), height());
    connect(ok, &QPushButton::clicked, this, &tcPresetSaveDlg::OkClicked);
    m_edit->setFocus();
}

void tcPresetSaveDlg::slot_IndexChanged(int value) {
    if (m_mode != PSET_SAVE_TO_DEVICE) return;
    // The lower bound matters for the look-ups below: a value of 0 would make "m_slot - 1" wrap to
    // 65535 in the cast to uint16_t.
    m_slot = value < FIRST_SLOT ? FIRST_SLOT : (value > LAST_SLOT ? LAST_SLOT : value);
    // The box reports its value again when Return is pressed in it, changed or not: only a slot newly
    // chosen brings its proposal, so a name typed for this slot stays.
    if (m_slot == m_proposed_slot) return;
    // Noted before the read check, so a slot that has not been read counts as proposed for as
    // well: reporting the same value again leaves the field alone.
    m_proposed_slot = m_slot;
    // A slot not read on this link has no name to propose: the field keeps what it has.
    if (!m_context.is_read(READ_PRESET_TABLE, static_cast<uint16_t>(m_slot - 1))) return;
    PSET_SUM record;
    record.init();
    // A missing table or a failed look-up counts as an empty slot, as does a record whose used
    // field is 0.
    const bool occupied = m_context.table &&
                          m_context.table->get(static_cast<uint16_t>(m_slot - 1), record) && record.used != 0;
    if (occupied) {
        const tcString name = record.name_text();
        m_edit->setText(QString::fromLatin1(name.text(), name.length()));
    } else {
        // The number is padded with zeros to three digits: slot 7 gives "PSET 007".
        m_edit->setText(QStringLiteral("PSET %1").arg(m_slot, 3, 10, QLatin1Char('0')));
    }
}

// A refused name changes nothing but the focus, so the user can correct the text where it stands.
void tcPresetSaveDlg::OkClicked() {
    const QString text = m_edit->text();
    tcString reason;
    if (pset_name_check(text, &reason)) {
        const QByteArray bytes = text.toLatin1();
        m_name = tcString(bytes.constData());
        accept();
        return;
    }
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Information, QStringLiteral("Save preset"),
              QStringLiteral("Illegal preset name\n") + QString::fromLatin1(reason.text()), QMessageBox::Ok,
              QMessageBox::Ok);
    m_edit->setFocus();
}
