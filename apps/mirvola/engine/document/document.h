// The one open image and everything derived from it: the loaded original, the current filter's
// output, the picture baked so far and the one shown, preview-sized copies of them, the undo
// history and the filter-result caches. The front end sees the images only as named data segments
// on the engine's connection.
#pragma once

#include <memory>

#include "engine/document/pagedimage.h"
#include "engine/filters/filterrun.h"
#include "engine/history/filtersetting.h"
#include "engine/history/kelimagecache.h"
#include "engine/history/undohistory.h"
#include "engine/paint/stroke.h"
#include "engine/paint/strokesegment.h"
#include "image/kelimage.h"
#include "image/kelstring.h"
#include "image/types.h"

class DocumentHost;
class FilterCatalog;
class ImageInfo;

class Document {
public:
    // Every document image is ARGB32.
    static constexpr u32 kFormat = PF_ARGB32;
    // The largest image a document takes: each of its images must fit one data segment, whose size
    // is a 32-bit byte count.
    static constexpr u64 kMaxImageBytes = 0xFFFFFFFFull;
    // What an open document costs per pixel of its picture: the four ARGB images, the undo copy of
    // the first picture, a cached filter result and the two stroke masks.
    static constexpr double kBytesPerPixel = 25.6;
    // The preview-sized images are never asked larger than this or the picture's larger side.
    static constexpr u32 kMaxPreviewSide = 4096;

    // The preview-sized images start as width x height placeholders.
    Document(DocumentHost* host, u32 width, u32 height);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    void SetFilterCatalog(FilterCatalog* c) {
        catalog = c;
        runner.SetCatalog(c);
    }
    FilterCatalog* GetFilterCatalog() const { return catalog; }

    // Decodes the file into original and initialises the image set. False, with the reason sent
    // as "log", when the file cannot be read or the images cannot be made; the document is then
    // only fit to be deleted.
    bool LoadFile(const char* path);
    // False, with the reason sent as "log", when a document of that size would not fit in the
    // memory the host says the process can still have.
    bool FitsInMemory(const char* path, u32 width, u32 height);
    bool InitImages(u32 width, u32 height);
    // Off: every image gets ordinary memory of its own, filled at once (the same pixels, made the
    // slow way). Takes effect with the next load.
    void UsePageMappings(bool on) { pageMappings = on; }

    // Registering twice or unregistering what is not registered does nothing.
    void RegisterImageSegments();
    // The front end's mappings of the six segments are released first, so no view of it is left
    // pointing at memory that goes with this document.
    void UnregisterImageSegments();
    bool SegmentsRegistered() const { return segmentsRegistered; }

    // Rebuilds the preview-sized images for the preferred size, keeping the aspect ratio; nothing
    // happens when the size stays the same or the preferred size leaves no pixel.
    void MakeScaledImages(i32 preferredWidth, i32 preferredHeight);

    // Painting (document_paint.cpp). A segment answers the rectangle it changed, width -1 when it
    // made no dab.
    IntRect PaintStroke(const StrokeSegment& segment);
    // Paints (or erases) the whole mask at the current opacity; hard starts from an empty mask.
    void FillAll(bool invert, bool makeDirty, bool hard);
    // composited = result with filtered laid over it through the mask (or, in preview mode, at the
    // opacity everywhere) within rect.
    void Recomposite(const IntRect& rect);
    void RecompositeAll();
    void SetPreview(bool on);
    // Recomposites only when the id changes.
    void SetBlendMode(int id);
    void SetOpacity(int percent);
    void SetBrushSize(int size);
    void SetBrushType(int type);
    void UpdateBrush();
    // The stroke starts afresh; with copy the shown picture goes back to the baked one.
    void ResetStroke(bool copy);

    // Undo and baking (document_undo.cpp).
    bool CanUndo() const;
    void Undo();
    void Redo();
    // Bakes composited into result as one undo step, when there is unbaked paint.
    void Consolidate();
    // result becomes white in one undo step.
    void ClearCanvas();

