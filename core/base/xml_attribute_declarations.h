// What the attributes a document's DTD declares make the parser do, so a reader can refuse a small file
// whose DTD would cost it millions of steps: the parser compares each attribute declared with a default with
// those declared for the same element before it, and at every start tag of an element goes through every
// attribute declared for it, copying the defaults in.
#pragma once

#include <QByteArray>
#include <QHash>
#include <cstdint>

class tcXmlAttributeDeclarations {
  public:
    // No file we read needs any; a thousand keep the parser's comparisons of declarations to half a million.
    static constexpr int MAX_DECLARATIONS = 1024;
    // The attributes declared for the elements of the start tags read may come to one per this many bytes
    // read: what the file could hold if it wrote every one of them out.
    static constexpr int64_t BYTES_PER_ATTRIBUTE = 4;

    // Forgets the previous document.
    void clear();
    // Bytes of the document, or of an entity of it, handed to the parser.
    void add_bytes(int64_t bytes) { m_bytes += bytes; }
    // An attribute declared for the element; false once more than MAX_DECLARATIONS are.
    bool declare(const char* element);
    // A start tag of the element; false once the attributes declared for the elements of every start tag so
    // far come to more than the bytes read allow.
    bool start(const char* element);
    // What the bytes read so far allow.
    int64_t allowed() const { return m_bytes / BYTES_PER_ATTRIBUTE; }

  private:
    QHash<QByteArray, int64_t> m_declared;  // by element name
    int64_t m_declarations = 0;
    int64_t m_bytes = 0;
    int64_t m_started = 0;  // declared attributes of the start tags read
};
