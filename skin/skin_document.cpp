/*
 * Holds what a skin.xml defines and finds it by name: fonts, colours, gradients, offsets, regions,
 * containers, screens and GUI objects. load_skin() empties everything, adds two default fonts,
 * parses the file and only then prepares the objects. During parsing m_open is a stack of open
 * containers: the innermost gives the prefix for new names and records the objects added in it.
 * The limits on objects, containers, screens and screen objects are each reported once per load,
 * and reading goes on without the surplus.
 */
#include "skin/skin_document.h"

#include <QDir>
#include <algorithm>
#include <cstring>

#include "core/base/quoted_text.h"
#include "skin/skin_grammar.h"
#include "skin/skin_paths.h"

namespace {

// No folder gives an empty path, which load_skin() takes to mean that there is no file to parse,
// not as an error.
tcString skin_xml_path(const QString& folder) {
    if (folder.isEmpty()) return tcString();
    return tcString(QDir(folder).absoluteFilePath(QStringLiteral("skin.xml")).toLatin1().constData());
}

QString absolute_folder(const QString& folder) {
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

// The key is a copy of the name's bytes, so it does not depend on the tcString it came from.
QByteArray key_of(const tcString& name) { return QByteArray(name.text(), name.length()); }

}  // namespace

// Members are initialized in the order of their declaration, so m_skin_folder must be declared
// before m_shared_image_folder, whose default is worked out from it.
tcBenchMaster::tcBenchMaster(const QString& skin_folder, const QString& shared_image_folder)
    : m_skin_folder(absolute_folder(skin_folder)),
      m_shared_image_folder(shared_image_folder.isEmpty() ? default_shared_image_folder(m_skin_folder)
                                                          : absolute_folder(shared_image_folder)) {
    set_path(skin_xml_path(m_skin_folder).text());
    set_entity_expansion_limit(XML_ENTITY_MAX_BYTES);
    set_expansion_guard(SKIN_ENTITY_ALLOWANCE, SKIN_ENTITY_AMPLIFICATION);
}

// Members are destroyed before the base class, so objects left for the base to free would outlive
// the fonts they borrow. Clearing here keeps the right order.
tcBenchMaster::~tcBenchMaster() { tcBenchMaster::clear(); }

const XML_STATE_ROW* tcBenchMaster::rule_table() { return skin_rule_table(); }

void tcBenchMaster::clear() {
    // Objects first: they borrow the fonts.
    tcBench::clear();
    // The indexes emptied below hold plain pointers to things owned elsewhere. They have to go
    // together with the owners, or a lookup after a reload could answer with something already
    // freed.
    m_open.clear();
    m_containers_kept = 0;
    m_ended_index.clear();
    m_radio_items.clear();
    m_screens.clear();
    m_screen_index.clear();
    m_screen_objects = 0;
    m_fonts.clear();
}

// The refused flags start afresh so that each limit can be reported again, once, in the next load.
void tcBenchMaster::reset_tables() {
    m_radio_group = nullptr;
    m_objects_refused = false;
    m_screens_refused = false;
    m_screen_objects_refused = false;
    m_containers_refused = false;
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
    // Added before parsing, so both names can be found while the file is read and also when there
    // is no file at all.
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
    // Preparing waits until the whole file is read and the default fonts are set. After a failed
    // parse neither step is reached.
    for (tcGuiObject* object : objects()) object->prepare();
    return 0;
}

// Only answers whether there is room and reserves nothing; add_object() does not ask it, so the
// question has to come before an object is made.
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

// The object is recorded in the innermost open container alone, not in those around it. A radio
// item is also indexed by the last part of its name: "a::b::c" is cut at 4 and filed as "c". When
// two items share that part, the first one keeps it.
void tcBenchMaster::add_object(tcGuiObject* object) {
    if (!object) return;
    if (!m_open.empty() && m_open.back().record) m_open.back().record->record(object->name());
    if (object->kind() == GUI_KIND_RADIOITEM) {
        const QByteArray full = key_of(object->name());
        const int cut = full.lastIndexOf("::");
        if (cut >= 0 && !m_radio_items.contains(full.mid(cut + 2)))
            m_radio_items.insert(full.mid(cut + 2), object);
    }
    tcBench::add_object(object);
}

tcSkinFont* tcBenchMaster::find_font(const char* name) {
    if (!name || !*name) return nullptr;
    const int index = m_fonts.find(tcString(name));
    return index >= 0 ? m_fonts.at(index).value.get() : nullptr;
}

// The full name goes first, so a radio item's short name can never hide an object that really
// bears it.
tcGuiObject* tcBenchMaster::find_page_object(const tcString& name) const {
    if (tcGuiObject* exact = find_object(name)) return exact;
    if (name.empty()) return nullptr;
    return m_radio_items.value(key_of(name), nullptr);
}

// A container gets into this index in close_container(), so one that is still open is not found.
const tcSkinContainer* tcBenchMaster::find_container(const tcString& name) const {
    return m_ended_index.value(key_of(name), nullptr);
}

// The pointer leads into the table, which reset_tables() empties, so it must not be kept across a
// load.
const tsSkinRegion* tcBenchMaster::find_region(const tcString& name) const {
    if (name.empty()) return nullptr;
    const int index = m_regions.find(name);
    return index >= 0 ? &m_regions.at(index).value : nullptr;
}

// A colour defined by the skin wins over reading the text as a colour. No text gives the value
// add_color() starts with.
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

// Unlike gradient_text(), a text that names no gradient is held to the length limit here, with a
// report if it is cut.
tcString tcBenchMaster::gradient_value(const char* attribute, const char* text) {
    const int index = m_gradients.find(skin_text(text));
    return index >= 0 ? m_gradients.at(index).value : text_value(attribute, text);
}

bool tcBenchMaster::find_offset(const tcString& name, int* value) const {
    const int index = m_offsets.find(name);
    if (index < 0) return false;
    *value = m_offsets.at(index).value;
    return true;
}

// An empty name is a plain 0, while an unknown one is reported and then also gives 0.
int tcBenchMaster::offset_value(const tcString& name) {
    if (name.empty()) return 0;
    int value = 0;
    if (find_offset(name, &value)) return value;
    report("ERROR: Could not find a definition for offset \"%s\" on line %d of the skin file.",
           quoted_bytes(name).constData(), current_line());
    return 0;
}

int tcBenchMaster::position_value(const char* attribute, const char* text) {
    return held_value(attribute, text, SKIN_MAX_POSITION);
}

int tcBenchMaster::size_value(const char* attribute, const char* text) {
    return held_value(attribute, text, SKIN_MAX_SIZE);
}

// The range is the same on both sides of zero, for sizes too: with a limit of 100, a value of -250
// is reported and becomes -100.
int tcBenchMaster::held_value(const char* attribute, const char* text, int limit) {
    const int value = number_value(text);
    const int held = std::clamp(value, -limit, limit);
    if (held != value)
        report("ERROR: %s=\"%s\" on line %d of the skin file is out of range; %d is used", attribute,
               quoted_bytes(skin_text(text)).constData(), current_line(), held);
    return held;
}

// Turns each negative result of a table into -1, so callers need to test for one failure only; a
// full table is the one that is reported.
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
    // A name that already has a font keeps it. Replacing it would leave whoever borrowed the old
    // one with a dead pointer.
    if (index >= 0 && !m_fonts.at(index).value) m_fonts.at(index).value = std::make_unique<tcSkinFont>(name);
    return index;
}

