#include "gfxlib/filters/frame/frames.h"

#include "../filterrun.h"
#include "gfxlib/filters/frame/framepictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Remembers every picture it decodes, to see which built-in pictures a run reads and how often.
class CountingHost : public FilterRunHost {
public:
    CountingHost() : FilterRunHost(Mer_Frames::FilterDescriptionText) {}
    std::vector<const void*> decoded;
    KelImage* DecodeImage(const void* data, unsigned size) override {
        decoded.push_back(data);
        return FilterRunHost::DecodeImage(data, size);
    }
};

struct FramesUnderTest {
    CountingHost host;
    std::unique_ptr<GfxFilter> filter{Mer_Frames::Factory(&host)};

    Mer_Frames& frames() { return static_cast<Mer_Frames&>(*filter); }
    Picture Run(const Picture& in, IntRect rect = IntRect(0, 0, -1, -1)) {
        return RunOnce(*filter, host, in, rect);
    }
    void Set(const char* text) { host.params->LoadText(text); }
};

// A smooth opaque picture, so that resampled pixels stay close to their neighbours.
Picture Gradient(int w, int h) {
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            p.at(x, y) = 0xFF000000u | u32(x * 255 / std::max(w - 1, 1)) << 16 |
                         u32(y * 255 / std::max(h - 1, 1)) << 8 | 0x40u;
    return p;
}

int MaxChannelDifference(u32 a, u32 b) {
    int d = 0;
    for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs(int((a >> s) & 255) - int((b >> s) & 255)));
    return d;
}

TEST(Frames, TheCustomFormatCentresItsAreaAndShowsTheBackgroundAround) {
    struct Case {
        const char* proportions;
        IntRect area;
    };
    const Case cases[] = {
        {"1.5|A", IntRect(125, 0, 750, 500)},
        {"3.0|A", IntRect(0, 83, 1000, 333)},
        // An emptied or zero field counts as 1.0, and so does a negative one.
        {"0|A", IntRect(250, 0, 500, 500)},
        {"", IntRect(250, 0, 500, 500)},
        {"0|L", IntRect(250, 0, 500, 500)},
        {"-2|A", IntRect(250, 0, 500, 500)},
        // So wide that its width overflows any integer: the area is the image's width and no height.
        {"100000000000|L", IntRect(0, 250, 1000, 0)},
    };
    const Picture in = RandomPicture(3, 1000, 500);
    for (const Case& c : cases) {
        FramesUnderTest t;
        t.Set("Background=#203040\nUse custom format (for printing)=1");
        t.Set((std::string("Frame proportions=") + c.proportions).c_str());
        const Picture out = t.Run(in);
        const IntRect& a = t.frames().FrameArea();
        EXPECT_EQ(a.x, c.area.x) << c.proportions;
        EXPECT_EQ(a.y, c.area.y) << c.proportions;
        EXPECT_EQ(a.w, c.area.w) << c.proportions;
        EXPECT_EQ(a.h, c.area.h) << c.proportions;
        int outside = 0, wrong = 0;
        for (int y = 0; y < 500; y++) {
            for (int x = 0; x < 1000; x++) {
                const bool inArea =
                    x >= c.area.x && x < c.area.x + c.area.w && y >= c.area.y && y < c.area.y + c.area.h;
                if (inArea) continue;
                outside++;
                wrong += out.at(x, y) != 0xFF203040u;
            }
        }
        EXPECT_EQ(wrong, 0) << c.proportions;
        // The picture's own pixels show in the hole at the area's centre.
        const int cx = c.area.x + c.area.w / 2, cy = c.area.y + c.area.h / 2;
        if (c.area.h > 0) {
            EXPECT_EQ(out.at(cx, cy), in.at(cx, cy)) << c.proportions;
        }
        EXPECT_GT(outside, 0) << c.proportions;
    }
}

TEST(Frames, WithoutTheCustomFormatTheProportionsDoNothing) {
    FramesUnderTest t;
    t.Set("Frame proportions=3.0|A");
    t.Run(RandomPicture(4, 300, 200));
    EXPECT_EQ(t.frames().FrameArea().w, 300);
    EXPECT_EQ(t.frames().FrameArea().h, 200);
}

TEST(Frames, SmallAreasTakeTheSmallPictures) {
    struct Case {
        int w, h, frame;
        bool small;
    };
    const Case cases[] = {{200, 150, 0, true},  {257, 100, 0, false}, {256, 256, 9, true},
                          {100, 257, 9, false}, {1, 1, 3, true},      {2000, 40, 11, false}};
    for (const Case& c : cases) {
        FramesUnderTest t;
        t.host.params->SetInt("Frame", c.frame);
        t.Run(Gradient(c.w, c.h));
        const int code = 2 * c.frame + (c.small ? 1 : 0);
        EXPECT_EQ(t.frames().LoadedFrameCode(), code) << c.w << "x" << c.h;
        // The colour and the alpha picture of that entry, each once, after their length words.
        ASSERT_EQ(t.host.decoded.size(), 2u) << c.w << "x" << c.h;
        EXPECT_EQ(t.host.decoded[0], kFramePictures[code].colour + 4);
        EXPECT_EQ(t.host.decoded[1], kFramePictures[code].alpha + 4);
    }
}

