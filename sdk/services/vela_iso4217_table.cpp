// VelaIso4217Table: the list-one walk over the forward reader.
#include "sdk/services/vela_iso4217_table.h"

#include <charconv>
#include <fstream>
#include <stdexcept>

#include "sdk/core/vela_resources.h"
#include "sdk/services/vela_xml_forward_reader.h"

namespace Corvane::Plugins::Vela {

namespace {

// An integer with optional surrounding white space and sign, as the list writes minor units.
bool ParseUnits(const std::string& text, int& out) {
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::size_t end = text.find_last_not_of(" \t\r\n");
    // Empty or all-blank text stops here, before the positions are used to form pointers.
    if (begin == std::string::npos) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over first.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, out);
    // The whole trimmed text must be used up: " 2 " gives 2, while "2x" stops early and "N.A."
    // does not parse, so both are refused.
    return ec == std::errc() && ptr == last;
}

}  // namespace

std::filesystem::path VelaIso4217Table::DefaultFile() {
    return VelaResources::Folder() / "iso4217.xml";
}

VelaIso4217Table::Table VelaIso4217Table::Load() {
    return Load(DefaultFile());
}

VelaIso4217Table::Table VelaIso4217Table::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Without this check an unreadable file would look like an empty stream to the reader.
    if (!in) throw std::runtime_error("Cannot open the ISO 4217 list " + file.string());
    return Read(in);
}

// Walks the nodes once, using two flags to know which element a text belongs to. An entry with Ccy
// USD and CcyMnrUnts 2 stores 2 under USD when its CcyNtry closes.
VelaIso4217Table::Table VelaIso4217Table::Read(std::istream& xml) {
    Table table;
    VelaXmlForwardReader reader(xml);
    std::string code, units;
    bool inCode = false, inUnits = false;
    while (reader.Read()) {
        switch (reader.nodeType()) {
            case VelaXmlForwardReader::NodeType::Element:
                if (reader.name() == "Ccy")
                    inCode = true;
                else if (reader.name() == "CcyMnrUnts")
                    inUnits = true;
                break;
            case VelaXmlForwardReader::NodeType::Text:
                // Text outside the two wanted elements, such as a country name, is ignored.
                if (inCode)
                    code = reader.value();
                else if (inUnits)
                    units = reader.value();
                break;
            case VelaXmlForwardReader::NodeType::EndElement:
                if (reader.name() == "Ccy") {
                    inCode = false;
                } else if (reader.name() == "CcyMnrUnts") {
                    inUnits = false;
                } else if (reader.name() == "CcyNtry") {
                    int digits = 0;
                    if (!code.empty() && !units.empty() && ParseUnits(units, digits))
                        table[code] = digits;
                    // Cleared even when nothing was stored, so an entry lacking a code or units
                    // cannot inherit them from the one before.
                    code.clear();
                    units.clear();
                }
                break;
            case VelaXmlForwardReader::NodeType::None:
                break;
        }
    }
    return table;
}

}  // namespace Corvane::Plugins::Vela
