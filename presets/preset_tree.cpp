/*
 * Builds the items of preset trees from two sources: folders on disk and the processor's preset
 * table. The folder path recurses, adding sub-folders with their contents before the files, and
 * merges the order file with what the folder really holds, so filling a tree with files can also
 * write to disk. The processor path works from a copy of the table and asks for each slot whether
 * it was read on this link. Both store a kind number in column 0, from which other code tells
 * folders, files and processor presets apart. Items are appended as they are made, so the order of
 * creation is the order shown.
 */
#include "presets/preset_tree.h"

#include <QFileInfo>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/folder_files.h"
#include "presets/pset_order_file.h"
#include "presets/pset_packages_list.h"
#include "presets/pset_sum_table.h"
#include "ui/tree_icons.h"

// Items with this text or the next carry no path, so ptree_item_key falls back on "T" plus the
// text to recognise them when a tree is refreshed.
const char* const PTREE_DEVICE_ROOT_TEXT = "KR770HD";
const char* const PTREE_DEVICE_UNREAD_TEXT = "(not read yet)";

// The name goes in at its full fixed width, bytes after the end of its text included, followed by
// four 32-bit numbers (16 bytes) in the machine's own byte order. The result is meant for
// comparing within the running program, not for storing.
QByteArray ptree_preset_identity(const PSET_SUM& record) {
    QByteArray id(record.name, PSET_NAME_SIZE);
    const uint32_t numbers[] = {record.used, record.crc_other, record.crc_follow_io, record.crc_secret};
    id.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    return id;
}

namespace {

// Setting exactly these two takes away the drag, drop and check flags Qt gives a new item by
// default.
constexpr Qt::ItemFlags ITEM_FLAGS = Qt::ItemIsSelectable | Qt::ItemIsEnabled;

// A parent wins over the tree. With neither, the item would belong to no tree and nobody would
// delete it, so the callers rule that out first.
QTreeWidgetItem* new_item(QTreeWidget* tree, QTreeWidgetItem* parent) {
    if (parent) return new QTreeWidgetItem(parent);
    return new QTreeWidgetItem(tree);
}

void set_icon(const tsPresetContext& context, QTreeWidgetItem* item, teTreeIcon kind) {
    if (context.icons) item->setIcon(0, context.icons->get(kind));
}

// The folders below, in name order ignoring case: no symbolic links, no hidden ones (a package being
// installed is staged in a hidden folder).
QFileInfoList sub_folders(const QDir& folder) {
    // Leaving out symbolic links also keeps fill_folder from recursing forever through a link that
    // points back up.
    return folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                                QDir::Name | QDir::IgnoreCase);
}

// On Unix the execute permission is what allows opening entries inside a folder; read permission
// alone gives just their names.
bool can_enter(const QFileInfo& folder) {
    return folder.isDir() && folder.isReadable() && folder.isExecutable();
}

// The names in name order ignoring case, as a folder listing sorts them; names that differ only in case
// in their own order.
void sort_ignoring_case(QStringList& names) {
    // Pairs compare by the lower-case form first and by the name itself on a tie: "b", "a", "A"
    // become ("a","A"), ("a","a"), ("b","b"), giving A, a, b.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(static_cast<size_t>(names.size()));
    for (const QString& name : names) keyed.emplace_back(name.toLower(), name);
    std::sort(keyed.begin(), keyed.end());
    for (qsizetype i = 0; i < names.size(); ++i) names[i] = keyed[static_cast<size_t>(i)].second;
}

