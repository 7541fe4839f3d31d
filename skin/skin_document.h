// The bench that knows a skin: reads the skin folder's "skin.xml" into objects and named definitions
// (colours, gradients, fonts, offsets, regions, screens, containers) and answers the look-ups that
// the objects and the control pages make.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "skin/bench.h"
#include "skin/named_table.h"
#include "skin/skin_font.h"
#include "skin/skin_notation.h"

struct tsSkinRegion {
    int x = 0;
    int y = 0;
    int w = 100;
    int h = 100;
};

// One object of a screen, as the skin lists it; kept for whoever reads screens.
struct tsSkinScreenObj {
    tcString name;
    tcString objref;
    tcString meta;
    int x_offset = 0;
    int y_offset = 0;
};

struct tsSkinScreen {
    tcString name;
    tcString meta;
    tcString image;
    tcString title;
    bool visible = false;
    int x = 0;
    int y = 0;
    int number = 0;
    std::vector<std::unique_ptr<tsSkinScreenObj>> objects;
    QHash<QByteArray, tsSkinScreenObj*> object_index;  // the objects by name
};

// Table limits and the messages of a full table.
enum : int {
    SKIN_MAX_COLORS = 256,
    SKIN_MAX_GRADIENTS = 64,
    SKIN_MAX_FONTS = 64,
    SKIN_MAX_OFFSETS = 10000,
    SKIN_MAX_REGIONS = 1024,
    // Far above any real skin (the default skin has about 200): internal entities can turn a few
    // hundred bytes into any number of objects.
    SKIN_MAX_OBJECTS = 2048,
    // Screens (a real skin has a handful), and container records: one per container element and per
    // frame, label or radio group element, so as many as objects are plenty.
    SKIN_MAX_SCREENS = 256,
    SKIN_MAX_CONTAINERS = SKIN_MAX_OBJECTS,
    // Bytes of an id; a longer one is cut. A full name holds the ids of the open containers, so it is
    // never longer than SKIN_MAX_NAME_LENGTH, nor is a name written in an attribute taken longer.
    SKIN_MAX_ID_LENGTH = 128,
    SKIN_MAX_NAME_LENGTH = XML_MAX_DEPTH * (SKIN_MAX_ID_LENGTH + 2),
    // Bytes of a text a skin gives (an object's text, units, an input pattern, gradient stops, a font's
    // face, a screen's texts); a longer one is cut. A caption on the 800 x 240 panel is far shorter.
    SKIN_MAX_TEXT_LENGTH = 256,
    SKIN_TEXT_QUOTE_LENGTH = 40,
};
static_assert(BENCH_MAX_ATTACHED_DRAWS >= SKIN_MAX_OBJECTS, "a paint draws every object a skin attaches");

// What a skin may give as a position or offset, and as a size: far beyond any panel, and small enough
// that every sum the drawing code makes of them stays inside int.
enum : int {
    SKIN_MAX_POSITION = 1000000,
    SKIN_MAX_SIZE = 100000,
};
// Declared entities may come to XML_ENTITY_MAX_BYTES each, as in the configuration files; together they
// may make a skin no more than half as large again once past this allowance, which a real skin split into
// entity files stays far inside.
constexpr int64_t SKIN_ENTITY_ALLOWANCE = 1024 * 1024;
constexpr float SKIN_ENTITY_AMPLIFICATION = 1.5f;
// Ids of the objects of a load start here.
constexpr int SKIN_FIRST_OBJECT_ID = 10001;
// The stop text of a new gradient: black to white.
constexpr const char* SKIN_DEFAULT_GRADIENT = "0.0,000000;1.0,FFFFFF";

class tcBenchMaster : public tcBench, public tcSkinOffsetLookup {
  public:
    // skin_folder holds "skin.xml"; an empty one gives a document that reads nothing. Images missing
    // in the skin folder are looked for in shared_image_folder (when empty: "skin_images" two
    // levels above the skin folder).
    explicit tcBenchMaster(const QString& skin_folder = QString(),
                           const QString& shared_image_folder = QString());
    ~tcBenchMaster() override;

