// X input to messages and back, without a server.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/input.h"
#include "platform/x11/library/input_map.h"

namespace {

using qmx::SyntheticInput;
using Kind = SyntheticInput::Kind;

struct KeyCase {
    std::string name;
    unsigned long keysym;  // as the server reports it
    uint16 code;           // the raw key it becomes
    unsigned long back;    // the keysym it is sent back as
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class RawKeyTest : public testing::TestWithParam<KeyCase> {};

IntuiMessage Message(uint32 cls, uint16 code, uint16 qualifier = 0)
{
    IntuiMessage m{};
    m.Class = cls;
    m.Code = code;
    m.Qualifier = qualifier;
    return m;
}

TEST_P(RawKeyTest, PressAndReleaseGoThereAndBack)
{
    const KeyCase &c = GetParam();
    for (bool press : {true, false}) {
        SCOPED_TRACE(press ? "press" : "release");
        auto t = qmx::FromKey(c.keysym, -1, press);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->cls, (uint32)IDCMP_RAWKEY);
        EXPECT_EQ(t->code, press ? c.code : (uint16)(c.code | IECODE_UP_PREFIX));

        SyntheticInput out[2];
        ASSERT_EQ(qmx::ToSynthetic(Message(t->cls, t->code), 7, 9, out), 1);
        EXPECT_EQ(out[0].kind, Kind::Key);
        EXPECT_EQ(out[0].keysym, c.back);
        EXPECT_EQ(out[0].press, press);
        EXPECT_EQ(out[0].x, 7);
        EXPECT_EQ(out[0].y, 9);
    }
}

// The raw key wins over a character the key may carry too.
TEST_P(RawKeyTest, ACharacterDoesNotChangeIt)
{
    const KeyCase &c = GetParam();
    auto t = qmx::FromKey(c.keysym, 0x0D, true);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->cls, (uint32)IDCMP_RAWKEY);
    EXPECT_EQ(t->code, c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, RawKeyTest,
    testing::Values(KeyCase{"BackSpace", XK_BackSpace, RAWKEY_BACKSPACE, XK_BackSpace},
                    KeyCase{"Tab", XK_Tab, RAWKEY_TAB, XK_Tab},
                    KeyCase{"LeftTab", XK_ISO_Left_Tab, RAWKEY_TAB, XK_Tab},
                    KeyCase{"KeypadEnter", XK_KP_Enter, RAWKEY_ENTER, XK_KP_Enter},
                    KeyCase{"Return", XK_Return, RAWKEY_RETURN, XK_Return},
                    KeyCase{"Escape", XK_Escape, RAWKEY_ESC, XK_Escape},
                    KeyCase{"Delete", XK_Delete, RAWKEY_DEL, XK_Delete},
                    KeyCase{"KeypadDelete", XK_KP_Delete, RAWKEY_DEL, XK_Delete},
                    KeyCase{"Insert", XK_Insert, RAWKEY_INSERT, XK_Insert},
                    KeyCase{"PageUp", XK_Prior, RAWKEY_PAGEUP, XK_Prior},
                    KeyCase{"KeypadPageDown", XK_KP_Next, RAWKEY_PAGEDOWN, XK_Next},
                    KeyCase{"Up", XK_Up, RAWKEY_CRSRUP, XK_Up},
                    KeyCase{"KeypadDown", XK_KP_Down, RAWKEY_CRSRDOWN, XK_Down},
                    KeyCase{"Right", XK_Right, RAWKEY_CRSRRIGHT, XK_Right},
                    KeyCase{"KeypadLeft", XK_KP_Left, RAWKEY_CRSRLEFT, XK_Left},
                    KeyCase{"Home", XK_Home, RAWKEY_HOME, XK_Home},
                    KeyCase{"KeypadEnd", XK_KP_End, RAWKEY_END, XK_End},
                    KeyCase{"Help", XK_Help, RAWKEY_HELP, XK_Help},
                    KeyCase{"F1", XK_F1, RAWKEY_F1, XK_F1},
                    KeyCase{"F5", XK_F5, (uint16)(RAWKEY_F1 + 4), XK_F5},
                    KeyCase{"F10", XK_F10, RAWKEY_F10, XK_F10},
                    KeyCase{"F11", XK_F11, RAWKEY_F11, XK_F11},
                    KeyCase{"F12", XK_F12, RAWKEY_F12, XK_F12},
                    KeyCase{"LeftShift", XK_Shift_L, RAWKEY_LSHIFT, XK_Shift_L},
                    KeyCase{"RightShift", XK_Shift_R, RAWKEY_RSHIFT, XK_Shift_R},
                    KeyCase{"CapsLock", XK_Caps_Lock, RAWKEY_CAPSLOCK, XK_Caps_Lock},
                    KeyCase{"RightControl", XK_Control_R, RAWKEY_CONTROL, XK_Control_L},
                    KeyCase{"LeftAlt", XK_Alt_L, RAWKEY_LALT, XK_Alt_L},
                    KeyCase{"AltGr", XK_ISO_Level3_Shift, RAWKEY_RALT, XK_Alt_R},
                    KeyCase{"LeftSuper", XK_Super_L, RAWKEY_LCOMMAND, XK_Super_L},
                    KeyCase{"RightSuper", XK_Super_R, RAWKEY_RCOMMAND, XK_Super_R}),
    [](const testing::TestParamInfo<KeyCase> &info) { return info.param.name; });

TEST(RawKeyTest, TheSpaceCodeIsSentAsSpace)
{
    SyntheticInput out[2];
    ASSERT_EQ(
        qmx::ToSynthetic(Message(IDCMP_RAWKEY, (uint16)(RAWKEY_SPACE | (uint16)IECODE_UP_PREFIX)),
                         0, 0, out),
        1);
    EXPECT_EQ(out[0].keysym, (unsigned long)XK_space);
    EXPECT_FALSE(out[0].press);
}

TEST(RawKeyTest, UnknownKeysAndCodesGiveNothing)
{
    EXPECT_FALSE(qmx::FromKey(XK_Num_Lock, -1, true).has_value());
    EXPECT_FALSE(qmx::FromKey(XK_F13, -1, false).has_value());
    SyntheticInput out[2];
    EXPECT_EQ(qmx::ToSynthetic(Message(IDCMP_RAWKEY, 0x7F), 0, 0, out), 0);
    EXPECT_EQ(qmx::ToSynthetic(Message(IDCMP_RAWKEY, 0x00), 0, 0, out), 0);
}

struct CharCase {
    std::string name;
    int latin1;
    unsigned long keysym;  // sent back as
    unsigned state;        // with
};

void PrintTo(const CharCase &c, std::ostream *os) { *os << c.name; }

class CharacterTest : public testing::TestWithParam<CharCase> {};

// A character arrives on the press alone and goes back as a press and a
// release.
TEST_P(CharacterTest, GoesThereAndBackAsAPressAndARelease)
{
    const CharCase &c = GetParam();
    auto t = qmx::FromKey(c.keysym, c.latin1, true);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->cls, (uint32)IDCMP_VANILLAKEY);
    EXPECT_EQ(t->code, (uint16)c.latin1);
    EXPECT_FALSE(qmx::FromKey(c.keysym, c.latin1, false).has_value());

