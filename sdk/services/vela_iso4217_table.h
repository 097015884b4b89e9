// VelaIso4217Table: the ISO 4217 minor-unit digits by alphabetic currency code, read from the
// list-one XML file the SDK ships (content/sdk/iso4217.xml).
#pragma once

#include <filesystem>
#include <istream>
#include <map>
#include <string>

namespace Corvane::Plugins::Vela {

class VelaIso4217Table {
  public:
    using Table = std::map<std::string, int>;

    // The shipped list: VelaResources::Folder() / "iso4217.xml".
    static std::filesystem::path DefaultFile();

    // Reads the shipped list afresh. Throws VelaXmlError (or std::runtime_error when the file
    // cannot be opened) rather than answer from a partial table.
    static Table Load();
    static Table Load(const std::filesystem::path& file);

    // At the end of each CcyNtry that had both a Ccy and a CcyMnrUnts text, the code's entry is
    // set to the units (a later entry replaces an earlier one); units that are not an integer
    // ("N.A." for funds and metals) are skipped. Throws VelaXmlError on malformed XML.
    static Table Read(std::istream& xml);
};

}  // namespace Corvane::Plugins::Vela