    const XML_STATE_ROW* rule_table() override;
    // Clears, resets the tables, creates the default fonts, reads the skin and prepares every object.
    // 0, or -1 when the description cannot be read (objects read so far stay).
    virtual int load_skin();
    void clear() override;
    // Also records the object in the innermost open container.
    void add_object(tcGuiObject* object) override;
    tcSkinFont* find_font(const char* name) override;
    QString skin_folder() const override { return m_skin_folder; }
    QString shared_image_folder() const override { return m_shared_image_folder; }

    // What a control page binds under a name: the object of exactly that full name, else the first
    // radio item whose last "::" part is the name (items carry their group's anonymous container in
    // their full names, while pages name them plainly).
    tcGuiObject* find_page_object(const tcString& name) const;
    // Look-ups of the control pages and the objects; exact names, first match.
    const tcSkinContainer* find_container(const tcString& name) const;
    const tsSkinRegion* find_region(const tcString& name) const;
    // The colour of the COLOR entry of that name, else the text in the skin's colour notation; an
    // empty text is opaque black.
    uint32_t colour_value(const char* text) const;
    // The stops of the gradient entry of that name, else the text itself.
    tcString gradient_text(const char* text) const;
    // The same for a gradient attribute, whose text is held as text_value holds it (a name is looked up
    // whole: a full name may be longer than a text).
    tcString gradient_value(const char* attribute, const char* text);
    // An OFFSET entry's value; 0 for an empty name; an unknown name is reported with the reader's
    // line and counts 0.
    int offset_value(const tcString& name);
    bool find_offset(const tcString& name, int* value) const override;
    int offset_term(const tcString& name) override { return offset_value(name); }
    // A number attribute (see evaluate_skin_number).
    int number_value(const char* text) { return evaluate_skin_number(text, *this); }
    // A number attribute that places something (a position or an offset), held to
    // -SKIN_MAX_POSITION .. SKIN_MAX_POSITION, or that sizes it, held to -SKIN_MAX_SIZE ..
    // SKIN_MAX_SIZE; a value that was held is reported with the attribute's name, text and line.
    int position_value(const char* attribute, const char* text);
    int size_value(const char* attribute, const char* text);

    // Each answers the entry's index, or -1 for an empty name or a full table (reported).
    int add_color(const tcString& name);
    int add_gradient(const tcString& name);
    int add_font(const tcString& name);
    int add_offset(const tcString& name);
    int add_region(const tcString& name);
    tcNamedTable<uint32_t>& colors() { return m_colors; }
    tcNamedTable<tcString>& gradients() { return m_gradients; }
    tcNamedTable<std::unique_ptr<tcSkinFont>>& fonts() { return m_fonts; }
    tcNamedTable<int>& offsets() { return m_offsets; }
    tcNamedTable<tsSkinRegion>& regions() { return m_regions; }
    const std::vector<std::unique_ptr<tsSkinScreen>>& screens() const { return m_screens; }
    // The screen of that full name, created at the end of the list when there is none; null when the
    // list already holds SKIN_MAX_SCREENS (the first refusal of a load is reported).
    tsSkinScreen* screen(const tcString& name);
    // The object of that full name in the screen, created likewise; null when the skin's screens hold
    // SKIN_MAX_OBJECTS objects in all (the first refusal of a load is reported).
    tsSkinScreenObj* screen_object(tsSkinScreen* screen, const tcString& name);
    // The same for a screen or obj element: past its bound, one without an id could only be a new one
    // and is refused before it is named.
    tsSkinScreen* screen_element(const char** attributes);
    tsSkinScreenObj* screen_object_element(tsSkinScreen* screen, const char** attributes);