    SyntheticInput out[2];
    ASSERT_EQ(qmx::ToSynthetic(Message(t->cls, t->code), 3, 4, out), 2);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].kind, Kind::Key);
        EXPECT_EQ(out[i].keysym, c.keysym);
        EXPECT_EQ(out[i].state, c.state);
        EXPECT_EQ(out[i].press, i == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CharacterTest,
    testing::Values(CharCase{"Space", ' ', XK_space, 0}, CharCase{"LowerR", 'r', XK_r, 0},
                    CharCase{"UpperR", 'R', XK_R, 0}, CharCase{"Tilde", '~', XK_asciitilde, 0},
                    CharCase{"NoBreakSpace", 0xA0, XK_nobreakspace, 0},
                    CharCase{"Eacute", 0xE9, XK_eacute, 0},
                    CharCase{"Ydiaeresis", 0xFF, XK_ydiaeresis, 0},
                    CharCase{"ControlR", 0x12, XK_r, qmx::kControl},
                    CharCase{"ControlA", 0x01, XK_a, qmx::kControl}),
    [](const testing::TestParamInfo<CharCase> &info) { return info.param.name; });

// Rubout has no key of its own: it goes as Delete, which comes back as
// the raw key.
TEST(CharacterTest, RuboutGoesAsDelete)
{
    SyntheticInput out[2];
    ASSERT_EQ(qmx::ToSynthetic(Message(IDCMP_VANILLAKEY, 0x7F), 0, 0, out), 2);
    EXPECT_EQ(out[0].keysym, (unsigned long)XK_Delete);
    EXPECT_EQ(out[0].state, 0u);
    EXPECT_TRUE(out[0].press);
    EXPECT_FALSE(out[1].press);
}

