// The content the game ships, and `gravity-rover --validate-content` on it
// and on broken copies of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>

#include "content/ContentFixture.h"
#include "content/ContentLoader.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/Level.h"
#include "vehicle/RocketProperties.h"
#include "vehicle/VehicleProperties.h"

namespace gr {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The records and levels are read from the source tree, while `validate()` runs the program from
// the build folder, so an edited content file is tested without a copy step.
const fs::path SHIPPED = fs::path(GR_SOURCE_DIR) / "content";

TEST(ShippedContent, ValidatesAndTeachesTheGameInOrder) {
    const ContentLoadResult result = loadContentDirectory(SHIPPED);
    ASSERT_TRUE(result.problems.empty()) << result.problems.text();
    // Valid only past the assertion above. The references and pointers taken below reach into
    // `result`, so it has to outlive them.
    const Content& content = *result.content;
    const Database& database = content.database();

    ASSERT_GE(content.levels().size(), 12u);
    const Level& first = *content.level(1);
    EXPECT_EQ(first.planets.size(), 1u);
    EXPECT_EQ(first.diamonds.size(), 1u);
    EXPECT_FALSE(first.coins.empty());

    // Every power-up kind and every hazard turns up somewhere.
    std::set<PowerUpType> powerUps;
    bool blackHoles = false, asteroids = false, enemies = false;
    for (const Level* level : content.levels()) {
        for (const auto* list : {&level->nitroBoosts, &level->gasBoosts, &level->jumpBoosts, &level->rocketsBoosts,
                                 &level->shieldBoosts}) {
            // The cast is unchecked: it relies on the entries of these five lists pointing at
            // `PowerUpProperties`. A record of another kind in one of them would be misread here,
            // not reported.
            for (const auto& p : *list) powerUps.insert(static_cast<const PowerUpProperties*>(p.properties)->type);
        }
        blackHoles |= !level->blackholes.empty();
        asteroids |= !level->asteroids.empty();
        enemies |= !level->enemies.empty();
    }
    // The set keeps one entry per type however often it occurs, so five means five different
    // kinds. A new kind of power-up means changing this number, and the list loop above if it gets
    // its own list.
    EXPECT_EQ(powerUps.size(), 5u);
    EXPECT_TRUE(blackHoles && asteroids && enemies);

    ASSERT_GE(database.vehicles.size(), 5u);
    EXPECT_FALSE(database.vehicles[0]->rocketLocations.empty());
    ASSERT_GE(database.rockets.size(), 4u);
    // Starts at 1 because each rocket is compared with the one before it. The comparison is
    // strict, so two rockets of equal price or force fail, and the order tested is the order of
    // the database.
    for (std::size_t i = 1; i < database.rockets.size(); ++i) {
        EXPECT_GT(database.rockets[i]->price, database.rockets[i - 1]->price);
        EXPECT_GT(database.rockets[i]->linearForce, database.rockets[i - 1]->linearForce);
    }
}

// The backquoted names of the first column of the tables in a NAMES.md file.
std::set<std::string> listedNames(const fs::path& file) {
    // A file that can't be opened reads as no lines and gives an empty set, so callers have to
    // check for that themselves.
    std::ifstream in(file);
    std::set<std::string> names;
    const std::regex row(R"(^\| `([a-z0-9-]+)`)");
    // Matches a run of numbered frames: a row with `puff-1` … `puff-4` stands for four names. The
    // match isn't tied to the start of the line, and the prefix is taken from the first name
    // alone.
    const std::regex frames(R"(`([a-z-]+)-1` … `[a-z-]+-(\d+)`)");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        // Tried before the plain row pattern, which would also match such a line and keep just its
        // first frame.
        if (std::regex_search(line, m, frames)) {
            for (int i = 1; i <= std::stoi(m[2]); ++i) names.insert(m[1].str() + "-" + std::to_string(i));
        } else if (std::regex_search(line, m, row)) {
            names.insert(m[1]);
        }
    }
    return names;
}

