#include "presets/presets_dlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QTreeWidgetItem>
#include <atomic>
#include <cstring>

#include "presets/pdlg_arc_box.h"
#include "presets/pdlg_fav_files_box.h"
#include "presets/pdlg_fav_folders_box.h"
#include "presets/preset_announcements.h"
#include "presets/preset_tree.h"
#include "presets/pset_sum_table.h"
#include "ui/tree_icons.h"

namespace {

// Tells the windows of this process apart in a drag's stamp.
std::atomic<quint64> g_window_serials{0};

struct tsLockLook {
    teTreeIcon icon;
    unsigned rgb;
};

tsLockLook lock_look(uint8_t lock) {
    switch (lock) {
        case PSET_LOCKED:
            return {teTreeIcon::LOCKED_DOC, PDLG_ROW_LOCKED_RGB};
        case PSET_FACTORY_LOCKED:
            return {teTreeIcon::PACKAGE_DOC, PDLG_ROW_FACTORY_RGB};
        case PSET_HIDDEN:
            return {teTreeIcon::HIDDEN_DOC, PDLG_ROW_HIDDEN_RGB};
        default:
            return {teTreeIcon::DOC, PDLG_ROW_UNLOCKED_RGB};
    }
}

}  // namespace

CPresetsDlg::CPresetsDlg(const tsPresetContext& context, bool online, QWidget* parent)
    : QDialog(parent), m_context(context), m_online(online), m_window_serial(++g_window_serials) {
    resize(450, 400);
    setSizeGripEnabled(true);
    setWindowTitle(QStringLiteral("Preset Library"));

    m_layout = new QHBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setEnabled(true);
    m_layout->addWidget(splitter);

    m_arc = new tcPDlgArcBox(m_context, splitter, m_online);
    m_arc->set_owner(this);
    m_arc->setToolTip(QStringLiteral("Presets in the processor."));
    splitter->addWidget(m_arc);

    m_inner_splitter = new QSplitter(Qt::Vertical, splitter);
    m_inner_splitter->setFrameShape(QFrame::NoFrame);
    m_inner_splitter->setFrameShadow(QFrame::Plain);
    m_inner_splitter->setLineWidth(1);
    m_inner_splitter->setMidLineWidth(0);
    m_inner_splitter->setOpaqueResize(true);
    m_inner_splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_inner_splitter);

    m_folders = new tcPDlgFavFoldersBox(m_context, m_inner_splitter, m_online);
    m_folders->set_owner(this);
    m_folders->setToolTip(QStringLiteral("Favorite preset folders."));
    m_inner_splitter->addWidget(m_folders);
    m_files = new tcPDlgFavFilesBox(m_context, m_inner_splitter, m_online);
    m_files->set_owner(this);
    m_files->setToolTip(QStringLiteral("Favorite preset files contained in the folder selected above."));
    m_inner_splitter->addWidget(m_files);

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QApplication::windowIcon());

    m_menu_bar = new QMenuBar(this);
    m_layout->setMenuBar(m_menu_bar);

    connect(m_folders, &tcPDlgListBox::sig_take_my_menu, this, &CPresetsDlg::slot_take_my_menu);
    connect(m_files, &tcPDlgListBox::sig_take_my_menu, this, &CPresetsDlg::slot_take_my_menu);
    // Queued: the files are shown once the folders pane has settled. The slot reads the current item
    // when it runs, so the items named in the signal are not carried across.
    connect(
        m_folders, &QTreeWidget::currentItemChanged, this,
        [this] { slot_fav_folder_item_changed(nullptr, nullptr); }, Qt::QueuedConnection);
    connect(m_files, &QTreeWidget::itemSelectionChanged, this, &CPresetsDlg::slot_fav_file_selection_changed);
    connect(m_folders, &tcPDlgListBox::sig_ptree_change, this, &CPresetsDlg::slot_ptree_change);
    connect(m_files, &tcPDlgListBox::sig_ptree_change, this, &CPresetsDlg::slot_ptree_change);
    connect(m_arc, &tcPDlgListBox::sig_take_my_menu, this, &CPresetsDlg::slot_take_my_menu);
    connect(m_arc, &QTreeWidget::itemSelectionChanged, this, &CPresetsDlg::slot_archive_selection_changed);
    connect(m_arc, &tcPDlgArcBox::sig_summary_changed, this, &CPresetsDlg::slot_populate_arc_list);
    follow_announcement(m_context.announcer, SIGNAL(sig_summary_changed()), this,
                        SLOT(slot_populate_arc_list()));
    // A row shows what was read of its slot on this link, which changes without the table: a change to a
    // slot on its way leaves it unread while the table still holds the old record, the end of its answer
    // marks it read after the table took the echo, and a link forgotten leaves nothing read. (A wait that
    // runs out leaves unread what already was.)
    if (const tcReadState* state = m_context.read_state) {
        const auto follow = [this](int kind) {
            if (kind == READ_PRESET_TABLE) fill_processor_list();
        };
        connect(state, &tcReadState::sig_read, this, follow);
        connect(state, &tcReadState::sig_awaited, this, follow);
        connect(state, &tcReadState::sig_forgotten, this, &CPresetsDlg::fill_processor_list);
    }

    m_inner_splitter->setSizes({1000, 3000});

    m_refill_suppressed = false;
    fill_processor_list();
    m_arc->resizeColumnToContents(0);
    m_arc->resizeColumnToContents(1);

    m_files->setFocus(Qt::OtherFocusReason);
    // The focus announces the files pane once the window is shown; its menus are there from the start.
    slot_take_my_menu(m_files);
}

