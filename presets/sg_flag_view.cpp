/*
 * Builds a modal dialog with one row per entry: the preset's text in the first column, the wording
 * of its map version in the second. make_sg_flag_view fills the tree once from the entries and
 * takes each row's colour from sg_flag_colour. show_sg_flag_view runs the dialog and deletes it
 * afterwards. Nothing is connected to the preset table, so an open view does not follow later
 * changes.
 */
#include "presets/sg_flag_view.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <memory>

#include "core/model/pset_sum.h"
#include "ui/dialog_runner.h"
#include "ui/tree_icons.h"

QRgb sg_flag_colour(uint16_t map_version) {
    // The three exact versions are tested before the range, so each keeps its own colour wherever
    // its number lies.
    if (map_version == PSET_MAPVER_LEGACY) return 0xFFC00000;
    if (map_version == PSET_MAPVER_GUI_PRO) return 0xFFC00080;
    if (map_version == PSET_MAPVER_FACTORY) return 0xFF0000C0;
    if (map_version <= PSET_MAPVER_LAST_MAP) return 0xFFC08000;
    return 0xFF000000;
}

QDialog* make_sg_flag_view(const tsPresetContext& context, QWidget* parent,
                           const QList<SG_FLAG_ENTRY>& entries) {
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("SG Flag View"));
    dialog->setSizeGripEnabled(true);
    dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    dialog->setWindowIcon(QApplication::windowIcon());
    dialog->setMinimumSize(350, 350);
    dialog->resize(350, 350);

    auto* tree = new QTreeWidget(dialog);
    tree->setRootIsDecorated(false);
    tree->setColumnCount(2);
    tree->setHeaderLabels({QStringLiteral("Preset"), QStringLiteral("SG Flag")});
    tree->setColumnWidth(0, 200);
    tree->setColumnWidth(1, 150);
    auto* layout = new QHBoxLayout(dialog);
    layout->setSpacing(6);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tree);

    for (const SG_FLAG_ENTRY& entry : entries) {
        auto* item = new QTreeWidgetItem(tree);
        item->setText(0, entry.text);
        // The icon set is optional; without one the row shows text alone.
        if (context.icons) item->setIcon(0, context.icons->doc);
        const tcString flag = pset_mapver_text(entry.map_version);
        item->setText(1, QString::fromLatin1(flag.text(), flag.length()));
        // fromRgba keeps the top byte as alpha; it is FF in each colour, so the text is opaque.
        item->setForeground(1, QColor::fromRgba(sg_flag_colour(entry.map_version)));
    }
    return dialog;
}

void show_sg_flag_view(const tsPresetContext& context, QWidget* parent, const QList<SG_FLAG_ENTRY>& entries) {
    // Deleting the dialog also takes it off its parent's child list, so the parent does not delete
    // it again.
    std::unique_ptr<QDialog> dialog(make_sg_flag_view(context, parent, entries));
    dialog_runner_or_system(context.dialogs).exec(dialog.get());
}