TEST(Frames, TheBuiltInPicturesHaveTheirListedSizes) {
    // Large and small width per frame, in item order; the large ones are 1024 high, the small 256.
    const int widths[kFrameCount][2] = {{877, 219}, {876, 219}, {868, 217}, {764, 191},
                                        {869, 217}, {767, 191}, {868, 217}, {876, 219},
                                        {844, 210}, {867, 216}, {811, 202}, {873, 218}};
    FilterRunHost host(Mer_Frames::FilterDescriptionText);
    for (int frame = 0; frame < kFrameCount; frame++) {
        for (int small = 0; small < 2; small++) {
            const FramePicture& p = kFramePictures[2 * frame + small];
            for (const u8* record : {p.colour, p.alpha}) {
                u32 size = 0;
                std::memcpy(&size, record, 4);
                KelImage* img = host.DecodeImage(record + 4, size);
                ASSERT_NE(img, nullptr) << frame << " " << small;
                EXPECT_EQ(int(img->width), widths[frame][small]) << frame << " " << small;
                EXPECT_EQ(int(img->height), small ? 256 : 1024) << frame << " " << small;
                GfxFilterHost::DeleteImage(img);
            }
        }
    }
}

TEST(Frames, EveryBuiltInPictureHasAHoleAroundItsCentre) {
    for (int frame = 0; frame < kFrameCount; frame++) {
        for (int size : {600, 200}) {
            FramesUnderTest t;
            t.host.params->SetInt("Frame", frame);
            t.Set("Background=#0");
            // Portrait, so that no frame is turned and the picture keeps its own size.
            const Picture in = Gradient(size * 3 / 4, size);
            const Picture out = t.Run(in);
            const KelImage& trimmed = t.frames().TrimmedFrame();
            const IntRect& hole = t.frames().TrimmedHole();
            const bool small = size <= 256;
            EXPECT_EQ(int(trimmed.height) > 512, !small) << frame;
            // A real hole, well inside the frame, holding the middle.
            EXPECT_GT(hole.w, int(trimmed.width) / 3) << frame;
            EXPECT_GT(hole.h, int(trimmed.height) / 3) << frame;
            EXPECT_GT(hole.x, 0) << frame;
            EXPECT_GT(hole.y, 0) << frame;
            EXPECT_LT(hole.x + hole.w, int(trimmed.width)) << frame;
            EXPECT_LT(hole.y + hole.h, int(trimmed.height)) << frame;
            // The photo shows unchanged at the centre and the frame covers its corner.
            EXPECT_EQ(out.at(in.w / 2, in.h / 2), in.at(in.w / 2, in.h / 2)) << frame;
            EXPECT_GT(MaxChannelDifference(out.at(in.w / 2, 2), in.at(in.w / 2, 2)), 20) << frame;
        }
    }
}

TEST(Frames, TheFrameNumberIsHeldToTheTable) {
    FramesUnderTest t;
    t.host.params->SetInt("Frame", 50);
    t.Run(Gradient(300, 400));
    EXPECT_EQ(t.frames().LoadedFrameCode(), 2 * (kFrameCount - 1));
}

TEST(Frames, OnlyAnotherFrameSizeOrBackgroundDecodesAgain) {
    FramesUnderTest t;
    const Picture in = Gradient(400, 300);
    t.Run(in);
    EXPECT_EQ(t.host.decoded.size(), 2u);
    // Shrinking, and the format's shape, change nothing that was decoded.
    t.Set("Shrink to fit=60");
    const Picture shrunk = t.Run(in);
    t.Set("Shrink to fit=100");
    t.Run(in);
    t.Run(Gradient(300, 400));
    EXPECT_EQ(t.host.decoded.size(), 2u);
    EXPECT_NE(shrunk.px, t.Run(in).px);
    t.Set("Shrink to fit=0");
    EXPECT_EQ(t.host.decoded.size(), 2u);
    t.Set("Background=#FF0000");
    t.Run(in);
    EXPECT_EQ(t.host.decoded.size(), 4u);
    t.Set("Frame=Marble");
    t.Run(in);
    EXPECT_EQ(t.host.decoded.size(), 6u);
    t.Run(Gradient(200, 100));
    EXPECT_EQ(t.host.decoded.size(), 8u);
}

