// The bench that knows a skin: reads the skin folder's "skin.xml" into objects and named definitions
// (colours, gradients, fonts, offsets, regions, screens, containers) and answers the look-ups that
// the objects and the control pages make.
#pragma once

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
};
// What a skin may give as a position or offset, and as a size: far beyond any panel, and small enough
// that every sum the drawing code makes of them stays inside int.
enum : int {
    SKIN_MAX_POSITION = 1000000,
    SKIN_MAX_SIZE = 100000,
};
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
    // The screen of that full name, created at the end of the list when there is none.
    tsSkinScreen* screen(const tcString& name);

    // What the skin reader keeps while it reads.
    // The full names of the open containers, outermost first, each followed by "::".
    const tcString& container_prefix() const { return m_prefix; }
    // The full name of a named element: the prefix and its first id attribute, or "anonymous_%d".
    tcString element_name(const char** attributes);
    // The next "anonymous_%d" name, without prefix.
    tcString anonymous_name();
    int anonymous_count() const { return m_anonymous; }
    void open_container(const tcString& name);
    // Moves the innermost open container to the ended ones.
    void close_container();
    int open_container_count() const { return static_cast<int>(m_open.size()); }
    // Whether one more object may be made; the first refusal of a load is reported.
    bool room_for_object();
    int next_id() const { return m_next_id; }
    // The id for a new object: the next id, which then moves on.
    int take_id() { return m_next_id++; }
    // The radio group that receives the item elements being read.
    tcGuiObject* radio_group() const { return m_radio_group; }
    void set_radio_group(tcGuiObject* group) { m_radio_group = group; }

  private:
    // Reports a full table with its message.
    int added(int index, const char* what);
    int held_value(const char* attribute, const char* text, int limit);
    void update_prefix();
    void reset_tables();

    QString m_skin_folder;
    QString m_shared_image_folder;
    tcNamedTable<uint32_t> m_colors{SKIN_MAX_COLORS};
    tcNamedTable<tcString> m_gradients{SKIN_MAX_GRADIENTS};
    tcNamedTable<std::unique_ptr<tcSkinFont>> m_fonts{SKIN_MAX_FONTS};
    tcNamedTable<int> m_offsets{SKIN_MAX_OFFSETS};
    tcNamedTable<tsSkinRegion> m_regions{SKIN_MAX_REGIONS};
    std::vector<std::unique_ptr<tsSkinScreen>> m_screens;
    int m_next_id = SKIN_FIRST_OBJECT_ID;
    int m_anonymous = 0;
    bool m_objects_refused = false;
    std::vector<std::unique_ptr<tcSkinContainer>> m_open;
    tcString m_prefix;
    tcGuiObject* m_radio_group = nullptr;
};
