#include "presets/simple_preset_widget.h"

#include <QTreeWidget>
#include <QVBoxLayout>

#include "presets/preset_take.h"

namespace {

// Connects the announcement when the sender has it; a sender without it simply never announces it.
void follow(QObject* sender, const char* signal, QObject* receiver, const char* slot) {
    if (!sender) return;
    const QByteArray signature = QMetaObject::normalizedSignature(signal + 1);  // past the SIGNAL() code
    if (sender->metaObject()->indexOfSignal(signature.constData()) < 0) return;
    QObject::connect(sender, signal, receiver, slot, Qt::QueuedConnection);
}

}  // namespace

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
    follow(m_context.announcer, SIGNAL(sig_summary_changed()), this, SLOT(slot_ptree_change()));
    follow(m_context.announcer, SIGNAL(sig_ptree_change()), this, SLOT(slot_ptree_change()));

    slot_ptree_change();
}

void tcSimplePresetWidget::slot_tree_double_clicked(QTreeWidgetItem* item, int /*column*/) {
    take_tree_item(m_context, item, this);
}

void tcSimplePresetWidget::slot_ptree_change() { build_take_tree(m_context, m_tree, m_with_device_presets); }