    // What the skin reader keeps while it reads.
    // What names made inside the innermost open container begin with: a named container's full name,
    // or an anonymous container's name after the prefix in force where it opened; then "::". Each
    // container adds its own part once, so names grow with the nesting, not faster.
    const tcString& container_prefix() const;
    // The full name of a named element: the prefix and its first id attribute (held to
    // SKIN_MAX_ID_LENGTH), or "anonymous_%d".
    tcString element_name(const char** attributes);
    // The value of the first id attribute, or null.
    static const char* element_id(const char** attributes);
    // A name written in an attribute as the program keeps it, cut to limit bytes when longer (reported
    // with the attribute and the line).
    tcString bounded_name(const char* attribute, const char* text, int limit);
    // A text written in an attribute as the program keeps it, cut to SKIN_MAX_TEXT_LENGTH bytes when
    // longer; the report quotes its first SKIN_TEXT_QUOTE_LENGTH bytes on one line.
    tcString text_value(const char* attribute, const char* text);
    // The next "anonymous_%d" name, without prefix.
    tcString anonymous_name();
    int anonymous_count() const { return m_anonymous; }
    // A container element's container, named with its full name.
    void open_container(const tcString& name);
    // The container a frame, label or radio group element opens: the next "anonymous_%d" name.
    void open_anonymous_container();
    // Moves the innermost open container to the ended ones. Past SKIN_MAX_CONTAINERS in a load a
    // container still names what it holds but is not kept (the first one reported).
    void close_container();
    int open_container_count() const { return static_cast<int>(m_open.size()); }
    // Whether one more object may be made; the first refusal of a load is reported.
    bool room_for_object();
    bool objects_full() const { return objects().count() >= SKIN_MAX_OBJECTS; }
    int next_id() const { return m_next_id; }
    // The id for a new object: the next id, which then moves on.
    int take_id() { return m_next_id++; }
    // The radio group that receives the item elements being read.
    tcGuiObject* radio_group() const { return m_radio_group; }
    void set_radio_group(tcGuiObject* group) { m_radio_group = group; }

  private:
    // Reports a full table with its message.
    int added(int index, const char* what);
    // The value, cut to limit bytes when longer, with a report that quotes its first quoted bytes (never
    // more than QUOTED_TEXT_MOST).
    tcString held_to(const char* attribute, const tcString& value, int limit, int quoted);
    int held_value(const char* attribute, const char* text, int limit);
    // Report the first refusal of a load of a screen or a screen object; null.
    tsSkinScreen* refuse_screen();
    tsSkinScreenObj* refuse_screen_object();
    bool screens_full() const { return static_cast<int>(m_screens.size()) >= SKIN_MAX_SCREENS; }
    bool screen_objects_full() const { return m_screen_objects >= SKIN_MAX_OBJECTS; }
    void open_container_with(const tcString& name, const tcString& prefix);
    void reset_tables();

    // An open container: its record (null when the load keeps no more) and the prefix in force inside.
    struct tsOpenContainer {
        std::unique_ptr<tcSkinContainer> record;
        tcString prefix;
    };

    QString m_skin_folder;
    QString m_shared_image_folder;
    tcNamedTable<uint32_t> m_colors{SKIN_MAX_COLORS};
    tcNamedTable<tcString> m_gradients{SKIN_MAX_GRADIENTS};
    tcNamedTable<std::unique_ptr<tcSkinFont>> m_fonts{SKIN_MAX_FONTS};
    tcNamedTable<int> m_offsets{SKIN_MAX_OFFSETS};
    tcNamedTable<tsSkinRegion> m_regions{SKIN_MAX_REGIONS};
    std::vector<std::unique_ptr<tsSkinScreen>> m_screens;
    QHash<QByteArray, tsSkinScreen*> m_screen_index;
    int m_screen_objects = 0;  // in all screens
    int m_next_id = SKIN_FIRST_OBJECT_ID;
    int m_anonymous = 0;
    bool m_objects_refused = false;
    bool m_screens_refused = false;
    bool m_screen_objects_refused = false;
    bool m_containers_refused = false;
    std::vector<tsOpenContainer> m_open;
    int m_containers_kept = 0;                                // open and ended
    QHash<QByteArray, const tcSkinContainer*> m_ended_index;  // the first ended container of a name
    // Radio items by the part of their full name after the last "::", first in list order.
    QHash<QByteArray, tcGuiObject*> m_radio_items;
    tcGuiObject* m_radio_group = nullptr;
};
