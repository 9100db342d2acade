#pragma once
// How the counting labels write their numbers: while counting, the value
// rounded to the nearest whole number (halves to the even one); at the end,
// the target in its shortest decimal form (a whole number shows no point).
#include <string>

namespace gr::CountingText {

std::string counting(float value);
std::string final(float value);
// The number at the start of `text`, or `otherwise` when it holds none.
float parse(const std::string& text, float otherwise);

}  // namespace gr::CountingText
