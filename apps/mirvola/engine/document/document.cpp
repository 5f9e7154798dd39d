/*
 * Makes, resizes and whitens the images of an open document and publishes six of them as named
 * data segments. InitImages expects original to be loaded already; it derives the other images
 * from it and starts the undo history with a white step. Registration hands out raw pixel
 * addresses, so it has to follow the making of the images, and a segment has to be withdrawn
 * before its image is replaced. result and composited may lie on white page blocks, and
 * resultWhite records when result can be taken as white without reading it.
 */
#include "engine/document/document.h"

#include <algorithm>
#include <cstring>

#include "engine/document/documenthost.h"
#include "image/memory.h"
#include "imagecodec/imageinfo.h"
#include "rpc/rpcconnectiondirect.h"

namespace {

// Undo tiers and filter caches as a new document gets them, before the engine's limits arrive.
constexpr u64 kInitialUndoBytes = 10000000;
constexpr u32 kInitialUndoMinimum = 2;

constexpr u32 kWhite = 0xFFFFFFFF;

// The six segments in the order they are registered and unregistered.
const char* const kSegmentNames[] = {"filtered",   "result", "original",
                                     "composited", "scaled", "scaled_filtered"};

// Copies row by row because the two strides may differ. dst must be at least as wide and high as
// src; nothing here checks it.
void CopyRows(const KelImage& src, KelImage& dst) {
    const size_t bytes = size_t(src.width) * 4;
    for (u32 y = 0; y < src.height; ++y) std::memcpy(dst.Row(i32(y)), src.Row(i32(y)), bytes);
}

} // namespace

Document::Document(DocumentHost* host_, u32 width, u32 height)
    : host(host_), history(std::make_unique<UndoImageHistory>(kInitialUndoBytes, kInitialUndoBytes,
                                                              kInitialUndoMinimum, kInitialUndoMinimum)) {
    scaled = std::make_unique<KelImage>(kFormat);
    scaledFiltered = std::make_unique<KelImage>(kFormat);
    scaledResult = std::make_unique<KelImage>(kFormat);
    MakeImage(*scaled, width, height);
    MakeImage(*scaledFiltered, width, height);
    MakeImage(*scaledResult, width, height);
    UpdateBrush();
}

// The body runs before the members are destroyed, so the segments are withdrawn while their pixels
// still exist.
Document::~Document() {
    UnregisterImageSegments();
}

bool Document::MakeImage(KelImage& image, u32 width, u32 height) {
    // Widening to u64 comes before the multiplication: 65536 x 65536 x 4 would wrap to 0 in 32
    // bits. 32768 x 32768 needs 4294967296 bytes, one more than the limit, and is refused.
    if (width == 0 || height == 0 || u64(width) * height * 4 > kMaxImageBytes) return false;
    return image.Create(width, height, kFormat);
}

void Document::SendUndoRedoStatus() {
    if (host) host->SendUndoRedoStatus(CanUndo(), history->CanRedo());
}

void Document::SetUndoLimits(u64 totalBytes, u32 count) {
    // A total of 10000000 bytes with count 5 gives each tier 5000000 bytes and 6 steps.
    history->SetLimits(totalBytes / 2, count + 1, totalBytes / 2, count + 1);
    SendUndoRedoStatus();
}

bool Document::MakeImageOver(KelImage& image, PageBlock& pages, PageBlock block, u32 width, u32 height,
                             bool& fresh) {
    fresh = block.Empty();
    if (!fresh) {
        // The address is read from block before the move hands the block to pages, which must then
        // live as long as the image uses it.
        image.Attach(block.Data(), width, height, kFormat, i32(width * 4));
        pages = std::move(block);
        return true;
    }
    const bool made = MakeImage(image, width, height);
    pages.Release();
    return made;
}

bool Document::InitImages(u32 width, u32 height) {
    history->Clear();
    SendUndoRedoStatus();
    // filtered is about to change under a result the full cache may not have yet.
    runner.CacheHeldResult();
    const bool fits = width && height && u64(width) * height * 4 <= kMaxImageBytes;
    // A block of no bytes is empty: the images then take ordinary memory.
    const size_t bytes = fits && pageMappings ? size_t(width) * height * 4 : 0;
    bool fillComposited, fillResult;
    // Cleared before anything can fail, so an early return leaves no stale claim that result is
    // white.
    resultWhite = false;
    if (!MakeImage(filtered, width, height) ||
        !MakeImageOver(composited, compositedPages, PageBlock::White(bytes), width, height, fillComposited) ||
        !MakeImageOver(result, resultPages, PageBlock::White(bytes), width, height, fillResult))
        return false;
    CopyRows(original, filtered);
    // Page blocks arrive white, so only ordinary memory needs filling. resultWhite is set only for
    // the page case.
    if (fillResult) result.Fill(kWhite);
    resultWhite = !fillResult;
    if (fillComposited) composited.Fill(kWhite);
    KelImage::ScaleImageInto(original, *scaled);
    CopyRows(*scaled, *scaledFiltered);
    scaledResult->Fill(kWhite);
    stroke.Reset();
    // The first step is all white: the history keeps white pages of its own rather than a copy.
    PageBlock white = PageBlock::White(bytes);
    if (white.Empty())
        history->PushImage(composited);
    else
        history->PushOwnedImage(new PagedImage(std::move(white), width, height));
    SendUndoRedoStatus();
    needsSave = false;
    return true;
}

// Fill runs only when there is no page block; otherwise the whitening is left to Whiten, even when
// it answers false. That answer becomes resultWhite, so later reads skip result only while it is
// true.
void Document::WhitenResult() {
    resultWhite = resultPages.Whiten();
    if (resultPages.Empty()) result.Fill(kWhite);
}

