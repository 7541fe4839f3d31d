// The skin chooser: lists the skin files or the skin folders of the skins folder, answers the one the
// user picked, and packs a folder into a skin file or unpacks a skin file into a folder.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>

#include "skin/skin_file.h"

class QListWidget;
class QListWidgetItem;
class QPushButton;
class tcMessageBoxRunner;

// Mode bits: which views and actions the chooser offers. With neither view bit the file view is offered.
enum : int {
    SKIN_DLG_FILES = 1,    // the skin files
    SKIN_DLG_FOLDERS = 2,  // the skin folders
    SKIN_DLG_PACK = 4,     // "Pack", in the folders view
    SKIN_DLG_UNPACK = 8,   // "Un-Pack", in the file view
};

// What the chooser works with besides the skins folder.
struct tsSkinDlgContext {
    tsSkinFileContext skin_files;         // for packing and unpacking
    tcMessageBoxRunner* boxes = nullptr;  // none: real message boxes
};

// Modal "Choose Skin". Each list item keeps the real name of its file or folder as item data
// (Qt::UserRole), whatever it shows. After an accepted run chosen_name() is that name and chosen_packed()
// tells a skin file from a folder; until then they are "default" and packed.
class tcSkinDlg : public QDialog {
    Q_OBJECT
  public:
    tcSkinDlg(QWidget* parent, int mode, const QString& skins_dir, const QIcon& file_icon,
              const QIcon& folder_icon, const tsSkinDlgContext& context);
    ~tcSkinDlg() override;

    const QString& chosen_name() const { return m_chosen_name; }
    bool chosen_packed() const { return m_chosen_packed; }
    bool showing_files() const { return m_showing_files; }

  public slots:
    void accept() override;
    void slot_folder_click();
    void slot_file_click();
    void slot_pack_click();
    void slot_unpack_click();

  private:
    void fill_list();
    // The selected item when its real name is a plain file name; else none.
    QListWidgetItem* selected_item() const;
    QString skins_path(const QString& name) const;

    QString m_chosen_name;
    bool m_chosen_packed = true;
    QListWidget* m_list;
    QPushButton* m_ok_button;
    QPushButton* m_cancel_button;
    QPushButton* m_folder_button;
    QPushButton* m_file_button;
    QPushButton* m_unpack_button;
    QPushButton* m_pack_button;
    QString m_skins_dir;
    int m_mode;
    bool m_pack_offered;
    bool m_unpack_offered;
    bool m_folders_offered;
    bool m_files_offered;
    bool m_showing_files;
    QIcon m_file_icon;
    QIcon m_folder_icon;
    tsSkinDlgContext m_context;
};

// The name a skin file is listed under: its name without the final ".skin" (in any case).
QString skin_file_shown_name(const QString& file_name);
