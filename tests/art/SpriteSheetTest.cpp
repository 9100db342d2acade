// Checks that the sprite sheet description (content/art/sprites.json) and the
// art files agree: every entry has its SVG source and its rasterised PNG at the
// described size, pivots, borders and animations make sense, and the
// rasteriser names the file when a drawing is broken or missing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gr {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The source folder holds the drawings and sprites.json; the build folder holds the PNGs made from
// them. Both roots are macros that the build must define.
const fs::path ART_SOURCE = fs::path(GR_SOURCE_DIR) / "content" / "art";
const fs::path ART_BUILD = fs::path(GR_BUILD_DIR) / "content" / "art";

// Each test loads its own copy, so any of them can run alone. A missing file fails the same way as
// a broken one, since parsing empty input throws.
json loadDescription() {
    std::ifstream in(ART_SOURCE / "sprites.json");
    return json::parse(in);  // a parse error throws and fails the test with its position
}

// Puts each problem on its own line below the failed check. The tests gather problems first and
// check once at the end, so one run shows all they found.
std::string joined(const std::vector<std::string>& problems) {
    std::string all;
    for (const auto& p : problems) all += "\n  " + p;
    return all;
}

// A number written as 3.0 is a float to the JSON library and is refused. Zero passes, which suits
// a border side; the size check rules it out separately.
bool isCount(const json& v) { return v.is_number_integer() && v.get<long long>() >= 0; }

// Width and height from a PNG's IHDR chunk; {0, 0} when the file is not a PNG.
std::array<unsigned, 2> pngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
    // type at offset 12, width at 16 and height at 20.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The count comes first: a missing or short file gives fewer than 24 bytes and ends here,
    // before the rest of head is looked at.
    if (in.gcount() != 24 || !std::equal(signature, signature + 8, head.begin()) ||
        std::string(head.begin() + 12, head.begin() + 16) != "IHDR")
        return {0, 0};
    // PNG stores numbers with the highest byte first, so the bytes 0, 0, 7, 128 give 7 * 256 + 128
    // = 1920. The casts matter: a byte would otherwise be promoted to signed int, and shifting one
    // of 128 or more by 24 would run into the sign bit.
    auto be32 = [&](int at) {
        return (unsigned(head[at]) << 24) | (unsigned(head[at + 1]) << 16) | (unsigned(head[at + 2]) << 8) |
               unsigned(head[at + 3]);
    };
    return {be32(16), be32(20)};
}