void Document::WhitenComposited() {
    if (!compositedPages.Whiten() && compositedPages.Empty()) composited.Fill(kWhite);
}

void Document::ShowResult() {
    if (ResultIsWhite()) {
        WhitenComposited();
        return;
    }
    // The old pixels need not be kept, since the copy below overwrites the whole picture.
    OwnCompositedPages(false);
    CopyImageRows(result, composited);
}

void Document::ScaleResult() {
    if (ResultIsWhite())
        scaledResult->Fill(kWhite);
    else
        KelImage::ScaleImageInto(result, *scaledResult);
}

// Callers make sure that host is set. The byte count is a 32-bit product, which the size limit on
// document images keeps from wrapping when rows have no padding.
void Document::RegisterSegment(KelImage& image, const char* name) {
    host->GetConnection()->RegisterDataSegment(image.pixels, image.height * u32(image.stride), name, false,
                                               false);
}

void Document::UnregisterSegment(const char* name) {
    RpcConnectionBase* connection = host->GetConnection();
    if (connection->FindDataSegment(name) < 0) return;
    // Unregistering alone would leave the front end's row marked mapped over freed pixels, and its
    // next lock would draw from them.
    if (connection->GetKind() == 1) {
        RpcConnectionDirect* peer = static_cast<RpcConnectionDirect*>(connection)->GetPeer();
        if (peer && peer->IsDataSegmentMapped(name)) peer->UnmapDataSegment(name);
    }
    connection->UnregisterDataSegment(name);
}

void Document::RegisterImageSegments() {
    if (segmentsRegistered || !host) return;
    // Paired by position with kSegmentNames, so both lists must change together. scaledResult is
    // not published.
    KelImage* images[] = {&filtered, &result, &original, &composited, scaled.get(), scaledFiltered.get()};
    for (int i = 0; i < 6; ++i) RegisterSegment(*images[i], kSegmentNames[i]);
    // Set only when there is a host, so code that finds it true may use host without a test.
    segmentsRegistered = true;
}

void Document::UnregisterImageSegments() {
    if (!segmentsRegistered || !host) return;
    for (const char* name : kSegmentNames) UnregisterSegment(name);
    segmentsRegistered = false;
}

void Document::MakeScaledImages(i32 preferredWidth, i32 preferredHeight) {
    if (!original.HasPixels() || preferredWidth <= 0 || preferredHeight <= 0) return;
    // A preview larger than both the picture and any screen shows nothing more and could cost
    // gigabytes; a small picture may still be enlarged to fill a window.
    const i32 side = i32(std::max({original.width, original.height, kMaxPreviewSide}));
    preferredWidth = std::min(preferredWidth, side);
    preferredHeight = std::min(preferredHeight, side);
    const double fx = double(preferredWidth) / original.width;
    const double fy = double(preferredHeight) / original.height;
    // The smaller factor makes both sides fit: a 4000 x 2000 picture asked for at 1000 x 1000 has
    // factors 0.25 and 0.5, and becomes 1000 x 500.
    const double f = fx < fy ? fx : fy;
    const double dw = original.width * f, dh = original.height * f;
    // A very flat picture can lose a whole side: 10000 x 10 asked for at 100 x 100 gives a height
    // of 0.1, and the old previews stay.
    if (dw < 1 || dh < 1 || dw > 0xFFFFFFFFu || dh > 0xFFFFFFFFu) return;
    const u32 w = u32(dw), h = u32(dh);
    if (w == scaled->width && h == scaled->height) return;

    // Made before anything is given up, so a size that cannot be had keeps the old copies.
    auto newScaled = std::make_unique<KelImage>(kFormat);
    auto newFiltered = std::make_unique<KelImage>(kFormat);
    auto newResult = std::make_unique<KelImage>(kFormat);
    if (!MakeImage(*newScaled, w, h) || !MakeImage(*newFiltered, w, h) || !MakeImage(*newResult, w, h))
        return;

    // The front end is told and the two segments are withdrawn before the assignments below free
    // the old pixels.
    if (host) host->SendUnmapThumbnails();
    if (segmentsRegistered) {
        UnregisterSegment("scaled");
        UnregisterSegment("scaled_filtered");
    }
    scaled = std::move(newScaled);
    scaledFiltered = std::move(newFiltered);
    scaledResult = std::move(newResult);
    KelImage::ScaleImageInto(original, *scaled);
    CopyRows(*scaled, *scaledFiltered);
    // result has no pixels until InitImages has made it, so there may be nothing to scale yet.
    if (result.HasPixels())
        ScaleResult();
    else
        scaledResult->Fill(kWhite);
    // The same names are registered again because the pixel addresses and sizes are new.
    if (segmentsRegistered) {
        RegisterSegment(*scaled, "scaled");
        RegisterSegment(*scaledFiltered, "scaled_filtered");
    }
    // Cached results were made for the old preview size and no longer fit.
    runner.ClearScaledCache();
}

bool Document::SelectFilter(const FilterSetting& setting, bool scaledRun, bool full, bool workOnResult) {
    // The pointers are collected anew for each run, because MakeScaledImages replaces the three
    // preview objects.
    FilterRunImages images;
    images.original = &original;
    images.result = &result;
    images.filtered = &filtered;
    images.scaled = scaled.get();
    images.scaledFiltered = scaledFiltered.get();
    images.scaledResult = scaledResult.get();
    return runner.SelectFilter(setting, scaledRun, full, workOnResult, images, blendId, opacity);
}
