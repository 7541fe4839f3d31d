// The sizes a document's internal entities come to once the entities they name are expanded, so a reader
// can refuse a small file whose entities would grow it into megabytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// What one declared entity may come to in the files the program reads from outside: far above what a real
// file declares (the configuration store and the settings map take the same).
constexpr int64_t XML_ENTITY_MAX_BYTES = 4096;

class tcXmlEntitySizes {
  public:
    explicit tcXmlEntitySizes(int64_t limit = 0) : m_limit(limit) {}

    int64_t limit() const { return m_limit; }
    void set_limit(int64_t bytes) { m_limit = bytes; }
    // Forgets the declarations of the previous document.
    void clear();
    // Takes an internal general entity as the parser reports its declaration (entity references in its
    // text are left as they are). False when its text alone is larger than the limit: no later declaration
    // can make it smaller, so a reader may stop at once.
    bool declare(const char* name, const char* text, int length);
    // The first declared entity (in name order) whose text with every reference to a declared entity
    // expanded comes to more than the limit; an entity that refers to itself, or nests deeper than any file
    // needs, counts as such. Empty when none. Entities may refer to ones declared after them, so this is
    // asked once all are declared.
    std::string too_large();

  private:
    // Held at the limit plus one.
    int64_t expanded(const std::string& name, int depth);

    int64_t m_limit;
    std::map<std::string, std::string> m_texts;
    std::map<std::string, int64_t> m_sizes;  // worked out by too_large, dropped with every declaration
};
