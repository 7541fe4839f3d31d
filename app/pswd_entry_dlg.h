// The dialog that asks for the processor's login password, to log in or to change it. The program keeps and
// sends only the CRC-32 of the typed text, never the text.
#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLineEdit;
class tcIniFile;
class tcMessageBoxRunner;

enum : int {
    PSWD_MODE_LOGIN = 0,
    PSWD_MODE_CHANGE = 1,
};

struct tsPswdEntryContext {
    // The main configuration: OPTIONS dialog_hide_pswd (default 1) says whether typed text is masked, and
    // is written when the user changes "Hide Password". Null: masked, and nothing is written.
    tcIniFile* main_ini = nullptr;
    tcMessageBoxRunner* boxes = nullptr;  // null: the toolkit's own
};

// Centred on its parent when made. In change mode the new password is asked twice and the current one is
// checked against current_checksum.
class tcPswdEntryDlg : public QDialog {
    Q_OBJECT
  public:
    tcPswdEntryDlg(QWidget* parent, int mode, const tsPswdEntryContext& context,
                   uint32_t current_checksum = 0);

    // After the dialog was accepted: the checksum of the accepted password (the new one in change mode)
    // and whether "Remember This Password" was ticked.
    uint32_t checksum() const { return m_checksum; }
    bool remember() const { return m_remember; }
    bool hide() const { return m_hide; }
    int mode() const { return m_mode; }

  public slots:
    void slot_hide_changed(int state);
    // A shown field holding a character outside Latin-1 is refused first, with the texts kept and that field
    // focused. Change mode: then a wrong current password, or new and verify texts that differ. Each is
    // refused in an "Incorrect Password" box and the dialog stays open.
    void accept() override;

  private:
    void set_echo();
    void refuse(const char* text);

    int m_mode;
    tsPswdEntryContext m_context;
    uint32_t m_checksum;
    bool m_remember = false;
    bool m_hide = true;
    QLineEdit* m_pswd;
    QLineEdit* m_new;
    QLineEdit* m_verify;
    QCheckBox* m_remember_box;
    QCheckBox* m_hide_box;
};