CPresetsDlg::~CPresetsDlg() {
    // The panes outlive this part of the window by a moment: nothing of theirs may reach it any more.
    for (tcPDlgListBox* pane : {static_cast<tcPDlgListBox*>(m_arc), static_cast<tcPDlgListBox*>(m_folders),
                                static_cast<tcPDlgListBox*>(m_files)}) {
        pane->disconnect(this);
        pane->set_owner(nullptr);
    }
    m_drag_keys.clear();
    m_copy_buffer.clear();
}

void CPresetsDlg::fill_processor_list() {
    if (m_refill_suppressed) return;
    PSET_SUM records[PSET_TABLE_SIZE];
    if (m_context.table)
        m_context.table->snapshot(records);
    else
        std::memset(static_cast<void*>(records), 0, sizeof records);
    // The rows are rewritten where they stand: an echo of a lock or a rename, or any other change the
    // processor tells, leaves the user's selection, the current row and the scroll position as they were,
    // so the next action needs no new choice.
    const bool built = m_arc->topLevelItemCount() == PSET_TABLE_SIZE;
    QList<QTreeWidgetItem*> rows;
    for (int slot = 0; slot < PSET_TABLE_SIZE; ++slot) {
        QTreeWidgetItem* row = built ? m_arc->topLevelItem(slot) : new QTreeWidgetItem();
        show_processor_slot(row, slot, records[slot]);
        if (!built) rows << row;
    }
    if (!built) {
        m_arc->clear();
        m_arc->addTopLevelItems(rows);
    }
    m_arc->update_actions();
}

void CPresetsDlg::show_processor_slot(QTreeWidgetItem* row, int slot, const PSET_SUM& record) const {
    row->setText(0, QStringLiteral("%1").arg(slot + 1, 3, 10, QLatin1Char('0')));
    row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    row->setData(0, PTREE_ROLE_FLAGS, slot);
    // A slot the processor has not told of on this link shows that, not an empty slot.
    if (!m_context.is_read(READ_PRESET_TABLE, static_cast<uint16_t>(slot))) {
        row->setText(1, QString::fromLatin1(PTREE_DEVICE_UNREAD_TEXT));
        if (m_context.icons) row->setIcon(0, m_context.icons->get(teTreeIcon::DOC));
        for (int column = 0; column < 2; ++column)
            row->setForeground(column, QColor::fromRgba(PDLG_ROW_UNREAD_RGB));
        return;
    }
    QString name;
    if (record.used != 0) {
        const tcString text = record.name_text();
        name = QString::fromLatin1(text.text(), text.length());
    }
    row->setText(1, name);
    // Read even for an empty slot.
    const tsLockLook look = lock_look(record.lock);
    if (m_context.icons) row->setIcon(0, m_context.icons->get(look.icon));
    for (int column = 0; column < 2; ++column) row->setForeground(column, QColor::fromRgba(look.rgb));
}

int CPresetsDlg::set_drag_source(tcPDlgListBox* pane, const QStringList& keys) {
    ++m_drag_serial;
    m_drag_pane = pane;
    m_drag_keys = keys;
    return 0;
}

QByteArray CPresetsDlg::drag_stamp() const {
    return QByteArray::number(QCoreApplication::applicationPid()) + ':' +
           QByteArray::number(m_window_serial) + ':' + QByteArray::number(m_drag_serial);
}

tcPDlgListBox* CPresetsDlg::take_drag_source(QStringList& keys, const QMimeData* data) {
    keys.clear();
    if (!m_drag_pane || !data) return nullptr;
    if (data->data(QString::fromLatin1(PDLG_DRAG_MIME)) != drag_stamp()) return nullptr;
    tcPDlgListBox* pane = m_drag_pane;
    keys = m_drag_keys;
    m_drag_pane = nullptr;
    m_drag_keys.clear();
    return pane;
}

void CPresetsDlg::end_drag(const QByteArray& stamp) {
    if (!m_drag_pane || stamp != drag_stamp()) return;
    m_drag_pane = nullptr;
    m_drag_keys.clear();
}

void CPresetsDlg::update_all_actions() {
    m_arc->update_actions();
    m_folders->update_actions();
    m_files->update_actions();
}

void CPresetsDlg::slot_fav_folder_item_changed(QTreeWidgetItem* /*current*/, QTreeWidgetItem* /*previous*/) {
    QTreeWidgetItem* current = m_folders->currentItem();
    if (!current) return;
    m_files->show_folder(ptree_item_path(current));
    m_folders->update_actions();
}

void CPresetsDlg::slot_fav_file_selection_changed() { m_files->update_actions(); }

void CPresetsDlg::slot_archive_selection_changed() { m_arc->update_actions(); }

void CPresetsDlg::slot_take_my_menu(tcPDlgListBox* pane) {
    if (!pane || !pane->isEnabled() || pane == m_menu_pane) return;
    if (pane != m_arc && pane != m_folders && pane != m_files) return;
    m_menu_pane = pane;
    m_menu_bar->clear();
    pane->add_menus(m_menu_bar);
}

void CPresetsDlg::slot_ptree_change() { emit sig_ptree_change(); }

void CPresetsDlg::slot_populate_arc_list() { fill_processor_list(); }
