#pragma once
// What the fuzz targets share: the small test content they load saves and
// records against, loaded once per process, and a warning sink that keeps
// the fuzzer's output quiet.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "content/Content.h"
#include "content/ContentLoader.h"

namespace gr::fuzz {

// tests/fixtures/content/minimal, as the loader reads it.
const std::string& fixtureRoot();
const ContentFiles& fixtureFiles();
const ContentLoadOptions& fixtureOptions();
// The fixture loaded, shared by every run of the process.
std::shared_ptr<const Content> fixtureContent();

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Warnings are part of the behaviour under test; they are read (so a
// broken message is still built and copied) and dropped.
void quietWarning(const std::string& message);

}  // namespace gr::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
