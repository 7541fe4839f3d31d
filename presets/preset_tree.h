// The items with which every preset view shows folders, preset files and processor presets, and the
// builders that fill such trees from the favourites folders and the processor's preset table.
#pragma once

#include <QDir>
#include <QString>
#include <Qt>

#include "presets/preset_context.h"

class QTreeWidget;
class QTreeWidgetItem;

// Item data roles of column 0.
constexpr int PTREE_ROLE_FLAGS = Qt::UserRole;     // int: the kind below
constexpr int PTREE_ROLE_PATH = Qt::UserRole + 1;  // text: absolute path; not set on processor items
// Processor presets only: which preset the item showed (ptree_preset_identity of its summary), so a take
// can tell that the slot still holds it.
constexpr int PTREE_ROLE_IDENTITY = Qt::UserRole + 2;

// Kinds (role PTREE_ROLE_FLAGS). A processor preset is PTREE_DEVICE_PRESET + slot; the bits tell the
// kinds apart: 0x2000 favourites, 0x0002 or 0x0008 a file, 0x0004 a package folder, 0x8000 processor.
constexpr int PTREE_FOLDER = 0x2001;
constexpr int PTREE_FILE = 0x2002;
constexpr int PTREE_PACKAGE_FOLDER = 0x2004;
constexpr int PTREE_PACKAGE_FILE = 0x2008;
constexpr int PTREE_DEVICE_PRESET = 0x8000;
constexpr int PTREE_DEVICE_ROOT = 0;

// Text of the processor root item.
extern const char* const PTREE_DEVICE_ROOT_TEXT;  // "KR770HD"

struct FAV_TREE_REQUEST {
    QDir folder;                        // the folder to show
    QTreeWidget* tree = nullptr;        // the tree to fill
    QTreeWidgetItem* parent = nullptr;  // the item under which to add, or none
    bool with_folders = false;
    bool with_files = false;
};

struct DEVICE_TREE_REQUEST {
    QTreeWidget* tree = nullptr;
    bool show_hidden = false;  // list presets whose lock byte is 3
    bool with_root = false;
};

// Item accessors; a null item gives an empty text and kind 0.
QString ptree_item_path(const QTreeWidgetItem* item);
void ptree_set_item_path(QTreeWidgetItem* item, const QString& path);
QString ptree_item_text(const QTreeWidgetItem* item);
int ptree_item_kind(const QTreeWidgetItem* item);
// Bit 0x0004 of the kind: meaningful on folder items only.
bool ptree_is_package_folder(const QTreeWidgetItem* item);

// A folder item under the parent, or at the top of the tree: text the folder's own name, its absolute
// path, kind PTREE_PACKAGE_FOLDER in a package else PTREE_FOLDER, selectable and enabled.
QTreeWidgetItem* add_preset_folder_item(const tsPresetContext& context, QTreeWidget* tree,
                                        QTreeWidgetItem* parent, bool in_package, const QDir& folder);
// A file item likewise: text the file name without ".kr770x", kind PTREE_PACKAGE_FILE or PTREE_FILE.
QTreeWidgetItem* add_preset_file_item(const tsPresetContext& context, QTreeWidget* tree,
                                      QTreeWidgetItem* parent, bool in_package, const QString& file_path);

// Whether a folder lies in an installed package: the first component of its path below the favourites
// root is a listed package name.
bool ptree_folder_in_package(const tsPresetContext& context, const QDir& folder);

// Fills the tree from the folder. Without folders the tree is cleared and the files go to the top; with
// folders and no parent it is cleared and the folder itself becomes a plain folder item at the top; with
// a parent given nothing is cleared. Sub-folders (no symbolic links, none hidden, in name order ignoring
// case; one that cannot be entered is left out with all beneath it) come first, each with its contents.
// Then the files: those the order file shows, in its order, then the other preset files in name order
// ignoring case, which are appended to the order file (one write per folder) so they keep their place.
void build_favorites_tree(const tsPresetContext& context, const FAV_TREE_REQUEST& request);
void build_favorites_tree_at(const tsPresetContext& context, const QDir& folder, QTreeWidget* tree,
                             QTreeWidgetItem* parent, bool with_folders, bool with_files);
// What tells one processor preset from another in a slot: its name, used byte and three checksums.
QByteArray ptree_preset_identity(const PSET_SUM& record);

// Text of the item under the processor root while the preset table has not been read on this link.
extern const char* const PTREE_DEVICE_UNREAD_TEXT;  // "(not read yet)"

// Adds the processor's occupied presets (not the hidden ones unless asked), under a root item "KR770HD"
// (enabled, not selectable) when asked; returns that root, or none. Only slots read on this link are
// listed; while any is not, an item "(not read yet)" (enabled, takes nothing) follows them.
QTreeWidgetItem* build_device_preset_tree(const tsPresetContext& context, const DEVICE_TREE_REQUEST& request);
