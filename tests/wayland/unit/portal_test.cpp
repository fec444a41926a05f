// The portal's parts that need no desktop: the restore token's file, the
// copy of a stream buffer's live region into the compositor's words, and
// the frames handed from the stream's thread to the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/wayland/portal/feed.h"
#include "platform/wayland/portal/pixels.h"
#include "platform/wayland/portal/token_store.h"

namespace qmw {
namespace {

// --- The token store ----------------------------------------------------------

class TokenStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char name[] = "/tmp/qmwportal-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root_ = name;
        dir_ = root_ + "/state/quadmirror";
    }
    void TearDown() override { ASSERT_EQ(std::system(("rm -rf '" + root_ + "'").c_str()), 0); }

    static std::string Slurp(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Put(const std::string &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static mode_t Mode(const std::string &path)
    {
        struct stat st {};
        EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
        return st.st_mode;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        if (DIR *d = opendir(dir_.c_str())) {
            while (dirent *e = readdir(d))
                if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    std::string root_, dir_;
};

TEST_F(TokenStoreTest, WritesPrivatelyIntoMissingFoldersAndReadsBack)
{
    const TokenStore store(dir_);
    std::string why = "left over";
    EXPECT_FALSE(store.Read(&why));
    EXPECT_EQ(why, "") << "no token is no trouble";

    ASSERT_TRUE(store.Write("4a3f1c2e-0b9d-4c1e-9f00-123456789abc", &why)) << why;
    EXPECT_EQ(Mode(dir_) & 07777, 0700u);
    EXPECT_EQ(Mode(store.Path()) & 07777, 0600u);
    EXPECT_TRUE(S_ISREG(Mode(store.Path())));
    EXPECT_EQ(Slurp(store.Path()), "4a3f1c2e-0b9d-4c1e-9f00-123456789abc\n");
    EXPECT_EQ(store.Read(&why).value_or("none"), "4a3f1c2e-0b9d-4c1e-9f00-123456789abc");
    EXPECT_EQ(Names(), std::vector<std::string>{TokenStore::kFileName}) << "no temporary file is left";

    ASSERT_TRUE(store.Remove());
    EXPECT_FALSE(store.Read(&why));
    EXPECT_TRUE(store.Remove()) << "removing what is gone is no failure";
}

TEST_F(TokenStoreTest, AnOpenFolderIsMadePrivate)
{
    ASSERT_EQ(std::system(("mkdir -p '" + dir_ + "' && chmod 0755 '" + dir_ + "'").c_str()), 0);
    std::string why;
    ASSERT_TRUE(TokenStore(dir_).Write("token", &why)) << why;
    EXPECT_EQ(Mode(dir_) & 07777, 0700u);
}

TEST_F(TokenStoreTest, ReplacesByRenameSoAReaderOfTheOldFileKeepsIt)
{
    const TokenStore store(dir_);
    std::string why;
    ASSERT_TRUE(store.Write("first-token", &why)) << why;
    struct stat before {};
    ASSERT_EQ(stat(store.Path().c_str(), &before), 0);
    const int old = open(store.Path().c_str(), O_RDONLY);
    ASSERT_GE(old, 0);

    ASSERT_TRUE(store.Write("second-token", &why)) << why;
    // Written in place, the old file would now read as the new one (or as
    // half of it).
    char text[64] = {};
    EXPECT_EQ(pread(old, text, sizeof text - 1, 0), 12);
    EXPECT_STREQ(text, "first-token\n");
    close(old);
    struct stat after {};
    ASSERT_EQ(stat(store.Path().c_str(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(store.Read(&why).value_or("none"), "second-token");
    EXPECT_EQ(Names().size(), 1u);
}

TEST_F(TokenStoreTest, NeverFollowsASymlinkAtTheFinalName)
{
    const TokenStore store(dir_);
    std::string why;
    ASSERT_TRUE(store.Write("mine", &why)) << why;
    const std::string elsewhere = root_ + "/elsewhere";
    Put(elsewhere, "someone-elses-token\n");
    ASSERT_EQ(unlink(store.Path().c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), store.Path().c_str()), 0);

    EXPECT_FALSE(store.Read(&why)) << "a token read through a symlink";
    EXPECT_NE(why, "");
    ASSERT_TRUE(store.Write("new-token", &why)) << why;
    EXPECT_EQ(Slurp(elsewhere), "someone-elses-token\n") << "the write went through the symlink";
    EXPECT_TRUE(S_ISREG(Mode(store.Path())));
    EXPECT_EQ(store.Read(&why).value_or("none"), "new-token");
}

TEST_F(TokenStoreTest, RefusesAFolderThatIsASymlink)
{
    const std::string real = root_ + "/real";
    ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root_ + "/state").c_str(), 0700), 0);
    ASSERT_EQ(symlink(real.c_str(), dir_.c_str()), 0);
    Put(real + "/" + TokenStore::kFileName, "planted\n");
    const TokenStore store(dir_);
    std::string why;
    EXPECT_FALSE(store.Read(&why));
    EXPECT_FALSE(store.Write("token", &why));
    EXPECT_NE(why, "");
    EXPECT_EQ(Slurp(real + "/" + TokenStore::kFileName), "planted\n");
}

TEST_F(TokenStoreTest, ContentsThatAreNoTokenAreNotRead)
{
    struct Case {
        const char *what;
        std::string contents;
        bool token;
    };
    const std::vector<Case> cases = {
        {"a uuid and a newline", "0f1e2d3c-aaaa-bbbb-cccc-0123456789ab\n", true},
        {"without the newline", "abc", true},
        {"the longest", std::string(TokenStore::kMaxBytes, 'x'), true},
        {"one byte too long", std::string(TokenStore::kMaxBytes + 1, 'x'), false},
        {"far too long", std::string(100000, 'x'), false},
        {"empty", "", false},
        {"only a newline", "\n", false},
        {"two lines", "abc\ndef\n", false},
        {"a space", "abc def", false},
        {"a control byte", std::string("ab\x01", 3), false},
        {"a NUL", std::string("ab\0cd", 5), false},
        {"not ASCII", "t\xc3\xb6ken", false},
        {"a CR LF", "abc\r\n", false},
    };
    const TokenStore store(dir_);
    std::string why;
    ASSERT_TRUE(store.Write("seed", &why)) << why;
    for (const Case &c : cases) {
        Put(store.Path(), c.contents);
        const auto token = store.Read(&why);
        EXPECT_EQ(bool(token), c.token) << c.what;
        if (!c.token) { EXPECT_NE(why, "") << c.what << ": no reason given"; }
    }
    // The portal's word is checked before it is kept as well.
    for (const Case &c : cases) {
        std::string text = c.contents;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        EXPECT_EQ(store.Write(text, &why), c.token) << c.what;
    }
}

TEST_F(TokenStoreTest, AFifoOrAFolderAtTheFinalNameIsNoTokenAndDoesNotHang)
{
    const TokenStore store(dir_);
    std::string why;
    ASSERT_TRUE(store.Write("seed", &why)) << why;
    ASSERT_EQ(unlink(store.Path().c_str()), 0);
    ASSERT_EQ(mkfifo(store.Path().c_str(), 0600), 0);
    EXPECT_FALSE(store.Read(&why));
    EXPECT_NE(why, "");
    ASSERT_EQ(unlink(store.Path().c_str()), 0);
    ASSERT_EQ(mkdir(store.Path().c_str(), 0700), 0);
    EXPECT_FALSE(store.Read(&why));
}

TEST(TokenStoreDir, FollowsTheBaseDirectoryRules)
{
    struct Saved {
        const char *name;
        std::string value;
        bool set;
    } saved[] = {{"XDG_STATE_HOME", "", false}, {"HOME", "", false}};
    for (Saved &s : saved)
        if (const char *v = std::getenv(s.name)) s.value = v, s.set = true;

    struct Case {
        const char *state;
        const char *home;
        const char *dir;
    };
    const Case cases[] = {
        {"/s", "/h", "/s/quadmirror"},
        {"relative/state", "/h", "/h/.local/state/quadmirror"},  // the rules ignore a relative one
        {"", "/h", "/h/.local/state/quadmirror"},
        {nullptr, "/h", "/h/.local/state/quadmirror"},
        {nullptr, nullptr, ""},
    };
    for (const Case &c : cases) {
        if (c.state) setenv("XDG_STATE_HOME", c.state, 1);
        else unsetenv("XDG_STATE_HOME");
        if (c.home) setenv("HOME", c.home, 1);
        else unsetenv("HOME");
        EXPECT_EQ(TokenStore::DefaultDir(), c.dir) << (c.state ? c.state : "(unset)");
    }
    for (Saved &s : saved) {
        if (s.set) setenv(s.name, s.value.c_str(), 1);
        else unsetenv(s.name);
    }
    std::string why;
    EXPECT_FALSE(TokenStore("").Write("token", &why));
    EXPECT_NE(why, "");
}

// --- Pixels ---------------------------------------------------------------------

TEST(PortalPixels, EachFormatBecomesTheCompositorsWord)
{
    // R 0x11, G 0x22, B 0x33, the fourth byte 0x44, in each format's order.
    struct Case {
        PixelFormat format;
        uint8_t bytes[4];
        uint32_t word;  // BGRx and BGRA carry their fourth byte unread
    };
    const Case cases[] = {
        {PixelFormat::BGRx, {0x33, 0x22, 0x11, 0x44}, 0x44112233},
        {PixelFormat::BGRA, {0x33, 0x22, 0x11, 0x44}, 0x44112233},
        {PixelFormat::RGBx, {0x11, 0x22, 0x33, 0x44}, 0x00112233},
        {PixelFormat::RGBA, {0x11, 0x22, 0x33, 0x44}, 0x00112233},
        {PixelFormat::xRGB, {0x44, 0x11, 0x22, 0x33}, 0x00112233},
        {PixelFormat::ARGB, {0x44, 0x11, 0x22, 0x33}, 0x00112233},
        {PixelFormat::xBGR, {0x44, 0x33, 0x22, 0x11}, 0x00112233},
        {PixelFormat::ABGR, {0x44, 0x33, 0x22, 0x11}, 0x00112233},
    };
    for (const Case &c : cases) {
        // Three pixels in a row, the middle one copied: neighbours must
        // neither leak in nor be written.
        uint8_t row[12];
        for (int i = 0; i < 12; ++i) row[i] = uint8_t(0xa0 + i);
        std::memcpy(row + 4, c.bytes, 4);
        uint32_t out[3] = {0xdeadbeef, 0xdeadbeef, 0xdeadbeef};
        CopyPixels(row, 12, c.format, {1, 0, 1, 1}, 0, 0, out, 3);
        EXPECT_EQ(out[1], c.word) << int(c.format);
        EXPECT_EQ(out[0], 0xdeadbeefu);
        EXPECT_EQ(out[2], 0xdeadbeefu);
    }
}

TEST(PortalPixels, TheLiveRegionIsTheCropInsideTheBuffer)
{
    struct Case {
        const char *what;
        Region crop;
        Region live;
    };
    const Case cases[] = {
        {"no crop", {}, {0, 0, 1280, 720}},
        {"a window inside", {100, 50, 400, 300}, {100, 50, 400, 300}},
        {"over the right and bottom edges", {1000, 600, 400, 300}, {1000, 600, 280, 120}},
        {"over the left and top edges", {-20, -10, 400, 300}, {0, 0, 380, 290}},
        {"wholly outside", {2000, 0, 400, 300}, {0, 0, 1280, 720}},
        {"zero wide", {10, 10, 0, 300}, {0, 0, 1280, 720}},
        {"the whole buffer", {0, 0, 1280, 720}, {0, 0, 1280, 720}},
    };
    for (const Case &c : cases) EXPECT_EQ(LiveRegion(c.crop, 1280, 720), c.live) << c.what;
}

TEST(PortalPixels, ACropIsCopiedFromAPaddedBufferIntoAWiderOne)
{
    // A monitor-sized buffer in miniature: 7x5, rows padded to 9 pixels.
    const int width = 7, height = 5, stride_px = 9;
    std::vector<uint32_t> buffer(size_t(stride_px * height), 0xffffffff);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) buffer[size_t(y * stride_px + x)] = uint32_t(0x00010000 * y + x);
    const auto *bytes = reinterpret_cast<const uint8_t *>(buffer.data());

    struct Case {
        const char *what;
        Region crop;
        PixelFormat format;
    };
    const Case cases[] = {
        {"a window in the middle", {2, 1, 3, 2}, PixelFormat::BGRx},
        {"the last column and row", {6, 4, 1, 1}, PixelFormat::BGRA},
        {"all of it", {0, 0, 7, 5}, PixelFormat::BGRx},
        {"converted", {1, 2, 4, 3}, PixelFormat::xBGR},
    };
    for (const Case &c : cases) {
        const Region live = LiveRegion(c.crop, width, height);
        const int out_stride = live.width + 2;
        std::vector<uint32_t> out(size_t(out_stride * live.height), 0xabababab);
        CopyPixels(bytes, stride_px * 4, c.format, live, live.x, live.y, out.data(), out_stride);
        for (int y = 0; y < live.height; ++y)
            for (int x = 0; x < out_stride; ++x) {
                const uint32_t got = out[size_t(y * out_stride + x)];
                if (x >= live.width) {
                    EXPECT_EQ(got, 0xababababu) << c.what << ": wrote past the row at " << x << "," << y;
                    continue;
                }
                uint32_t want = buffer[size_t((y + live.y) * stride_px + x + live.x)];
                if (c.format == PixelFormat::xBGR) want >>= 8;
                EXPECT_EQ(got, want) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(PortalPixels, AChangedPartLandsAtItsPlaceInTheWindow)
{
    // Damage at (3, 2) of a window whose crop starts at (2, 1) lands at
    // (1, 1) of the window's frame; nothing else is written.
    const int stride_px = 8;
    std::vector<uint32_t> buffer(size_t(stride_px * 6));
    for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = uint32_t(i);
    std::vector<uint32_t> frame(4 * 3, 0);
    CopyPixels(reinterpret_cast<const uint8_t *>(buffer.data()), stride_px * 4, PixelFormat::BGRx, {3, 2, 2, 1},
               2, 1, frame.data(), 4);
    const std::vector<uint32_t> want = {0, 0, 0, 0, 0, uint32_t(2 * stride_px + 3), uint32_t(2 * stride_px + 4), 0,
                                        0, 0, 0, 0};
    EXPECT_EQ(frame, want);
}

// --- The frames between the threads -----------------------------------------

TEST(PortalFeed, NothingBeforeTheFirstFrameNorAfterTheEnd)
{
    Feed feed;
    EXPECT_EQ(feed.Latest(), nullptr);
    Region copy;
    FeedFrame &f = feed.BeginWrite(3, 2, {}, &copy);
    EXPECT_EQ(copy, (Region{0, 0, 3, 2}));
    std::fill(f.pixels.begin(), f.pixels.end(), 7u);
    EXPECT_EQ(feed.Latest(), nullptr) << "a frame seen before it was published";
    feed.Publish();
    const FeedFrame *got = feed.Latest();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->width, 3);
    EXPECT_EQ(got->height, 2);
    EXPECT_EQ(got->pixels, std::vector<uint32_t>(6, 7u));
    EXPECT_EQ(feed.State().frames, 1u);
    feed.Close();
    EXPECT_EQ(feed.Latest(), nullptr);
    EXPECT_TRUE(feed.State().closed);
}

// The stream copies only the damage it is told of; whatever the order of
// frames, damage, size changes and reads, the reader must see exactly the
// newest published picture, and a frame it holds must not change under it.
TEST(PortalFeed, PartialCopiesAlwaysMakeTheNewestWholePicture)
{
    std::mt19937 random(17);
    Feed feed;
    int width = 40, height = 30;
    std::vector<uint32_t> picture(size_t(width * height), 0);
    std::vector<uint32_t> published, held_copy;
    const FeedFrame *held = nullptr;
    for (int step = 1; step <= 2000; ++step) {
        Region damage;
        if (step % 500 == 0) {
            // A resize: the window's picture starts over.
            width = 20 + int(random() % 40);
            height = 10 + int(random() % 30);
            picture.assign(size_t(width * height), uint32_t(step));
        } else if (random() % 10) {
            const int x = int(random() % unsigned(width)), y = int(random() % unsigned(height));
            damage = {x, y, 1 + int(random() % unsigned(width - x)), 1 + int(random() % unsigned(height - y))};
            for (int yy = damage.y; yy < damage.y + damage.height; ++yy)
                for (int xx = damage.x; xx < damage.x + damage.width; ++xx)
                    picture[size_t(yy * width + xx)] = uint32_t(step);
        } else {
            picture.assign(picture.size(), uint32_t(step));  // no damage given: all of it
        }
        Region copy;
        FeedFrame &slot = feed.BeginWrite(width, height, damage, &copy);
        ASSERT_EQ(slot.width, width);
        if (!damage.Empty()) { ASSERT_EQ(Union(copy, damage), copy) << "the copy misses the damage"; }
        for (int yy = copy.y; yy < copy.y + copy.height; ++yy)
            for (int xx = copy.x; xx < copy.x + copy.width; ++xx)
                slot.pixels[size_t(yy * width + xx)] = picture[size_t(yy * width + xx)];
        feed.Publish();
        published = picture;

        if (held) { ASSERT_EQ(held->pixels, held_copy) << "the reader's frame changed under it at " << step; }
        if (random() % 3 == 0) {
            held = feed.Latest();
            ASSERT_NE(held, nullptr);
            ASSERT_EQ(held->width, width);
            ASSERT_EQ(held->pixels, published) << "not the newest picture at step " << step;
            held_copy = held->pixels;
        }
    }
}

TEST(PortalFeed, NoAllocationPerFrameOnceTheSizeSettles)
{
    Feed feed;
    std::set<const uint32_t *> buffers;
    for (int i = 0; i < 50; ++i) {
        Region copy;
        FeedFrame &slot = feed.BeginWrite(64, 48, {}, &copy);
        buffers.insert(slot.pixels.data());
        feed.Publish();
        if (i % 2) feed.Latest();
    }
    // Three slots, each given its memory once.
    EXPECT_EQ(buffers.size(), 3u);
}

// A writer at full speed and a reader: every frame the reader gets is one
// whole frame (one value throughout), never older than the last it got.
TEST(PortalFeed, AReaderOnAnotherThreadNeverSeesATornFrame)
{
    Feed feed;
    std::atomic<bool> done{false};
    std::atomic<int> seen{0};
    std::thread writer([&] {
        int readBefore = 0;
        for (uint32_t n = 1; n <= 20000; ++n) {
            Region copy;
            FeedFrame &slot = feed.BeginWrite(32, 16, {}, &copy);
            std::fill(slot.pixels.begin(), slot.pixels.end(), n);
            feed.Publish();
            // A loaded machine may not run the reader at all while the
            // writer runs through its frames: it waits for a read now and
            // then, so that the two overlap throughout.
            if (n % 1000 == 0) {
                while (seen.load() == readBefore) std::this_thread::yield();
                readBefore = seen.load();
            }
        }
        done = true;
    });
    uint32_t last = 0;
    int torn = 0, backwards = 0;
    while (!done) {
        const FeedFrame *f = feed.Latest();
        if (!f) continue;
        const uint32_t n = f->pixels[0];
        for (uint32_t p : f->pixels) torn += p != n;
        backwards += n < last;
        last = n;
        ++seen;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(backwards, 0);
    ASSERT_NE(feed.Latest(), nullptr);
    EXPECT_EQ(feed.Latest()->pixels[0], 20000u) << "the last frame did not arrive";
    EXPECT_EQ(feed.State().frames, 20000u);
}

}  // namespace
}  // namespace qmw
