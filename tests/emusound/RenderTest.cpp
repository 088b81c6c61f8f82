// Offline renders of small contents: the notes' pitches, the mix's volume and length, and wave notes of
// each sample form.
#include "EmuTestContent.h"

#include "core/huffman/HuffmanBitReader.h"
#include "sound/audiofile/KelAdpcmEncoder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace emutest;

namespace {

// Must equal the default rate of Render, because several tests call Render without a rate and then
// measure the result with this one.
constexpr int kRate = 22050;

std::size_t FramesOfMs(double ms)
{
    // Rounds down to a whole frame: 50 ms is 1102.5 frames and gives 1102.
    return static_cast<std::size_t>(ms * kRate / 1000.0);
}

// Samples of the left channel between two times.
std::vector<float> Window(const std::vector<std::int16_t>& frames, double fromMs, double toMs, int channel = 0)
{
    // The length is the difference of two rounded positions, so neighbouring windows meet without
    // a gap or an overlap. From 50 to 450 ms that is 9922 - 1102 = 8820 frames. Channel 0 is the
    // left, 1 the right.
    return Channel(frames, channel, FramesOfMs(fromMs), FramesOfMs(toMs) - FramesOfMs(fromMs));
}

// Format 1 keeps its sequence data compressed.
Bytes CompressedNote(int key)
{
    StandardScore s;
    s.Note(0, 0, key, 100, 500);
    s.End(500);
    // The encoder writes into a buffer the caller provides, so the packed size is worked out
    // first. The same class does the encoding, despite its name.
    Bytes packed(GetHuffmanEncodedSize(s.data.data(), static_cast<std::uint32_t>(s.data.size())));
    HuffmanBitReader coder(s.data.data(), static_cast<std::uint32_t>(s.data.size()), packed.data(),
                           static_cast<std::uint32_t>(packed.size()));
    coder.Encode();
    return File({quorfixture::Cnti(), ScoreTrack(1, Chunk("Mtsq", packed))});
}

// Wide data (format 3): status 0x1n is a note with velocity on channel n.
Bytes WideNote(int channel, int key)
{
    StandardScore s;
    // Written through Raw because Note would put the status 0x9n of the standard form in front.
    s.Raw(0, Join({Bytes{static_cast<std::uint8_t>(0x10 | channel), static_cast<std::uint8_t>(key), 100}, VarLen(500)}));
    s.End(500);
    return StandardFile(s, {}, 3);
}

// With the default program of -1 no program change is written and the note plays on the channel's
// initial program. The end mark falls where the gate ends, so the content lasts exactly the gate.
Bytes OneNote(int key, int program = -1, std::uint32_t gate = 500)
{
    StandardScore s;
    if (program >= 0) {
        s.Program(0, 0, program);
    }
    s.Note(0, 0, key, 100, gate);
    s.End(gate);
    return StandardFile(s);
}

// Compact data: duration, status (channel, octave, note code), gate in short coding.
Bytes CompactNote(int channel, int octave, int code, int gate)
{
    Bytes gateBytes;
    if (gate < 128) {
        gateBytes = {static_cast<std::uint8_t>(gate)};
    } else {
        // The two-byte form counts from 128, unlike VarLen: 500 - 128 = 372 gives 0x82 0x74, where
        // VarLen(500) gives 0x83 0x74. The largest gate that fits is 16511.
        gateBytes = {static_cast<std::uint8_t>(0x80 | ((gate - 128) >> 7)), static_cast<std::uint8_t>((gate - 128) & 0x7F)};
    }
    // Two bits of channel, two of octave and four of note code share one byte, so octave 2 with
    // code 9 on channel 0 is 0x29. Larger values would spill into the neighbouring field. No end
    // mark follows; the gate ends the content.
    const Bytes data = Join({Bytes{0, static_cast<std::uint8_t>(channel << 6 | octave << 4 | code)}, gateBytes});
    return File({quorfixture::Cnti(), ScoreTrack(0, Chunk("Mtsq", data), 1)});
}

// The relative energies of the first four harmonics.
std::vector<double> Profile(const std::vector<float>& x, double hz)
{
    std::vector<double> h;
    double sum = 0;
    for (int k = 1; k <= 4; ++k) {
        h.push_back(Goertzel(x, hz * k, kRate));
        sum += h.back();
    }
    for (double& v : h) {
        // The shares add up to 1, so loudness drops out of the comparison. Silence has a sum of 0
        // and is divided by 1, which leaves four zeros instead of NaN.
        v /= sum > 0 ? sum : 1;
    }
    return h;
}

// Adds up the differences harmonic by harmonic: 0 for equal profiles, at most 2 for two profiles
// whose shares each add up to 1. b must be at least as long as a.
double ProfileDistance(const std::vector<double>& a, const std::vector<double>& b)
{
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        d += std::abs(a[i] - b[i]);
    }
    return d;
}

