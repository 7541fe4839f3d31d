/*
 * Fills the widget with a single tree and keeps it current. The constructor and both announcer
 * signals go through slot_ptree_change, which has build_take_tree work on the same tree and
 * refresh state; a double click is handed to take_tree_item.
 */
#include "presets/simple_preset_widget.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "presets/preset_announcements.h"
#include "presets/preset_take.h"

tcSimplePresetWidget::tcSimplePresetWidget(const tsPresetContext& context, QWidget* parent, int x, int y,
                                           int width, int height)
    : QWidget(parent), m_context(context), m_tree(new QTreeWidget(this)) {
    // The style sheet of a skin dresses the tree by this class text.
    m_tree->setProperty("class", QStringLiteral("PresetTree QTreeWidget"));
    m_tree->setMouseTracking(true);
    m_tree->setColumnCount(1);
    m_tree->setHeaderHidden(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    setGeometry(x, y, width, height);

    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &tcSimplePresetWidget::slot_tree_double_clicked);
    // SIGNAL and SLOT turn the names into text, so a renamed slot would still compile but no
    // longer match here.
    follow_announcement(m_context.announcer, SIGNAL(sig_summary_changed()), this, SLOT(slot_ptree_change()));
    follow_announcement(m_context.announcer, SIGNAL(sig_ptree_change()), this, SLOT(slot_ptree_change()));

    // The announcements tell only of changes, so the first filling has to be asked for here.
    slot_ptree_change();
}

void tcSimplePresetWidget::slot_tree_double_clicked(QTreeWidgetItem* item, int /*column*/) {
    take_tree_item(m_context, item, this);
}

void tcSimplePresetWidget::slot_ptree_change() {
    build_take_tree(m_context, m_tree, m_with_device_presets, m_refresh);
}
