// MIDI time code: the offset rule, where a start begins, the eight bytes of a burst and the spacing of
// bursts on a fake clock that the test steps, a fake output that keeps what was sent, and a system
// without a sequencer.
#include "terminal/emulator/KelEmulatorController.h"
#include "terminal/emulator/KelMidiOut.h"
#include "terminal/emulator/KelMtcOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Time stands until the test steps it; each step waits until the generator has looked at the new time.
class SteppedClock : public KelMtcClock {
public:
    std::uint32_t NowMs() override
    {
        std::lock_guard guard(m_lock);
        return m_now;
    }
    void Sleep(int) override
    {
        std::unique_lock guard(m_lock);
        ++m_looks;
        m_changed.notify_all();
        m_changed.wait_for(guard, std::chrono::milliseconds(1));
    }
    // Moves on without waiting: for an idle generator, which does not look.
    void Skip(int ms)
    {
        std::lock_guard guard(m_lock);
        m_now += static_cast<std::uint32_t>(ms);
    }
    // Moves on one millisecond at a time; after each, two looks: one may have begun before the step.
    void Advance(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            std::unique_lock guard(m_lock);
            ++m_now;
            const std::uint64_t seen = m_looks;
            m_changed.wait_for(guard, std::chrono::seconds(5), [&] { return m_looks >= seen + 2; });
        }
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::uint32_t m_now = 5000;
    std::uint64_t m_looks = 0;
};

class KeptOutput : public KelMtcPort {
public:
    struct Sent {
        std::uint8_t status;
        std::uint8_t data;
        std::uint32_t at;
    };
    explicit KeptOutput(SteppedClock& clock) : m_clock(clock) {}
    bool Open(const std::string& name) override { return m_open = !name.empty(); }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void SendShort(std::uint8_t status, std::uint8_t data) override
    {
        std::lock_guard guard(m_lock);
        m_sent.push_back({status, data, m_clock.NowMs()});
    }
    std::vector<Sent> Sent_()
    {
        std::lock_guard guard(m_lock);
        return m_sent;
    }

private:
    SteppedClock& m_clock;
    std::mutex m_lock;
    std::vector<Sent> m_sent;
    bool m_open = false;
};

struct Generator {
    std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
    std::shared_ptr<KeptOutput> output = std::make_shared<KeptOutput>(*clock);
    KelMtcOutput mtc{clock, output};

    // Starts and waits (on the real clock) for the first burst, due at once, at the start's time.
    void StartAndAwaitFirstBurst()
    {
        mtc.Start();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (output->Sent_().size() < 8 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

std::vector<std::uint8_t> DataOf(const std::vector<KeptOutput::Sent>& sent, std::size_t from,
                                 std::size_t count)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = from; i < from + count && i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].status, 0xF1);
        out.push_back(sent[i].data);
    }
    return out;
}

} // namespace

TEST(MtcOutput, OffsetMakesFramesEvenAndLimitsEveryField)
{
    struct Case {
        int h, m, s, f;
        std::int32_t offset;
    };
    const Case cases[] = {
        {1, 0, 0, 7, 3600000 + 200},  // 7 frames are taken as 6: one hour and 200 ms
        {0, 0, 0, 29, 4 * 200 + 133}, // 29 and 30 as 28
        {0, 0, 0, 30, 4 * 200 + 133},
        {0, 0, 0, 2, 66},
        {0, 0, 0, 4, 133},
        {13, 60, 61, 0, 12 * 3600000 + 59 * 60000 + 59 * 1000},
        {0, 1, 2, 0, 62000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KelMtcOutput::OffsetOf(c.h, c.m, c.s, c.f), c.offset)
            << c.h << ":" << c.m << ":" << c.s << "." << c.f;
    }
}

TEST(MtcOutput, StartBeginsOnAnEvenFrameOfItsBlock)
{
    struct Case {
        std::int32_t offset, position;
        std::int32_t nextBurst;
        int step, frame;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},   // position 0, offset 0: frame 0 at time 0
        {0, 70, 66, 1, 2}, // frame 2 at 66 ms
        {0, 40, 66, 1, 2}, // an odd frame waits for the next pair
        {0, 100, 133, 2, 4},
        {0, 170, 0, 0, 0}, // 166 or more in its block: the block's frame 0
        {0, 370, 200, 0, 6},
        {3600000 + 200, 0, 3600200, 0, 6},
        {0, 1000 * 60 + 10, 60000, 0, 0},
    };
    for (const Case& c : cases) {
        const KelMtcOutput::StartPoint p = KelMtcOutput::StartPointOf(c.offset, c.position);
        EXPECT_EQ(p.nextBurst, c.nextBurst) << c.offset << " + " << c.position;
        EXPECT_EQ(p.stepIndex, c.step) << c.offset << " + " << c.position;
        EXPECT_EQ(p.frame, c.frame) << c.offset << " + " << c.position;
    }
}