TEST(Frames, FramesTurnToTheAreasShapeExceptMarble) {
    FramesUnderTest t;
    t.Set("Frame=Wood");
    t.Run(Gradient(400, 300));
    EXPECT_TRUE(t.frames().Turned());
    EXPECT_GT(t.frames().TrimmedFrame().width, t.frames().TrimmedFrame().height);
    // Back upright for a portrait picture, without decoding again.
    t.Run(Gradient(300, 400));
    EXPECT_FALSE(t.frames().Turned());
    EXPECT_LT(t.frames().TrimmedFrame().width, t.frames().TrimmedFrame().height);
    EXPECT_EQ(t.host.decoded.size(), 2u);
    t.Set("Frame=Marble");
    t.Run(Gradient(400, 300));
    EXPECT_FALSE(t.frames().Turned());
    EXPECT_LT(t.frames().TrimmedFrame().width, t.frames().TrimmedFrame().height);
}

TEST(Frames, FullShrinkShowsTheWholePictureInTheHole) {
    FramesUnderTest t;
    t.Set("Shrink to fit=100\nFrame=Wood Basic");
    const Picture in = Gradient(600, 800);
    const Picture out = t.Run(in);
    const IntRect& target = t.frames().ShrinkTarget();
    ASSERT_GT(target.w, 100);
    ASSERT_GT(target.h, 100);
    // Just inside the target's corners (clear of the frame's shadow at its left and top) the
    // picture's own corners appear, and its middle at the middle.
    const int x0 = target.x + target.w * 1 / 10, y0 = target.y + target.h * 1 / 10;
    const int x1 = target.x + target.w * 9 / 10, y1 = target.y + target.h * 9 / 10;
    EXPECT_LE(MaxChannelDifference(out.at(x0, y0), in.at(in.w / 10, in.h / 10)), 3);
    EXPECT_LE(MaxChannelDifference(out.at(x1, y1), in.at(in.w * 9 / 10, in.h * 9 / 10)), 3);
    EXPECT_LE(MaxChannelDifference(out.at(target.x + target.w / 2, target.y + target.h / 2),
                                   in.at(in.w / 2, in.h / 2)),
              3);
    // The frame itself lies over the shrunk photo as over the unshrunk one.
    FramesUnderTest u;
    u.Set("Frame=Wood Basic");
    const Picture plain = u.Run(in);
    EXPECT_EQ(out.at(in.w / 2, 3), plain.at(in.w / 2, 3));
    EXPECT_EQ(out.at(2, in.h / 2), plain.at(2, in.h / 2));
}

TEST(Frames, WithoutShrinkingTheHoleShowsThePhotoAndTheBorderTheFrame) {
    FramesUnderTest t;
    t.Set("Frame=Classic 1");
    const Picture in = RandomPicture(9, 500, 640);
    const Picture out = t.Run(in);
    const IntRect& hole = t.frames().TrimmedHole();
    const KelImage& frame = t.frames().TrimmedFrame();
    // Well inside the hole (its box scaled from the frame picture onto the image).
    const double kx = double(in.w) / frame.width, ky = double(in.h) / frame.height;
    int same = 0, total = 0;
    for (int y = int((hole.y + hole.h * 0.2) * ky); y < int((hole.y + hole.h * 0.8) * ky); y += 7)
        for (int x = int((hole.x + hole.w * 0.2) * kx); x < int((hole.x + hole.w * 0.8) * kx);
             x += 7, total++)
            same += out.at(x, y) == in.at(x, y);
    EXPECT_EQ(same, total);
    // The frame's face is opaque: the same whatever the photo under it.
    FramesUnderTest u;
    u.Set("Frame=Classic 1");
    const Picture other = u.Run(RandomPicture(10, 500, 640));
    EXPECT_EQ(out.at(5, 5), other.at(5, 5));
    EXPECT_EQ(out.at(250, 20), other.at(250, 20));
}

TEST(Frames, TheProportionsAreHiddenUntilTheCustomFormatIsSet) {
    FramesUnderTest t;
    const auto state = [&] {
        t.filter->ParamsChanged();
        const std::string text = t.host.params->GetStatesText().Text();
        const size_t at = text.find("Frame proportions|");
        return at == std::string::npos ? std::string("absent") : text.substr(at + 18, 1);
    };
    EXPECT_EQ(state(), "2");
    t.Set("Use custom format (for printing)=1");
    EXPECT_EQ(state(), "0");
    t.Set("Use custom format (for printing)=0");
    EXPECT_EQ(state(), "2");
}

TEST(Frames, ARectangleAwayFromTheOriginMatchesTheWholeRun) {
    for (const char* setting :
         {"Shrink to fit=0", "Shrink to fit=70", "Use custom format (for printing)=1"}) {
        FramesUnderTest t, u;
        t.Set(setting);
        u.Set(setting);
        const Picture in = RandomPicture(12, 420, 300);
        const Picture whole = t.Run(in);
        const IntRect r(37, 51, 250, 190);
        const Picture part = u.Run(in, r);
        for (int y = r.y; y < r.y + r.h; y += 3)
            for (int x = r.x; x < r.x + r.w; x++)
                ASSERT_EQ(part.at(x, y), whole.at(x, y)) << setting << " " << x << "," << y;
    }
}

} // namespace
