// The desktop the other tests stand on: a client's own picture reaches the
// monitor's picture unchanged, and the robot's click lands on the monitor
// point it names.  Without these the program's tests would prove nothing.
#include "fixture.h"

namespace qmwl {
namespace {

class DeskTest : public GnomeTest {};

TEST_F(DeskTest, AClientsPictureShowsAndTheRobotClicksWhereItSays)
{
    std::string why;
    const std::optional<Client> client = ShowPattern(D(), "Pattern", 400, 300, {}, false, &why);
    ASSERT_TRUE(client) << why;
    const Picture pattern = Pattern(400, 300);
    // Where the window lies: its mark is the middle of the picture.
    std::optional<Rect> at;
    const std::optional<Picture> shot = ShotWhen(D(), [&](const Picture &p) {
        at = MirrorAround(p, 400, 300);
        return at && CheckTurned(p, pattern, *at, 0, 2).wrong == 0;
    });
    ASSERT_TRUE(shot && at) << "no picture of the client on the monitor";
    const TurnedCheck check = CheckTurned(*shot, pattern, *at, 0, 2);
    EXPECT_EQ(check.wrong, 0) << check.firstWrong;
    EXPECT_EQ(Marks(*shot).size(), 1u);

    ASSERT_TRUE(D().Click(at->x + 123, at->y + 45, 1, &why)) << why;
    int x = -1, y = -1;
    ASSERT_TRUE(client->Pressed(&x, &y, Seconds(10))) << client->process->Out();
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
}

}  // namespace
}  // namespace qmwl
