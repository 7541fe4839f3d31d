// The ap_graph and dyngraph elements: position and colours (the graph colours, then the trace or the
// curve colours).
#include "skin/gui_ap_graph.h"
#include "skin/gui_dyn_graph.h"
#include "skin/object_elements.h"

namespace {

tcGuiObject* create_ap_graph(const tcString& name, tcBench* bench, int id) {
    return new tcGuiApGraph(name, bench, id);
}
tcGuiObject* create_dyngraph(const tcString& name, tcBench* bench, int id) {
    return new tcGuiDynGraph(name, bench, id);
}

// current_object_as checks for a single kind, but the colours common to both graphs need either.
// The kind is compared by hand, and only then is the cast to the shared base made; a further graph
// kind must be added to this test.
tcGuiGraph* graph_of(tcXmlData* xml) {
    tcGuiObject* object = current_object(xml);
    const bool graph = object && (object->kind() == GUI_KIND_AP_GRAPH || object->kind() == GUI_KIND_DYNGRAPH);
    return graph ? static_cast<tcGuiGraph*>(object) : nullptr;
}

// The tag is the colour's index, passed straight to the graph, so one setter serves the five
// common colours of both tables.
void set_graph_colour(tcXmlData* xml, const char* v, int32_t tag) {
    if (tcGuiGraph* graph = graph_of(xml)) graph->set_colour(tag, colour_attribute(xml, v));
}
// The trace colour exists only on the ap_graph, so the lookup asks for that exact kind instead of
// using graph_of.
void set_audio(tcXmlData* xml, const char* v, int32_t) {
    if (auto* graph = current_object_as<tcGuiApGraph>(xml, GUI_KIND_AP_GRAPH))
        graph->set_trace_colour(colour_attribute(xml, v));
}
// The tag is the curve's index counted from zero, while the attribute names count from one:
// curve_3 arrives here as 2.
void set_curve(tcXmlData* xml, const char* v, int32_t tag) {
    if (auto* graph = current_object_as<tcGuiDynGraph>(xml, GUI_KIND_DYNGRAPH))
        graph->set_curve_colour(tag, colour_attribute(xml, v));
}

// The first five rows are the same as in the dyngraph table; a change to a common colour has to be
// made in both. The audio row's tag is unused, since its setter ignores it.
const XML_ATTR_RULE AP_COLOR_ATTRIBUTES[] = {{"plot_bg", GRAPH_PLOT_BG, set_graph_colour},
                                             {"gutter_fg", GRAPH_GUTTER_FG, set_graph_colour},
                                             {"gutter_bg", GRAPH_GUTTER_BG, set_graph_colour},
                                             {"axis_major", GRAPH_AXIS_MAJOR, set_graph_colour},
                                             {"axis_minor", GRAPH_AXIS_MINOR, set_graph_colour},
                                             {"audio", 0, set_audio},
                                             {nullptr, 0, nullptr}};
// Tags mean different things within this table: a GRAPH_ colour index for set_graph_colour, a
// curve index for set_curve. The curve_1 tag of 0 therefore does not clash with a graph colour of
// the same number.
const XML_ATTR_RULE DYN_COLOR_ATTRIBUTES[] = {{"plot_bg", GRAPH_PLOT_BG, set_graph_colour},
                                              {"gutter_fg", GRAPH_GUTTER_FG, set_graph_colour},
                                              {"gutter_bg", GRAPH_GUTTER_BG, set_graph_colour},
                                              {"axis_major", GRAPH_AXIS_MAJOR, set_graph_colour},
                                              {"axis_minor", GRAPH_AXIS_MINOR, set_graph_colour},
                                              {"curve_1", 0, set_curve},
                                              {"curve_2", 1, set_curve},
                                              {"curve_3", 2, set_curve},
                                              {"curve_4", 3, set_curve},
                                              {"curve_5", 4, set_curve},
                                              {nullptr, 0, nullptr}};
// Graphs take only a position and colours, with no text, bitmap or mode child.
const XML_ELEM_RULE AP_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                     {"color", AP_COLOR_ATTRIBUTES, start_sub_element},
                                     {nullptr, nullptr, nullptr}};
// Differs from the ap_graph's children only in the colour table, which adds the curves and drops
// the audio trace.
const XML_ELEM_RULE DYN_CHILDREN[] = {{"position", POSITION_ATTRIBUTES, start_sub_element},
                                      {"color", DYN_COLOR_ATTRIBUTES, start_sub_element},
                                      {nullptr, nullptr, nullptr}};

}  // namespace

// The null in place of an attribute table means the tag itself lists no attributes, not even
// inherit.
extern const tsObjectElementDef AP_GRAPH_ELEMENT = {
    "ap_graph", GUI_KIND_AP_GRAPH, create_ap_graph, nullptr, AP_CHILDREN, 0, nullptr, nullptr, nullptr};
// As with the ap_graph, all settings come from the child elements.
extern const tsObjectElementDef DYNGRAPH_ELEMENT = {
    "dyngraph", GUI_KIND_DYNGRAPH, create_dyngraph, nullptr, DYN_CHILDREN, 0, nullptr, nullptr, nullptr};