    // Applies a filter to the preview copy and/or the full image; true when a run was cancelled or
    // failed.
    bool SelectFilter(const FilterSetting& setting, bool scaled, bool full, bool workOnResult);
    FilterRunner& Runner() { return runner; }

    // Writes composited under name in format (a file-name extension). The previous file at name is
    // replaced only when the whole new file was written.
    bool Save(const char* name, const char* format);

    bool NeedsSave() const { return needsSave; }
    void SetNeedsSave(bool on) { needsSave = on; }
    const String& GetFileName() const { return fileName; }
    const String& GetFormat() const { return format; }

    // The undo history in use; a document has exactly one.
    UndoImageHistory& History() { return *history; }
    void SendUndoRedoStatus();
    // The total undo budget is shared by the two tiers; count + 1 steps of each always remain.
    void SetUndoLimits(u64 totalBytes, u32 count);

    KelImage& Original() { return original; }
    KelImage& Filtered() { return filtered; }
    KelImage& Result() { return result; }
    KelImage& Composited() { return composited; }
    KelImage& Scaled() { return *scaled; }
    KelImage& ScaledFiltered() { return *scaledFiltered; }
    KelImage& ScaledResult() { return *scaledResult; }
    KelImageCache& ScaledCache() { return runner.ScaledCache(); }
    KelImageCache& FullCache() { return runner.FullCache(); }
    Stroke& GetStroke() { return stroke; }
    IntRect WholeImage() const { return IntRect(0, 0, i32(original.width), i32(original.height)); }
    const ImageInfo* GetImageDescription() const { return description.get(); }

    // Values the engine hands on; painting takes them from here.
    int blendId = 0;
    int opacity = 100;
    int brushSize = 120;
    int brushType = 0;
    bool unconsolidated = false;
    bool preview = false;

private:
    // Formats the message (cut to 1023 bytes) and sends it as "log".
    void Logf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool MakeImage(KelImage& image, u32 width, u32 height);
    // Over the given pages when there are any (pages then holds them), else ordinary memory made
    // by MakeImage; fresh tells which happened. False when no memory could be had.
    bool MakeImageOver(KelImage& image, PageBlock& pages, PageBlock block, u32 width, u32 height,
                       bool& fresh);
    // Before a write over the whole of result or composited: their own pages at once. Every write
    // of result comes after OwnResultPages.
    void OwnResultPages() {
        resultPages.TakeOwnPages();
        resultWhite = false;
    }
    // result is still the white it was made as, on white pages that nothing has written: a read
    // can take white without mapping them.
    bool ResultIsWhite() const { return resultWhite; }
    // Back to white at the same address, on white pages again where they allow.
    void WhitenResult();
    void WhitenComposited();
    // composited = result, and scaledResult = result scaled, without reading a white result.
    void ShowResult();
    void ScaleResult();
    void OwnCompositedPages(bool keepPixels = true) { compositedPages.TakeOwnPages(keepPixels); }
    void RegisterSegment(KelImage& image, const char* name);
    void UnregisterSegment(const char* name);
    void PushMaskPatch();
    void StepOntoWholeImage();
    void StepOntoPatch();

    DocumentHost* host;
    FilterCatalog* catalog = nullptr;
    KelImage original{kFormat}, result{kFormat}, filtered{kFormat}, composited{kFormat};
    // The pages under result and composited when they came from page mappings (white until
    // written).
    PageBlock resultPages, compositedPages;
    bool resultWhite = false;
    // Held by pointer so that a new preview size can be made before the old images are given up.
    std::unique_ptr<KelImage> scaled, scaledFiltered, scaledResult;
    std::unique_ptr<UndoImageHistory> history;
    Stroke stroke;
    FilterRunner runner;
    String fileName;
    String format;
    bool needsSave = false;
    bool segmentsRegistered = false;
    bool pageMappings = true;
    std::unique_ptr<ImageInfo> description;
};