TEST(SpriteSheetTest, EveryEntryIsSane) {
    const json desc = loadDescription();
    ASSERT_EQ(desc.value("version", 0), 1);
    ASSERT_TRUE(desc.contains("sprites") && desc["sprites"].is_object() && !desc["sprites"].empty());

    // regex_match has to cover the whole name: "rocket-fire" passes, while "Rocket", "a--b" and
    // "-a" do not. The names double as file names in the tests below.
    const std::regex namePattern("[a-z0-9]+(-[a-z0-9]+)*");
    std::vector<std::string> problems;
    for (const auto& [name, entry] : desc["sprites"].items()) {
        auto problem = [&](const std::string& what) { problems.push_back("sprites." + name + ": " + what); };
        if (!std::regex_match(name, namePattern)) problem("name is not lower-case words joined by '-'");
        // A missing key yields a null value, which fails the type test and is reported like a
        // wrong one instead of throwing. The same pattern serves the other required fields.
        const json& size = entry.value("size", json());
        // The order of the tests matters: the elements are read only once the value is known to be
        // an array of two.
        if (!size.is_array() || size.size() != 2 || !isCount(size[0]) || !isCount(size[1]) || size[0] == 0 ||
            size[1] == 0 || size[0] > 4096 || size[1] > 4096) {
            problem("size must be [width, height], whole pixels from 1 to 4096");
            // The border check needs a valid width and height, so the other fields of this entry
            // go unchecked until its size is right.
            continue;
        }
        const int w = size[0], h = size[1];
        const json& ppu = entry.value("pixelsPerUnit", json());
        if (!ppu.is_number() || ppu.get<double>() <= 0) problem("pixelsPerUnit must be a number above 0");
        const json& pivot = entry.value("pivot", json());
        if (!pivot.is_array() || pivot.size() != 2 || !pivot[0].is_number() || !pivot[1].is_number() ||
            pivot[0] < 0.0 || pivot[0] > 1.0 || pivot[1] < 0.0 || pivot[1] > 1.0)
            problem("pivot must be [x, y] with both between 0 and 1");
        // Border and anchors are optional; once present, they must be complete.
        if (entry.contains("border")) {
            const json& b = entry["border"];
            // Exactly four keys, together with all four names being found, leaves no room for an
            // extra or misspelt side.
            bool whole = b.is_object() && b.size() == 4;
            for (const char* side : {"left", "bottom", "right", "top"})
                whole = whole && b.contains(side) && isCount(b[side]);
            // The sums are taken only when all four sides are known to be counts. At least one
            // pixel must remain between opposite sides: with a width of 40, 20 + 20 is refused and
            // 20 + 19 passes.
            if (!whole)
                problem("border must give left, bottom, right and top in whole pixels");
            else if (b["left"].get<int>() + b["right"].get<int>() >= w ||
                     b["bottom"].get<int>() + b["top"].get<int>() >= h)
                problem("border leaves no stretchable middle");
        }
        if (entry.contains("anchors")) {
            if (!entry["anchors"].is_object()) problem("anchors must be an object of named points");
            else
                for (const auto& [point, xy] : entry["anchors"].items())
                    if (!xy.is_array() || xy.size() != 2 || !xy[0].is_number() || !xy[1].is_number())
                        problem("anchors." + point + " must be [x, y] in world units");
        }
        // Catches a misspelt optional field, which would otherwise be passed over in silence. A
        // new field in the description has to be added to this list.
        for (const auto& [key, value] : entry.items())
            if (key != "size" && key != "pixelsPerUnit" && key != "pivot" && key != "border" && key != "anchors")
                problem("unknown field \"" + key + "\"");
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Checks both directions: each entry needs a drawing, and each drawing directly in the folder
// needs an entry. Subfolders are not searched.
TEST(SpriteSheetTest, SvgSourcesAndEntriesMatchOneToOne) {
    const json desc = loadDescription();
    std::vector<std::string> problems;
    for (const auto& [name, entry] : desc["sprites"].items())
        if (!fs::exists(ART_SOURCE / (name + ".svg")))
            problems.push_back("content/art/" + name + ".svg is missing for its entry");
    for (const auto& file : fs::directory_iterator(ART_SOURCE))
        if (file.path().extension() == ".svg" && !desc["sprites"].contains(file.path().stem().string()))
            problems.push_back("content/art/" + file.path().filename().string() + " has no entry in sprites.json");
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST(SpriteSheetTest, EveryEntryHasItsPngAtTheDescribedSize) {
    const json desc = loadDescription();
    std::vector<std::string> problems;
    for (const auto& [name, entry] : desc["sprites"].items()) {
        const fs::path png = ART_BUILD / (name + ".png");
        if (!fs::exists(png)) {
            problems.push_back(png.string() + " was not built");
            continue;
        }
        // A file that is not a PNG comes back as 0 by 0, so it is reported as a size mismatch.
        const auto [w, h] = pngSize(png);
        if (w != entry["size"][0].get<unsigned>() || h != entry["size"][1].get<unsigned>())
            problems.push_back(png.string() + " is " + std::to_string(w) + "x" + std::to_string(h) + ", described as " +
                               entry["size"].dump());
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
    // The description travels with the pictures, where the game reads it.
    EXPECT_TRUE(fs::exists(ART_BUILD / "sprites.json"));
}

TEST(SpriteSheetTest, AnimationsPlayKnownFramesOfOneSize) {
    const json desc = loadDescription();
    ASSERT_TRUE(desc.contains("animations") && desc["animations"].is_object());
    const json& sprites = desc["sprites"];
    std::vector<std::string> problems;
    for (const auto& [name, anim] : desc["animations"].items()) {
        auto problem = [&](const std::string& what) { problems.push_back("animations." + name + ": " + what); };
        // The value is read as a number only after the type test has passed, so a missing or
        // quoted fps becomes a problem in the list rather than an exception.
        if (!anim.value("fps", json()).is_number() || anim["fps"].get<double>() <= 0) problem("fps must be above 0");
        if (!anim.value("loop", json()).is_boolean()) problem("loop must be true or false");
        const json& frames = anim.value("frames", json());
        if (!frames.is_array() || frames.size() < 2) {
            problem("frames must list at least two sprites");
            continue;
        }
        for (const auto& frame : frames) {
            if (!frame.is_string() || !sprites.contains(frame.get<std::string>())) {
                problem("frame " + frame.dump() + " is not a sprite");
                continue;
            }
            const json& first = sprites[frames[0].get<std::string>()];
            const json& self = sprites[frame.get<std::string>()];
            if (self["size"] != first["size"] || self["pivot"] != first["pivot"])
                problem("frame " + frame.dump() + " differs in size or pivot from the first frame");
        }
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
    // Rockets flame through the game database's frame list, and coins spin.
    EXPECT_TRUE(desc["animations"].contains("rocket-fire"));
    EXPECT_TRUE(desc["animations"].contains("coin"));
}

// The status is what pclose returns, an encoded wait status and not the plain exit code. Compare
// it only with 0 for success and -1 for a run that gave no status.
struct RunResult {
    int status;
    std::string output;
};

RunResult runRasteriser(const fs::path& svg, const fs::path& png, const std::string& label) {
    std::ostringstream cmd;
    // Streaming a path puts it in double quotes, so folders with spaces survive the shell; label
    // is inserted bare and must not contain any. The -D settings have to stand before -P for the
    // script to see them. The pipe carries standard output only, hence 2>&1 to catch the error
    // messages as well.
    cmd << "cmake -DRSVG=rsvg-convert -DSVG=" << svg << " -DPNG=" << png << " -DWIDTH=40 -DHEIGHT=20 -DLABEL=" << label
        << " -P " << fs::path(GR_SOURCE_DIR) / "tools" / "artcheck" / "RasteriseSvg.cmake" << " 2>&1";
    RunResult result{-1, ""};
    FILE* pipe = popen(cmd.str().c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
    // Waits for the command to end. The loop above has read to the end of the output by then, so
    // the command cannot be stuck on a full pipe.
    result.status = pclose(pipe);
    return result;
}

TEST(ArtPipelineTest, RasteriserNamesTheBrokenOrMissingFile) {
    const fs::path dir = fs::path(GR_BUILD_DIR) / "test-art";
    // Clears what an earlier run may have left: a failed ASSERT below returns before the clean-up
    // at the end.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The 4 by 2 view box has the same shape as the 40 by 20 picture asked for in runRasteriser.
    const std::string good = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 2"><rect width="4" height="2"/></svg>)";
    struct Case {
        const char* file;
        const char* content;  // nullptr: the file does not exist
        bool succeeds;
        const char* message;
    };
    // The first case borrows its text from good, which therefore has to stay alive and unchanged
    // through the loop.
    const Case cases[] = {
        {"good.svg", good.c_str(), true, ""},
        {"broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect", false, "art: content/art/broken.svg: "},
        {"not-svg.svg", "just words", false, "art: content/art/not-svg.svg: "},
        {"missing.svg", nullptr, false, "art: content/art/missing.svg: file not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path svg = dir / c.file;
        // The unnamed stream is closed at the end of this statement, so the drawing is fully on
        // disk before the rasteriser opens it.
        if (c.content != nullptr) std::ofstream(svg) << c.content;
        const fs::path png = dir / (std::string(c.file) + ".png");
        // The label differs from the file's real place in the build folder, which shows that
        // messages use the label.
        const RunResult run = runRasteriser(svg, png, std::string("content/art/") + c.file);
        ASSERT_NE(run.status, -1) << "could not start cmake";
        EXPECT_EQ(run.status == 0, c.succeeds) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        if (c.succeeds) {
            // The inner parentheses keep the macro from splitting its argument at the commas.
            EXPECT_EQ(pngSize(png), (std::array<unsigned, 2>{40, 20}));
        } else {
            // A failed run leaves neither a picture nor a half-written one behind.
            EXPECT_FALSE(fs::exists(png));
            EXPECT_FALSE(fs::exists(png.string() + ".part"));
        }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace gr