TEST(MtcOutput, BurstsFollowTheFormulaAndComeSixtySixSixtySevenSixtySevenApart)
{
    struct Case {
        int h, m, s, f;
        std::int32_t position;
        int frame, hours, minutes, seconds;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0, 0, 1, 0, 0},
        {12, 34, 56, 10, 0, 10, 12, 34, 56},
        {0, 0, 0, 0, 17 * 3600000 + 21 * 60000 + 45 * 1000, 0, 17, 21, 45}, // hour 17: 0x77 last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        Generator g;
        g.mtc.SetOffset(c.h, c.m, c.s, c.f);
        g.mtc.SetPosition(c.position);
        g.StartAndAwaitFirstBurst();
        g.clock->Advance(66 + 67 + 67);
        g.mtc.Stop();
        const std::vector<KeptOutput::Sent> sent = g.output->Sent_();
        ASSERT_GE(sent.size(), 32u) << "four bursts: at 0, 66, 133 and 200 ms";
        const std::vector<std::uint8_t> expected = {static_cast<std::uint8_t>(0x00 | (c.frame & 0x0F)),
                                                    static_cast<std::uint8_t>(0x10 | (c.frame >> 4)),
                                                    static_cast<std::uint8_t>(0x20 | (c.seconds & 0x0F)),
                                                    static_cast<std::uint8_t>(0x30 | (c.seconds >> 4)),
                                                    static_cast<std::uint8_t>(0x40 | (c.minutes & 0x0F)),
                                                    static_cast<std::uint8_t>(0x50 | (c.minutes >> 4)),
                                                    static_cast<std::uint8_t>(0x60 | (c.hours & 0x0F)),
                                                    static_cast<std::uint8_t>(0x76 | ((c.hours >> 4) & 1))};
        EXPECT_EQ(DataOf(sent, 0, 8), expected);
        EXPECT_EQ(DataOf(sent, 8, 1),
                  std::vector<std::uint8_t>{static_cast<std::uint8_t>((c.frame + 2) % 30 & 0x0F)})
            << "the next burst two frames on";
        // The eight pieces of a burst leave at once; bursts are 66, 67, 67 ms apart.
        for (std::size_t burst = 0; burst < 4; ++burst) {
            for (std::size_t piece = 1; piece < 8; ++piece) {
                EXPECT_EQ(sent[burst * 8 + piece].at, sent[burst * 8].at);
            }
        }
        // From the start's step on: 66, 67, 67 from a block's frame 0.
        const int steps[3] = {66, 67, 67};
        const int first = KelMtcOutput::StartPointOf(g.mtc.GetOffset(), c.position).stepIndex;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(sent[8 * (k + 1)].at - sent[8 * k].at, std::uint32_t(steps[(first + k) % 3]))
                << "burst " << k;
        }
    }
}

TEST(MtcOutput, HourSeventeenEndsWith0x77AndHourOneWith0x76)
{
    for (const auto& [hours, last] : {std::pair{1, 0x76}, {17, 0x77}}) {
        Generator g;
        g.mtc.SetPosition(hours * 3600000);
        g.StartAndAwaitFirstBurst();
        g.mtc.Stop();
        const std::vector<KeptOutput::Sent> sent = g.output->Sent_();
        ASSERT_GE(sent.size(), 8u);
        EXPECT_EQ(sent[7].data, last) << hours;
    }
}

TEST(MtcOutput, IdleSendsNothingAndAMovedPositionIdlesTheGenerator)
{
    Generator g;
    g.clock->Skip(300);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(g.output->Sent_().empty()) << "idle until started";
    g.mtc.Start();
    g.clock->Advance(10);
    EXPECT_EQ(g.mtc.GetRunState(), KelMtcOutput::RunState::Running);
    const std::size_t sent = g.output->Sent_().size();
    g.mtc.SetPosition(5000);
    EXPECT_EQ(g.mtc.GetRunState(), KelMtcOutput::RunState::Idle);
    g.clock->Skip(300);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g.output->Sent_().size(), sent);
    g.mtc.End();
    EXPECT_EQ(g.mtc.GetRunState(), KelMtcOutput::RunState::End);
    g.mtc.Start();
    EXPECT_EQ(g.mtc.GetRunState(), KelMtcOutput::RunState::End) << "an ended generator stays ended";
}

TEST(MidiOut, WithoutADeviceTheListIsEmptyOrRealAndOpeningAnUnknownNameFails)
{
    // With no sequencer at all (a container), no device, or real devices: never a throw, never a message.
    const std::vector<std::string> names = KelMidiOut::DeviceNames();
    KelMidiOut out;
    EXPECT_FALSE(out.Open("no such device \x01"));
    EXPECT_FALSE(out.Open(""));
    EXPECT_FALSE(out.IsOpen());
    out.SendShort(0xF1, 0x00); // nothing open: nothing sent
    for (const std::string& name : names) {
        EXPECT_FALSE(name.empty());
    }
}

TEST(MidiOut, ShortMessageLengthsByStatus)
{
    const std::pair<std::uint8_t, int> cases[] = {{0x90, 3}, {0x80, 3}, {0xB3, 3}, {0xC0, 2}, {0xD5, 2},
                                                  {0xE0, 3}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF8, 1}};
    for (const auto& [status, length] : cases) {
        EXPECT_EQ(KelMidiOut::ShortMessageLength(status), length) << int(status);
    }
}

TEST(EmulatorController, TimeCodeWithoutADevicePlaysOnSilently)
{
    Generator g;
    KelEmulatorController controller(nullptr, {}, g.clock, g.output);
    controller.SetTimeCodeOutput(true);
    controller.SetTimeCodeDeviceName("absent");
    controller.SetTimeCodeOffset(1, 0, 0, 7);
    EXPECT_EQ(controller.GetTimeCode().GetOffset(), 3600000 + 200);
    EXPECT_EQ(controller.GetTimeCode().GetDeviceName(), "absent");
    EXPECT_TRUE(controller.SeekTo(1234, false)) << "without a data root the seek only keeps nothing";
    EXPECT_EQ(controller.GetTimeCode().GetPosition(), 1234);
}
