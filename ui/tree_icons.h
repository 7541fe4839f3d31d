// The six small pictures of the preset trees and the skin chooser: folders, package folders and preset
// documents in their states. We draw them ourselves at start-up; no image file is read.
#pragma once

#include <QIcon>
#include <QImage>

enum class teTreeIcon {
    FOLDER,          // a favourites folder, and the processor root
    PACKAGE_FOLDER,  // a folder that came in a preset package
    DOC,             // a preset
    PACKAGE_DOC,     // a preset in a package; a factory locked processor preset
    LOCKED_DOC,      // a processor preset locked by the user
    HIDDEN_DOC,      // a hidden processor preset
};

// Side of every tree icon, in pixels.
constexpr int TREE_ICON_SIZE = 16;

// Colours the pictures are drawn in (ARGB), so that a look at a pixel tells which picture it is.
constexpr unsigned TREE_ICON_FOLDER_RGB = 0xFFE8C040;   // folder body
constexpr unsigned TREE_ICON_PACKAGE_RGB = 0xFFB07830;  // package folder body and package band
constexpr unsigned TREE_ICON_PAPER_RGB = 0xFFFFFFFF;    // document sheet
constexpr unsigned TREE_ICON_LOCK_RGB = 0xFF2040C0;     // padlock of a locked document
constexpr unsigned TREE_ICON_HIDDEN_RGB = 0xFFC8C8B0;   // sheet of a hidden document

// One picture, TREE_ICON_SIZE square, transparent around it; open draws a folder open (documents have
// no open picture and ignore it). Needs no application object.
QImage draw_tree_icon(teTreeIcon kind, bool open = false);

// The six icons. A folder icon holds its closed picture for the normal mode, off state, and its open
// picture for the active mode, on state; a document icon holds its one picture for the normal mode.
struct tsTreeIcons {
    QIcon folder;
    QIcon package_folder;
    QIcon doc;
    QIcon package_doc;
    QIcon locked_doc;
    QIcon hidden_doc;

    const QIcon& get(teTreeIcon kind) const;
};

// Makes the six icons; needs a QGuiApplication (pixmaps).
tsTreeIcons make_tree_icons();
