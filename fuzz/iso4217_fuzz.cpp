// Fuzzes the ISO 4217 currency list reader (expat): malformed XML is its documented exception,
// anything else a table of minor units.
#include <sstream>
#include <stdexcept>

#include "fuzz/fuzz_support.h"
#include "sdk/services/vela_iso4217_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    std::istringstream xml(fuzz::Text(data, size));
    try {
        (void)Corvane::Plugins::Vela::VelaIso4217Table::Read(xml);
    } catch (const std::runtime_error&) {
        // VelaXmlError (a runtime_error) for malformed XML: the caller keeps no partial table.
    }
    return 0;
}
