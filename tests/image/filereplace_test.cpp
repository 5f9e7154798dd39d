/*
 * Runs the save sequence of FileReplacement against real files: Begin with a path, take the new
 * file, write and close it, then Commit. The Replace helper performs these steps and turns the
 * outcome into text, so a test compares reasons as strings and an empty string means success. The
 * tests prepare files with chosen modes and owners, save over them as an unprivileged user or as
 * root, then look at contents, mode bits, ownership and the names left in the folder. Two of them
 * let a replacement go out of scope without Commit to see what becomes of its temporary file.
 */
#include "image/filereplace.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/tempdir.h"
#include "../support/unprivileged.h"
#include "image/kelfile.h"

namespace {

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream is destroyed at the end of its statement, so the text is on its way to the
// file before the mode changes. The mode is set by chmod because the umask trims the mode of a
// newly created file: with umask 022, a wanted 0664 would come out as 0644.
void WriteText(const std::string& path, const std::string& text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

// Replaces path by text; "" on success, else the reason.
std::string Replace(const std::string& path, const std::string& text) {
    FileReplacement replacement;
    if (!replacement.Begin(path.c_str())) return replacement.Reason().Text();
    KelFile* file = replacement.TakeFile();
    if (!file) return "no file";
    // The result is kept before Close, because the file pointer must not be used afterwards. A
    // short write returns without Commit, so the replacement is dropped and the old file stays in
    // place.
    const bool written = file->Write(text.data(), u32(text.size())) == text.size();
    file->Close();
    if (!written) return "short write";
    if (!replacement.Commit()) return replacement.Reason().Text();
    return "";
}

// Follows symbolic links, as stat does, and masks off the file type bits. A file that can't be
// examined gives 0, which matches none of the modes expected here.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in a folder other than the ones expected; "" when there are no others.
std::string Strays(const std::string& folder, const std::vector<std::string>& expected) {
    std::string strays;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        // Each unexpected name is followed by a space. With an empty list of expected names the
        // result is the whole folder, which the failure messages use.
        const std::string name = e.path().filename();
        if (std::find(expected.begin(), expected.end(), name) == expected.end()) strays += name + " ";
    }
    return strays;
}

TEST(FileReplacement, SavesAsAnUnprivilegedUser) {
    TempDir temp;
    const std::string dir = unprivileged::WritableFolder(temp.Root(), "work");
    const std::string other = unprivileged::WritableFolder(temp.Root(), "other");
    // Prepared here (perhaps as root), checked by the unprivileged user.
    WriteText(dir + "/protected.png", "OLD", 0444);
    WriteText(dir + "/private.png", "OLD", 0600);
    WriteText(dir + "/shared.png", "OLD", 0664);
    WriteText(dir + "/foreign.png", "OLD", 0644); // stays root's when run as root
    WriteText(other + "/real.png", "OLD", 0640);
    ::symlink((other + "/real.png").c_str(), (dir + "/link.png").c_str());
    // Ownership matters for the checks that follow: a 0600 file left with root could not even be
    // read back by the unprivileged user.
    for (const char* name : {"protected.png", "private.png", "shared.png"})
        unprivileged::GiveToUser(dir + "/" + name);
    unprivileged::GiveToUser(other + "/real.png");
    unprivileged::GiveToUser(dir + "/link.png");
    // Asked before the switch of user. When the test doesn't start as root, foreign.png belongs to
    // the same user as the rest and can rightly be replaced, so its case is skipped.
    const bool foreignIsOthers = unprivileged::IsRoot();

    RUN_UNPRIVILEGED([&]() -> std::string {
        std::string out;
        // Gathers failures into one string instead of stopping at the first, so the body returns
        // an empty string exactly when its checks held.
        auto check = [&](bool ok, const std::string& what) {
            if (!ok) out += what + "; ";
        };
        // The user owns this file and may write to the folder, so a plain rename over it would
        // succeed on a POSIX system. The refusal therefore has to come from looking at the file's
        // own write bits.
        const std::string protectedReason = Replace(dir + "/protected.png", "NEW");
        check(protectedReason == "'" + dir + "/protected.png' is write-protected",
              "0444: " + protectedReason);
        check(Contents(dir + "/protected.png") == "OLD", "0444 file changed");

        check(Replace(dir + "/private.png", "NEW").empty(), "0600 refused");
        check(Contents(dir + "/private.png") == "NEW", "0600 not replaced");
        check(ModeOf(dir + "/private.png") == 0600,
              "0600 became " + std::to_string(ModeOf(dir + "/private.png")));

        check(Replace(dir + "/shared.png", "NEW").empty(), "0664 refused");
        check(ModeOf(dir + "/shared.png") == 0664, "0664 lost its mode");

        if (foreignIsOthers) {
            const std::string reason = Replace(dir + "/foreign.png", "NEW");
            check(reason == "'" + dir + "/foreign.png' is write-protected", "another's file: " + reason);
            check(Contents(dir + "/foreign.png") == "OLD", "another's file changed");
        }

        check(Replace(dir + "/link.png", "NEW").empty(), "link refused");
        // Renaming a new file onto the link's own name would replace the link and leave real.png
        // old. lstat looks at the link itself, while the content and mode checks look at its
        // target in the other folder.
        struct stat st;
        check(::lstat((dir + "/link.png").c_str(), &st) == 0 && S_ISLNK(st.st_mode),
              "the link became a file");
        check(Contents(other + "/real.png") == "NEW", "the link's target not replaced");
        check(ModeOf(other + "/real.png") == 0640, "the link's target lost its mode");

        check(Replace(dir + "/new.png", "NEW").empty(), "a new file refused");
        check(Contents(dir + "/new.png") == "NEW", "the new file not written");

        check(
            Strays(dir, {"protected.png", "private.png", "shared.png", "foreign.png", "link.png", "new.png"})
                .empty(),
            "stray files: " + Strays(dir, {}));
        check(Strays(other, {"real.png"}).empty(), "stray files beside the link's target");
        return out;
    });
}

TEST(FileReplacement, ReadOnlyFolderAndSpecialFilesAreRefused) {
    TempDir temp;
    const std::string dir = unprivileged::WritableFolder(temp.Root(), "locked");
    WriteText(dir + "/picture.png", "OLD", 0644);
    unprivileged::GiveToUser(dir + "/picture.png");
    ::chmod(dir.c_str(), 0555);
    // The file itself is writable and owned by the user. What 0555 takes away is the right to
    // create a name in the folder, so the reason must name the folder and not the file.
    RUN_UNPRIVILEGED([&]() -> std::string {
        const std::string reason = Replace(dir + "/picture.png", "NEW");
        if (reason != "the folder '" + dir + "' is write-protected") return "read-only folder: " + reason;
        if (Contents(dir + "/picture.png") != "OLD") return "the file changed";
        return "";
    });
    // These two don't depend on permissions, so they run as whoever started the test: the first
    // path is a folder, the second has a parent folder that doesn't exist.
    EXPECT_EQ(Replace(temp.Root(), "NEW"), "'" + temp.Root() + "' is not a regular file");
    EXPECT_EQ(Replace(temp.Path("missing/x.png"), "NEW"), kCannotCreateFile);
}

TEST(FileReplacement, RootKeepsOwnerAndGroupAndRespectsProtection) {
    if (!unprivileged::IsRoot()) GTEST_SKIP() << "only root can replace another user's file";
    TempDir temp;
    const std::string path = temp.Path("theirs.png");
    WriteText(path, "OLD", 0640);
    unprivileged::GiveToUser(path);
    // A file newly created by root would normally belong to root, so user, group and mode have to
    // be carried over from the old file. The stat below reads them from the replaced path.
    EXPECT_EQ(Replace(path, "NEW"), "");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, unprivileged::kUser);
    EXPECT_EQ(st.st_gid, unprivileged::kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Root could write it, but a file without write bits was protected on purpose.
    WriteText(path, "OLD", 0444);
    EXPECT_EQ(Replace(path, "NEW"), "'" + path + "' is write-protected");
    EXPECT_EQ(Contents(path), "OLD");
}

TEST(FileReplacement, OneTemporaryNameReusedAfterAnInterruptedSave) {
    TempDir temp;
    const std::string path = temp.Path("picture.png");
    const std::string part = TemporaryPathFor(path.c_str()).Text();
    // The temporary file sits in the same folder as its target, named with a leading dot and a
    // trailing ".part".
    EXPECT_EQ(part, temp.Path(".picture.png.part"));
    WriteText(path, "OLD", 0644);
    {
        // Interrupted: the new file was made and never committed or removed (a crash).
        FileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(path.c_str()));
        KelFile* file = replacement.TakeFile();
        file->Write("HALF", 4);
        file->Close();
        // The hard link gives the half-written file a second name. The destructor removes only the
        // ".part" name, and the rename below moves the surviving file back there, as a crash would
        // have left it.
        ASSERT_EQ(::link(part.c_str(), temp.Path("kept").c_str()), 0); // survives the abort below
    }
    ASSERT_EQ(::rename(temp.Path("kept").c_str(), part.c_str()), 0);
    EXPECT_EQ(ModeOf(part), 0600u);
    EXPECT_EQ(Replace(path, "NEW"), "");
    EXPECT_EQ(Contents(path), "NEW");
    // The leftover is gone as well: the save reused its name and Commit moved the result to the
    // target.
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"picture.png"});

    // A file of that name that is not a leftover of ours is never taken over.
    WriteText(part, "user's own", 0644);
    EXPECT_EQ(Replace(path, "NEWER"), "'" + part + "' is in the way of the save");
    EXPECT_EQ(Contents(part), "user's own");
    EXPECT_EQ(Contents(path), "NEW");
}

TEST(FileReplacement, AbortRemovesTheTemporaryFile) {
    TempDir temp;
    const std::string path = temp.Path("picture.png");
    WriteText(path, "OLD", 0644);
    {
        // No Commit follows, so leaving this scope must delete the temporary file, even though it
        // was already written and closed, and leave the target untouched.
        FileReplacement replacement;
        ASSERT_TRUE(replacement.Begin(path.c_str()));
        KelFile* file = replacement.TakeFile();
        file->Write("PARTIAL", 7);
        file->Close();
    }
    EXPECT_EQ(Contents(path), "OLD");
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"picture.png"});
}

} // namespace