Bytes Adpcm(const std::vector<std::int16_t>& samples)
{
    KelAdpcmEncoder encoder;
    encoder.Reset();
    // Two 4-bit samples share a byte, and an odd count is rounded up: 8000 samples take 4000
    // bytes.
    Bytes out((samples.size() + 1) / 2);
    encoder.Encode(samples.data(), out.data(), samples.size());
    return out;
}

// Channel 9 starts in wave mode: note number 0 plays the item of slot 0.
Bytes WaveNoteFile(const Bytes& item, std::uint32_t gate, const Bytes& setup = {})
{
    StandardScore s;
    if (!setup.empty()) {
        // Stands at time 0 ahead of the note, so that the setting is in force when the note
        // starts.
        s.Raw(0, setup);
    }
    s.Note(0, 9, 0, 100, gate);
    // The end mark stays at 500 ms whatever the gate is. A gate of 300 therefore leaves 200 ms in
    // which a test can check for silence.
    s.End(500);
    // The item's chunk carries number 1 although the note that plays it has key 0.
    return StandardFile(s, Chunk("Mtsp", Chunk("Mwa", 1, item)));
}

} // namespace

TEST(EmuRender, ANoteSoundsAtItsKeyInEachScoreForm)
{
    struct Case {
        const char* name;
        Bytes content;
        int key;
    };
    const Case cases[] = {
        {"standard A4", OneNote(69), 69},
        {"standard E5", OneNote(76), 76},
        {"compact: code 9, octave 2 is key 69", CompactNote(0, 2, 9, 500), 69},
        {"compact: code 4, octave 3 is key 76", CompactNote(1, 3, 4, 500), 76},
        {"compressed standard data", CompressedNote(72), 72},
        {"wide: status 0x1n", WideNote(2, 64), 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = Render(c.content, kRate);
        ASSERT_FALSE(frames.empty());
        // The window leaves out the first and last 50 ms of the 500 ms note, where its attack and
        // its end would blur the spectrum.
        const auto x = Window(frames, 50, 450);
        // Checked before the pitch, so that a peak in near silence cannot pass for the note.
        EXPECT_GT(Rms(x), 0.01);
        EXPECT_TRUE(PeaksAt(x, KeyHz(c.key), kRate));
    }
}

TEST(EmuRender, AProgramChangeChangesTheSpectrum)
{
    const auto piano = Window(Render(OneNote(69, 0)), 50, 450);
    const auto flute = Window(Render(OneNote(69, 73)), 50, 450);
    ASSERT_GT(Rms(piano), 0.01);
    ASSERT_GT(Rms(flute), 0.01);
    // The distance can run from 0 to 2. Both notes have the same key, so a difference comes from
    // the program and not from the pitch.
    EXPECT_GT(ProfileDistance(Profile(piano, 440), Profile(flute, 440)), 0.1);
}

TEST(EmuRender, VolumeIsALinearGainAndZeroIsSilence)
{
    const Bytes content = OneNote(69, 0);
    const auto silent = Render(content, kRate, 0);
    ASSERT_FALSE(silent.empty());
    // Every sample must be exactly 0. The check above it is needed because all_of is also true for
    // an empty render.
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](std::int16_t v) { return v == 0; }));
    const double full = Rms(Window(Render(content, kRate, 127), 20, 450));
    const double hundred = Rms(Window(Render(content, kRate, 100), 20, 450));
    ASSERT_GT(hundred, 0.0);
    // The ratio cancels the note's own level and leaves that of the two gains, 1.27.
    EXPECT_NEAR(full / hundred, 127.0 / 100.0, 0.01);
}

