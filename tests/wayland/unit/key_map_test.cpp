// The map between Wayland input and the program's messages: what every key
// command and the forwarding rely on.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include "platform/input.h"
#include "platform/wayland/input/key_map.h"

namespace qmw {
namespace {

struct KeyCase {
    const char *name;
    uint32_t keysym;
    int latin1;
    bool press;
    std::optional<Translated> want;
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class FromKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FromKeyTest, GivesTheProgramsCode)
{
    const KeyCase &c = GetParam();
    const std::optional<Translated> got = FromKey(c.keysym, c.latin1, c.press);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (!got) return;
    EXPECT_EQ(got->cls, c.want->cls);
    EXPECT_EQ(got->code, c.want->code);
}

constexpr uint16 kUp = IECODE_UP_PREFIX;

INSTANTIATE_TEST_SUITE_P(
    Keys, FromKeyTest,
    ::testing::Values(
        // Characters: the key commands (W, w, digits, +, -) arrive so.
        KeyCase{"LetterPress", XKB_KEY_W, 'W', true, Translated{IDCMP_VANILLAKEY, 'W'}},
        KeyCase{"LetterRelease", XKB_KEY_w, 'w', false, std::nullopt},
        KeyCase{"Plus", XKB_KEY_plus, '+', true, Translated{IDCMP_VANILLAKEY, '+'}},
        KeyCase{"Space", XKB_KEY_space, ' ', true, Translated{IDCMP_VANILLAKEY, ' '}},
        KeyCase{"Latin1", XKB_KEY_udiaeresis, 0xFC, true, Translated{IDCMP_VANILLAKEY, 0xFC}},
        KeyCase{"ControlR", XKB_KEY_r, 0x12, true, Translated{IDCMP_VANILLAKEY, 0x12}},
        // Keys without a character: raw codes, releases with the up bit.
        KeyCase{"Up", XKB_KEY_Up, -1, true, Translated{IDCMP_RAWKEY, RAWKEY_CRSRUP}},
        KeyCase{"UpRelease", XKB_KEY_Up, -1, false,
                Translated{IDCMP_RAWKEY, (uint16)(RAWKEY_CRSRUP | kUp)}},
        KeyCase{"KeypadLeft", XKB_KEY_KP_Left, -1, true, Translated{IDCMP_RAWKEY, RAWKEY_CRSRLEFT}},
        KeyCase{"F1", XKB_KEY_F1, -1, true, Translated{IDCMP_RAWKEY, RAWKEY_F1}},
        KeyCase{"F10", XKB_KEY_F10, -1, true, Translated{IDCMP_RAWKEY, RAWKEY_F10}},
        KeyCase{"F11", XKB_KEY_F11, -1, true, Translated{IDCMP_RAWKEY, RAWKEY_F11}},
        KeyCase{"F12", XKB_KEY_F12, -1, true, Translated{IDCMP_RAWKEY, RAWKEY_F12}},
        // Return and Escape give characters too; the raw code wins, as on X11.
        KeyCase{"Return", XKB_KEY_Return, '\r', true, Translated{IDCMP_RAWKEY, RAWKEY_RETURN}},
        KeyCase{"Escape", XKB_KEY_Escape, 0x1B, true, Translated{IDCMP_RAWKEY, RAWKEY_ESC}},
        KeyCase{"Tab", XKB_KEY_Tab, '\t', true, Translated{IDCMP_RAWKEY, RAWKEY_TAB}},
        KeyCase{"ShiftL", XKB_KEY_Shift_L, -1, true, Translated{IDCMP_RAWKEY, RAWKEY_LSHIFT}},
        KeyCase{"AltGr", XKB_KEY_ISO_Level3_Shift, -1, true, Translated{IDCMP_RAWKEY, RAWKEY_RALT}},
        KeyCase{"SuperR", XKB_KEY_Super_R, -1, false,
                Translated{IDCMP_RAWKEY, (uint16)(RAWKEY_RCOMMAND | kUp)}},
        // Neither: nothing.
        KeyCase{"Euro", XKB_KEY_EuroSign, -1, true, std::nullopt},
        KeyCase{"Unknown", XKB_KEY_XF86AudioPlay, -1, true, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ButtonTest, EvdevButtonsAreXsNumbers)
{
    EXPECT_EQ(ButtonOfEvdev(BTN_LEFT), 1u);
    EXPECT_EQ(ButtonOfEvdev(BTN_MIDDLE), 2u);
    EXPECT_EQ(ButtonOfEvdev(BTN_RIGHT), 3u);
    EXPECT_EQ(ButtonOfEvdev(BTN_SIDE), 0u);
}

TEST(ButtonTest, ButtonsAndNotches)
{
    EXPECT_EQ(FromButton(1, true)->code, SELECTDOWN);
    EXPECT_EQ(FromButton(1, false)->code, SELECTUP);
    EXPECT_EQ(FromButton(2, true)->code, MIDDLEDOWN);
    EXPECT_EQ(FromButton(3, false)->code, MENUUP);
    EXPECT_EQ(FromButton(4, true)->code, WHEELUP);
    EXPECT_EQ(FromButton(5, true)->code, WHEELDOWN);
    EXPECT_EQ(FromButton(6, true)->code, WHEELLEFT);
    EXPECT_EQ(FromButton(7, true)->code, WHEELRIGHT);
    EXPECT_FALSE(FromButton(5, false));
    EXPECT_FALSE(FromButton(8, true));
}

TEST(QualifierTest, EachHeldThingItsBit)
{
    EXPECT_EQ(QualifierOf(0), 0);
    EXPECT_EQ(QualifierOf(kShift), IEQUALIFIER_LSHIFT);
    EXPECT_EQ(QualifierOf(kLock), IEQUALIFIER_CAPSLOCK);
    EXPECT_EQ(QualifierOf(kControl), IEQUALIFIER_CONTROL);
    EXPECT_EQ(QualifierOf(kAlt), IEQUALIFIER_LALT);
    EXPECT_EQ(QualifierOf(kSuper), IEQUALIFIER_LCOMMAND);
    EXPECT_EQ(QualifierOf(kButton1 | kButton3),
              IEQUALIFIER_LEFTBUTTON | IEQUALIFIER_RBUTTON);
    EXPECT_EQ(QualifierOf(kButton2), IEQUALIFIER_MIDBUTTON);
}

IntuiMessage Message(uint32 cls, uint16 code)
{
    IntuiMessage m{};
    m.Class = cls;
    m.Code = code;
    return m;
}

TEST(ToActionsTest, AMoveIsAMotion)
{
    Action a[4];
    ASSERT_EQ(ToActions(Message(IDCMP_MOUSEMOVE, IECODE_NOBUTTON), a), 1);
    EXPECT_EQ(a[0].kind, Action::Kind::Motion);
}

TEST(ToActionsTest, AClickMovesThenPresses)
{
    Action a[4];
    ASSERT_EQ(ToActions(Message(IDCMP_MOUSEBUTTONS, SELECTDOWN), a), 2);
    EXPECT_EQ(a[0].kind, Action::Kind::Motion);
    EXPECT_EQ(a[1].kind, Action::Kind::Button);
    EXPECT_EQ(a[1].code, (uint32_t)BTN_LEFT);
    EXPECT_TRUE(a[1].pressed);
    ASSERT_EQ(ToActions(Message(IDCMP_MOUSEBUTTONS, MENUUP), a), 2);
    EXPECT_EQ(a[1].code, (uint32_t)BTN_RIGHT);
    EXPECT_FALSE(a[1].pressed);
    ASSERT_EQ(ToActions(Message(IDCMP_MOUSEBUTTONS, MIDDLEDOWN), a), 2);
    EXPECT_EQ(a[1].code, (uint32_t)BTN_MIDDLE);
}

TEST(ToActionsTest, NotchesAreWheelSteps)
{
    Action a[4];
    ASSERT_EQ(ToActions(Message(IDCMP_MOUSEBUTTONS, WHEELDOWN), a), 2);
    EXPECT_EQ(a[1].kind, Action::Kind::Wheel);
    EXPECT_EQ(a[1].dx, 0);
    EXPECT_EQ(a[1].dy, 1);
    ASSERT_EQ(ToActions(Message(IDCMP_MOUSEBUTTONS, WHEELUP), a), 2);
    EXPECT_EQ(a[1].dy, -1);
    ASSERT_EQ(ToActions(Message(IDCMP_MOUSEBUTTONS, WHEELLEFT), a), 2);
    EXPECT_EQ(a[1].dx, -1);
    ASSERT_EQ(ToActions(Message(IDCMP_MOUSEBUTTONS, WHEELRIGHT), a), 2);
    EXPECT_EQ(a[1].dx, 1);
}

TEST(ToActionsTest, ACharacterIsPressAndRelease)
{
    Action a[4];
    ASSERT_EQ(ToActions(Message(IDCMP_VANILLAKEY, 'a'), a), 2);
    EXPECT_EQ(a[0].kind, Action::Kind::Key);
    EXPECT_EQ(a[0].code, (uint32_t)XKB_KEY_a);
    EXPECT_TRUE(a[0].pressed);
    EXPECT_EQ(a[1].code, (uint32_t)XKB_KEY_a);
    EXPECT_FALSE(a[1].pressed);
    ASSERT_EQ(ToActions(Message(IDCMP_VANILLAKEY, 0xE9), a), 2);
    EXPECT_EQ(a[0].code, (uint32_t)XKB_KEY_eacute);
}

TEST(ToActionsTest, AControlCharacterHoldsControl)
{
    Action a[4];
    ASSERT_EQ(ToActions(Message(IDCMP_VANILLAKEY, 0x12), a), 4);
    EXPECT_EQ(a[0].code, (uint32_t)XKB_KEY_Control_L);
    EXPECT_TRUE(a[0].pressed);
    EXPECT_EQ(a[1].code, (uint32_t)XKB_KEY_r);
    EXPECT_EQ(a[2].code, (uint32_t)XKB_KEY_r);
    EXPECT_FALSE(a[2].pressed);
    EXPECT_EQ(a[3].code, (uint32_t)XKB_KEY_Control_L);
    EXPECT_FALSE(a[3].pressed);
}

TEST(ToActionsTest, RawKeysGoBackAsTheirKeysyms)
{
    Action a[4];
    ASSERT_EQ(ToActions(Message(IDCMP_RAWKEY, RAWKEY_RETURN), a), 1);
    EXPECT_EQ(a[0].code, (uint32_t)XKB_KEY_Return);
    EXPECT_TRUE(a[0].pressed);
    ASSERT_EQ(ToActions(Message(IDCMP_RAWKEY, (RAWKEY_F1 + 2) | kUp), a), 1);
    EXPECT_EQ(a[0].code, (uint32_t)XKB_KEY_F3);
    EXPECT_FALSE(a[0].pressed);
    ASSERT_EQ(ToActions(Message(IDCMP_RAWKEY, RAWKEY_SPACE), a), 1);
    EXPECT_EQ(a[0].code, (uint32_t)XKB_KEY_space);
    EXPECT_EQ(ToActions(Message(IDCMP_RAWKEY, 0x30), a), 0);
}

// Every raw key read from a keysym goes back as a keysym that reads as the
// same raw key.
TEST(ToActionsTest, RawKeysRoundTrip)
{
    for (uint16 code = 0; code < 0x80; code++) {
        Action a[4];
        if (ToActions(Message(IDCMP_RAWKEY, code), a) != 1) continue;
        SCOPED_TRACE(code);
        const std::optional<Translated> back = FromKey(a[0].code, -1, true);
        if (code == RAWKEY_SPACE) continue;  // a character key
        ASSERT_TRUE(back);
        EXPECT_EQ(back->cls, IDCMP_RAWKEY);
        EXPECT_EQ(back->code, code);
    }
}

TEST(ToActionsTest, OtherMessagesStandForNothing)
{
    Action a[4];
    EXPECT_EQ(ToActions(Message(IDCMP_CLOSEWINDOW, 0), a), 0);
    EXPECT_EQ(ToActions(Message(IDCMP_NEWSIZE, 0), a), 0);
    EXPECT_EQ(ToActions(Message(IDCMP_MOUSEBUTTONS, 0x30), a), 0);
}

}  // namespace
}  // namespace qmw
