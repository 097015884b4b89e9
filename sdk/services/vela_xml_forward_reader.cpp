// VelaXmlForwardReader: expat's push callbacks turned into a pull reader.
#include "sdk/services/vela_xml_forward_reader.h"

#include <expat.h>

#include <array>

namespace Corvane::Plugins::Vela {

namespace {
// Turns expat's callbacks into nodes that the caller pulls one at a time. Read feeds chunks of up
// to 16 KiB to the parser until the queue holds a node. The handlers fill that queue and gather
// character data in _text, which becomes one Text node before each element start or end and when
// the input ends. The parser keeps a raw pointer to the reader, so the reader must stay at one
// address.
constexpr std::size_t kChunkBytes = 16 * 1024;
}

struct VelaXmlForwardReader::Parser {
    XML_Parser handle = nullptr;
    ~Parser() {
        // Also runs when the constructor throws, with a null handle if creation failed.
        if (handle) XML_ParserFree(handle);
    }
};

VelaXmlForwardReader::VelaXmlForwardReader(std::istream& input)
    : _input(input), _parser(std::make_unique<Parser>()) {
    _parser->handle = XML_ParserCreate(nullptr);
    if (!_parser->handle) throw VelaXmlError("XML reader: out of memory");
    XML_SetUserData(_parser->handle, this);
    // No external entity handler is set and parameter entities stay off, so nothing outside the
    // text is ever read.
    XML_SetParamEntityParsing(_parser->handle, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetElementHandler(
        _parser->handle,
        [](void* user, const XML_Char* name, const XML_Char**) {
            auto* self = static_cast<VelaXmlForwardReader*>(user);
            self->FlushText();
            // Attributes are not kept; only the name goes into the node.
            self->_pending.push_back({NodeType::Element, name, {}});
        },
        [](void* user, const XML_Char* name) {
            auto* self = static_cast<VelaXmlForwardReader*>(user);
            self->FlushText();
            self->_pending.push_back({NodeType::EndElement, name, {}});
        });
    XML_SetCharacterDataHandler(_parser->handle, [](void* user, const XML_Char* s, int len) {
        // Expat may split one run of text over several calls and does not null-terminate it, hence
        // the append with a length.
        static_cast<VelaXmlForwardReader*>(user)->_text.append(s, static_cast<std::size_t>(len));
    });
}

VelaXmlForwardReader::~VelaXmlForwardReader() = default;

void VelaXmlForwardReader::FlushText() {
    if (_text.empty()) return;
    _pending.push_back({NodeType::Text, {}, std::move(_text)});
    _text.clear();
}

void VelaXmlForwardReader::Feed() {
    std::array<char, kChunkBytes> buffer;
    _input.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::streamsize got = _input.gcount();
    // Input of exactly 16384 bytes fills the buffer without reaching eof, so a second call passes
    // 0 bytes with the final flag set.
    bool last = !_input;  // eof (or a read error, which ends the document as it stands)
    if (XML_Parse(_parser->handle, buffer.data(), static_cast<int>(got), last ? 1 : 0) ==
        XML_STATUS_ERROR) {
        // Set before the throw, so a later Read does not feed the failed parser again.
        _finished = true;
        throw VelaXmlError(std::string("XML error: ") +
                           XML_ErrorString(XML_GetErrorCode(_parser->handle)) + " at line " +
                           std::to_string(XML_GetCurrentLineNumber(_parser->handle)) + ", column " +
                           std::to_string(XML_GetCurrentColumnNumber(_parser->handle)));
    }
    if (last) {
        FlushText();
        _finished = true;
    }
}

bool VelaXmlForwardReader::Read() {
    while (_pending.empty() && !_finished) Feed();
    if (_pending.empty()) {
        _current = {};
        return false;
    }
    _current = std::move(_pending.front());
    _pending.pop_front();
    return true;
}

}  // namespace Corvane::Plugins::Vela
