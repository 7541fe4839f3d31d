/*
 * Stores the text of each declared internal entity and works out expanded sizes on demand, by
 * recursion that remembers its results. All declarations come first, then too_large walks them;
 * sizes stop at one past the limit, which is enough to tell that an entity is too large.
 */
#include "core/base/xml_entity_sizes.h"

#include <algorithm>

namespace {
// Internal entities inside one another: deeper counts as too large.
constexpr int kNesting = 64;
// The five entities every document has; each stands for one character.
bool predefined(const std::string& name) {
    return name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos";
}
}  // namespace

void tcXmlEntitySizes::clear() {
    m_texts.clear();
    m_sizes.clear();
}

bool tcXmlEntitySizes::declare(const char* name, const char* text, int length) {
    m_texts[name ? name : ""] =
        std::string(text ? text : "", text ? static_cast<size_t>(std::max(length, 0)) : 0);
    // A new text can change the size of any entity that refers to it, so every remembered size
    // goes.
    m_sizes.clear();
    return static_cast<int64_t>(length) <= m_limit;
}

std::string tcXmlEntitySizes::too_large() {
    for (const auto& entity : m_texts)
        if (expanded(entity.first, 0) > m_limit) return entity.first;
    return std::string();
}

int64_t tcXmlEntitySizes::expanded(const std::string& name, int depth) {
    const auto known = m_sizes.find(name);
    if (known != m_sizes.end()) return known->second;
    const int64_t past = m_limit + 1;
    const auto text = m_texts.find(name);
    // An entity that reaches itself has no remembered size yet, so the depth test is what ends the
    // recursion.
    if (text == m_texts.end() || depth > kNesting) return past;
    const std::string& value = text->second;
    int64_t size = 0;
    for (size_t i = 0; i < value.size() && size < past; ++i) {
        const size_t end = value[i] == '&' ? value.find(';', i + 1) : std::string::npos;
        const std::string reference =
            end == std::string::npos ? std::string() : value.substr(i + 1, end - i - 1);
        if (predefined(reference)) {
            ++size;
            i = end;
        } else if (reference.empty() || reference[0] == '#' || !m_texts.count(reference)) {
            ++size;  // a character, or a reference the parser resolves to characters or refuses
        } else {
            // With a limit of 4096, 500 references to a 10-byte entity stop at the 410th, at 4100,
            // and are held at 4097.
            size += expanded(reference, depth + 1);
            i = end;
        }
    }
    size = std::min(size, past);
    m_sizes[name] = size;
    return size;
}
