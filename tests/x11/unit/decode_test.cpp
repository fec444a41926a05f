// What the X11 platform reads from property data and events, without a
// server: the bytes as Xlib hands them over.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/x11/connection/events.h"
#include "platform/x11/connection/xlib.h"

namespace {

qmx::Property Longs(std::vector<long> items, int format = 32)
{
    qmx::Property p;
    p.type = XA_CARDINAL;
    p.format = format;
    p.items = items.size();
    p.bytes.resize(items.size() * sizeof(long));
    if (!items.empty()) std::memcpy(p.bytes.data(), items.data(), p.bytes.size());
    return p;
}

TEST(PropertyDecodeTest, ListsOfLongs)
{
    struct Case {
        const char *what;
        qmx::Property property;
        std::vector<qmx::XWin> items;
    } cases[] = {
        {"no items: _NET_CLIENT_LIST with no clients", Longs({}), {}},
        {"four frame extents", Longs({1, 2, 20, 3}), {1, 2, 20, 3}},
        {"format 8 is not a list of longs", Longs({7}, 8), {}},
        {"a missing property", qmx::Property{}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(qmx::PropertyLongs(c.property), c.items);
    }
}

TEST(PropertyDecodeTest, NoMoreItemsThanItsBytesHold)
{
    qmx::Property p = Longs({5, 6});
    p.items = 9;
    EXPECT_EQ(qmx::PropertyLongs(p), (std::vector<qmx::XWin>{5, 6}));
}

TEST(EventDecodeTest, RecordsOfTheEventsActedOn)
{
    qmx::XState x;
    x.atoms.wmProtocols = 301;
    x.atoms.wmDeleteWindow = 302;
    x.atoms.netClientList = 303;

    XEvent configure{};
    configure.type = ConfigureNotify;
    configure.xconfigure.window = 42;
    configure.xconfigure.x = -5;
    configure.xconfigure.y = 7;
    configure.xconfigure.width = 300;
    configure.xconfigure.height = 200;
    qmx::Event out;
    qmx::TranslateEvent(x, configure, out);
    EXPECT_EQ(out.kind, qmx::EventKind::Configure);
    EXPECT_EQ(out.window, 42u);
    EXPECT_EQ(out.x, -5);
    EXPECT_EQ(out.height, 200);

    XEvent close{};
    close.type = ClientMessage;
    close.xclient.window = 9;
    close.xclient.message_type = 301;
    close.xclient.format = 32;
    close.xclient.data.l[0] = 302;
    out = {};
    qmx::TranslateEvent(x, close, out);
    EXPECT_EQ(out.kind, qmx::EventKind::Close);
    close.xclient.data.l[0] = 303;  // another protocol
    out = {};
    qmx::TranslateEvent(x, close, out);
    EXPECT_EQ(out.kind, qmx::EventKind::Ignored);

    XEvent property{};
    property.type = PropertyNotify;
    property.xproperty.window = 1;
    property.xproperty.atom = 303;
    property.xproperty.time = 1234;
    out = {};
    qmx::TranslateEvent(x, property, out);
    EXPECT_EQ(out.prop, qmx::Prop::ClientList);
    EXPECT_EQ(x.lastTime, 1234u);

    XEvent expose{};
    expose.type = Expose;
    expose.xexpose.window = 3;
    expose.xexpose.count = 2;
    out = {};
    qmx::TranslateEvent(x, expose, out);
    EXPECT_EQ(out.kind, qmx::EventKind::Ignored) << "not the last of its series";
}

// What another client sends with XSendEvent: input and a window's end are
// not taken; the window manager's messages and configure notices are.
TEST(EventDecodeTest, SentEventsAreTakenOnlyWhereTheyAreTheManagersWay)
{
    qmx::XState x;
    x.atoms.wmProtocols = 301;
    x.atoms.wmDeleteWindow = 302;
    struct Case {
        int type;
        qmx::EventKind kind;  // when sent
    } cases[] = {
        {KeyPress, qmx::EventKind::Ignored},
        {KeyRelease, qmx::EventKind::Ignored},
        {ButtonPress, qmx::EventKind::Ignored},
        {ButtonRelease, qmx::EventKind::Ignored},
        {MotionNotify, qmx::EventKind::Ignored},
        {DestroyNotify, qmx::EventKind::Ignored},
        {ConfigureNotify, qmx::EventKind::Configure},
        {ClientMessage, qmx::EventKind::Close},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        XEvent e{};
        e.type = c.type;
        e.xany.window = 9;
        if (c.type == ClientMessage) {
            e.xclient.message_type = 301;
            e.xclient.format = 32;
            e.xclient.data.l[0] = 302;
        }
        qmx::Event out;
        // A key from the server is looked up in its display's keymap,
        // which there is none of here.
        if (c.type != KeyPress && c.type != KeyRelease) {
            qmx::TranslateEvent(x, e, out);
            EXPECT_NE(out.kind, qmx::EventKind::Ignored) << "taken when the server sends it";
        }
        e.xany.send_event = True;
        out = {};
        qmx::TranslateEvent(x, e, out);
        EXPECT_EQ(out.kind, c.kind);
    }
}

}  // namespace
