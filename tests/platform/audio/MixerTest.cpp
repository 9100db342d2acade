/*
 * Checks the Mixer by rendering blocks of stereo output and comparing them with values worked out
 * from the clip, the pitch, the volume and the number of frames run. Starts, stops and volume
 * changes are ramped, so tests of exact levels look at frames after the ramp, and click tests
 * bound the step between neighbouring frames. The last groups run two mixers through the same
 * calls, one mixing and one only advancing, and require equal state and then equal sound.
 */
#include "platform/audio/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

namespace gr {
namespace {

constexpr int RATE = 44100;
// Frames a start or stop takes to ramp fully in or out.
const std::size_t RAMP_FRAMES = static_cast<std::size_t>(std::ceil(Mixer::RAMP_SECONDS * RATE)) + 1;

// Samples of a stereo clip are interleaved, left first. With the default rate, pitch one moves
// exactly one clip frame per output frame.
std::shared_ptr<const AudioClip> clipOf(std::vector<float> samples, int channels = 1, int rate = RATE) {
    return std::make_shared<const AudioClip>("test", rate, channels, std::move(samples));
}

// A clip whose every sample is different: a slow ramp from -0.5 to 0.5.
std::shared_ptr<const AudioClip> rampClip(std::size_t frames) {
    std::vector<float> samples(frames);
    // The last value stays one step below 0.5; with 4000 frames, sample 2000 is exactly 0.
    for (std::size_t i = 0; i < frames; ++i) samples[i] = -0.5f + static_cast<float>(i) / static_cast<float>(frames);
    return clipOf(std::move(samples));
}

std::shared_ptr<const AudioClip> constantClip(float value, std::size_t frames) {
    return clipOf(std::vector<float>(frames, value));
}

// Each call moves the mixer on, so a test that renders several times has to add up the frames: the
// second block starts where the first ended.
std::vector<float> render(Mixer& mixer, std::size_t frames) {
    std::vector<float> out(frames * Mixer::CHANNELS);
    mixer.mix(out.data(), frames);
    return out;
}

float left(const std::vector<float>& out, std::size_t frame) { return out[frame * 2]; }

// Compares each value with the one two places back, which is the same side of the previous frame.
// Comparing direct neighbours would take the difference between left and right for a jump. Fewer
// than two frames give 0.
float largestStep(const std::vector<float>& out) {
    float step = 0;
    for (std::size_t i = 2; i < out.size(); ++i) step = std::max(step, std::abs(out[i] - out[i - 2]));
    return step;
}

TEST(MixerTest, PlaysAClipSampleExactAtPitchOneAndTwo) {
    // Long enough for 1000 output frames at pitch two, which use 2000 clip frames.
    const auto clip = rampClip(4000);
    for (float pitch : {1.0f, 2.0f}) {
        Mixer mixer(RATE);
        const auto source = mixer.createSource();
        mixer.setClip(source, clip);
        mixer.setVolume(source, 0.5f);
        mixer.setPitch(source, pitch);
        mixer.play(source);
        const auto out = render(mixer, 1000);
        for (std::size_t frame = RAMP_FRAMES; frame < 1000; ++frame) {
            // Both pitches land on whole clip positions, so nothing is interpolated and the values
            // can be compared exactly. At pitch two, frame 900 reads sample 1800, which is -0.05,
            // and half volume makes it -0.025.
            const float expected = 0.5f * clip->sample(static_cast<std::size_t>(frame * pitch), 0);
            ASSERT_EQ(out[frame * 2], expected) << "pitch " << pitch << " frame " << frame;
            ASSERT_EQ(out[frame * 2 + 1], expected) << "a mono clip sounds on both sides";
        }
        // During the start ramp the clip only fades in.
        for (std::size_t frame = 0; frame < RAMP_FRAMES; ++frame) {
            const float full = 0.5f * clip->sample(static_cast<std::size_t>(frame * pitch), 0);
            EXPECT_LE(std::abs(left(out, frame)), std::abs(full) + 1e-7f);
        }
        // Time is counted in the clip's own seconds, so at pitch two 1000 output frames count as
        // 2000.
        EXPECT_FLOAT_EQ(mixer.time(source), 1000.0f * pitch / RATE);
    }
}

TEST(MixerTest, ResamplesBetweenSamplesAndAcrossRates) {
    // Half pitch: whole positions land on the clip's samples, the others between them.
    const auto clip = rampClip(2000);
    Mixer mixer(RATE);
    const auto source = mixer.createSource();
    mixer.setClip(source, clip);
    mixer.setPitch(source, 0.5f);
    mixer.play(source);
    const auto out = render(mixer, 1000);
    // The frame has to be odd here, so that the one before it falls on a whole clip position; this
    // needs RAMP_FRAMES to be even. Frame 800 reads sample 400, and frame 801 lies halfway between
    // samples 400 and 401.
    for (std::size_t frame = RAMP_FRAMES + 1; frame < 998; frame += 2) {
        EXPECT_EQ(left(out, frame - 1), clip->sample((frame - 1) / 2, 0));
        EXPECT_NEAR(left(out, frame), 0.5f * (clip->sample(frame / 2, 0) + clip->sample(frame / 2 + 1, 0)), 1e-6f);
    }
    // A 22.05 kHz clip at pitch 1 lasts as long as it should on a 44.1 kHz mixer.
    Mixer fast(RATE);
    const auto other = fast.createSource();
    // Each output frame moves half a clip frame, so 2205 clip frames last 4410 output frames.
    fast.setClip(other, clipOf(std::vector<float>(2205, 0.1f), 1, 22050));
    fast.play(other);
    // Stops one frame short of the end; the two frames rendered next pass it.
    render(fast, 4409);
    EXPECT_TRUE(fast.isPlaying(other));
    render(fast, 2);
    EXPECT_FALSE(fast.isPlaying(other)) << "a 0.1 s clip ends after 4410 frames";
}

TEST(MixerTest, StereoClipsKeepTheirSides) {
    Mixer mixer(RATE);
    const auto source = mixer.createSource();
    std::vector<float> samples;
    for (int i = 0; i < 1000; ++i) {
        samples.push_back(0.25f);
        samples.push_back(-0.75f);
    }
    mixer.setClip(source, clipOf(samples, 2));
    mixer.play(source);
    const auto out = render(mixer, 600);
    // Frame 500 is past the start ramp, so both sides are at full level.
    EXPECT_EQ(out[500 * 2], 0.25f);
    EXPECT_EQ(out[500 * 2 + 1], -0.75f);
}

TEST(MixerTest, OneShotsLayerOverEachOtherAndTheClip) {
    Mixer mixer(RATE);
    const auto source = mixer.createSource();
    mixer.setClip(source, constantClip(0.1f, 5000));
    mixer.setVolume(source, 0.5f);
    mixer.play(source);
    mixer.playOneShot(source, constantClip(0.2f, 2000), 1.0f);
    mixer.playOneShot(source, constantClip(0.2f, 3000), 0.5f);
    EXPECT_EQ(mixer.voiceCount(source), 3u);
    auto out = render(mixer, 1000);
    // The source volume applies to its one-shots too, on top of their own scale: 0.5 * (0.1 + 0.2
    // * 1.0 + 0.2 * 0.5) = 0.2.
    EXPECT_FLOAT_EQ(left(out, 999), 0.5f * (0.1f + 0.2f + 0.1f));
    // The first one-shot ends at 2000 frames, the second at 3000; the clip goes on.
    out = render(mixer, 1500);
    // 2500 frames have run in all, so the shorter one-shot is over and the other has 500 frames
    // left.
    EXPECT_FLOAT_EQ(left(out, 1499), 0.5f * (0.1f + 0.1f));
    EXPECT_EQ(mixer.voiceCount(source), 2u);
    out = render(mixer, 1000);
    EXPECT_FLOAT_EQ(left(out, 999), 0.5f * 0.1f);
    EXPECT_TRUE(mixer.isPlaying(source)) << "one-shots do not end the source's own clip";

    // One-shots alone do not make the source count as playing.
    Mixer other(RATE);
    const auto sfx = other.createSource();
    other.playOneShot(sfx, constantClip(0.2f, 2000), 2.0f);
    EXPECT_FALSE(other.isPlaying(sfx));
    out = render(other, 1000);
    EXPECT_FLOAT_EQ(left(out, 999), 0.4f) << "a volume scale may exceed one";
    other.stop(sfx);
    // A stopped voice fades out first, so the count is taken only after a full ramp.
    render(other, RAMP_FRAMES);
    EXPECT_EQ(other.voiceCount(sfx), 0u) << "stop ends one-shots too";
}

TEST(MixerTest, VolumeChangesGlideToTheirValue) {
    Mixer mixer(RATE);
    const auto source = mixer.createSource();
    mixer.setClip(source, constantClip(0.8f, 20000));
    mixer.play(source);
    // Lets the start ramp finish, so the steps measured below come from the volume change alone.
    render(mixer, 1000);
    mixer.setVolume(source, 0.25f);
    const auto out = render(mixer, 1000);
    EXPECT_FLOAT_EQ(left(out, 999), 0.2f);
    // The bound is the step of a ramp over the clip's whole 0.8 level, with one percent for
    // rounding. An immediate change from 0.8 to 0.2 would show as a single step of 0.6.
    EXPECT_LT(largestStep(out), 0.8f * 1.01f / static_cast<float>(RAMP_FRAMES - 1));
    mixer.setVolume(source, 7.0f);
    // The value is read without rendering in between, so volume gives the limited target and not
    // the level still gliding towards it.
    EXPECT_EQ(mixer.volume(source), 1.0f);
    mixer.setVolume(source, -1.0f);
    EXPECT_EQ(mixer.volume(source), 0.0f);
}

TEST(MixerTest, ListenerPauseSparesSourcesThatIgnoreIt) {
    Mixer mixer(RATE);
    const auto music = mixer.createSource();
    const auto effects = mixer.createSource();
    mixer.setClip(music, constantClip(0.3f, 50000));
    mixer.setClip(effects, constantClip(0.1f, 50000));
    mixer.setIgnoreListenerPause(music, true);
    mixer.play(music);
    mixer.play(effects);
    render(mixer, 1000);
    mixer.setListenerPaused(true);
    auto out = render(mixer, 1000);
    EXPECT_FLOAT_EQ(left(out, 999), 0.3f) << "only the music sounds";
    // Read after the fade-out has ended, because the source still moves on while it fades.
    const float heldAt = mixer.time(effects);
    render(mixer, 5000);
    EXPECT_EQ(mixer.time(effects), heldAt) << "a paused source keeps its place";
    EXPECT_TRUE(mixer.isPlaying(effects));
    // The music never stopped: 1000 + 1000 + 5000 frames.
    EXPECT_FLOAT_EQ(mixer.time(music), 7000.0f / RATE);
    mixer.setListenerPaused(false);
    out = render(mixer, 1000);
    EXPECT_FLOAT_EQ(left(out, 999), 0.4f);
    EXPECT_GT(mixer.time(effects), heldAt);
}

TEST(MixerTest, StartsAndStopsNeverClick) {
    // A full-scale constant clip is the worst case: any jump would be heard.
    const auto loud = constantClip(1.0f, 100000);
    struct Case {
        const char* name;
        std::function<void(Mixer&, Mixer::SourceId)> action;
    };
    const std::vector<Case> cases = {
        {"start", [&](Mixer& m, Mixer::SourceId s) { m.play(s); }},
        {"stop", [](Mixer& m, Mixer::SourceId s) { m.stop(s); }},
        {"restart", [](Mixer& m, Mixer::SourceId s) { m.play(s); }},
        {"destroy", [](Mixer& m, Mixer::SourceId s) { m.destroySource(s); }},
        {"change clip", [&](Mixer& m, Mixer::SourceId s) { m.setClip(s, constantClip(-1.0f, 1000)); }},
        {"pause", [](Mixer& m, Mixer::SourceId) { m.setListenerPaused(true); }},
        {"volume", [](Mixer& m, Mixer::SourceId s) { m.setVolume(s, 0.0f); }},
        {"one-shot", [&](Mixer& m, Mixer::SourceId s) { m.playOneShot(s, loud, 1.0f); }},
    };
    // The step of a full-scale fade, plus one percent. The tests play at half volume, so a single
    // fade of the loud clip uses about half of this, which leaves room for one voice fading out
    // while another fades in.
    const float bound = 1.01f / static_cast<float>(RAMP_FRAMES - 1);
    for (const Case& c : cases) {
        Mixer mixer(RATE);
        const auto source = mixer.createSource();
        mixer.setClip(source, loud);
        mixer.setVolume(source, 0.5f);
        std::vector<float> out;
        if (std::string(c.name) != "start") {
            mixer.play(source);
            out = render(mixer, 1000);
        } else {
            // Ten silent frames come first, so the jump from silence into the first sounding frame
            // is measured as well.
            out = render(mixer, 10);
        }
        c.action(mixer, source);
        const auto after = render(mixer, 1000);
        // The blocks are joined because a click would sit right between them, where the action
        // takes effect.
        out.insert(out.end(), after.begin(), after.end());
        EXPECT_LT(largestStep(out), bound) << c.name;
    }
    // The end of a playing source after destruction frees it.
    Mixer mixer(RATE);
    const auto source = mixer.createSource();
    // This source never played, so there is nothing to fade and it is gone at once, without any
    // rendering.
    mixer.destroySource(source);
    EXPECT_FALSE(mixer.hasSource(source));
    mixer.play(source);  // ignored
    EXPECT_FALSE(mixer.isPlaying(source));
}

TEST(MixerTest, LoopsWrapAndOnceEnds) {
    Mixer mixer(RATE);
    const auto looped = mixer.createSource();
    const auto once = mixer.createSource();
    const auto clip = rampClip(1000);
    for (auto source : {looped, once}) {
        mixer.setClip(source, clip);
        mixer.play(source);
    }
    // Looping is switched on after play and still applies to the clip already under way.
    mixer.setLoop(looped, true);
    const auto out = render(mixer, 2500);
    EXPECT_TRUE(mixer.isPlaying(looped));
    EXPECT_FALSE(mixer.isPlaying(once));
    // 2500 frames of a 1000-frame loop leave 500. The clip played once reports 0 after its end and
    // not its length.
    EXPECT_FLOAT_EQ(mixer.time(looped), 500.0f / RATE);
    EXPECT_EQ(mixer.time(once), 0.0f);
    // Two full passes take 2000 frames, so frame 2400 reads sample 400.
    EXPECT_EQ(left(out, 2400), clip->sample(400, 0)) << "the second time round";
}

// Advancing without output leaves every source where mixing would: the same
// clip times, the same ends, the same voices, and from there the same sound.
TEST(MixerTest, AdvancingWithoutOutputKeepsTheStateMixingWouldReach) {
    const auto clip = rampClip(3000);
    const auto shot = rampClip(700);
    Mixer mixed(RATE), advanced(RATE);
    std::vector<Mixer::SourceId> sources;
    for (Mixer* mixer : {&mixed, &advanced}) {
        const auto looped = mixer->createSource();
        const auto once = mixer->createSource();
        const auto spared = mixer->createSource();
        mixer->setClip(looped, clip);
        mixer->setLoop(looped, true);
        // Uneven pitches leave a fraction in the position, so any difference in how the two mixers
        // carry it over would build up and show.
        mixer->setPitch(looped, 1.37f);
        mixer->setClip(once, clip);
        mixer->setPitch(once, 0.61f);
        mixer->setClip(spared, clip);
        mixer->setIgnoreListenerPause(spared, true);
        for (auto source : {looped, once, spared}) mixer->play(source);
        mixer->playOneShot(looped, shot, 0.5f);
        // The second pass overwrites the ids of the first. Both mixers create their sources in the
        // same order, so one set of ids serves both.
        sources = {looped, once, spared};
    }
    // Each step: frames to run, then a change made to both mixers.
    const std::vector<std::pair<std::size_t, std::function<void(Mixer&)>>> steps = {
        {100, [&](Mixer& m) { m.setVolume(sources[0], 0.2f); }}, {1234, [&](Mixer& m) { m.setListenerPaused(true); }},
        {2000, [&](Mixer& m) { m.setListenerPaused(false); }},   {777, [&](Mixer& m) { m.stop(sources[2]); }},
        {5000, [&](Mixer& m) { m.destroySource(sources[0]); }},  {RAMP_FRAMES, [](Mixer&) {}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& [frames, change] = steps[i];
        // The states are compared before the step's change is made, so the effect of a change
        // shows in the next step. The final step changes nothing and only gives the destroyed
        // source time to fade out.
        render(mixed, frames);
        // In uneven pieces, as a headless device would.
        advanced.advance(frames / 3);
        // Taking the remainder keeps the total equal to what was mixed: 1234 frames are split into
        // 411 and 823.
        advanced.advance(frames - frames / 3);
        for (auto source : sources) {
            EXPECT_EQ(advanced.isPlaying(source), mixed.isPlaying(source)) << "step " << i << " source " << source;
            EXPECT_EQ(advanced.time(source), mixed.time(source)) << "step " << i << " source " << source;
            EXPECT_EQ(advanced.voiceCount(source), mixed.voiceCount(source)) << "step " << i << " source " << source;
            EXPECT_EQ(advanced.hasSource(source), mixed.hasSource(source)) << "step " << i << " source " << source;
        }
        change(mixed);
        change(advanced);
    }
    EXPECT_FALSE(mixed.hasSource(sources[0]));
    // At pitch 0.61 the 3000 clip frames last about 4900 output frames, so this source ends during
    // the step of 5000.
    EXPECT_FALSE(mixed.isPlaying(sources[1])) << "the clip played once has ended";
    // Equal getters could still hide a difference inside the mixers, so the stopped source is
    // started again and the sound itself is compared.
    mixed.play(sources[2]);
    advanced.play(sources[2]);
    EXPECT_EQ(render(advanced, 2000), render(mixed, 2000));
}

// Advancing many frames at once (a headless run's frame of 735, a whole
// second) skips over settled stretches and still lands where mixing them
// frame by frame does: short clips wrapping many times at odd pitches, a clip
// ending inside a piece, a pitch changed midway, the listener paused.
TEST(MixerTest, LongAdvancesLandWhereMixingDoes) {
    struct Case {
        const char* name;
        std::size_t clipFrames;
        float pitch;
        bool loop;
        std::vector<std::size_t> pieces;
    };
    // The first case covers about 1007 clip frames in its first piece, which is 27 wraps of a
    // 37-frame loop. The case that ends has used about 1397 of its 5000 frames after the first
    // piece, and the slower pitch set then brings its end inside the piece of 10000.
    const Case cases[] = {
        {"a short loop wrapping often", 37, 1.37f, true, {735, 735, 44100, 1, 999}},
        {"a long loop at a slow pitch", 52000, 0.61f, true, {44100, 44100, 44100}},
        {"a clip ending inside a piece", 5000, 1.9f, false, {735, 10000, 735}},
        {"a whole second at once", 441, 3.3f, true, {44100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = rampClip(c.clipFrames);
        Mixer mixed(RATE), advanced(RATE);
        Mixer::SourceId id = 0;
        for (Mixer* mixer : {&mixed, &advanced}) {
            id = mixer->createSource();
            mixer->setClip(id, clip);
            mixer->setLoop(id, c.loop);
            mixer->setPitch(id, c.pitch);
            mixer->play(id);
        }
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            render(mixed, c.pieces[i]);
            advanced.advance(c.pieces[i]);
            EXPECT_EQ(advanced.time(id), mixed.time(id)) << "piece " << i;
            EXPECT_EQ(advanced.isPlaying(id), mixed.isPlaying(id)) << "piece " << i;
            EXPECT_EQ(advanced.voiceCount(id), mixed.voiceCount(id)) << "piece " << i;
            // Changes between pieces: a new pitch, then the listener paused and back.
            for (Mixer* mixer : {&mixed, &advanced}) {
                // The pause set after the second piece lasts for the whole third one. A case with
                // a single piece gets only the pitch change, and no list has exactly two pieces,
                // so the listener is never left paused for the final comparison.
                if (i == 0) mixer->setPitch(id, c.pitch * 0.77f);
                if (i == 1) mixer->setListenerPaused(true);
                if (i == 2) mixer->setListenerPaused(false);
            }
        }
        EXPECT_EQ(render(advanced, 2000), render(mixed, 2000));
    }
}

TEST(MixerTest, PitchIsKeptInItsRange) {
    Mixer mixer(RATE);
    const auto source = mixer.createSource();
    // Values outside the range go to its nearer end. NaN needs a rule of its own, because it
    // compares false with both limits and a plain clamp would let it through; it becomes 1.
    for (auto [given, kept] : std::vector<std::pair<float, float>>{
             {0.5f, 0.5f}, {2.0f, 2.0f}, {-1.0f, Mixer::MIN_PITCH}, {100.0f, Mixer::MAX_PITCH}, {NAN, 1.0f}}) {
        mixer.setPitch(source, given);
        EXPECT_EQ(mixer.pitch(source), kept) << given;
    }
}

}  // namespace
}  // namespace gr
