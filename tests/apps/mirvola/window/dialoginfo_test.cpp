/*
 * Drives a DialogInfo with probe controls that write each call they receive into one shared log,
 * then compares that log with the exact expected sequence. One test follows canvas mouse input and
 * the deletion of controls, the other follows UpdateAll. The log is declared before the probes in
 * both tests, because they hold a reference to it and still write to it from their destructors.
 */
#include "gfxlib/filterparams.h"
#include "window/dialoginfo.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace {

// A control that records what reaches it, owned by the dialog and listening to the canvas or not.
class Probe : public DGControl {
public:
    Probe(FilterParams* params, int index, bool owned, bool canvas, std::vector<std::string>& log)
        : DGControl(params, index, nullptr), owned_(owned), canvas_(canvas), log_(log) {}
    ~Probe() override { log_.push_back("deleted " + std::to_string(GetIndex())); }
    void UpdateFromParams() override { log_.push_back("update " + std::to_string(GetIndex())); }
    bool IsOwnedByDialog() const override { return owned_; }
    bool WantsCanvasEvents() const override { return canvas_; }
    void OnCanvasMouseDown(const ImageFractionPoint& at, int button) override {
        log_.push_back("down " + std::to_string(GetIndex()) + " " + std::to_string(button) + " " +
                       std::to_string(at.x));
    }
    void OnCanvasMouseUp(const ImageFractionPoint&) override {
        log_.push_back("up " + std::to_string(GetIndex()));
    }
    void OnCanvasMouseDrag(const ImageFractionPoint&, const ImageFractionPoint& to) override {
        log_.push_back("drag " + std::to_string(GetIndex()) + " " + std::to_string(to.y));
    }

private:
    bool owned_, canvas_;
    std::vector<std::string>& log_;
};

TEST(DialogInfo, PassesCanvasInputOnlyToTheControlsThatWantItAndDeletesOnlyThoseItOwns) {
    FilterParams params("int A; int B; int C;");
    std::vector<std::string> log;
    // Not owned and declared outside the block, so it outlives the dialog. A "deleted 0" in the
    // log after the block would mean the dialog deleted a control that belongs to someone else.
    Probe kept(&params, 0, false, false, log);
    {
        DialogInfo info;
        info.AddControl(&kept);
        info.AddControl(new Probe(&params, 1, true, true, log));
        info.AddControl(new Probe(&params, 2, true, false, log));
        info.OnCanvasMouseDown({0.25f, 0.5f}, 3);
        info.OnCanvasMouseDrag({0.25f, 0.5f}, {0.5f, 0.75f});
        info.OnCanvasMouseUp({0.5f, 0.75f});
        // Only probe 1 wants canvas events. Its entries hold button 3, the x of the press and the
        // y of the drag's end point, with the six decimals std::to_string gives: 0.25 becomes
        // "0.250000".
        EXPECT_EQ(log, (std::vector<std::string>{"down 1 3 0.250000", "drag 1 0.750000", "up 1"}));
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"deleted 1", "deleted 2"}));
    log.clear();
}

TEST(DialogInfo, UpdateAllLeavesAnimationOnlyAndHiddenParametersAsTheyAre) {
    FilterParams params("int A; int B; animonly=1; int C; int D;");
    // Parameter 1 is out through animonly and 2 through being hidden. A disabled parameter is
    // still updated, so 3 stays in the expected log beside 0.
    params.SetState(2, PARAM_STATE_HIDDEN);
    params.SetState(3, PARAM_STATE_DISABLED);
    std::vector<std::string> log;
    DialogInfo info;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < 4; ++i) {
        probes.push_back(std::make_unique<Probe>(&params, i, false, false, log));
        info.AddControl(probes.back().get());
    }
    info.UpdateAll(params);
    EXPECT_EQ(log, (std::vector<std::string>{"update 0", "update 3"}));
}

} // namespace