// With files a, b and c, of which the order file shows b then a, the items come out as b, a, c,
// and c is then added to the order file. The next build finds c listed and writes nothing.
void add_files(const tsPresetContext& context, const QDir& folder, QTreeWidget* tree,
               QTreeWidgetItem* parent) {
    const bool in_package = ptree_folder_in_package(context, folder);
    // One listing of the folder serves both passes: listed names are looked up in it, not on disk.
    QStringList files;
    QSet<QString> present;
    for (const QString& name : plain_file_names(folder.absolutePath())) {
        if (!pset_is_preset_file_name(name)) continue;
        files.append(name);
        if (pset_order_plain_name(name)) present.insert(name);
    }
    const QStringList listed = pset_order_read(folder);
    // The flags run parallel to the listed lines: flag i decides line i.
    const std::vector<bool> shown_lines = pset_order_shown_lines(listed, present);
    QSet<QString> shown;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        if (!shown_lines[static_cast<size_t>(i)]) continue;
        shown.insert(listed[i]);
        add_preset_file_item(context, tree, parent, in_package, folder.absoluteFilePath(listed[i]));
    }
    // Files the order file does not list follow, in name order, and are listed from now on. A name that
    // cannot be a line of the file (it holds a "\" or has no 8-bit form) is shown here every time.
    QStringList rest;
    for (const QString& name : files)
        if (!shown.contains(name)) rest.append(name);
    sort_ignoring_case(rest);
    QStringList unlisted;
    for (const QString& name : rest) {
        add_preset_file_item(context, tree, parent, in_package, folder.absoluteFilePath(name));
        if (pset_order_plain_name(name)) unlisted.append(name);
    }
    // An order file that cannot be read, or that the names would make too large, is left as it is (the
    // operation says so).
    if (!unlisted.isEmpty()) pset_order_add_all(folder, unlisted);
}

// The parent argument says where items go, and null means the top of the tree. The request's own
// parent is not read here, so the copies made for sub-folders may keep the outer one.
void fill_folder(const tsPresetContext& context, const FAV_TREE_REQUEST& request, QTreeWidgetItem* parent) {
    if (request.with_folders) {
        for (const QFileInfo& sub : sub_folders(request.folder)) {
            if (!can_enter(sub)) continue;
            const QDir sub_dir(sub.absoluteFilePath());
            QTreeWidgetItem* item = add_preset_folder_item(
                context, request.tree, parent, ptree_folder_in_package(context, sub_dir), sub_dir);
            FAV_TREE_REQUEST inner = request;
            inner.folder = sub_dir;
            fill_folder(context, inner, item);
        }
    }
    if (request.with_files) add_files(context, request.folder, request.tree, parent);
}

}  // namespace

QString ptree_item_path(const QTreeWidgetItem* item) {
    return item ? item->data(0, PTREE_ROLE_PATH).toString() : QString();
}

void ptree_set_item_path(QTreeWidgetItem* item, const QString& path) {
    if (item) item->setData(0, PTREE_ROLE_PATH, path);
}

QString ptree_item_text(const QTreeWidgetItem* item) { return item ? item->text(0) : QString(); }

// An item that never had a kind set also gives 0, the same as PTREE_DEVICE_ROOT.
int ptree_item_kind(const QTreeWidgetItem* item) {
    return item ? item->data(0, PTREE_ROLE_FLAGS).toInt() : 0;
}

// Check that the item is a folder first: the processor preset in slot 4 has kind 0x8004 and would
// pass this test too.
bool ptree_is_package_folder(const QTreeWidgetItem* item) { return (ptree_item_kind(item) & 0x0004) != 0; }

QTreeWidgetItem* add_preset_folder_item(const tsPresetContext& context, QTreeWidget* tree,
                                        QTreeWidgetItem* parent, bool in_package, const QDir& folder) {
    if (!tree && !parent) return nullptr;
    QTreeWidgetItem* item = new_item(tree, parent);
    const QString path = folder.absolutePath();
    item->setText(0, QFileInfo(path).fileName());
    item->setData(0, PTREE_ROLE_PATH, path);
    item->setData(0, PTREE_ROLE_FLAGS, in_package ? PTREE_PACKAGE_FOLDER : PTREE_FOLDER);
    item->setFlags(ITEM_FLAGS);
    set_icon(context, item, in_package ? teTreeIcon::PACKAGE_FOLDER : teTreeIcon::FOLDER);
    return item;
}

QTreeWidgetItem* add_preset_file_item(const tsPresetContext& context, QTreeWidget* tree,
                                      QTreeWidgetItem* parent, bool in_package, const QString& file_path) {
    if (!tree && !parent) return nullptr;
    QTreeWidgetItem* item = new_item(tree, parent);
    const QFileInfo file(file_path);
    // The text loses the extension, so the file must be reached through the path role, not through
    // the text.
    item->setText(0, pset_file_stem(file.fileName()));
    item->setData(0, PTREE_ROLE_PATH, file.absoluteFilePath());
    item->setData(0, PTREE_ROLE_FLAGS, in_package ? PTREE_PACKAGE_FILE : PTREE_FILE);
    item->setFlags(ITEM_FLAGS);
    set_icon(context, item, in_package ? teTreeIcon::PACKAGE_DOC : teTreeIcon::DOC);
    return item;
}

