/*
 * Encodes a buffer of samples into an Ogg Vorbis stream in memory and then hands the bytes to the
 * file writer. The encoder object owns all library state for one stream: samples go in by blocks,
 * come out as packets, and packets are gathered into pages that are appended to the output. The
 * calls must run in order: headers, then the audio, then one empty write that ends the sound, then
 * the final flush.
 */
#include "synth/Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "synth/Wav.h"

namespace gr::synth {

namespace {

// A fixed stream serial number keeps the output the same on every run.
constexpr int STREAM_SERIAL = 0x47520001;
// Frames handed to the encoder at a time.
constexpr std::size_t BLOCK = 4096;

// libvorbis' encoder state, released in reverse order of setup.
class Encoder {
public:
    Encoder(int channels, float quality) {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, channels, SAMPLE_RATE, quality) != 0) {
            // The destructor does not run when the constructor throws, so the only part set up so
            // far is released here.
            vorbis_info_clear(&info_);
            throw std::runtime_error("the Vorbis encoder refuses quality " + std::to_string(quality) +
                                     " (from -0.1 to 1)");
        }
        vorbis_comment_init(&comment_);
        vorbis_comment_add_tag(&comment_, "ENCODER", "gr-synth");
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, STREAM_SERIAL);
    }
    ~Encoder() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // The library structures hold pointers to memory they own, and a copy would release it twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    void headers(std::vector<unsigned char>& out) {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &identification);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The audio starts on a page of its own, as decoders expect.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) append(out, page);
    }

    // Hands frames to the encoder (none: the end of the sound) and collects the pages it completes.
    void write(const Buffer& buffer, std::size_t from, std::size_t frames, std::vector<unsigned char>& out) {
        if (frames > 0) {
            // The library wants one array per channel, so the interleaved samples are pulled apart
            // here.
            float** input = vorbis_analysis_buffer(&dsp_, static_cast<int>(frames));
            for (std::size_t f = 0; f < frames; ++f) {
                for (int c = 0; c < buffer.channels; ++c) input[c][f] = buffer.at(from + f, c);
            }
        }
        // A count of zero tells the library that the input has ended, which lets the loop below
        // drain the blocks it still holds back.
        vorbis_analysis_wrote(&dsp_, static_cast<int>(frames));
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            // No packet is passed because the bitrate manager takes the block and gives out the
            // finished packets itself.
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) append(out, page);
            }
        }
    }

    // Unlike pageout, flush also gives out a page that is not yet full, so this belongs after the
    // empty write.
    void finish(std::vector<unsigned char>& out) {
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) append(out, page);
    }

private:
    // Header and body lie in separate memory that belongs to the stream and may be reused by its
    // next call, so both are copied at once.
    static void append(std::vector<unsigned char>& out, const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info_{};
    vorbis_comment comment_{};
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_stream_state stream_{};
};

}  // namespace

std::vector<unsigned char> encodeOgg(const Buffer& buffer, float quality) {
    if (buffer.channels != 1 && buffer.channels != 2)
        throw std::runtime_error("an Ogg Vorbis sound has one or two channels, not " + std::to_string(buffer.channels));
    if (buffer.frames() == 0) throw std::runtime_error("an Ogg Vorbis sound needs at least one frame");
    Encoder encoder(buffer.channels, quality);
    std::vector<unsigned char> out;
    encoder.headers(out);
    // A buffer of 10000 frames goes in as 4096, 4096 and 1808.
    for (std::size_t from = 0; from < buffer.frames(); from += BLOCK)
        encoder.write(buffer, from, std::min(BLOCK, buffer.frames() - from), out);
    encoder.write(buffer, 0, 0, out);
    encoder.finish(out);
    return out;
}

// Encoding finishes before the file writer is called, so a refused buffer or quality leaves the
// path untouched.
void writeOgg(const Buffer& buffer, const std::filesystem::path& path, float quality) {
    writeSoundFile(encodeOgg(buffer, quality), path);
}

}  // namespace gr::synth