TEST(ShippedContent, NameListsCoverEveryTemplateAndSpriteTheRecordsUse) {
    const std::set<std::string> templates = listedNames(SHIPPED / "templates" / "NAMES.md");
    const std::set<std::string> sprites = listedNames(SHIPPED / "art" / "NAMES.md");

    // A list that is missing or laid out differently parses to nothing. Stopping here points at
    // the list itself and not at the load that follows.
    ASSERT_FALSE(templates.empty());
    ASSERT_FALSE(sprites.empty());
    // Loading against the lists as the only known names finds any name the records use but the lists miss.
    ContentLoadOptions options;
    options.assets.setKnown(AssetKind::Template, templates);
    options.assets.setKnown(AssetKind::Sprite, sprites);
    const ContentLoadResult checked = loadContentDirectory(SHIPPED, options);
    EXPECT_TRUE(checked.problems.empty()) << checked.problems.text();
}

// The exit code stays -1 when the program could not be started or was ended by a signal, so it
// can't be mistaken for the 0 or 1 the tests expect.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

RunResult validate(const fs::path& root) {
    // The quotes keep paths with spaces in one piece. Error output is merged into the pipe, so the
    // tests see messages from both streams.
    const std::string command =
        std::string("'") + GR_BUILD_DIR + "/gravity-rover' --validate-content --content '" + root.string() + "' 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
    // `pclose` waits for the program and returns a wait status, not the exit code, which has to be
    // unpacked from it.
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A copy of the shipped content with one file's text replaced, one
// substring at a time.
void copyWithChange(const fs::path& to, const std::string& file, const std::string& from, const std::string& into) {
    fs::copy(SHIPPED, to, fs::copy_options::recursive);
    std::ifstream in(to / file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The same file is opened for writing below, so reading has to be finished first.
    in.close();
    const auto at = text.find(from);
    // Without this a content edit that removes the text would leave the copy unbroken. The
    // assertion marks the test as failed but returns only from this helper; the caller carries on.
    ASSERT_NE(at, std::string::npos) << from << " not in " << file;
    text.replace(at, from.size(), into);
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the program is started on the copy.
    std::ofstream(to / file) << text;
}

TEST(ValidateContentCommand, PassesOnTheShippedContent) {
    const RunResult run = validate(SHIPPED);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Counted from the folder, so adding a level needs no change here. The vehicle and rocket
    // counts are written into the expected text and do need one.
    const auto levels = std::count_if(fs::directory_iterator(SHIPPED / "levels"), fs::directory_iterator(),
                                      [](const fs::directory_entry& e) { return e.path().extension() == ".json"; });
    EXPECT_THAT(run.output,
                ::testing::StartsWith("content OK: " + std::to_string(levels) + " levels, 5 vehicles, 4 rockets"));
    // One newline means the summary is the whole output; a warning on either stream would add a
    // line.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1);
}

// `file` is relative to the content folder. Only the first occurrence of `from` is replaced, and
// `expected` need only appear somewhere in the output. `name` becomes part of the test's name, so
// it must be plain letters and digits.
struct BrokenCopy {
    const char* name;
    const char* file;
    const char* from;
    const char* into;
    const char* expected;
};

class ValidateBrokenCopy : public ::testing::TestWithParam<BrokenCopy> {};

TEST_P(ValidateBrokenCopy, ExitsOneAndNamesFileAndField) {
    const BrokenCopy& c = GetParam();
    test::TempDir dir;
    const fs::path root = dir.path() / "content";
    copyWithChange(root, c.file, c.from, c.into);
    const RunResult run = validate(root);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output, HasSubstr(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateBrokenCopy,
    ::testing::Values(
        BrokenCopy{"BrokenReference", "levels/level-02.json", "\"powerup-speed\"", "\"powerup-sped\"",
                   "levels/level-02.json: nitroBoosts[0].properties: no record named \"powerup-sped\" (did you mean "
                   "\"powerup-speed\"?)"},
        BrokenCopy{"MalformedFile", "records/enemies.json", "\"bulletTemplate\": \"bullet\",",
                   "\"bulletTemplate\": \"bullet\",,", "records/enemies.json: syntax error at line"},
        BrokenCopy{"PlanetOfTheWrongKind", "levels/level-05.json", "\"planet-lava\"", "\"coin\"",
                   "levels/level-05.json: planets[1].properties: \"coin\" is not a PlanetProperties"}),
    [](const ::testing::TestParamInfo<BrokenCopy>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gr
