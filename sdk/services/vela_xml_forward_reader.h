// VelaXmlForwardReader: a forward-only XML reader (element starts, element ends, text) over expat,
// reading its input in chunks so a large document is never held whole.
#pragma once

#include <deque>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Corvane::Plugins::Vela {

// Malformed XML: the message names the parser's reason, line and column.
class VelaXmlError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Usage: while (reader.Read()) switch (reader.nodeType()) ...
// An empty element (<a/>) reads as an Element followed by its EndElement. Adjacent character
// data (including entity and CDATA text) reads as one Text node. Comments, processing
// instructions and the declaration are skipped. External entities are never loaded.
class VelaXmlForwardReader {
  public:
    enum class NodeType { None, Element, EndElement, Text };

    // The stream must outlive the reader.
    explicit VelaXmlForwardReader(std::istream& input);
    ~VelaXmlForwardReader();
    VelaXmlForwardReader(const VelaXmlForwardReader&) = delete;
    VelaXmlForwardReader& operator=(const VelaXmlForwardReader&) = delete;

    // Moves to the next node; false at the end of the document. Throws VelaXmlError when the
    // text is not well-formed (also for an empty or truncated document).
    bool Read();

    NodeType nodeType() const { return _current.type; }
    // The element's name (Element, EndElement).
    const std::string& name() const { return _current.name; }
    // The text (Text).
    const std::string& value() const { return _current.value; }

  private:
    struct Node {
        NodeType type = NodeType::None;
        std::string name;
        std::string value;
    };
    struct Parser;

    void FlushText();
    void Feed();

    std::istream& _input;
    std::unique_ptr<Parser> _parser;
    std::deque<Node> _pending;
    std::string _text;  // character data not yet handed out
    Node _current;
    bool _finished = false;
};

}  // namespace Corvane::Plugins::Vela
