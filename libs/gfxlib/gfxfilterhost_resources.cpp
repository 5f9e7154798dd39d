// The pictures every host serves: decoding and scaling of embedded pictures, the shared image cache,
// the images loaded by name from the built-in store, and the alpha stretch. All shared state is used
// under one process-wide lock, since hosts are made on the GUI thread and filters ask for images on
// the worker thread.
#include "gfxlib/accessorkelimage.h"
#include "gfxlib/gfxfilterhost.h"
#include "gfxlib/gfxfilterhost_private.h"
#include "image/builtintextures.h"
#include "image/critsect.h"
#include "image/datafilesys.h"
#include "image/kelfile.h"
#include "image/kelimage.h"
#include "image/memfile.h"
#include "image/memory.h"
#include "image/ptrlist.h"
#include "imagecodec/builtinimage.h"
#include "imagecodec/formatcodec.h"
#include "imagecodec/jpegcodec.h"
#include "imagecodec/pngcodec.h"
#include "imagecodec/scanline.h"

#include <algorithm>
#include <memory>

namespace {

struct LoadedImageEntry {
    const void* data = nullptr;
    // The requested size; the pair is the key beside the data pointer.
    unsigned width = 0, height = 0;
    int references = 0;
    KelImageAccessor* accessor = nullptr;
    KelImage* image = nullptr;

    ~LoadedImageEntry() {
        delete accessor;
        delete image;
    }
};

struct LoadedResourceImgInfo {
    ImageAccessor* accessor = nullptr;
    int loadCount = 0;
};

struct HostResources {
    CriticalSection lock;
    u32 hostCount = 0;
    DataFileSys* store = nullptr;
    DynList<LoadedImageEntry> images;
    // Each listed image holds one reference of its own, so that a filter releasing what it loaded
    // cannot free it while other hosts may still ask for it by name.
    DynList<LoadedResourceImgInfo> byName;

    i32 FindImage(const ImageAccessor* accessor) const {
        for (u32 i = 0; i < images.Count(); ++i)
            if (images[i]->accessor == accessor) return i32(i);
        return -1;
    }
    i32 FindByName(const ImageAccessor* accessor) const {
        for (u32 i = 0; i < byName.Count(); ++i)
            if (byName[i]->accessor == accessor) return i32(i);
        return -1;
    }
};

// Never destroyed: a host that outlives the end of main (a static one) still finds its lock.
HostResources& Resources() {
    static HostResources* resources = new HostResources;
    return *resources;
}

// Rows of an opened decoder, converted to ARGB32. Rows the picture cannot deliver stay black.
KelImage* ReadDecodedRows(FormatDecoder* decoder) {
    const ImageInfo* info = decoder->GetImageInfo();
    auto image = std::make_unique<KelImage>(PF_ARGB32);
    if (!info || !image->Create(info->width, info->height, PF_ARGB32)) return nullptr;
    ScanLine line(info->width, PF_ARGB32, image->pixels);
    u32 y = 0;
    for (; y < info->height; ++y) {
        line.SetData(image->Row(i32(y)));
        if (!decoder->ReadScanLine(line)) break;
    }
    for (; y < info->height; ++y) MemSet(image->Row(i32(y)), 0, size_t(info->width) * 4);
    return image.release();
}

// The length word in front of a picture given without its size.
const u8* ResolvePicture(const void* data, unsigned& size) {
    const u8* picture = static_cast<const u8*>(data);
    if (picture && size == 0) {
        size = BuiltinRecordLength(picture);
        picture = BuiltinRecordData(picture);
    }
    return picture;
}

} // namespace

void AttachHostResources() {
    HostResources& r = Resources();
    CriticalSectionLocker locker(r.lock);
    if (++r.hostCount == 1) r.store = OpenBuiltinTextureStore();
}

void DetachHostResources() {
    HostResources& r = Resources();
    CriticalSectionLocker locker(r.lock);
    if (r.hostCount == 0 || --r.hostCount > 0) return;
    // No host is left to use them: every load and the list's own reference go at once.
    for (u32 i = r.byName.Count(); i-- > 0;) {
        const LoadedResourceImgInfo info = *r.byName[i];
        r.byName.DeleteAt(i);
        GfxFilterHost::ReleaseResourceImage(info.accessor, info.loadCount + 1);
    }
    delete r.store;
    r.store = nullptr;
}

u32 GfxFilterHost::GetHostCount() {
    HostResources& r = Resources();
    CriticalSectionLocker locker(r.lock);
    return r.hostCount;
}

u32 GfxFilterHost::GetCachedImageCount() {
    HostResources& r = Resources();
    CriticalSectionLocker locker(r.lock);
    return r.images.Count();
}

KelImage* GfxFilterHost::DecodeImage(const void* data, unsigned size) {
    if (!data || size == 0) return nullptr;
    static const CodecFactory kFactories[] = {CreatePngCodec, CreateJpgCodec};
    MemFile* file = CreateReadOnlyMemFile(data, i64(size));
    KelImage* image = nullptr;
    for (CodecFactory factory : kFactories) {
        std::unique_ptr<FormatCodec> codec(factory());
        std::unique_ptr<FormatDecoder> decoder(codec ? codec->CreateDecoder() : nullptr);
        if (!decoder) continue;
        // A broken built-in picture falls back to the placeholder without troubling the user.
        decoder->SetReportErrors(false);
        decoder->Attach(file);
        if (!decoder->TestFile()) continue;
        decoder->PreferRowFormat(PF_ARGB32);
        if (decoder->Open()) image = ReadDecodedRows(decoder.get());
        decoder->Close();
        break;
    }
    file->Close();
    return image;
}

