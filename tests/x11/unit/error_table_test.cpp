// Which X errors the program forgives, and which drawing they belong to by
// request serial: the decisions alone, without a server.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/Xproto.h>
#include <X11/extensions/composite.h>
#include <X11/extensions/damagewire.h>
#include <X11/extensions/render.h>
#include <X11/extensions/shmproto.h>

#include <string>

#include "platform/x11/pixels/draw_errors.h"
#include "platform/x11/connection/error_table.h"

namespace qmx {
namespace {

// Opcodes as a server might assign them.
constexpr ExtensionOpcodes kOpcodes{139, 130, 142, 143, 152};
constexpr int kOtherExtension = 150;
// RENDER's BadPicture, with its errors numbered from 142.
constexpr int kBadPicture = 142 + BadPicture;
// Damage's BadDamage as the server sends it, its errors numbered from 152.
constexpr int kSentBadDamage = 152 + BadDamage;

TEST(ErrorTableTest, EveryEntryHasItsReasonAndIsTheOnlyOneForItsPair)
{
    ASSERT_FALSE(ForgivenErrors().empty());
    for (const ForgivenError &f : ForgivenErrors()) {
        SCOPED_TRACE("request " + std::to_string((int)f.request.protocol) + "." +
                     std::to_string(f.request.code) + " error " + std::to_string(f.error));
        ASSERT_NE(f.reason, nullptr);
        EXPECT_GT(std::string(f.reason).size(), 10u);
        EXPECT_EQ(ForgivenReason(f.request, f.error), f.reason);
        int same = 0;
        for (const ForgivenError &g : ForgivenErrors())
            same += g.request == f.request && g.error == f.error;
        EXPECT_EQ(same, 1);
    }
}

struct PairCase {
    const char *name;
    int major, minor, error;
    bool forgiven;
};

void PrintTo(const PairCase &c, std::ostream *os) { *os << c.name; }

class ErrorPairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ErrorPairTest, IsForgivenOnlyWhenAVanishedWindowExplainsIt)
{
    const PairCase &c = GetParam();
    const char *reason =
        ForgivenReason(RequestOf(kOpcodes, c.major, c.minor), ErrorOf(kOpcodes, c.error));
    EXPECT_EQ(reason != nullptr, c.forgiven) << (reason ? reason : "not forgiven");
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ErrorPairTest,
    ::testing::Values(
        // Watching other programs' windows.
        PairCase{"GetPropertyOfAGoneWindow", X_GetProperty, 0, BadWindow, true},
        PairCase{"QueryTreeOfAGoneFrame", X_QueryTree, 0, BadWindow, true},
        PairCase{"AttributesOfAGoneWindow", X_GetWindowAttributes, 0, BadWindow, true},
        PairCase{"GeometryOfAGoneWindow", X_GetGeometry, 0, BadDrawable, true},
        PairCase{"SelectInputOnAGoneWindow", X_ChangeWindowAttributes, 0, BadWindow, true},
        PairCase{"FocusOnAGoneWindow", X_SetInputFocus, 0, BadWindow, true},
        PairCase{"FocusOnAnUnmappedWindow", X_SetInputFocus, 0, BadMatch, true},
        // Forwarding and the pixel plotted into the source.
        PairCase{"TranslateIntoAGoneWindow", X_TranslateCoords, 0, BadWindow, true},
        PairCase{"SendToAGoneWindow", X_SendEvent, 0, BadWindow, true},
        PairCase{"GCOfAGoneWindow", X_CreateGC, 0, BadDrawable, true},
        PairCase{"PointIntoAGoneWindow", X_PolyPoint, 0, BadDrawable, true},
        PairCase{"FreeOfAGCNeverMade", X_FreeGC, 0, BadGC, true},
        PairCase{"AttachOfUnreachableMemory", kOpcodes.shm, X_ShmAttach, BadAccess, true},
        // A source or menu read from its own pixels.
        PairCase{"RedirectAGoneWindow", kOpcodes.composite, X_CompositeRedirectWindow, BadWindow,
                 true},
        PairCase{"NamePixmapOfAGoneWindow", kOpcodes.composite, X_CompositeNameWindowPixmap,
                 BadWindow, true},
        PairCase{"NamePixmapOfAnUnmappedWindow", kOpcodes.composite, X_CompositeNameWindowPixmap,
                 BadMatch, true},
        PairCase{"UnredirectAGoneWindow", kOpcodes.composite, X_CompositeUnredirectWindow,
                 BadWindow, true},
        PairCase{"DamageOfAGoneWindow", kOpcodes.damage, X_DamageCreate, BadDrawable, true},
        PairCase{"SubtractDamageGoneWithItsWindow", kOpcodes.damage, X_DamageSubtract,
                 kSentBadDamage, true},
        PairCase{"DestroyDamageGoneWithItsWindow", kOpcodes.damage, X_DamageDestroy, kSentBadDamage,
                 true},
        // The same requests with errors no vanished window gives.
        PairCase{"RedirectDenied", kOpcodes.composite, X_CompositeRedirectWindow, BadAccess, false},
        PairCase{"UnredirectNeverRedirected", kOpcodes.composite, X_CompositeUnredirectWindow,
                 BadValue, false},
        PairCase{"NamePixmapOutOfMemory", kOpcodes.composite, X_CompositeNameWindowPixmap, BadAlloc,
                 false},
        PairCase{"DamageWithAnIdTaken", kOpcodes.damage, X_DamageCreate, BadIDChoice, false},
        PairCase{"DamageOfAGoneWindowAsBadWindow", kOpcodes.damage, X_DamageCreate, BadWindow,
                 false},
        PairCase{"SubtractWithABadRegion", kOpcodes.damage, X_DamageSubtract, BadValue, false},
        // Requests never sent about another's window, with a window error.
        PairCase{"BorderClipOfAGoneWindow", kOpcodes.composite,
                 X_CompositeCreateRegionFromBorderClip, BadWindow, false},
        PairCase{"AddToGoneDamage", kOpcodes.damage, X_DamageAdd, kSentBadDamage, false},
        // A named pixmap and its pictures outlive the window: reading them,
        // or letting go of them, fails for no window's going.
        PairCase{"PictureOfANamedPixmap", kOpcodes.render, X_RenderCreatePicture, BadDrawable,
                 false},
        PairCase{"FreeOfASourcePicture", kOpcodes.render, X_RenderFreePicture, kBadPicture, false},
        PairCase{"FreeOfANamedPixmap", X_FreePixmap, 0, BadPixmap, false},
        PairCase{"ReadANamedPixmap", kOpcodes.shm, X_ShmGetImage, BadDrawable, false},
        PairCase{"ReadANamedPixmapPlainly", X_GetImage, 0, BadDrawable, false},
        PairCase{"StageANamedPixmap", kOpcodes.render, X_RenderComposite, kBadPicture, false},
        // The same requests with errors no vanished window gives.
        PairCase{"GetPropertyOutOfMemory", X_GetProperty, 0, BadAlloc, false},
        PairCase{"SendEventWithABadMask", X_SendEvent, 0, BadValue, false},
        PairCase{"PointWithABadGC", X_PolyPoint, 0, BadGC, false},
        PairCase{"SelectInputDenied", X_ChangeWindowAttributes, 0, BadAccess, false},
        // Drawing into the program's own windows is never forgiven.
        PairCase{"CreateOwnWindow", X_CreateWindow, 0, BadWindow, false},
        PairCase{"PutImageMismatch", X_PutImage, 0, BadMatch, false},
        PairCase{"PutImageIntoAGoneWindow", X_PutImage, 0, BadDrawable, false},
        PairCase{"ReadTheRootMismatch", X_GetImage, 0, BadMatch, false},
        PairCase{"RenderPictureFormatMismatch", kOpcodes.render, X_RenderCreatePicture, BadMatch,
                 false},
        PairCase{"RenderCompositeBadPicture", kOpcodes.render, X_RenderComposite, kBadPicture,
                 false},
        PairCase{"RenderTrianglesMismatch", kOpcodes.render, X_RenderTriangles, BadMatch, false},
        PairCase{"ShmPutImageBadValue", kOpcodes.shm, X_ShmPutImage, BadValue, false},
        PairCase{"ShmGetImageMismatch", kOpcodes.shm, X_ShmGetImage, BadMatch, false},
        PairCase{"ShmPutImageIntoAGoneWindow", kOpcodes.shm, X_ShmPutImage, BadDrawable, false},
        // An extension the table does not know, even with a window error.
        PairCase{"UnknownExtension", kOtherExtension, 1, BadWindow, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ErrorTableTest, RequestsAreNamedByTheirProtocol)
{
    struct Case {
        ExtensionOpcodes opcodes;
        int major, minor;
        Request want;
    } cases[] = {
        {kOpcodes, X_GetProperty, 0, {Protocol::Core, X_GetProperty}},
        {kOpcodes, kOpcodes.render, X_RenderComposite, {Protocol::Render, X_RenderComposite}},
        {kOpcodes, kOpcodes.shm, X_ShmPutImage, {Protocol::Shm, X_ShmPutImage}},
        {kOpcodes, kOtherExtension, 7, {Protocol::Other, kOtherExtension}},
        {kOpcodes,
         kOpcodes.composite,
         X_CompositeNameWindowPixmap,
         {Protocol::Composite, X_CompositeNameWindowPixmap}},
        {kOpcodes, kOpcodes.damage, X_DamageSubtract, {Protocol::Damage, X_DamageSubtract}},
        // Without MIT-SHM its usual opcode is nobody's.
        {{139, 0}, 130, X_ShmAttach, {Protocol::Other, 130}},
        // Nor Composite's and Damage's without them.
        {{139, 130}, 142, X_CompositeRedirectWindow, {Protocol::Other, 142}},
        {{139, 130}, 143, X_DamageDestroy, {Protocol::Other, 143}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
        EXPECT_EQ(RequestOf(c.opcodes, c.major, c.minor), c.want);
    }
    // A shared-memory attach the server cannot make is forgiven only when
    // the opcode is MIT-SHM's.
    EXPECT_EQ(ForgivenReason(RequestOf({139, 0}, 130, X_ShmAttach), BadAccess), nullptr);
}

TEST(ErrorTableTest, OnlyDamagesOwnErrorCodeIsNamedAsItsError)
{
    struct Case {
        const char *what;
        ExtensionOpcodes opcodes;
        int code, want;
    } cases[] = {
        {"BadDamage", kOpcodes, kSentBadDamage, kBadDamage},
        {"a core error", kOpcodes, BadWindow, BadWindow},
        {"RENDER's BadPicture", kOpcodes, kBadPicture, kBadPicture},
        {"the code after Damage's", kOpcodes, kSentBadDamage + 1, kSentBadDamage + 1},
        {"BadDamage's code without Damage", {139, 130, 142, 0, 0}, kSentBadDamage, kSentBadDamage},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ErrorOf(c.opcodes, c.code), c.want);
    }
    // No core error is taken for Damage's.
    for (int code = 0; code < 128; code++) EXPECT_EQ(ErrorOf(kOpcodes, code), code) << code;
}

ErrorFacts At(unsigned long serial, int error = BadMatch, int major = 139,
              int minor = X_RenderComposite)
{
    return {serial, error, major, minor};
}

// Frames' requests: serials 10 to 14, then 20 on; between them, 15 to 19,
// requests of forwarding and watching.
TEST(DrawingErrorsTest, AnErrorBelongsToTheStretchOfItsSerialHoweverLateItArrives)
{
    DrawingErrors d;
    d.Begin(10);
    d.End(15);
    d.Begin(20);
    struct Case {
        unsigned long serial;
        bool drawing;
    } cases[] = {{9, false},  {10, true}, {14, true},  {15, false},
                 {19, false}, {20, true}, {1000, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE("serial " + std::to_string(c.serial));
        EXPECT_EQ(d.Note(At(c.serial)), c.drawing);
    }
    d.End(25);
    EXPECT_FALSE(d.Note(At(25)));
    EXPECT_TRUE(d.Note(At(24)));
}

TEST(DrawingErrorsTest, TheFirstRefusalIsKeptUntilTaken)
{
    DrawingErrors d;
    EXPECT_FALSE(d.Refusal());
    d.Begin(10);
    d.End(15);
    EXPECT_FALSE(d.Note(At(16, BadValue)));
    EXPECT_FALSE(d.Refusal());
    EXPECT_TRUE(d.Note(At(11, BadMatch, 139, X_RenderCreatePicture)));
    EXPECT_TRUE(d.Note(At(12, kBadPicture, 139, X_RenderComposite)));
    const std::optional<ErrorFacts> taken = d.TakeRefusal();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->serial, 11u);
    EXPECT_EQ(taken->error, BadMatch);
    EXPECT_EQ(taken->minor, X_RenderCreatePicture);
    EXPECT_FALSE(d.Refusal());
    EXPECT_FALSE(d.TakeRefusal());
}

TEST(DrawingErrorsTest, AStretchIsDroppedOnceTheServerIsSeenPastIt)
{
    DrawingErrors d;
    d.Begin(10);
    d.End(15);
    EXPECT_TRUE(d.Waiting());
    // A reply to request 14 may come before the error of request 14.
    d.Settled(14);
    EXPECT_TRUE(d.Waiting());
    EXPECT_TRUE(d.Note(At(14)));
    d.Settled(15);
    EXPECT_FALSE(d.Waiting());
    EXPECT_FALSE(d.Note(At(14)));
}

TEST(DrawingErrorsTest, NestedScopesMakeOneStretchAndEmptyOnesNone)
{
    DrawingErrors d;
    d.Begin(10);
    d.Begin(12);
    d.End(14);
    EXPECT_TRUE(d.Note(At(15)));  // the outer scope is still open
    d.End(16);
    EXPECT_TRUE(d.Note(At(10)));
    EXPECT_FALSE(d.Note(At(16)));
    d.Settled(16);
    d.Begin(20);
    d.End(20);
    EXPECT_FALSE(d.Waiting());
    d.End(30);  // an End without its Begin changes nothing
    EXPECT_FALSE(d.Waiting());
    EXPECT_FALSE(d.Note(At(25)));
}

TEST(DrawingErrorsTest, WhenFullTheOldestStretchMakesRoom)
{
    DrawingErrors d;
    unsigned long serial = 100;
    while (!d.Full()) {
        d.Begin(serial);
        d.End(serial + 5);
        serial += 10;
    }
    EXPECT_TRUE(d.Note(At(100)));
    d.Begin(serial);
    d.End(serial + 5);
    EXPECT_FALSE(d.Note(At(100)));
    EXPECT_TRUE(d.Note(At(110)));
    EXPECT_TRUE(d.Note(At(serial)));
}

TEST(JudgeErrorTest, OnlyUnexplainedErrorsOfDrawingFailAFrame)
{
    struct Case {
        const char *what;
        ErrorFacts error;
        Verdict want;
    } cases[] = {
        {"a frame's composite refused", At(12, BadMatch, kOpcodes.render, X_RenderComposite),
         Verdict::Refused},
        {"a frame's image write refused", At(13, BadMatch, X_PutImage, 0), Verdict::Refused},
        {"a window gone during a frame", At(11, BadWindow, X_GetProperty, 0), Verdict::Forgiven},
        {"a forwarding error between frames", At(17, BadValue, X_SendEvent, 0), Verdict::Reported},
        {"a forwarded-to window gone", At(18, BadWindow, X_SendEvent, 0), Verdict::Forgiven},
        {"a watched window gone", At(5, BadWindow, X_QueryTree, 0), Verdict::Forgiven},
        {"a menu unmapped as its pixmap is named during a frame",
         At(12, BadMatch, kOpcodes.composite, X_CompositeNameWindowPixmap), Verdict::Forgiven},
        {"a menu's damage gone with it during a frame",
         At(13, kSentBadDamage, kOpcodes.damage, X_DamageDestroy), Verdict::Forgiven},
        {"a source's damage gone between frames",
         At(16, kSentBadDamage, kOpcodes.damage, X_DamageSubtract), Verdict::Forgiven},
        {"a source redirected by another first",
         At(16, BadAccess, kOpcodes.composite, X_CompositeRedirectWindow), Verdict::Reported},
        {"a frame's read of the source refused", At(14, BadMatch, kOpcodes.shm, X_ShmGetImage),
         Verdict::Refused},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DrawingErrors d;
        d.Begin(10);
        d.End(15);
        EXPECT_EQ(JudgeError(c.error, kOpcodes, d), c.want);
        EXPECT_EQ(d.Refusal().has_value(), c.want == Verdict::Refused);
    }
}

}  // namespace
}  // namespace qmx
