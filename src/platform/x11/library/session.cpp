#include <cstdio>
#include <string>

#include "platform/x11/library/platform.h"
#include "platform/x11/x11.h"

namespace qmx {

Session::Session()
{
    std::string why;
    std::unique_ptr<Conn> conn = Conn::Open(&why);
    if (!conn) std::fprintf(stderr, "quadmirror: %s\n", why.c_str());
    platform_ = std::make_unique<Platform>(std::move(conn));
    g_platform = platform_.get();
    Started(*platform_);
}

Session::~Session()
{
    PrintStats(*platform_);
    Ending(platform_->windowOpened);
    platform_.reset();
    g_platform = nullptr;
}

bool Session::WindowOpened() const { return platform_->windowOpened; }

}  // namespace qmx
