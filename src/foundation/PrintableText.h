#pragma once
// Text that is safe to print on a terminal or draw on screen when it may
// hold bytes from outside the game (a damaged save value, a file name):
// well-formed UTF-8 and tabs pass through, every other control character
// and every byte that is not part of a well-formed UTF-8 sequence becomes
// "\xNN". Applying it twice changes nothing more.
#include <string>
#include <string_view>

namespace gr {

std::string printableText(std::string_view text);

}  // namespace gr