TEST(EmuRender, TheRenderLastsThePlayLengthAndRepeatPassesMultiplyIt)
{
    struct Case {
        const char* name;
        Bytes content;
        std::int64_t lengthMs;
    };
    StandardScore twoNotes;
    twoNotes.Note(0, 0, 60, 100, 200);
    // No end mark follows, so the length comes from this note: it starts at 300 ms and its gate of
    // 450 ends at 750 ms.
    twoNotes.Note(300, 1, 64, 100, 450);  // the last event's gate counts
    const Case cases[] = {
        {"one note to its end mark", OneNote(69, -1, 500), 500},
        {"the last note's gate", StandardFile(twoNotes), 750},
        {"compact: its gate in duration ticks", CompactNote(0, 2, 9, 640), 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This engine is asked for the length alone; Render makes its own for each pass count.
        emusound::Engine engine(kRate);
        ASSERT_EQ(engine.Load(emusound::Bytes(c.content.data(), c.content.size())), emusound::LoadResult::Ok);
        EXPECT_EQ(engine.LengthMs(), c.lengthMs);
        for (int passes : {1, 2}) {
            const auto frames = Render(c.content, kRate, 127, passes);
            // Two samples make a frame. Two passes of the 750 ms content should come to 1500 ms.
            const double ms = static_cast<double>(frames.size() / 2) * 1000.0 / kRate;
            EXPECT_NEAR(ms, static_cast<double>(c.lengthMs * passes), 5.0) << passes << " passes";
        }
    }
}

TEST(EmuRender, SeekingChasesProgramsAndStartsNoEarlierNote)
{
    StandardScore s;
    s.Program(0, 0, 73);
    s.Note(0, 0, 69, 100, 1000);   // sounds across the seek position
    // The 600 here moves the time on for the events after it too: their delta of 0 puts the second
    // program change and the note on key 76 at 600 ms as well.
    s.Note(600, 1, 69, 100, 400);  // channel 1 keeps its piano
    s.Program(0, 0, 73);
    s.Note(0, 0, 76, 100, 400);
    s.End(400);
    const Bytes content = StandardFile(s);
    const auto through = Render(content);
    emusound::Engine engine(kRate);
    ASSERT_EQ(engine.Load(emusound::Bytes(content.data(), content.size())), emusound::LoadResult::Ok);
    // The render that follows begins at the seek position, so 600 ms of content is 300 ms in the
    // sought samples.
    engine.Seek(300);
    const auto sought = emusound::RenderAll(engine);
    // Nothing sounds from 300 to 600 ms: the long note began before the seek.
    EXPECT_LT(Rms(Window(sought, 10, 290)), 1e-4);
    // After 600 ms the flute of channel 0 plays as it does when played through.
    const auto a = Window(through, 650, 950);
    // The same stretch of content as the window above: 650 - 300 = 350.
    const auto b = Window(sought, 350, 650);
    EXPECT_TRUE(PeaksAt(b, KeyHz(76), kRate));
    // Played through, the long note on key 69 still sounds in this window; after the seek it does
    // not. The two profiles are therefore close but not equal.
    EXPECT_LT(ProfileDistance(Profile(a, KeyHz(76)), Profile(b, KeyHz(76))), 0.15);
}

TEST(EmuRender, WaveNotesPlayTheirItemAtItsPitchForTheGate)
{
    // One second of sound, longer than the 300 ms gate, so that the silence checked later is due
    // to the gate and not to the item running out.
    const auto sine8k = Sine(500, 8000, 8000);
    Bytes signed8;
    Bytes unsigned8;
    for (std::int16_t v : Sine(1000, 16000, 16000)) {
        // Keeps the high byte of each sample. The peak of 12000 becomes 46 in the signed form and
        // 46 + 128 = 174 in the unsigned one, whose silence lies at 128.
        signed8.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(v >> 8)));
        unsigned8.push_back(static_cast<std::uint8_t>((v >> 8) + 128));
    }
    Bytes stereo16;
    const auto left = Sine(700, 11025, 11025);
    const auto right = Sine(900, 11025, 11025);
    for (std::size_t i = 0; i < left.size(); ++i) {
        for (std::int16_t v : {left[i], right[i]}) {
            // Samples are stored low byte first, left before right, although the rate in the
            // item's header is stored high byte first.
            stereo16.push_back(static_cast<std::uint8_t>(v));
            stereo16.push_back(static_cast<std::uint8_t>(v >> 8));
        }
    }
    struct Case {
        const char* name;
        Bytes item;
        // The mono items expect the same pitch on both sides; the stereo item has a different one
        // on each, which would show swapped channels.
        double leftHz;
        double rightHz;
    };
    // None of the item rates equals the render rate of 22050, so the pitch comes out right only if
    // the engine converts between them.
    const Case cases[] = {
        {"4-bit ADPCM from our encoder", WaveItem(0x20, 8000, Adpcm(sine8k)), 500, 500},
        {"8-bit signed", WaveItem(0x01, 16000, signed8), 1000, 1000},
        {"8-bit unsigned", WaveItem(0x11, 16000, unsigned8), 1000, 1000},
        {"16-bit stereo", WaveItem(0x83, 11025, stereo16), 700, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = Render(WaveNoteFile(c.item, 300));
        ASSERT_FALSE(frames.empty());
        EXPECT_TRUE(PeaksAt(Window(frames, 50, 250, 0), c.leftHz, kRate));
        EXPECT_TRUE(PeaksAt(Window(frames, 50, 250, 1), c.rightHz, kRate));
        // Starts 10 ms after the gate's end and stops short of the end mark at 500 ms.
        EXPECT_LT(Rms(Window(frames, 310, 490)), 1e-4) << "silent after the gate";
    }
}

