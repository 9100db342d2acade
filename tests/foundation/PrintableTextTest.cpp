// Text quoted from outside the game is escaped before it reaches a terminal.
#include "foundation/PrintableText.h"

#include <gtest/gtest.h>

namespace gr {
namespace {

TEST(PrintableText, KeepsWellFormedTextAndEscapesEverythingElse) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text, tab\there", "plain text, tab\there"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\x8e", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x92\x8e"},
        {"a\nb\x1b[2J\x7f", "a\\x0ab\\x1b[2J\\x7f"},
        {"\xff\xfe", "\\xff\\xfe"},
        {"cut \xe2\x82", "cut \\xe2\\x82"},            // sequence cut short at the end
        {"\xc0\xaf overlong", "\\xc0\\xaf overlong"},  // overlong '/'
        {"\xed\xa0\x80 surrogate", "\\xed\\xa0\\x80 surrogate"},
        {"\xf4\x90\x80\x80 too big", "\\xf4\\x90\\x80\\x80 too big"},
        {"\xc2\x9b C1 control", "\\xc2\\x9b C1 control"},
        {std::string("nul\0inside", 10), "nul\\x00inside"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printableText(c.in), c.out) << c.out;
        EXPECT_EQ(printableText(printableText(c.in)), c.out) << "escaping twice changes nothing more";
    }
}

}  // namespace
}  // namespace gr
