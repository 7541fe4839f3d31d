// The dialog that shows the processor's versions and MAC address.
#pragma once

#include <QDialog>
#include <array>
#include <functional>

class QLabel;
class tcApIface;
class tcDeviceRecords;
class tcDialogRunner;
class tcReadState;

// Shows "Querying version info..." until the records announce a version, then the record as it stands.
// What has not been read from the processor on this link (the version after a link state change, the MAC
// address) reads "not read yet", never zeros. A request that went unanswered is told under it, also one sent
// on a new link.
class tcDeviceVersionDlg : public QDialog {
    Q_OBJECT
  public:
    // The rows, top to bottom.
    enum { ROW_VERSION, ROW_TEXT1, ROW_BOOTLOADER, ROW_TEXT2, ROW_TEXT3, ROW_MAC, ROW_COUNT };

    tcDeviceVersionDlg(QWidget* parent, tcDeviceRecords* records, const tcReadState* read_state = nullptr);

    QLabel* row_label(int row) const;

  public slots:
    void slot_recv_version();
    // A request for the version went out on a new link: until it is answered the dialog says it asks.
    void slot_version_asked();

  private:
    // The MAC address row, once the version rows are shown: the address read, or "not read yet".
    void show_mac();

    tcDeviceRecords* m_records;
    const tcReadState* m_read_state;
    bool m_answered = false;  // the version rows show what the records hold
    std::array<QLabel*, ROW_COUNT> m_labels{};
};

struct tsDeviceVersionContext {
    QWidget* parent = nullptr;
    tcDeviceRecords* records = nullptr;
    tcReadState* read_state = nullptr;  // null: nothing counts as read
    // The current protocol object, or null while there is none.
    std::function<tcApIface*()> iface;
    // Connects went_online, for the receiver's life, to the report that the link went on line. Empty: a
    // version not read is asked for only when the dialog opens.
    std::function<void(QObject* receiver, const std::function<void()>& went_online)> follow_online;
    tcDialogRunner* dialogs = nullptr;  // null: the toolkit's modal loop
};

// The Version action once the on-line check has passed: builds the dialog, asks the processor for its
// version when there is a protocol object, and runs the dialog. A request that went on a link lost since is
// answered on none: while the dialog is open, every new link is asked for the version it has not told.
// Answers the dialog's result.
int run_device_version(const tsDeviceVersionContext& context);
