/*
 * Builds the password form, masks or shows its typed text, and turns an accepted entry into a
 * checksum. One layout serves both modes: the constructor makes all three rows and hides the two
 * that only a change needs. m_hide drives the echo of the three fields and is kept in step with
 * the check box and the stored option. accept() is the gate: it leaves through refuse() with the
 * dialog still open, or stores the checksum and the remember choice and closes. Until then
 * m_checksum holds the value the caller passed in.
 */
#include "app/pswd_entry_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/app_pictures.h"
#include "core/base/password_checksum.h"
#include "core/base/tc_ini_file.h"
#include "ui/dialog_centring.h"
#include "ui/dialog_form.h"
#include "ui/fonts.h"
#include "ui/message_box_runner.h"

namespace {

const char* const OPTIONS_SECTION = "OPTIONS";
const char* const HIDE_KEY = "dialog_hide_pswd";

}  // namespace

tcPswdEntryDlg::tcPswdEntryDlg(QWidget* parent, int mode, const tsPswdEntryContext& context,
                               uint32_t current_checksum)
    : QDialog(parent),
      m_mode(mode),
      m_context(context),
      m_checksum(current_checksum),
      m_pswd(with_object_name(new QLineEdit(this), "edit_pswd")),
      m_new(with_object_name(new QLineEdit(this), "edit_new")),
      m_verify(with_object_name(new QLineEdit(this), "edit_verify")),
      m_remember_box(
          with_object_name(new QCheckBox(QStringLiteral("Remember This Password"), this), "check_remember")),
      m_hide_box(with_object_name(new QCheckBox(QStringLiteral("Hide Password"), this), "check_hide")) {
    setWindowTitle(QStringLiteral("Login Password"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    auto* processing = with_object_name(new QRadioButton(QStringLiteral("Processing Password"), this),
                                        "radioButton_Processing");
    auto* output =
        with_object_name(new QRadioButton(QStringLiteral("Output Password"), this), "radioButton_Output");
    processing->setChecked(true);
    auto* everywhere = with_object_name(
        new QCheckBox(QStringLiteral("Use Password for Processing and Output"), this), "check_everywhere");

    const QFont edit_font = make_font(QStringLiteral("Lucida Console"), 9, 75);
    const QPixmap keyboard = QPixmap::fromImage(keyboard_picture());
    auto* grid = new QGridLayout();
    // One line of the grid: label, field and keyboard button. The edits are members because
    // accept() reads them later; labels and buttons are reached only in the loop below.
    struct tsRow {
        const char* label_name;
        const char* label_text;
        QLineEdit* edit;
        const char* button_name;
    };
    const tsRow rows[] = {
        {"label_pswd", "Password:", m_pswd, "pushButton_pswd"},
        {"label_new", "New Password:", m_new, "pushButton_new"},
        {"label_verify", "Verify:", m_verify, "pushButton_verify"},
    };
    const bool change = m_mode == PSWD_MODE_CHANGE;
    for (int i = 0; i < 3; ++i) {
        auto* label =
            with_object_name(new QLabel(QString::fromLatin1(rows[i].label_text), this), rows[i].label_name);
        auto* button = with_object_name(new QPushButton(this), rows[i].button_name);
        button->setIcon(QIcon(keyboard));
        button->setIconSize(keyboard.size());
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a field
        // could press a keyboard button instead of confirming the dialog.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        rows[i].edit->setFont(edit_font);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].edit, i, 1);
        grid->addWidget(button, i, 2);
        // Only a change asks for the new password, twice.
        const bool shown = i == 0 || change;
        // Hidden widgets take no room in the layout. In login mode only row 0 stays; in change
        // mode all three do.
        label->setVisible(shown);
        rows[i].edit->setVisible(shown);
        button->setVisible(shown);
    }

    auto* radios = new QHBoxLayout();
    radios->addWidget(processing);
    radios->addWidget(output);
    radios->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(radios);
    layout->addLayout(grid);
    layout->addWidget(m_remember_box);
    layout->addWidget(m_hide_box);
    layout->addWidget(everywhere);
    layout->addStretch(1);
    layout->addLayout(ok_cancel_row(this));

    // Any stored value but 0 masks the text, and so does a missing key, through the default of 1.
    m_hide = m_context.main_ini ? m_context.main_ini->read_int(OPTIONS_SECTION, HIDE_KEY, 1) != 0 : true;
    m_hide_box->setChecked(m_hide);
    set_echo();
    connect(m_hide_box, &QCheckBox::stateChanged, this, &tcPswdEntryDlg::slot_hide_changed);

    // Never smaller than the contents need: a size hint of 300 x 200 would give 300 x 248.
    resize(QSize(259, 248).expandedTo(minimumSizeHint()));
    m_pswd->setFocus();
    // Comes after the resize, because the centred position depends on the final size.
    center_on_parent(this);
}

// Changes only how the text is drawn; text() still returns what was typed, so switching the echo
// never affects the checksums.
void tcPswdEntryDlg::set_echo() {
    const QLineEdit::EchoMode echo = m_hide ? QLineEdit::Password : QLineEdit::Normal;
    m_pswd->setEchoMode(echo);
    m_new->setEchoMode(echo);
    m_verify->setEchoMode(echo);
}

void tcPswdEntryDlg::slot_hide_changed(int state) {
    const bool hide = state != Qt::Unchecked;
    // A state that matches m_hide already needs neither a new echo nor a write to the
    // configuration.
    if (hide == m_hide) return;
    m_hide = hide;
    set_echo();
    // Kept in the main configuration's store; written to disk with it.
    if (m_context.main_ini) m_context.main_ini->write_int(OPTIONS_SECTION, HIDE_KEY, m_hide ? 1 : 0);
}

// Only tells the user. Clearing fields, setting the focus and returning before QDialog::accept()
// are left to the caller.
void tcPswdEntryDlg::refuse(const char* text) {
    message_box_runner_or_system(m_context.boxes)
        .show(this, QMessageBox::Information, QStringLiteral("Incorrect Password"), QString::fromLatin1(text),
              QMessageBox::Ok, QMessageBox::Ok);
}

void tcPswdEntryDlg::accept() {
    // Every shown field is judged before anything is compared: a text outside Latin-1 has no checksum of its
    // own, and one of a converted copy would match another password.
    const bool change = m_mode == PSWD_MODE_CHANGE;
    // The same index serves both arrays: 0 is the current password, 1 the new one, 2 its
    // repetition. Login mode judges index 0 alone, so the hidden fields cannot block it.
    QLineEdit* const fields[] = {m_pswd, m_new, m_verify};
    uint32_t checksums[3] = {0, 0, 0};
    for (int i = 0; i < (change ? 3 : 1); ++i) {
        if (!password_checksum(fields[i]->text(), checksums[i])) {
            refuse("The password may hold only Latin-1 characters.\n");
            fields[i]->setFocus();
            return;
        }
    }
    uint32_t candidate = checksums[0];
    if (change) {
        // m_checksum is still the caller's current_checksum here, since a refusal leaves it
        // untouched; a second try is therefore compared with the same value.
        if (candidate != m_checksum) {
            refuse("Incorrect current password.\n");
            m_pswd->clear();
            m_pswd->setFocus();
            return;
        }
        // Compares the texts rather than their checksums, because two different texts can share
        // one CRC-32.
        if (m_new->text() != m_verify->text()) {
            refuse(
                "The new password did not match the verify password.\nPlease re-enter the new password.\n");
            // The current password has already matched, so it stays and only the new one has to be
            // typed again.
            m_new->clear();
            m_verify->clear();
            m_new->setFocus();
            return;
        }
        candidate = checksums[1];
    }
    // In login mode this is the checksum of the typed text, not compared with anything here; in
    // change mode it is that of the new password.
    m_checksum = candidate;
    m_remember = m_remember_box->isChecked();
    QDialog::accept();
}
