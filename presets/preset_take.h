// Taking a preset into the live preset, a favourite preset file or a processor preset, as the preset trees
// offer them; and the tree of everything that can be taken.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "presets/preset_context.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class tcPresetTreeRefresh;
class tcSettings;
struct PSET_SUM;

// The text of the box that reports a preset file that did not load; "%s" is the reader's result text.
extern const char* const TAKE_ERROR_FORMAT;  // "Error taking preset:\n%s"

// Modes of PSET_TAKE_MSG, which are also the copy flags of a file take.
constexpr uint16_t TAKE_WHOLE = 0;         // every parameter
constexpr uint16_t TAKE_KEEP_LIVE_IO = 2;  // the live Follow I/O parameters stay as they are

// TAKE_WHOLE when the device-wide setting S_FOLLOW is set, else TAKE_KEEP_LIVE_IO. Without device-wide
// settings it counts as clear, so the live inputs and outputs are never changed by guesswork.
uint16_t take_mode(const tsPresetContext& context);

// Warning box titled "Error": TAKE_ERROR_FORMAT with the reader's result text (pset_result_text).
void take_error_box(const tsPresetContext& context, QWidget* parent, int code);

// The record becomes the current live slot's: handed to the main window's update_settings_info and, when a
// protocol object exists, sent as SETTINGS_INFO_MSG for the current live slot.
void set_live_preset_record(const tsPresetContext& context, const PSET_SUM& record);

// Loads a preset file into a fresh record and the values; a file that does not load is reported with the
// take error box, and the values are then as the reader left them. 0 loaded, -1 not.
int load_preset_file(const tsPresetContext& context, const QString& path, PSET_SUM& summary,
                     tcSettings& settings, QWidget* parent);

// Loads the preset file and applies it to the live preset (copy flags take_mode: each changed value goes
// to the processor through the change road); then its summary becomes the live record. While the live
// preset's values or the Follow I/O setting have not been read on this link nothing is loaded or applied:
// the notice says so. A file that does
// not load is reported with the take error box and nothing is applied; without live slots nothing happens,
// silently. 0 taken, -1 not.
int take_preset_file(const tsPresetContext& context, const QString& path, QWidget* parent);

// Asks the processor to take its preset (slot 0-79) into the current live slot: PSET_TAKE_MSG with
// take_mode. Nothing for a slot above 79. The views that offer processor presets were filled while on line
// and may still show them after the link went: off line, without a protocol object or when the message
// cannot be sent, the on-line notice titled "Preset Take" is shown over the parent instead. An empty slot is
// refused with a notice, as the processor would take nothing from it and answer nothing. Nothing is sent
// either while the slot or the Follow I/O setting has not been read on this link (the notice names it), or
// when shown_identity (what a tree item showed, ptree_preset_identity) is given and the slot now holds
// another preset: a list kept from before, or from another processor, never puts a different preset on air.
void take_device_preset(const tsPresetContext& context, uint8_t slot, QWidget* parent,
                        const QByteArray& shown_identity = QByteArray());

// A chosen item of a preset tree (PTREE_ROLE_FLAGS): a favourite file, in a package or not, or a processor
// preset is taken; folders, the processor root and no item take nothing.
void take_tree_item(const tsPresetContext& context, const QTreeWidgetItem* item, QWidget* parent);

// Fills the tree with the favourites folder and everything below it and, when asked, the processor's
// presets under their root (hidden ones left out), through the tree's refresh (tcPresetTreeRefresh): the
// items it already shows stay, with their marks. The processor root, or the first top-level item when there
// is no root, is expanded when it comes into the tree.
void build_take_tree(const tsPresetContext& context, QTreeWidget* tree, bool with_device_presets,
                     tcPresetTreeRefresh& refresh);
