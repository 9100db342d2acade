// Parsing one content file: syntax errors and keys written twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/ContentFixture.h"
#include "content/JsonDocument.h"

namespace gr {
namespace {

TEST(JsonDocument, KeyWrittenTwiceIsNamedByItsPathThroughListsAndObjects) {
    ProblemList problems;
    // List positions count from zero, so the object with two b keys is a[2]. The single b in a[1]
    // belongs to another object and is no duplicate. The repeated d changes from a list to a
    // number, which shows that the kind of value does not matter.
    const Json value = parseContentJson(R"({"a": [1, {"b": 1}, {"b": 2, "b": 3}], "c": {"d": [], "d": 2}, "e": 1})",
                                        "f.json", problems);
    // A repeated key does not stop the parse: what follows it is still read.
    EXPECT_EQ(value["e"], 1);
    // The later value wins, in the first one's place.
    EXPECT_EQ(value["a"][2].dump(), R"({"b":3})");
    EXPECT_EQ(value["c"].dump(), R"({"d":2})");
    // The rest of the document keeps its content and key order.
    EXPECT_EQ(value.dump(), R"({"a":[1,{"b":1},{"b":3}],"c":{"d":2},"e":1})");
    EXPECT_THAT(test::problemTexts(problems),
                ::testing::ElementsAre("f.json: a[2].b: the key appears twice in the same object",
                                       "f.json: c.d: the key appears twice in the same object"));
}

TEST(JsonDocument, SyntaxErrorGivesLineAndColumnAndNoValue) {
    ProblemList problems;
    const Json value = parseContentJson("{\n  \"a\": 1\n  \"b\": 2\n}", "f.json", problems);
    EXPECT_TRUE(value.is_null());
    // Stops the test here if the list is empty, before problems[0] is read.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text(),
              "f.json: syntax error at line 3, column 5: while parsing object - unexpected string literal; expected "
              "'}'");
}

TEST(JsonDocument, ANumberTooLargeToReadIsNamedWhereItStands) {
    ProblemList problems;
    // 1e999 is well-formed JSON but lies beyond the range of a double, about 1.8e308, so the
    // problem gives a path instead of a syntax position.
    EXPECT_TRUE(parseContentJson(R"({"a": {"b": [1, 2, 1e999]}})", "f.json", problems).is_null());
    EXPECT_THAT(test::problemTexts(problems), ::testing::ElementsAre("f.json: a.b[2]: 1e999 is too large a number"));
}

TEST(JsonDocument, ValueNestedBeyondAnyContentIsRefused) {
    ProblemList problems;
    // The brackets balance, so depth is the only ground for refusal. Without a limit, nesting like
    // this could exhaust the stack of a recursive reader.
    const std::string text = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_TRUE(parseContentJson(text, "f.json", problems).is_null());
    EXPECT_THAT(test::problemTexts(problems),
                ::testing::ElementsAre("f.json: lists and objects are nested more than 64 deep"));
}

}  // namespace
}  // namespace gr