int tcBenchMaster::add_offset(const tcString& name) { return added(m_offsets.add(name, 0), "OFFSET"); }

int tcBenchMaster::add_region(const tcString& name) {
    return added(m_regions.add(name, tsSkinRegion{}), "REGION");
}

tsSkinScreen* tcBenchMaster::refuse_screen() {
    if (!m_screens_refused)
        report(
            "ERROR: Maximum number of skin screens (%d) exceeded on line %d of the skin file; later screens "
            "are ignored",
            static_cast<int>(SKIN_MAX_SCREENS), current_line());
    m_screens_refused = true;
    return nullptr;
}

tsSkinScreenObj* tcBenchMaster::refuse_screen_object() {
    if (!m_screen_objects_refused)
        report(
            "ERROR: Maximum number of screen objects (%d) exceeded on line %d of the skin file; later ones "
            "are ignored",
            static_cast<int>(SKIN_MAX_OBJECTS), current_line());
    m_screen_objects_refused = true;
    return nullptr;
}

// Without an id the element would need a new entry, so a full table refuses it before a name is
// made up. With an id it may mean a screen that exists, which screen() still finds when the table
// is full.
tsSkinScreen* tcBenchMaster::screen_element(const char** attributes) {
    if (screens_full() && !element_id(attributes)) return refuse_screen();
    return screen(element_name(attributes));
}

tsSkinScreenObj* tcBenchMaster::screen_object_element(tsSkinScreen* screen, const char** attributes) {
    if (screen_objects_full() && !element_id(attributes)) return refuse_screen_object();
    return screen_object(screen, element_name(attributes));
}

tsSkinScreen* tcBenchMaster::screen(const tcString& name) {
    if (tsSkinScreen* found = m_screen_index.value(key_of(name), nullptr)) return found;
    if (screens_full()) return refuse_screen();
    // Each screen is allocated by itself, so the pointers in the index and those handed out stay
    // good while the vector grows.
    m_screens.push_back(std::make_unique<tsSkinScreen>());
    m_screens.back()->name = name;
    m_screen_index.insert(key_of(name), m_screens.back().get());
    return m_screens.back().get();
}

