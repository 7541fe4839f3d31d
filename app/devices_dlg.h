// The list of known devices, where the user adds, edits and deletes devices and picks the one to work with.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class tcDeviceList;
class tcDialogRunner;
class tcMessageBoxRunner;

// Null members: the toolkit's own modal loop and message boxes.
struct tsDevicesDlgContext {
    tcDialogRunner* dialogs = nullptr;  // runs the name and address form
    tcMessageBoxRunner* boxes = nullptr;
};

// Works on the live device list: additions, address changes and deletions reach the list and the device
// files at once, whether the dialog is later accepted or closed. Only the choice of another current device
// waits for Select; the caller then reads selected_row() and makes that device current.
class tcDevicesDlg : public QDialog {
    Q_OBJECT
  public:
    tcDevicesDlg(tcDeviceList* devices, const tsDevicesDlgContext& context, QWidget* parent = nullptr);

    // The chosen row, or -1.
    int selected_row() const { return m_selected; }

  public slots:
    // Select: closes accepted only with a row chosen that is not the current device.
    void accept() override;

    void on_listWidget_itemSelectionChanged();
    void on_pushBtn_ADD_clicked();
    void on_pushBtn_EDIT_clicked();
    void on_pushBtn_DEL_clicked();

  private:
    void refresh();
    void update_buttons();
    bool can_choose() const;
    void show_error(const QString& text);

    tcDeviceList* m_devices;
    tsDevicesDlgContext m_context;
    int m_selected = -1;
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_edit;
    QPushButton* m_delete;
    QPushButton* m_select;
    QPushButton* m_close;
};