TEST(EmuRender, AStreamExclusivePansItsWaveItem)
{
    // In the message below, 0x09 counts the nine bytes after it, F7 included. The item is
    // addressed by 1, the number WaveNoteFile gives its chunk.
    const Bytes item = WaveItem(0x20, 8000, Adpcm(Sine(500, 8000, 8000)));
    // F0 09 43 79 07 7F 0B c p q F7: slot 0, pan mode 0 (use the value), value 0 (left).
    const auto frames = Render(WaveNoteFile(item, 300, {0xF0, 0x09, 0x43, 0x79, 0x07, 0x7F, 0x0B, 1, 0, 0, 0xF7}));
    // The item is mono and would otherwise sound on both sides, so silence on the right shows that
    // the pan took effect.
    EXPECT_GT(Rms(Window(frames, 50, 250, 0)), 0.05);
    EXPECT_LT(Rms(Window(frames, 50, 250, 1)), 1e-4);
}

TEST(EmuRender, AWaveItemThatCannotBePlayedIsSilentForItsGate)
{
    struct Case {
        const char* name;
        Bytes item;
    };
    const Case cases[] = {
        {"rate 0", WaveItem(0x03, 0, Bytes(2000, 0x40))},
        {"rate above 48000", WaveItem(0x03, 48001, Bytes(2000, 0x40))},
        {"header only", WaveItem(0x20, 8000, {})},
        {"one byte of a 16-bit sample", WaveItem(0x03, 8000, {0x40})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = Render(WaveNoteFile(c.item, 300));
        // The content keeps its full 500 ms, 11025 frames, though nothing is heard. This check
        // also catches a failed load, whose empty render would satisfy the all_of below.
        EXPECT_NEAR(static_cast<double>(frames.size() / 2), static_cast<double>(FramesOfMs(500)), 2.0);
        EXPECT_TRUE(std::all_of(frames.begin(), frames.end(), [](std::int16_t v) { return v == 0; }));
    }
}

TEST(EmuRender, OurAdpcmDecoderInvertsOurEncoder)
{
    // The sample count is even, so the packed bytes hold no unused half and the decoded size can
    // match exactly.
    const auto sine = Sine(440, 8000, 4000, 8000);
    std::vector<std::int16_t> decoded;
    const Bytes packed = Adpcm(sine);
    emusound::DecodeAdpcm(emusound::Bytes(packed.data(), packed.size()), 1, decoded);
    ASSERT_EQ(decoded.size(), sine.size());
    double error = 0;
    double signal = 0;
    // Skips 400 samples, 50 ms at 8000 Hz.
    for (std::size_t i = 400; i < sine.size(); ++i) {  // past the step's start-up
        error += std::pow(decoded[i] - sine[i], 2);
        signal += std::pow(sine[i], 2);
    }
    // The root of error energy over signal energy, so the decoded wave may differ from the source
    // by less than a tenth of its level.
    EXPECT_LT(std::sqrt(error / signal), 0.1);
}

TEST(EmuRender, TheAudioTrackPlaysItsWaveEntries)
{
    const Bytes item = WaveItem(0x20, 8000, Adpcm(Sine(500, 8000, 8000)));
    // Duration 0, status 0x45 (channel 1, entry 5), gate 250 ms; then a rest of 0 with gate 0.
    const Bytes atsq{0x00, 0x45, 0x80, 0x7A};
    // The gate bytes 0x80 0x7A use the short coding of CompactNote: 128 + 0 + 122 = 250. In the
    // status 0x45 the upper two bits give channel 1 and the lower six entry 5, which matches the
    // number of the wave chunk.
    const Bytes body = Join({Bytes{0, 0, 0, 0, kMs1, kMs1}, Chunk("Atsq", atsq), Chunk("Awa", 5, item)});
    const Bytes content = File({quorfixture::Cnti(), Chunk("ATR", 0, body)});
    const auto frames = Render(content);
    // There is no end mark, so the length is that of the gate: 250 ms, or 5512 frames.
    EXPECT_NEAR(static_cast<double>(frames.size() / 2), static_cast<double>(FramesOfMs(250)), 2.0);
    EXPECT_TRUE(PeaksAt(Window(frames, 20, 230), 500, kRate));
}

TEST(EmuRender, MasterAudioInAacSoundsAtItsFrequencyForItsPlayTime)
{
    std::ifstream file(VOSK_TEST_DATA_DIR "/sine1000-22050.aac", std::ios::binary);
    const Bytes aac((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(aac.size(), 100u);
    // The data chunk's header is written out by hand, its size in four bytes, highest first,
    // directly before the stream.
    const Bytes body = Join({Bytes{0, 0, 0, 0x7D, 0x00, 0x56, 0x22, 'M', 'a', 'd', 0,
                                   static_cast<std::uint8_t>(aac.size() >> 24), static_cast<std::uint8_t>(aac.size() >> 16),
                                   static_cast<std::uint8_t>(aac.size() >> 8), static_cast<std::uint8_t>(aac.size())},
                             aac});
    const Bytes content = File({quorfixture::Cnti(), Chunk("MAR", 0, body)});
    const auto scan = emusound::ScanAdts(emusound::Bytes(aac.data(), aac.size()));
    // Also keeps the division below from running with a rate of 0.
    ASSERT_EQ(scan.rate, 22050);
    // An ADTS frame with one AAC block carries 1024 samples per channel. The division is done in
    // whole numbers: eleven frames would give 11264000 / 22050 = 510 ms, and the lost fraction is
    // far below the tolerance of 5.
    const double playMs = static_cast<double>(scan.frames * 1024 * 1000 / scan.rate);
    const auto frames = Render(content);
    EXPECT_NEAR(static_cast<double>(frames.size() / 2) * 1000.0 / kRate, playMs, 5.0);
    EXPECT_TRUE(PeaksAt(Window(frames, 100, 400), 1000, kRate));
}

TEST(EmuRender, MasterAudioInMp3SoundsAtItsFrequencyForItsPlayTime)
{
    std::ifstream file(VOSK_TEST_DATA_DIR "/sine1000-22050.mp3", std::ios::binary);
    const Bytes mp3((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(mp3.size(), 100u);
    const auto u32 = [](std::size_t v) {
        return Bytes{static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                     static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    };
    const Bytes body = Join({Bytes{0, 0, 0, 0x7D, 0x00, 0x56, 0x22, 'M', 'a', 'd', 0}, u32(mp3.size()), mp3});
    // The "AI" field names the audio type: 1 MP3.
    const Bytes ai = Join({Bytes{'A', 'I', 0, 11, 1}, u32(0), u32(mp3.size()), Bytes{0, 0}});
    // The field's length of 11 covers one type byte, two 4-byte numbers and two closing bytes. It
    // travels in a chunk of its own ahead of the audio, so leaving that chunk out, as done below,
    // changes the type without touching the audio bytes.
    const Bytes content =
        File({quorfixture::Cnti(), Chunk("OPDA", Chunk("Dch", 0xFF, ai)), Chunk("MAR", 0, body)});
    const auto frames = Render(content);
    // Half a second of a 1000 Hz sine.
    EXPECT_NEAR(static_cast<double>(frames.size() / 2) * 1000.0 / kRate, 500.0, 5.0);
    EXPECT_TRUE(PeaksAt(Window(frames, 100, 400), 1000, kRate));

    // The same bytes named AAC are no ADTS stream: silence, and nothing of a length.
    const Bytes asAac = File({quorfixture::Cnti(), Chunk("MAR", 0, body)});
    emusound::Content read;
    // Reading succeeds because the chunks are well formed; it is the decoding that fails.
    ASSERT_EQ(emusound::ReadContent(emusound::Bytes(asAac.data(), asAac.size()), read), emusound::ReadResult::Ok);
    const auto decoded = emusound::DecodeMasterAudio(read.master);
    EXPECT_TRUE(decoded.pcm.Empty());
    EXPECT_TRUE(decoded.failed);
}

TEST(EmuRender, BrokenMasterAudioEndsInSilence)
{
    std::ifstream file(VOSK_TEST_DATA_DIR "/sine1000-22050.aac", std::ios::binary);
    Bytes aac((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_GT(aac.size(), 1000u);
    aac.resize(600);  // the frame that crosses the cut is not handed over
    emusound::MasterAudio master;
    // Taken after the cut, so that it covers the 600 bytes and not the whole stream. The other
    // fields keep their defaults, under which the data is decoded as AAC.
    master.data = emusound::Bytes(aac.data(), aac.size());
    const auto decoded = emusound::DecodeMasterAudio(master);
    EXPECT_GT(decoded.pcm.Frames(), 0);
    // Some frames before the cut must come out, but less than half a second of them.
    EXPECT_LT(decoded.pcm.Frames(), 22050 / 2);
    // The byte 0x5A repeated contains no run of twelve set bits, so no ADTS sync word can be found
    // in it.
    const Bytes garbage(64, 0x5A);
    master.data = emusound::Bytes(garbage.data(), garbage.size());
    EXPECT_TRUE(emusound::DecodeMasterAudio(master).pcm.Empty());
}

TEST(EmuReader, EverySizeIsCheckedAgainstTheBytesLeft)
{
    StandardScore s;
    s.Note(0, 0, 69, 100, 100);
    s.End(100);
    const Bytes good = StandardFile(s);
    // Takes its bytes by value, so each case alters its own copy and the good content stays
    // intact.
    auto withByte = [](Bytes b, std::size_t at, std::uint8_t v) {
        b[at] = v;
        return b;
    };
    Bytes cutGate = StandardFile([] {
        StandardScore t;
        t.Raw(0, {0x90, 69, 100, 0x81});  // the gate's continuation byte runs past the end
        return t;
    }());
    const Bytes wave = WaveItem(0x03, 8000, Bytes(100, 0));
    // Written by hand because the size has to be false: 0x1000 is 4096, while the item has 103
    // bytes.
    Bytes cutWave = Join({Bytes{'M', 'w', 'a', 1, 0, 0, 0x10, 0x00}, wave});  // claims 4096 bytes
    struct Case {
        const char* name;
        Bytes content;
        emusound::LoadResult result;
    };
    // Damage to the container gives NotContent, and a track that cannot be used gives NoSound. A
    // damaged event or wave entry leaves the load Ok. The offsets count 8 bytes of container
    // header and 13 of the first chunk; from there 4 is the top byte of the track's size and 8 its
    // format.
    const Case cases[] = {
        {"intact", good, emusound::LoadResult::Ok},
        {"nothing", {}, emusound::LoadResult::NotContent},
        {"another container", withByte(good, 3, 'X'), emusound::LoadResult::NotContent},
        {"container size past the end", withByte(good, 4, 0x7F), emusound::LoadResult::NotContent},
        {"track size past the container", withByte(good, 8 + 13 + 4, 0x7F), emusound::LoadResult::NoSound},
        {"format type 4", withByte(good, 8 + 13 + 8, 4), emusound::LoadResult::NoSound},
        {"a gate cut by the end", cutGate, emusound::LoadResult::Ok},
        {"a wave entry past its chunk", StandardFile(s, Chunk("Mtsp", cutWave)), emusound::LoadResult::Ok},
        {"compressed data that does not expand", File({quorfixture::Cnti(), ScoreTrack(1, Chunk("Mtsq", {0, 0, 0, 9, 1}))}),
         emusound::LoadResult::NoSound},
        {"master audio whose data size is off by one",
         File({quorfixture::Cnti(), Chunk("MAR", 0, {0, 0, 0, 0, 0, 0x56, 0x22, 'M', 'a', 'd', 0, 0, 0, 0, 2, 0xFF})}),
         emusound::LoadResult::NoSound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emusound::Engine engine(8000);
        EXPECT_EQ(engine.Load(emusound::Bytes(c.content.data(), c.content.size())), c.result);
        if (c.result == emusound::LoadResult::Ok) {
            // At 8000 Hz this is one second, a bound that a misread length or gate would break.
            EXPECT_LE(emusound::RenderAll(engine).size() / 2, 8000u);
        }
    }
}

TEST(EmuRender, AnEngineLoadedAgainPlaysEveryPassOfTheNewContent)
{
    emusound::Engine engine(kRate);
    const Bytes first = OneNote(69, -1, 100);
    const Bytes second = OneNote(72, -1, 200);
    ASSERT_EQ(engine.Load(emusound::Bytes(first.data(), first.size())), emusound::LoadResult::Ok);
    // Set once and expected to hold for the second load too: 2 x 100 ms, then 2 x 200 ms. Passes
    // used up by the first content must not be taken from the second.
    engine.SetRepeat(2);
    EXPECT_NEAR(static_cast<double>(emusound::RenderAll(engine).size() / 2), static_cast<double>(FramesOfMs(200)), 2.0);
    ASSERT_EQ(engine.Load(emusound::Bytes(second.data(), second.size())), emusound::LoadResult::Ok);
    EXPECT_NEAR(static_cast<double>(emusound::RenderAll(engine).size() / 2), static_cast<double>(FramesOfMs(400)), 2.0);
}

TEST(EmuReader, TimeSumsSaturateInsteadOfOverflowing)
{
    // 200 rests of 0x0FFFFFFF ticks at 50 ms per tick pass 2^40 ms.
    StandardScore s;
    for (int i = 0; i < 200; ++i) {
        // 0x0FFFFFFF is the largest delta that fits in four bytes. One such rest is 268435455 x 50
        // ms, about 1.3 x 10^10 ms, and 200 of them come to about 2.7 x 10^12.
        s.Raw(0x0FFFFFFF, {0xFF, 0x00});
    }
    s.Note(0, 0, 69, 100, 0x0FFFFFFF);
    const Bytes content = File({quorfixture::Cnti(), ScoreTrack(2, Chunk("Mtsq", s.data), 6, 19, 19)});
    emusound::Engine engine(8000);
    ASSERT_EQ(engine.Load(emusound::Bytes(content.data(), content.size())), emusound::LoadResult::Ok);
    EXPECT_EQ(engine.LengthMs(), emusound::kMaxTimeMs);
    // Just the last 100 ms are rendered, 800 frames at 8000 Hz; the whole length would be far too
    // long to render.
    engine.Seek(engine.LengthMs() - 100);
    const auto frames = emusound::RenderAll(engine);
    EXPECT_NEAR(static_cast<double>(frames.size() / 2), 800.0, 2.0);
}

TEST(EmuRender, SeekingChasesBendsAndControllers)
{
    struct Case {
        const char* name;
        Bytes setting;   // on channel 0 at time 0
        int heardKey;    // -1: silent
    };
    // The first case sends a pan to the centre, so it takes the same path as the others without
    // changing the pitch. The bend's 0x7F 0x7F is the top of its 14-bit range and moves key 69 to
    // 71.
    const Case cases[] = {
        {"nothing set", {0xB0, 10, 64}, 69},
        {"a full bend up is two semitones", {0xE0, 0x7F, 0x7F}, 71},
        {"channel volume 0", {0xB0, 7, 0}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandardScore s;
        s.Raw(0, c.setting);
        s.Note(400, 0, 69, 100, 400);
        s.End(400);
        const Bytes content = StandardFile(s);
        emusound::Engine engine(kRate);
        ASSERT_EQ(engine.Load(emusound::Bytes(content.data(), content.size())), emusound::LoadResult::Ok);
        // Jumps over the setting at time 0, which must still apply to the note at 400 ms. That
        // note sounds from 200 to 600 ms of the render, around the window measured.
        engine.Seek(200);
        const auto x = Window(emusound::RenderAll(engine), 250, 550);
        if (c.heardKey < 0) {
            EXPECT_LT(Rms(x), 1e-4);
        } else {
            EXPECT_TRUE(PeaksAt(x, KeyHz(c.heardKey), kRate));
        }
    }
}