TEST(CharacterTest, TheC1ControlsHaveNoKeyToSend)
{
    SyntheticInput out[2];
    for (int c : {0x80, 0x9F}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(qmx::ToSynthetic(Message(IDCMP_VANILLAKEY, (uint16)c), 0, 0, out), 0);
    }
}

struct ButtonCase {
    std::string name;
    unsigned button;
    uint16 code;  // of the press
    bool notch;   // a wheel: a press alone, sent back as press and release
};

void PrintTo(const ButtonCase &c, std::ostream *os) { *os << c.name; }

class ButtonTest : public testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonTest, GoesThereAndBack)
{
    const ButtonCase &c = GetParam();
    for (bool press : {true, false}) {
        SCOPED_TRACE(press ? "press" : "release");
        auto t = qmx::FromButton(c.button, press);
        if (c.notch && !press) {
            EXPECT_FALSE(t.has_value());
            continue;
        }
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(t->cls, (uint32)IDCMP_MOUSEBUTTONS);
        EXPECT_EQ(t->code, press ? c.code : (uint16)(c.code | IECODE_UP_PREFIX));

        SyntheticInput out[2];
        const int n = qmx::ToSynthetic(Message(t->cls, t->code), 11, 12, out);
        ASSERT_EQ(n, c.notch ? 2 : 1);
        for (int i = 0; i < n; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(out[i].kind, Kind::Button);
            EXPECT_EQ(out[i].button, c.button);
            EXPECT_EQ(out[i].press, c.notch ? i == 0 : press);
            EXPECT_EQ(out[i].x, 11);
            EXPECT_EQ(out[i].y, 12);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTest,
                         testing::Values(ButtonCase{"Select", 1, SELECTDOWN, false},
                                         ButtonCase{"Middle", 2, MIDDLEDOWN, false},
                                         ButtonCase{"Menu", 3, MENUDOWN, false},
                                         ButtonCase{"WheelUp", 4, WHEELUP, true},
                                         ButtonCase{"WheelDown", 5, WHEELDOWN, true},
                                         ButtonCase{"WheelLeft", 6, WHEELLEFT, true},
                                         ButtonCase{"WheelRight", 7, WHEELRIGHT, true}),
                         [](const testing::TestParamInfo<ButtonCase> &info) {
                             return info.param.name;
                         });

TEST(ButtonTest, OtherButtonsGiveNothing)
{
    for (unsigned b : {0u, 8u, 9u}) {
        SCOPED_TRACE(b);
        EXPECT_FALSE(qmx::FromButton(b, true).has_value());
        EXPECT_FALSE(qmx::FromButton(b, false).has_value());
    }
    SyntheticInput out[2];
    EXPECT_EQ(qmx::ToSynthetic(Message(IDCMP_MOUSEBUTTONS, 0x6B), 0, 0, out), 0);
}

TEST(MotionTest, AMoveIsOneMotionAtThePoint)
{
    SyntheticInput out[2];
    ASSERT_EQ(qmx::ToSynthetic(Message(IDCMP_MOUSEMOVE, 0, IEQUALIFIER_LEFTBUTTON), -5, 40, out),
              1);
    EXPECT_EQ(out[0].kind, Kind::Motion);
    EXPECT_EQ(out[0].x, -5);
    EXPECT_EQ(out[0].y, 40);
    EXPECT_EQ(out[0].state, (unsigned)qmx::kButton1);
}

TEST(MotionTest, MessagesWithoutAnXCounterpartGiveNothing)
{
    SyntheticInput out[2];
    for (uint32 cls : {(uint32)IDCMP_CLOSEWINDOW, (uint32)IDCMP_NEWSIZE, 0u}) {
        SCOPED_TRACE(cls);
        EXPECT_EQ(qmx::ToSynthetic(Message(cls, 0), 0, 0, out), 0);
    }
}

struct QualifierCase {
    std::string name;
    unsigned state;    // X's
    uint16 qualifier;  // the message's
};

void PrintTo(const QualifierCase &c, std::ostream *os) { *os << c.name; }

class QualifierTest : public testing::TestWithParam<QualifierCase> {};

TEST_P(QualifierTest, GoesThereAndBack)
{
    const QualifierCase &c = GetParam();
    EXPECT_EQ(qmx::QualifierOf(c.state), c.qualifier);
    SyntheticInput out[2];
    ASSERT_EQ(qmx::ToSynthetic(Message(IDCMP_MOUSEMOVE, 0, c.qualifier), 0, 0, out), 1);
    EXPECT_EQ(out[0].state, c.state);
}

INSTANTIATE_TEST_SUITE_P(
    States, QualifierTest,
    testing::Values(QualifierCase{"None", 0, 0},
                    QualifierCase{"Shift", qmx::kShift, IEQUALIFIER_LSHIFT},
                    QualifierCase{"Lock", qmx::kLock, IEQUALIFIER_CAPSLOCK},
                    QualifierCase{"Control", qmx::kControl, IEQUALIFIER_CONTROL},
                    QualifierCase{"Alt", qmx::kAlt, IEQUALIFIER_LALT},
                    QualifierCase{"Super", qmx::kSuper, IEQUALIFIER_LCOMMAND},
                    QualifierCase{"Button1", qmx::kButton1, IEQUALIFIER_LEFTBUTTON},
                    QualifierCase{"Button2", qmx::kButton2, IEQUALIFIER_MIDBUTTON},
                    QualifierCase{"Button3", qmx::kButton3, IEQUALIFIER_RBUTTON},
                    QualifierCase{"All",
                                  qmx::kShift | qmx::kLock | qmx::kControl | qmx::kAlt |
                                      qmx::kSuper | qmx::kButton1 | qmx::kButton2 | qmx::kButton3,
                                  IEQUALIFIER_LSHIFT | IEQUALIFIER_CAPSLOCK | IEQUALIFIER_CONTROL |
                                      IEQUALIFIER_LALT | IEQUALIFIER_LCOMMAND |
                                      IEQUALIFIER_LEFTBUTTON | IEQUALIFIER_MIDBUTTON |
                                      IEQUALIFIER_RBUTTON}),
    [](const testing::TestParamInfo<QualifierCase> &info) { return info.param.name; });

// The right-hand modifiers arrive as the left ones: X tells them apart
// only by keysym.
TEST(QualifierTest, RightHandQualifiersGoBackAsTheirModifier)
{
    SyntheticInput out[2];
    ASSERT_EQ(
        qmx::ToSynthetic(Message(IDCMP_MOUSEMOVE, 0,
                                 IEQUALIFIER_RSHIFT | IEQUALIFIER_RALT | IEQUALIFIER_RCOMMAND),
                         0, 0, out),
        1);
    EXPECT_EQ(out[0].state, (unsigned)(qmx::kShift | qmx::kAlt | qmx::kSuper));
}

}  // namespace