// Names are looked up within one screen, but the limit counts the objects of all screens together.
// A null screen, as a refusal gives, is passed on as null.
tsSkinScreenObj* tcBenchMaster::screen_object(tsSkinScreen* screen, const tcString& name) {
    if (!screen) return nullptr;
    if (tsSkinScreenObj* found = screen->object_index.value(key_of(name), nullptr)) return found;
    if (screen_objects_full()) return refuse_screen_object();
    screen->objects.push_back(std::make_unique<tsSkinScreenObj>());
    tsSkinScreenObj* made = screen->objects.back().get();
    made->name = name;
    screen->object_index.insert(key_of(name), made);
    ++m_screen_objects;
    return made;
}

// The array holds names and values in turn and ends with a null name, hence the step of two.
const char* tcBenchMaster::element_id(const char** attributes) {
    for (int i = 0; attributes && attributes[i]; i += 2) {
        if (std::strcmp(attributes[i], "id") == 0) return attributes[i + 1];
    }
    return nullptr;
}

// The length limit applies to the id alone, not to the prefix: inside "main", id "ok" becomes
// "main::ok".
tcString tcBenchMaster::element_name(const char** attributes) {
    const char* id = element_id(attributes);
    tcString name = container_prefix();
    name += id ? bounded_name("id", id, SKIN_MAX_ID_LENGTH) : anonymous_name();
    return name;
}

tcString tcBenchMaster::bounded_name(const char* attribute, const char* text, int limit) {
    return held_to(attribute, skin_text(text), limit, limit);
}

tcString tcBenchMaster::text_value(const char* attribute, const char* text) {
    return held_to(attribute, skin_text(text), SKIN_MAX_TEXT_LENGTH, SKIN_TEXT_QUOTE_LENGTH);
}

tcString tcBenchMaster::held_to(const char* attribute, const tcString& value, int limit, int quoted) {
    if (value.length() <= limit) return value;
    tcString cut;
    cut.assign_n(value.text(), limit);
    // A text may hold line feeds; its report stays one line of the log.
    QByteArray head(value.text(), std::min({quoted, limit, int(QUOTED_TEXT_MOST)}));
    for (char& c : head) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    report("ERROR: %s=\"%s...\" on line %d of the skin file is longer than %d bytes; the first %d are used",
           attribute, head.constData(), current_line(), limit, limit);
    return cut;
}

// The reference may lead into the top of m_open, so it must be copied before a container is opened
// or closed.
const tcString& tcBenchMaster::container_prefix() const {
    static const tcString none;
    return m_open.empty() ? none : m_open.back().prefix;
}

tcString tcBenchMaster::anonymous_name() {
    tcString name;
    name.format("anonymous_%d", ++m_anonymous);
    return name;
}

void tcBenchMaster::open_container(const tcString& name) {
    // A named container's full name already holds the prefix in force around it.
    tcString prefix = name;
    prefix += "::";
    open_container_with(name, prefix);
}

// The container is kept under its bare name, "anonymous_3", while names inside it start with the
// whole path, such as "main::anonymous_3::".
void tcBenchMaster::open_anonymous_container() {
    const tcString name = anonymous_name();
    tcString prefix = container_prefix();
    prefix += name;
    prefix += "::";
    open_container_with(name, prefix);
}

// Past the limit the container is still pushed, but without a record. Names inside it keep their
// prefix, and the matching close_container() takes off the right entry. The count is not lowered
// on closing, so the limit holds for all containers of a load, not for the depth of nesting.
void tcBenchMaster::open_container_with(const tcString& name, const tcString& prefix) {
    tsOpenContainer open{nullptr, prefix};
    if (m_containers_kept < SKIN_MAX_CONTAINERS) {
        open.record = std::make_unique<tcSkinContainer>(name);
        ++m_containers_kept;
    } else {
        if (!m_containers_refused)
            report(
                "ERROR: Maximum number of skin containers (%d) exceeded on line %d of the skin file; later "
                "containers are not kept",
                static_cast<int>(SKIN_MAX_CONTAINERS), current_line());
        m_containers_refused = true;
    }
    m_open.push_back(std::move(open));
}

void tcBenchMaster::close_container() {
    if (m_open.empty()) return;
    std::unique_ptr<tcSkinContainer> ended = std::move(m_open.back().record);
    m_open.pop_back();
    if (!ended) return;
    const QByteArray key = key_of(ended->name());
    // The first container closed under a name is the one find_container() answers; later ones are
    // still appended. The pointer stays good because the move below hands over ownership without
    // moving the container itself.
    if (!m_ended_index.contains(key)) m_ended_index.insert(key, ended.get());
    append_container(std::move(ended));
}
