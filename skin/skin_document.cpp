#include "skin/skin_document.h"

#include <QDir>
#include <algorithm>
#include <cstring>

#include "skin/skin_grammar.h"
#include "skin/skin_paths.h"

namespace {

tcString skin_xml_path(const QString& folder) {
    if (folder.isEmpty()) return tcString();
    return tcString(QDir(folder).absoluteFilePath(QStringLiteral("skin.xml")).toLatin1().constData());
}

QString absolute_folder(const QString& folder) {
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

}  // namespace

tcBenchMaster::tcBenchMaster(const QString& skin_folder, const QString& shared_image_folder)
    : m_skin_folder(absolute_folder(skin_folder)),
      m_shared_image_folder(shared_image_folder.isEmpty() ? default_shared_image_folder(m_skin_folder)
                                                          : absolute_folder(shared_image_folder)) {
    set_path(skin_xml_path(m_skin_folder).text());
}

tcBenchMaster::~tcBenchMaster() { tcBenchMaster::clear(); }

const XML_STATE_ROW* tcBenchMaster::rule_table() { return skin_rule_table(); }

void tcBenchMaster::clear() {
    // Objects first: they borrow the fonts.
    tcBench::clear();
    m_open.clear();
    update_prefix();
    m_screens.clear();
    m_fonts.clear();
}

void tcBenchMaster::reset_tables() {
    m_radio_group = nullptr;
    m_objects_refused = false;
    m_next_id = SKIN_FIRST_OBJECT_ID;
    m_colors.clear();
    m_gradients.clear();
    m_fonts.clear();
    m_offsets.clear();
    m_regions.clear();
}

int tcBenchMaster::load_skin() {
    clear();
    reset_tables();
    struct tsDefaultFont {
        const char* name;
        const char* face;
        int size;
    };
    const tsDefaultFont defaults[] = {{"MQGUI_HFONT", "Arial", 14}, {"MQGUI_MONOFONT", "Lucida Console", 15}};
    for (const tsDefaultFont& d : defaults) {
        const int index = add_font(d.name);
        tcSkinFont* font = m_fonts.at(index).value.get();
        font->set_face(d.face);
        font->set_size(d.size);
        font->set_line_step(11);
    }
    if (!path().empty()) {
        report("Opening skin file");
        if (parse(path()) != 0) {
            report("ERROR: Loading the skin file");
            return -1;
        }
    }
    tcSkinFont* font = find_font("MQGUI_HFONT");
    tcSkinFont* fixed = find_font("MQGUI_MONOFONT");
    set_default_fonts(font ? &font->font() : nullptr, fixed ? &fixed->font() : nullptr);
    for (tcGuiObject* object : objects()) object->prepare();
    return 0;
}

bool tcBenchMaster::room_for_object() {
    if (objects().count() < SKIN_MAX_OBJECTS) return true;
    if (!m_objects_refused)
        report(
            "ERROR: Maximum number of skin objects (%d) exceeded on line %d of the skin file; later objects "
            "are ignored",
            static_cast<int>(SKIN_MAX_OBJECTS), current_line());
    m_objects_refused = true;
    return false;
}

void tcBenchMaster::add_object(tcGuiObject* object) {
    if (!object) return;
    if (!m_open.empty()) m_open.back()->record(object->name());
    tcBench::add_object(object);
}

tcSkinFont* tcBenchMaster::find_font(const char* name) {
    if (!name || !*name) return nullptr;
    const int index = m_fonts.find(tcString(name));
    return index >= 0 ? m_fonts.at(index).value.get() : nullptr;
}

tcGuiObject* tcBenchMaster::find_page_object(const tcString& name) const {
    if (tcGuiObject* exact = find_object(name)) return exact;
    if (name.empty()) return nullptr;
    const QByteArray wanted(name.text(), name.length());
    for (tcGuiObject* object : objects()) {
        if (object->kind() != GUI_KIND_RADIOITEM) continue;
        const QByteArray full(object->name().text(), object->name().length());
        const int cut = full.lastIndexOf("::");
        if (cut >= 0 && full.mid(cut + 2) == wanted) return object;
    }
    return nullptr;
}

const tcSkinContainer* tcBenchMaster::find_container(const tcString& name) const {
    for (const auto& container : containers()) {
        if (container->name() == name) return container.get();
    }
    return nullptr;
}

const tsSkinRegion* tcBenchMaster::find_region(const tcString& name) const {
    if (name.empty()) return nullptr;
    const int index = m_regions.find(name);
    return index >= 0 ? &m_regions.at(index).value : nullptr;
}

uint32_t tcBenchMaster::colour_value(const char* text) const {
    if (!text || !*text) return 0xFF000000u;
    const int index = m_colors.find(tcString(text));
    return index >= 0 ? m_colors.at(index).value : parse_skin_color(text);
}

tcString tcBenchMaster::gradient_text(const char* text) const {
    const tcString name(text);
    const int index = m_gradients.find(name);
    return index >= 0 ? m_gradients.at(index).value : name;
}

bool tcBenchMaster::find_offset(const tcString& name, int* value) const {
    const int index = m_offsets.find(name);
    if (index < 0) return false;
    *value = m_offsets.at(index).value;
    return true;
}

int tcBenchMaster::offset_value(const tcString& name) {
    if (name.empty()) return 0;
    int value = 0;
    if (find_offset(name, &value)) return value;
    report("ERROR: Could not find a definition for offset \"%s\" on line %d of the skin file.", name.text(),
           current_line());
    return 0;
}

int tcBenchMaster::position_value(const char* attribute, const char* text) {
    return held_value(attribute, text, SKIN_MAX_POSITION);
}

int tcBenchMaster::size_value(const char* attribute, const char* text) {
    return held_value(attribute, text, SKIN_MAX_SIZE);
}

int tcBenchMaster::held_value(const char* attribute, const char* text, int limit) {
    const int value = number_value(text);
    const int held = std::clamp(value, -limit, limit);
    if (held != value)
        report("ERROR: %s=\"%s\" on line %d of the skin file is out of range; %d is used", attribute,
               skin_text(text).text(), current_line(), held);
    return held;
}

int tcBenchMaster::added(int index, const char* what) {
    if (index == tcNamedTable<int>::TABLE_FULL)
        report("ERROR: Maximimum number of %s objects exceeded", what);
    return index < 0 ? -1 : index;
}

int tcBenchMaster::add_color(const tcString& name) { return added(m_colors.add(name, 0xFF000000u), "COLOR"); }

int tcBenchMaster::add_gradient(const tcString& name) {
    return added(m_gradients.add(name, tcString(SKIN_DEFAULT_GRADIENT)), "gradient");
}

int tcBenchMaster::add_font(const tcString& name) {
    const int index = added(m_fonts.add(name, nullptr), "FONT");
    if (index >= 0 && !m_fonts.at(index).value) m_fonts.at(index).value = std::make_unique<tcSkinFont>(name);
    return index;
}

int tcBenchMaster::add_offset(const tcString& name) { return added(m_offsets.add(name, 0), "OFFSET"); }

int tcBenchMaster::add_region(const tcString& name) {
    return added(m_regions.add(name, tsSkinRegion{}), "REGION");
}

tsSkinScreen* tcBenchMaster::screen(const tcString& name) {
    for (const auto& s : m_screens) {
        if (s->name == name) return s.get();
    }
    m_screens.push_back(std::make_unique<tsSkinScreen>());
    m_screens.back()->name = name;
    return m_screens.back().get();
}

tcString tcBenchMaster::element_name(const char** attributes) {
    for (int i = 0; attributes && attributes[i]; i += 2) {
        if (std::strcmp(attributes[i], "id") == 0) {
            tcString name = m_prefix;
            name += skin_text(attributes[i + 1]);
            return name;
        }
    }
    tcString name = m_prefix;
    name += anonymous_name();
    return name;
}

tcString tcBenchMaster::anonymous_name() {
    tcString name;
    name.format("anonymous_%d", ++m_anonymous);
    return name;
}

void tcBenchMaster::open_container(const tcString& name) {
    m_open.push_back(std::make_unique<tcSkinContainer>(name));
    update_prefix();
}

void tcBenchMaster::close_container() {
    if (m_open.empty()) return;
    std::unique_ptr<tcSkinContainer> ended = std::move(m_open.back());
    m_open.pop_back();
    append_container(std::move(ended));
    update_prefix();
}

void tcBenchMaster::update_prefix() {
    m_prefix = "";
    for (const auto& container : m_open) {
        m_prefix += container->name();
        m_prefix += "::";
    }
}