KelImage* GfxFilterHost::CreateImage(const void* data, unsigned width, unsigned height, unsigned size) {
    const u8* picture = ResolvePicture(data, size);
    KelImage* image = picture && size ? DecodeImage(picture, size) : nullptr;
    if (!image) {
        // Made at the size asked for: white scaled is white, and resampling it would only cost.
        image = new KelImage(PF_ARGB32);
        if (!image->Create(width ? width : 256, height ? height : 256, PF_ARGB32)) {
            delete image;
            return nullptr;
        }
        image->Fill(0xFFFFFFFF);
    }
    bool ok = image->format == PF_ARGB32 || image->ConvertFormat(PF_ARGB32);
    u32 w = image->width, h = image->height;
    if (width) {
        w = width;
        if (height) h = height;
    } else if (height) {
        h = height;
    }
    if (ok && (w != image->width || h != image->height)) ok = image->Scale(w, h, DM_KERNEL_LAGRANGE);
    if (!ok) {
        delete image;
        return nullptr;
    }
    image->Fill(0xFF000000, DM_OR);
    return image;
}

void GfxFilterHost::DeleteImage(KelImage* image) {
    delete image;
}

ImageAccessor* GfxFilterHost::GetResourceImage(const void* data, unsigned width, unsigned height,
                                               unsigned size) {
    const u8* picture = ResolvePicture(data, size);
    HostResources& r = Resources();
    CriticalSectionLocker locker(r.lock);
    LoadedImageEntry* entry = nullptr;
    for (u32 i = 0; i < r.images.Count() && !entry; ++i) {
        LoadedImageEntry* e = r.images[i];
        if (e->data == picture && e->width == width && e->height == height) entry = e;
    }
    if (entry) {
        ++entry->references;
    } else {
        entry = new LoadedImageEntry;
        entry->data = picture;
        entry->width = width;
        entry->height = height;
        entry->references = 1;
        r.images.Append(entry);
    }
    // Decoded under the lock: two threads asking for the same new picture decode it once. A record
    // whose length word is 0 holds no picture, so only the placeholder can come of it.
    if (!entry->image) entry->image = CreateImage(size ? picture : nullptr, width, height, size);
    if (!entry->image) {
        r.images.Delete(entry);
        return nullptr;
    }
    if (!entry->accessor) entry->accessor = new KelImageAccessor(entry->image, 0);
    return entry->accessor;
}

ImageAccessor* GfxFilterHost::LoadResourceImage(const char* name, unsigned width, unsigned height) {
    HostResources& r = Resources();
    CriticalSectionLocker locker(r.lock);
    KelFile* file = nullptr;
    if (r.store && name) {
        file = r.store->OpenRead(name);
        if (!file) file = r.store->OpenRead((String(name) + ".jpg").Text());
    }
    // The store is not copied: a mapped entry points into the built-in blob, which stays for the
    // whole run and so can serve as the cache key.
    const void* data = nullptr;
    unsigned size = 0;
    if (file) {
        const i64 bytes = file->GetSize();
        data = bytes > 0 && bytes <= i64(0xFFFFFFFFu) ? file->Map() : nullptr;
        size = data ? unsigned(bytes) : 0;
    }
    ImageAccessor* accessor = GetResourceImage(data, width, height, size);
    if (file) file->Close();
    if (!accessor) return nullptr;
    const i32 listed = r.FindByName(accessor);
    if (listed >= 0) {
        ++r.byName[u32(listed)]->loadCount;
    } else {
        r.byName.Append(new LoadedResourceImgInfo{accessor, 1});
        ++r.images[u32(r.FindImage(accessor))]->references;
    }
    return accessor;
}

void GfxFilterHost::ReleaseResourceImage(ImageAccessor* accessor, int count) {
    if (!accessor || count <= 0) return;
    HostResources& r = Resources();
    CriticalSectionLocker locker(r.lock);
    const i32 at = r.FindImage(accessor);
    if (at < 0) return;
    LoadedImageEntry* entry = r.images[u32(at)];
    entry->references -= count;
    // An image still listed by name keeps the list's reference, however often it is released.
    if (r.FindByName(accessor) >= 0) entry->references = std::max(entry->references, 1);
    if (entry->references <= 0) r.images.DeleteAt(u32(at));
}

bool GfxFilterHost::ApplyResourceAlpha(KelImage* target, const void* data, unsigned size) {
    if (!target || !target->HasPixels()) return true;
    KelImage* picture = CreateImage(data, target->width, target->height, size);
    if (!picture) return true;
    if (target->format == PF_ARGB32 || target->ConvertFormat(PF_ARGB32)) {
        // A linear stretch that leaves a margin of 32 at both ends, so that near-black and
        // near-white in the picture become fully clear and fully opaque.
        constexpr int c = 32;
        u32 alpha[256];
        for (int i = 0; i < 256; ++i)
            alpha[i] = u32(std::clamp(((i - c) * 256) / (256 - 2 * c), 0, 255)) << 24;
        for (u32 y = 0; y < target->height; ++y) {
            u32* dst = reinterpret_cast<u32*>(target->Row(i32(y)));
            const u32* src = reinterpret_cast<const u32*>(picture->Row(i32(y)));
            for (u32 x = 0; x < target->width; ++x) dst[x] = (dst[x] & 0x00FFFFFFu) | alpha[src[x] & 0xFF];
        }
    }
    DeleteImage(picture);
    return true;
}
