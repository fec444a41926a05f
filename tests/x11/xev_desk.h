// A desk for the tests that mirror xev: a server with openbox, the tools,
// and xev at 240x180+40+60, its window found, as the source to be.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fixture.h"

namespace qmtest {

class XevDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        QM_REQUIRE_X_TOOLS();
        session_ = std::make_unique<XSession>(ServerOptions{});
        ASSERT_TRUE(session_->Ok()) << session_->Why();
        x_ = std::make_unique<XTools>(*session_);
        std::vector<std::string> argv{"xev", "-geometry", "240x180+40+60"};
        argv.insert(argv.end(), XevOptions().begin(), XevOptions().end());
        xev_ = &session_->Start(argv, true);
        const std::optional<WindowId> found = x_->FindWindow("Event Tester");
        ASSERT_TRUE(found);
        source_ = *found;
    }

    // What xev is to report, beyond its geometry: all of it unless a test
    // says otherwise.
    virtual const std::vector<std::string> &XevOptions() const
    {
        static const std::vector<std::string> none;
        return none;
    }

    // A run mirroring xev, begun.
    std::unique_ptr<MirrorRun> Mirror(const std::vector<std::string> &args, const Env &env = {})
    {
        auto run = std::make_unique<MirrorRun>(*session_, args, env);
        std::string why;
        EXPECT_TRUE(run->Begin(source_, &why)) << why;
        return ::testing::Test::HasFailure() ? nullptr : std::move(run);
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<XTools> x_;
    Child *xev_ = nullptr;
    WindowId source_ = 0;
};

}  // namespace qmtest
