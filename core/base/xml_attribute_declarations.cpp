/*
 * Counts declared attributes per element name and charges that count at each start tag against an
 * allowance that grows with the bytes read.
 */
#include "core/base/xml_attribute_declarations.h"

#include <cstring>

void tcXmlAttributeDeclarations::clear() {
    m_declared.clear();
    m_declarations = 0;
    m_bytes = 0;
    m_started = 0;
}

bool tcXmlAttributeDeclarations::declare(const char* element) {
    if (++m_declarations > MAX_DECLARATIONS) return false;
    ++m_declared[QByteArray(element ? element : "")];
    return true;
}

bool tcXmlAttributeDeclarations::start(const char* element) {
    // A document without declarations, as every one we write, costs nothing here.
    if (m_declared.isEmpty() || !element) return true;
    const auto it =
        m_declared.constFind(QByteArray::fromRawData(element, static_cast<qsizetype>(std::strlen(element))));
    if (it == m_declared.constEnd()) return true;
    // With 10 attributes declared for an element, its third start tag makes 30, which needs at
    // least 120 bytes read.
    m_started += it.value();
    return m_started <= allowed();
}
