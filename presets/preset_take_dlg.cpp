/*
 * Shows the presets that can be taken in a tree and hands a double click to take_tree_item. The
 * constructor joins both announcements to slot_ptree_change and then fills the tree; that slot
 * fills it again through the same build_take_tree call, with the link state asked anew. Both fills
 * pass the same m_refresh, which brings the changes into the shown tree.
 */
#include "presets/preset_take_dlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTreeWidget>

#include "presets/preset_announcements.h"
#include "presets/preset_take.h"
#include "ui/dialog_form.h"

tcPresetTakeDlg::tcPresetTakeDlg(const tsPresetContext& context, bool online, const QString& device_name,
                                 QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_tree(with_object_name(new QTreeWidget(this), "m_tree")),
      m_online(online),
      m_device_name(device_name) {
    setObjectName(QStringLiteral("tcPresetTakeDlg"));
    setWindowTitle(QStringLiteral("Take Preset"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QApplication::windowIcon());
    setMinimumSize(159, 100);
    setSizeGripEnabled(true);
    setModal(false);
    resize(257, 400);

    auto* layout = with_object_name(new QHBoxLayout(this), "hboxLayout");
    layout->setSpacing(6);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->addWidget(m_tree);

    m_tree->setMouseTracking(true);
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels({QStringLiteral("Presets")});
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &tcPresetTakeDlg::slot_tree_double_clicked);
    // SIGNAL() and SLOT() turn the names into text that is matched at run time: a slot renamed
    // without changing it here would still compile, but the tree would no longer follow.
    follow_announcement(m_context.announcer, SIGNAL(sig_summary_changed()), this, SLOT(slot_ptree_change()));
    follow_announcement(m_context.announcer, SIGNAL(sig_ptree_change()), this, SLOT(slot_ptree_change()));

    build_take_tree(m_context, m_tree, m_online, m_refresh);
}

void tcPresetTakeDlg::slot_ptree_change() {
    // The state given to the constructor may be out of date by now. Storing the new one also keeps
    // online() in step with what the tree shows.
    m_online = m_context.is_online();
    build_take_tree(m_context, m_tree, m_online, m_refresh);
}

void tcPresetTakeDlg::slot_tree_double_clicked(QTreeWidgetItem* item, int /*column*/) {
    take_tree_item(m_context, item, this);
}