bool ptree_folder_in_package(const tsPresetContext& context, const QDir& folder) {
    // An empty path would make QDir mean the current directory, and folders there would be
    // measured against it.
    if (context.favorites_dir.isEmpty()) return false;
    // With the root /fav, /fav/Pack/Live gives "Pack/Live" and so "Pack"; the root itself gives
    // "." and /other gives "..", neither of which is in a package.
    const QString relative = QDir(context.favorites_dir).relativeFilePath(folder.absolutePath());
    const QString first = relative.section(QLatin1Char('/'), 0, 0);
    if (first.isEmpty() || first == QLatin1String(".") || first == QLatin1String("..")) return false;
    return pset_package_listed(context, first);
}

void build_favorites_tree(const tsPresetContext& context, const FAV_TREE_REQUEST& request) {
    if (!request.tree) return;
    QTreeWidgetItem* parent = request.parent;
    if (!request.with_folders) {
        // Clearing deletes every item, a parent from the request included, so that pointer must
        // not be used afterwards.
        request.tree->clear();
        parent = nullptr;
    } else if (!parent) {
        request.tree->clear();
        parent = add_preset_folder_item(context, request.tree, nullptr, false, request.folder);
    }
    fill_folder(context, request, parent);
}

void build_favorites_tree_at(const tsPresetContext& context, const QDir& folder, QTreeWidget* tree,
                             QTreeWidgetItem* parent, bool with_folders, bool with_files) {
    FAV_TREE_REQUEST request;
    request.folder = folder;
    request.tree = tree;
    request.parent = parent;
    request.with_folders = with_folders;
    request.with_files = with_files;
    build_favorites_tree(context, request);
}

// Unlike the favourites builder this never clears the tree: a second call on the same tree adds
// the items again.
QTreeWidgetItem* build_device_preset_tree(const tsPresetContext& context,
                                          const DEVICE_TREE_REQUEST& request) {
    if (!request.tree) return nullptr;
    QTreeWidgetItem* root = nullptr;
    if (request.with_root) {
        root = new QTreeWidgetItem(request.tree);
        root->setText(0, QString::fromLatin1(PTREE_DEVICE_ROOT_TEXT));
        root->setData(0, PTREE_ROLE_FLAGS, PTREE_DEVICE_ROOT);
        root->setFlags(Qt::ItemIsEnabled);
        set_icon(context, root, teTreeIcon::FOLDER);
    }
    // Without a table there is no "(not read yet)" item either, just the root if one was asked
    // for.
    if (!context.table) return root;
    PSET_SUM records[PSET_TABLE_SIZE];
    context.table->snapshot(records);
    bool all_read = true;
    for (int slot = 0; slot < PSET_TABLE_SIZE; ++slot) {
        const PSET_SUM& record = records[slot];
        // A slot not read shows nothing of another link's or a default as the processor's.
        if (!context.is_read(READ_PRESET_TABLE, static_cast<uint16_t>(slot))) {
            // Noted before the tests for empty and hidden slots, so one unread slot is enough for
            // the closing item, whatever it may hold.
            all_read = false;
            continue;
        }
        if (record.used == 0) continue;
        if (record.lock == PSET_HIDDEN && !request.show_hidden) continue;
        QTreeWidgetItem* item = new_item(request.tree, root);
        const tcString name = record.name_text();
        // The length is passed along, so the text does not depend on a terminating zero; each byte
        // becomes one character.
        item->setText(0, QString::fromLatin1(name.text(), name.length()));
        // Slot 79 gives 0x804F, so the slot number stays clear of the 0x2000 and 0x8000 bits, and
        // subtracting PTREE_DEVICE_PRESET gives it back.
        item->setData(0, PTREE_ROLE_FLAGS, PTREE_DEVICE_PRESET + slot);
        item->setData(0, PTREE_ROLE_IDENTITY, ptree_preset_identity(record));
        item->setFlags(ITEM_FLAGS);
        set_icon(context, item, teTreeIcon::DOC);
    }
    if (!all_read) {
        QTreeWidgetItem* item = new_item(request.tree, root);
        item->setText(0, QString::fromLatin1(PTREE_DEVICE_UNREAD_TEXT));
        item->setData(0, PTREE_ROLE_FLAGS, PTREE_DEVICE_ROOT);
        item->setFlags(Qt::ItemIsEnabled);
    }
    // Null here means that no root was asked for, not that the build failed.
    return root;
}
