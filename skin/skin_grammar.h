// The skin description's grammar as a rule table of the table-driven reader: the document element,
// containers, the definition elements (colours, gradients, offsets, regions, fonts, screens) and
// every object element of SKIN_OBJECT_ELEMENTS with its sub-elements.
#pragma once

#include "core/base/tc_xml_data.h"

// Built once from the object element table; the same table serves every document.
const XML_STATE_ROW* skin_rule_table();
