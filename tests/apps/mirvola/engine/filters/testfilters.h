// Small filters for the registry and run tests, registered under ids of the program's filters so
// that the stored presets attach to them.
#pragma once

#include "engine/filters/filterhost.h"
#include "engine/filters/filterregistry.h"
#include "engine/filters/filterrunevents.h"
#include "gfxlib/accessor.h"
#include "gfxlib/gfxfilter.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace testfilters {

inline std::atomic<int> initCount{0};
inline std::atomic<int> linesRun{0};

// out = input with red set to Amount and blue to Other, line by line.
class SetChannels : public GfxFilter {
public:
    void Init() override { initCount++; }
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        const u32 red = u32(host->params->GetIntByName("Amount", 0)) & 0xFF;
        const u32 blue = u32(host->params->GetIntByName("Other", 0)) & 0xFF;
        const u32* in = reinterpret_cast<const u32*>(GetInput(0)->GetLinePtr(x, y, w, this));
        u32* line = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
        for (int i = 0; i < w; i++) line[i] = (in[i] & 0xFF00FF00u) | (red << 16) | blue;
        out->FlushWrite();
        linesRun++;
    }
};

// Inverts the colour channels, sleeping Delay milliseconds per line, so that a run lasts long
// enough to report progress and to be cancelled.
class SlowInvert : public GfxFilter {
public:
    void Init() override { initCount++; }
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(host->params->GetIntByName("Delay", 0)));
        const u32* in = reinterpret_cast<const u32*>(GetInput(0)->GetLinePtr(x, y, w, this));
        u32* line = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
        for (int i = 0; i < w; i++) line[i] = in[i] ^ 0x00FFFFFFu;
        out->FlushWrite();
        linesRun++;
    }
};

// Hides "Width" while "Frame" is off; copies its input.
class FrameStates : public GfxFilter {
public:
    void Init() override { initCount++; }
    void ParamsChanged() override {
        const bool frame = host->params->GetIntByName("Frame", 0) != 0;
        host->params->SetStateByName("Width", frame ? PARAM_STATE_NORMAL : PARAM_STATE_HIDDEN);
    }
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        out->WriteLine(x, y, w, GetInput(0)->GetLinePtr(x, y, w, this));
        linesRun++;
    }
};

// Asks its host to decode a picture that is not one, as a filter loading a damaged texture would,
// then copies its input.
class BrokenTexture : public GfxFilter {
public:
    static inline std::thread::id decodedOn;
    static inline bool decodedNothing = false;

    void Init() override { initCount++; }
    void Start() override {
        // A PNG whose header claims 40000 x 40000 pixels, more than an image may have.
        static const unsigned char kNotAPicture[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44,
            0x52, 0x00, 0x00, 0x9C, 0x40, 0x00, 0x00, 0x9C, 0x40, 0x08, 0x02, 0x00, 0x00, 0x00, 0xDE,
            0x6E, 0x99, 0x52, 0x00, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x35, 0xAF, 0x06, 0x1E};
        decodedOn = std::this_thread::get_id();
        KelImage* image = static_cast<FilterHost*>(host)->DecodeImage(kNotAPicture, sizeof kNotAPicture);
        decodedNothing = image == nullptr;
        delete image;
    }
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        out->WriteLine(x, y, w, GetInput(0)->GetLinePtr(x, y, w, this));
        linesRun++;
    }
};

inline const char kOriginalRecord[] = "\x01id\x02"
                                      "0x9000\x01name\x02Original\x01params\x02"
                                      "bool Frame; int Width; min=0; max=50; def=5";
inline const char kPhotoToneRecord[] = "\x01id\x02"
                                       "0x1004\x01name\x02"
                                       "Colorize\x01params\x02"
                                       "int Amount; min=0; max=255; def=10; int Other; min=0; max=255; def=0";
inline const char kCanvasRecord[] = "\x01id\x02"
                                    "0x9006\x01name\x02"
                                    "Canvas\x01params\x02"
                                    "int Delay; min=0; max=50; def=0";
inline const char kOilPaintingRecord[] =
    "\x01id\x02"
    "0x5350\x01name\x02_Aquarel\x01params\x02"
    "int Amount; min=0; max=255; def=1; int Other; min=0; max=255; def=2";
inline const char kOilStainsRecord[] = "\x01id\x02"
                                       "0x5357\x01name\x02_Wicked";

enum : int { kOriginal = 0, kPhotoTone, kCanvas, kOilPainting, kOilStains, kTestFilterCount };

inline void RegisterTestFilters(FilterRegistrationCallback add) {
    add(CreateFilter<FrameStates>, kOriginalRecord, "Original");
    add(CreateFilter<SetChannels>, kPhotoToneRecord, "Photo tone");
    add(CreateFilter<SlowInvert>, kCanvasRecord, "Canvas");
    add(CreateFilter<SetChannels>, kOilPaintingRecord, "Oil painting");
    add(CreateFilter<BrokenTexture>, kOilStainsRecord, "Oil stains");
}

// Records what a run sends, and answers "mustcancel" from a script: true from the given call on.
class RecordingEvents : public FilterRunEvents {
public:
    std::vector<double> progress;
    int mustCancelCalls = 0;
    int yields = 0;
    int cancelFromCall = -1; // -1 never
    // Cancels once the worker has reported this line, so the lines before it are done; -1 never.
    FilterHost* host = nullptr;
    int cancelAtLine = -1;
    std::vector<int> sleeps;

    void Progress(double fraction) override { progress.push_back(fraction); }
    bool MustCancel() override {
        bool cancel = cancelFromCall >= 0 && mustCancelCalls >= cancelFromCall;
        if (host && cancelAtLine >= 0 && host->GetProgressLine() >= cancelAtLine) cancel = true;
        mustCancelCalls++;
        return cancel;
    }
    void Yield() override { yields++; }
    void Pausing(int milliseconds) override { sleeps.push_back(milliseconds); }
    void Clear() {
        progress.clear();
        mustCancelCalls = 0;
        yields = 0;
        sleeps.clear();
    }
};

} // namespace testfilters
