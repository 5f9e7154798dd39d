/*
 * Checks how ImageInfo holds metadata: it keeps a clone of its own, reports metadata for Exif or
 * IPTC but not for a bare comment, and hands the data on when it is copied. MetadataWith fills a
 * source through its container, and the tests read the result back the same way. The source may be
 * freed before the reading, so a kept pointer in place of a clone would show.
 */
#include "imagecodec/imageinfo.h"

#include <gtest/gtest.h>

#include <memory>

#include "imagecodec/exiv2_private.h"
#include "imagecodec/metadata.h"

namespace {

// A null argument leaves its part unset. The caller owns the result.
std::unique_ptr<omMetadata> MetadataWith(const char* exifMake, const char* iptcCity, const char* comment) {
    std::unique_ptr<omMetadata> m(CreateMetadata());
    MetadataContainer* c = m->GetContainer();
    if (exifMake) c->exif["Exif.Image.Make"] = exifMake;
    if (iptcCity) c->iptc["Iptc.Application2.City"] = iptcCity;
    if (comment) c->comment = comment;
    return m;
}

TEST(ImageInfo, HasMetadataOnlyWithExifOrIptc) {
    struct Case {
        const char* exif;
        const char* iptc;
        const char* comment;
        bool has;
    } cases[] = {{nullptr, nullptr, nullptr, false},
                 {"Acme", nullptr, nullptr, true},
                 {nullptr, "Oslo", nullptr, true},
                 {nullptr, nullptr, "only a comment", false},
                 {"Acme", "Oslo", "both", true}};
    for (const Case& c : cases) {
        auto source = MetadataWith(c.exif, c.iptc, c.comment);
        ImageInfo info;
        EXPECT_FALSE(info.HasMetadata());
        info.SetMetadata(source.get());
        ASSERT_NE(info.GetMetadata(), nullptr);
        EXPECT_NE(info.GetMetadata(), source.get()) << "a clone is kept";
        EXPECT_EQ(info.HasMetadata(), c.has) << (c.exif ? c.exif : "-") << (c.iptc ? c.iptc : "-");
    }
}

TEST(ImageInfo, MetadataTravelsWithCopiesAndSurvivesItsSource) {
    ImageInfo info;
    {
        auto source = MetadataWith("Acme", nullptr, "kept");
        info.SetMetadata(source.get());
    }
    // The source has been freed by now, so everything below reads the clone.
    info.SetMetadata(nullptr);
    ASSERT_TRUE(info.HasMetadata()) << "null leaves the metadata";
    ImageInfo copy(info);
    ASSERT_NE(copy.GetMetadata(), nullptr);
    EXPECT_NE(copy.GetMetadata(), info.GetMetadata());
    const MetadataContainer* c = copy.GetMetadata()->GetContainer();
    auto make = c->exif.findKey(Exiv2::ExifKey("Exif.Image.Make"));
    ASSERT_NE(make, c->exif.end());
    EXPECT_EQ(make->toString(), "Acme");
    EXPECT_EQ(c->comment, "kept");

    ImageInfo extras;
    extras.CopyExtras(info);
    EXPECT_TRUE(extras.HasMetadata());
    auto replacement = MetadataWith(nullptr, "Oslo", nullptr);
    extras.SetMetadata(replacement.get());
    // New metadata replaces the old set and is not merged into it: the Make that came with
    // CopyExtras is gone.
    EXPECT_EQ(extras.GetMetadata()->GetContainer()->exif.count(), 0u);
    EXPECT_TRUE(extras.GetMetadata()->HasIptc());
}

} // namespace
