// The forward XML reader and the ISO 4217 minor-unit table read with it, including the shipped
// list.
#include "sdk/services/vela_iso4217_table.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "sdk/services/vela_xml_forward_reader.h"

namespace Corvane::Plugins::Vela {
namespace {

using Node = VelaXmlForwardReader::NodeType;

// Flattens a document into one marked string per node: "<" for a start, ">" for an end and "'" for
// text, so a test can compare content and order in one vector. An error from the reader is not
// caught here, and the malformed-input tests rely on it reaching them.
std::vector<std::string> Nodes(const std::string& xml) {
    std::istringstream in(xml);
    VelaXmlForwardReader reader(in);
    std::vector<std::string> out;
    while (reader.Read()) {
        switch (reader.nodeType()) {
            case Node::Element:
                out.push_back("<" + reader.name());
                break;
            case Node::EndElement:
                out.push_back(">" + reader.name());
                break;
            case Node::Text:
                out.push_back("'" + reader.value());
                break;
            case Node::None:
                out.push_back("?");
                break;
        }
    }
    return out;
}

VelaIso4217Table::Table TableOf(const std::string& xml) {
    std::istringstream in(xml);
    return VelaIso4217Table::Read(in);
}

// The declaration, the comment and the attribute leave no node, an empty element such as b still
// gives a start and an end, and the escaped ampersand and the CDATA section merge into the single
// text "t&u<v>".
TEST(VelaXmlForwardReader, ReadsElementsAndJoinedTextInDocumentOrder) {
    EXPECT_EQ(Nodes(R"(<?xml version="1.0"?><!-- note --><a x="1"><b/>t&amp;u<![CDATA[<v>]]></a>)"),
              (std::vector<std::string>{"<a", "<b", ">b", "'t&u<v>", ">a"}));
}

TEST(VelaXmlForwardReader, TextLongerThanOneChunkStaysOneNode) {
    // The comparison covers the whole vector, so a text split into pieces would add entries and
    // fail even if no character were lost.
    std::string big(100000, 'x');
    EXPECT_EQ(Nodes("<a>" + big + "</a>"), (std::vector<std::string>{"<a", "'" + big, ">a"}));
}

TEST(VelaXmlForwardReader, MalformedOrEmptyDocumentsThrowWithTheLine) {
    // In turn: no content at all, an element left open, a wrong end tag, an undeclared entity, and
    // text without a root element. Nodes() reads to the end, so the error may come from any
    // Read().
    for (const char* bad : {"", "<a>", "<a></b>", "<a>\n<b>&bogus;</b></a>", "text only"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(Nodes(bad), VelaXmlError);
    }
    try {
        Nodes("<a>\n<b></c></a>");
        FAIL();
    } catch (const VelaXmlError& e) {
        // The wrong end tag follows the only newline in the input, so the reported position has to
        // be on the second line.
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

TEST(VelaXmlForwardReader, ExternalEntitiesAreNeverLoaded) {
    const char* xml = R"(<!DOCTYPE a [<!ENTITY e SYSTEM "file:///etc/passwd">]><a>&e;</a>)";
    std::vector<std::string> nodes;
    try {
        nodes = Nodes(xml);
    } catch (const VelaXmlError&) {
        return;  // refusing the document is as good as not loading it
    }
    // Entries of a passwd file normally begin with "root:", so that text in a node would show that
    // the entity had pulled the file in.
    for (const std::string& n : nodes) EXPECT_EQ(n.find("root:"), std::string::npos);
}

TEST(VelaIso4217Table, EntriesNeedBothACodeAndIntegerUnits) {
    // Entry A gives AAA 2 and F later overwrites it with 3. B has neither part, C has units that
    // are not an integer, D has only a code and E only units. If D's code survived into E, the
    // table would wrongly hold DDD 3. The last entry shows that spaces around the number are
    // accepted.
    VelaIso4217Table::Table table = TableOf(R"(<ISO_4217><CcyTbl>
        <CcyNtry><CtryNm>A</CtryNm><CcyNm>Dollar</CcyNm><Ccy>AAA</Ccy><CcyNbr>1</CcyNbr>
            <CcyMnrUnts>2</CcyMnrUnts></CcyNtry>
        <CcyNtry><CtryNm>B</CtryNm><CcyNm>No universal currency</CcyNm></CcyNtry>
        <CcyNtry><CtryNm>C</CtryNm><CcyNm>Gold</CcyNm><Ccy>XAU</Ccy><CcyNbr>959</CcyNbr>
            <CcyMnrUnts>N.A.</CcyMnrUnts></CcyNtry>
        <CcyNtry><CtryNm>D</CtryNm><Ccy>DDD</Ccy></CcyNtry>
        <CcyNtry><CtryNm>E</CtryNm><CcyMnrUnts>3</CcyMnrUnts></CcyNtry>
        <CcyNtry><CtryNm>F</CtryNm><Ccy>AAA</Ccy><CcyMnrUnts>3</CcyMnrUnts></CcyNtry>
        <CcyNtry><Ccy>WSP</Ccy><CcyMnrUnts> 4 </CcyMnrUnts></CcyNtry>
        </CcyTbl></ISO_4217>)");
    // A later entry for a code replaces an earlier one; an entry missing a part is skipped and
    // does not leak its part into the next entry.
    EXPECT_EQ(table, (VelaIso4217Table::Table{{"AAA", 3}, {"WSP", 4}}));
}

TEST(VelaIso4217Table, ShippedListHasTheCommonCurrencies) {
    VelaIso4217Table::Table table = VelaIso4217Table::Load();
    struct Case {
        const char* code;
        int digits;
    } cases[] = {{"USD", 2}, {"EUR", 2}, {"GBP", 2}, {"JPY", 0}, {"KRW", 0}, {"BHD", 3},
                 {"KWD", 3}, {"TND", 3}, {"CLF", 4}, {"UYW", 4}, {"ISK", 0}, {"CNY", 2},
                 {"INR", 2}, {"BRL", 2}, {"XOF", 0}, {"VND", 0}, {"CHF", 2}, {"UYI", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The assertion stops the test on a missing code, because at() on the next line would
        // throw instead of naming the failed case.
        ASSERT_TRUE(table.count(c.code));
        EXPECT_EQ(table.at(c.code), c.digits);
    }
    EXPECT_FALSE(table.count("XAU"));  // metals and funds without minor units
    // A lower bound rather than an exact size, so the list can gain or lose a few codes without
    // breaking the test.
    EXPECT_GT(table.size(), 150u);
}

TEST(VelaIso4217Table, MissingFileIsAnError) {
    EXPECT_THROW(VelaIso4217Table::Load("/nonexistent/iso4217.xml"), std::runtime_error);
}

}  // namespace
}  // namespace Corvane::Plugins::Vela
